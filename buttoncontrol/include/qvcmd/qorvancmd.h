#pragma once

#include <QFont>
#include <QString>
#include <QWidget>

#include <memory>

#include "qvcmd/qvcmd_export.h"

namespace QVcmd {

class ControlSite;
class CursorSource;
class PropertyBag;
class QorvancmdPrivate;

// Resting look of a button while the pointer is away.
enum State_b : qint32 { Normal_ = 0, Default_ = 1 };

// A command button drawn from a bitmap skin: its face is one 18 x 21 cell of
// the skin stretched as a nine-slice (the 3-pixel corners kept), with the
// caption centred on top. The face follows the pointer (hover, press), the
// focus and the enabled flag, and MouseOut tells the host that the pointer
// has left.
//
// Properties: Enabled, State, Caption and Font. Where QWidget already has a
// non-virtual setter of the same name, ours ends in an underscore: hosts call
// setEnabled_() and setFont_(), or setProperty("Enabled", ...) and
// setProperty("Font", ...), which run the same steps (notify the site,
// refresh the look, recolour the caption). A plain QWidget::setEnabled()
// still updates the look and caption colour but does not notify the site.
//
// Events are signals whose parameters are references to the control's own
// variables: a handler connected directly may change them, and the control
// goes on with the changed values (a MouseMove handler that sets Button to 1
// gets the pressed look). They are raised synchronously, before the look
// changes. Connect them with direct connections only.
//
// The members live in a private class, so the library can change them
// without breaking programs built against an earlier 2.x.
class QVCMD_EXPORT Qorvancmd : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool Enabled READ Enabled WRITE setEnabled_)
    Q_PROPERTY(qint32 State READ State WRITE setState)
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(QFont Font READ Font WRITE setFont_)
    Q_CLASSINFO("Help:State", "Returns/sets the state of the command button when mouse_out.")

public:
    // Cells of the skin, left to right.
    enum Cell : qint16 { CellNormal = 0, CellPressed = 1, CellDisabled = 2, CellHover = 3, CellDefault = 4 };

    explicit Qorvancmd(QWidget* parent = nullptr);
    ~Qorvancmd() override;

    // The host; set it before InitProperties or ReadProperties. Not owned.
    void setSite(ControlSite* site);
    ControlSite* site() const;

    // A new instance without saved data: Enabled true, Caption the site's
    // display name, Font the site's ambient font.
    void InitProperties();
    // An instance loaded from saved data: State, Enabled, Caption, Font.
    void ReadProperties(const PropertyBag& bag);
    // Writes the four keys; values equal to their defaults are left out.
    void WriteProperties(PropertyBag& bag) const;

    // The host reports that the control's access key was pressed: raises
    // Click and leaves the look as it is.
    void AccessKeyPress();

    // Besides the mouse, Space and Enter click a focused button as on any
    // desktop (pressed look while the key is down, Click on its release;
    // KeyDown, KeyPress and KeyUp are raised first all the same), and so
    // does a screen reader's press action.

    // The surface's own enabled flag (not the one inherited from parents).
    bool Enabled() const;
    void setEnabled_(bool New_Enabled);

    // Any 32-bit value is stored; only Normal_ and Default_ change the look.
    qint32 State() const;
    void setState(qint32 vNewValue);

    QString Caption() const;
    void setCaption(const QString& vNewCaption);

    QFont Font() const;
    void setFont_(const QFont& vNewFont);

    // Replaces the pointer source polled after mouse moves; nullptr restores
    // the real cursor. Not owned; it must outlive its use by this control.
    void setCursorSource(const CursorSource* source);

    // The skin cell the face shows now.
    qint16 shownCell() const;

signals:
    void Click();
    void KeyDown(qint16& KeyCode, qint16& Shift);
    void KeyPress(qint16& KeyAscii);
    void KeyUp(qint16& KeyCode, qint16& Shift);
    void MouseOut();
    void MouseDown(qint16& Button, qint16& Shift, float& x, float& y);
    void MouseMove(qint16& Button, qint16& Shift, float& x, float& y);
    void MouseUp(qint16& Button, qint16& Shift, float& x, float& y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class QorvancmdPrivate;
    friend class QorvancmdAccessible;
    std::unique_ptr<QorvancmdPrivate> d;
};

} // namespace QVcmd
