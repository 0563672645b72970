// SPDX-License-Identifier: MIT
// A message box that always fits on the screen it opens on, over its
// parent window: a line ends where the text ends it as long as the box
// fits, longer lines wrap, and a word too long for any line (a long path)
// is shortened in its middle, the whole text then offered under "Afficher
// les détails". The box is wide enough for its title, and the window
// manager gets a dialog of the main window: no minimise, no maximise.
#pragma once

#include <QMessageBox>

class FittingMessageBox : public QMessageBox {
    Q_OBJECT
public:
    explicit FittingMessageBox(QWidget* parent = nullptr);

    // CR LF and a lone CR each end a line.
    void setBoxText(const QString& text);
    static QString toDisplayText(const QString& text);

    // Words wider than width are cut in their middle ("/home/…/film.avi").
    static QString elideLongWords(const QString& text, const QFontMetrics& metrics, int width);

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QRect availableGeometry() const;
    int widestLine() const;
    void fit();
    void placeOverParent();

    QString fullText_;
    bool fitting_ = false;
};
