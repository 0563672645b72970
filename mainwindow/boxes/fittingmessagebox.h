// SPDX-License-Identifier: MIT
// A message box that always fits on the screen it opens on, over its
// parent window. Its size and place are worked out once, before it shows,
// from its text, the screen and the scale, and stay so while it is open
// (only the user's "Montrer les détails" makes room for the details). A
// line ends where the text ends it as long as the box fits; longer lines
// wrap at blanks, never inside a name or between a number and its unit; a
// rule drawn with one repeated character is shortened to the width rather
// than wrapped; a word too long for any line is cut (a name at the end of
// its stem, a path in its folders), the whole text then offered under the
// details. A text too tall for the screen scrolls, the buttons in sight.
// The box is wide enough for its title, and the window manager gets a
// dialog of the main window: no minimise, no maximise.
#pragma once

#include <QMargins>
#include <QMessageBox>
#include <QPoint>
#include <QSize>

class QLabel;

class FittingMessageBox : public QMessageBox {
    Q_OBJECT
public:
    explicit FittingMessageBox(QWidget* parent = nullptr);

    // CR LF and a lone CR each end a line.
    void setBoxText(const QString& text);
    static QString toDisplayText(const QString& text);

    // Words wider than width are cut ("/home/…/film.avi", "rapport-du-c….pdf"),
    // and no word breaks across lines.
    static QString elideLongWords(const QString& text, const QFontMetrics& metrics, int width);
    // Lines of one character repeated ("_____") cut to width: a rule keeps
    // one line and loses nothing of the message.
    static QString shortenRules(const QString& text, const QFontMetrics& metrics, int width);

    void setVisible(bool visible) override;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QRect availableGeometry() const;
    QMargins expectedFrame() const;
    int heightFor(int width) const;
    void settle();
    void applySettled();
    // Puts the text in a scroll area of its own, the rest of the box kept.
    void scrollText(QLabel& label);
    void reachDetailsByKeyboard();
    void stackButtonsIfTooWide(int maxWidth);
    void makeRoomForDetails();

    QString fullText_;
    QSize settledSize_;
    QPoint settledCorner_;
    bool wrapped_ = false;
};
