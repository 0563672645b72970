// SPDX-License-Identifier: MIT
#include "qvcmd/qorvancmd.h"

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <qdrawutil.h>

#include "captionlabel.h"
#include "inputcodes.h"
#include "pictureclip.h"
#include "picturestream.h"
#include "qorvancmdaccessible.h"
#include "qorvancmdprivate.h"
#include "qvcmd/controlsite.h"
#include "qvcmd/identity.h"
#include "qvcmd/propertybag.h"
#include "screencursorsource.h"
#include "serverlock.h"

namespace QVcmd {

namespace {

// One row of cells, in the order of Qorvancmd::Cell.
constexpr int kSkinCells = 5;
constexpr int kSlice = 3; // corner size of the nine-slice, in pixels
// QTimer interval, in milliseconds, between pointer checks while the pointer may still be over the
// button.
constexpr int kPollInterval = 10;

// Caption colours set by applyCaptionColour from Enabled().
const QColor kCaptionEnabled(0, 0, 0);
const QColor kCaptionDisabled(161, 161, 146);

// A missing resource or a rejected stream gives a null pixmap; cell() then returns null and
// paintEvent draws nothing.
QPixmap loadSkin()
{
    QFile file(QString::fromLatin1(kSkinResource));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QPixmap::fromImage(PictureStream::read(file.readAll()));
}

// The caption's font until InitProperties or ReadProperties sets one.
QFont designFont()
{
    QFont font(QStringLiteral("Verdana"));
    font.setPointSizeF(8.25);
    return font;
}

// Reads a saved font: a font value, or the text form QFont::toString()
// gives, which hosts keeping their designs as text store.
QFont fontFromVariant(const QVariant& value, const QFont& fallback)
{
    if (value.metaType() == QMetaType::fromType<QFont>())
        return value.value<QFont>();
    QFont font;
    // A string that fromString rejects, or a value of any other type such as a number, yields the
    // fallback.
    if (value.metaType() == QMetaType::fromType<QString>() && font.fromString(value.toString()))
        return font;
    return fallback;
}

// Space and Enter click the focused button; with Ctrl, Alt or Meta they are
// left to the host.
bool isClickKey(const QKeyEvent& event)
{
    const int key = event.key();
    const bool clickKey = key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
    // Shift alone is allowed: Shift+Space still clicks.
    return clickKey && !(event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

} // namespace

// The skin clip is made here; lbl and Timer1 are set by the Qorvancmd constructor.
QorvancmdPrivate::QorvancmdPrivate(Qorvancmd& owner)
    : q(owner),
      pc(std::make_unique<PictureClip>())
{
}

Qorvancmd::Qorvancmd(QWidget* parent)
    : QWidget(parent),
      d(std::make_unique<QorvancmdPrivate>(*this))
{
    // Paired with ServerLock::unlock in the destructor.
    ServerLock::lock();
    QorvancmdAccessible::installFactory();
    setFocusPolicy(Qt::StrongFocus);
    // Tracking makes moves arrive with no button held, which the hover look and the start of
    // Timer1 depend on.
    setMouseTracking(true);

    // The skin is cut into one row of kSkinCells cells.
    d->pc->setPicture(loadSkin());
    d->pc->setRows(1);
    d->pc->setCols(kSkinCells);

    // Placeholder text and font until the properties are set. The label covers part of the face,
    // so its mouse events are routed through eventFilter to the same handlers as the surface's
    // own.
    d->lbl = new CaptionLabel(this);
    d->lbl->setObjectName(QStringLiteral("lbl"));
    d->lbl->setText(QStringLiteral("QVCmd"));
    d->lbl->setFont(designFont());
    d->lbl->adjustSize();
    d->lbl->setMouseTracking(true);
    d->lbl->installEventFilter(this);

    // Parented to the control, so it is deleted with it; each timeout checks whether the pointer
    // has left.
    d->Timer1 = new QTimer(this);
    d->Timer1->setObjectName(QStringLiteral("Timer1"));
    d->Timer1->setInterval(kPollInterval);
    connect(d->Timer1, &QTimer::timeout, this, [this] { d->pollPointer(); });

    // Picks the first cell from State and Enabled before any property is read.
    d->RefreshLook();
}

Qorvancmd::~Qorvancmd()
{
    // The children outlive the private part by a moment (QWidget deletes
    // them later): nothing may reach it through them any more.
    d->lbl->removeEventFilter(this);
    d->Timer1->stop();
    ServerLock::unlock();
}

void Qorvancmd::setSite(ControlSite* site)
{
    d->site = site;
}

ControlSite* Qorvancmd::site() const
{
    return d->site;
}

// Each setter notifies the site, so a new instance reports Enabled, Caption and Font changes.
void Qorvancmd::InitProperties()
{
    setEnabled_(true);
    setCaption(d->ambientDisplayName());
    setFont_(d->ambientFont());
}

// State goes straight into StoredState without notifying the site; the setEnabled_ call that
// follows runs RefreshLook, so the look uses it. A stored State that toInt rejects, such as "abc",
// becomes Normal_.
void Qorvancmd::ReadProperties(const PropertyBag& bag)
{
    bool ok = false;
    const qint32 state = bag.ReadProperty(QStringLiteral("State"), qint32(Normal_)).toInt(&ok);
    d->StoredState = ok ? state : qint32(Normal_);
    setEnabled_(bag.ReadProperty(QStringLiteral("Enabled"), true).toBool());
    setCaption(bag.ReadProperty(QStringLiteral("Caption"), d->ambientDisplayName()).toString());
    const QFont ambient = d->ambientFont();
    setFont_(fontFromVariant(bag.ReadProperty(QStringLiteral("Font"), QVariant::fromValue(ambient)), ambient));
}

// A Caption equal to the site's display name is left out, so a reload takes whatever the site's
// name is then; Font is compared with the ambient font the same way.
void Qorvancmd::WriteProperties(PropertyBag& bag) const
{
    bag.WriteProperty(QStringLiteral("State"), d->StoredState, qint32(Normal_));
    bag.WriteProperty(QStringLiteral("Enabled"), Enabled(), true);
    bag.WriteProperty(QStringLiteral("Caption"), Caption(), d->ambientDisplayName());
    bag.WriteProperty(QStringLiteral("Font"), QVariant::fromValue(d->StoredFont),
                      QVariant::fromValue(d->ambientFont()));
}

void Qorvancmd::AccessKeyPress()
{
    emit Click();
}

// WA_ForceDisabled is set only when this widget itself is disabled: under a disabled parent
// Enabled() stays true while isEnabled() is false.
bool Qorvancmd::Enabled() const
{
    return !testAttribute(Qt::WA_ForceDisabled);
}

void Qorvancmd::setEnabled_(bool New_Enabled)
{
    // The flag makes changeEvent skip its own refresh during this call; the refresh runs below,
    // after the site has been told.
    d->settingEnabled = true;
    QWidget::setEnabled(New_Enabled);
    d->settingEnabled = false;
    d->notify(QStringLiteral("Enabled"));
    d->RefreshLook();
    d->applyCaptionColour();
}

qint32 Qorvancmd::State() const
{
    return d->StoredState;
}

// Any value is stored; RefreshLook changes the cell only for Normal_ and Default_.
void Qorvancmd::setState(qint32 vNewValue)
{
    d->StoredState = vNewValue;
    d->notify(QStringLiteral("State"));
    d->RefreshLook();
}

QString Qorvancmd::Caption() const
{
    return d->lbl->text();
}

// The label is fitted to the new text, then recentred on the surface.
void Qorvancmd::setCaption(const QString& vNewCaption)
{
    d->lbl->setText(vNewCaption);
    d->lbl->adjustSize();
    d->ResizeSurface();
    d->notify(QStringLiteral("Caption"));
    // NameChanged is sent only while an accessibility client is active.
    if (QAccessible::isActive()) {
        QAccessibleEvent named(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&named);
    }
}

QFont Qorvancmd::Font() const
{
    return d->StoredFont;
}

// Font() returns StoredFont, not QWidget::font(); the label gets the font too and is refitted and
// recentred.
void Qorvancmd::setFont_(const QFont& vNewFont)
{
    d->StoredFont = vNewFont;
    QWidget::setFont(vNewFont);
    d->lbl->setFont(vNewFont);
    d->lbl->adjustSize();
    d->ResizeSurface();
    d->notify(QStringLiteral("Font"));
}

void Qorvancmd::setCursorSource(const CursorSource* source)
{
    d->cursor = source;
}

qint16 Qorvancmd::shownCell() const
{
    return d->shownCell;
}

// Records the cell and schedules a repaint; paintEvent draws whatever shownCell holds then.
void QorvancmdPrivate::PaintCell(qint16 cell)
{
    shownCell = cell;
    q.update();
}

void QorvancmdPrivate::RefreshLook()
{
    // Any State other than Default_ and Normal_ leaves RestCell as it was; a disabled control
    // shows CellDisabled whatever the State.
    if (q.State() == Default_)
        RestCell = Qorvancmd::CellDefault;
    else if (q.State() == Normal_)
        RestCell = Qorvancmd::CellNormal;
    PaintCell(q.Enabled() ? RestCell : qint16(Qorvancmd::CellDisabled));
}

// A 50 x 13 label on an 80 x 24 surface goes to left 15, top 5.5, rounded to 6.
void QorvancmdPrivate::ResizeSurface()
{
    RefreshLook();
    const float top = (float(q.height()) - float(lbl->height())) / 2.0f;
    const float left = (float(q.width()) - float(lbl->width())) / 2.0f;
    lbl->move(qRound(left), qRound(top));
}

// The colour goes into the label's WindowText, which CaptionLabel paints whether enabled or not.
void QorvancmdPrivate::applyCaptionColour()
{
    QPalette palette = lbl->palette();
    palette.setColor(QPalette::WindowText, q.Enabled() ? kCaptionEnabled : kCaptionDisabled);
    lbl->setPalette(palette);
}

void QorvancmdPrivate::notify(const QString& name)
{
    if (site)
        site->propertyChanged(name);
}

// Without a site, the control's object name stands in.
QString QorvancmdPrivate::ambientDisplayName() const
{
    return site ? site->displayName() : q.objectName();
}

QFont QorvancmdPrivate::ambientFont() const
{
    if (site)
        return site->ambientFont();
    // Falls back from the site's font to the parent's, then to the application's.
    return q.parentWidget() ? q.parentWidget()->font() : QApplication::font();
}

void Qorvancmd::paintEvent(QPaintEvent*)
{
    // A null cell (no skin loaded) leaves the surface unpainted.
    const QPixmap cell = d->pc->cell(d->shownCell);
    if (cell.isNull())
        return;
    QPainter painter(this);
    // The 3-pixel corners are copied unscaled, edges stretched along their length, the middle both
    // ways: an 18 x 21 cell on 80 x 24 stretches its 12 x 15 middle to 74 x 18.
    qDrawBorderPixmap(&painter, rect(), QMargins(kSlice, kSlice, kSlice, kSlice), cell);
}

void Qorvancmd::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Runs after the base handler, so the label is recentred on the new size.
    d->ResizeSurface();
}

void Qorvancmd::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Each showing starts from the rest look.
    d->RefreshLook();
}

void Qorvancmd::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // QWidget::setEnabled() called directly, or a parent switched: keep the
    // look and the caption colour in step with the flag.
    if (event->type() == QEvent::EnabledChange && !d->settingEnabled) {
        d->RefreshLook();
        d->applyCaptionColour();
    }
    // A key held while the button is switched off clicks nothing.
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        d->clickKeyDown = 0;
}

void Qorvancmd::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    d->PaintCell(CellDefault);
}

void Qorvancmd::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    // A click key released after focus has gone clicks nothing.
    d->clickKeyDown = 0;
    d->PaintCell(CellNormal);
}

void Qorvancmd::keyPressEvent(QKeyEvent* event)
{
    // Guards against a handler deleting the control during the emit.
    const QPointer<Qorvancmd> self(this);
    qint16 keyCode = InputCodes::keyCode(*event);
    qint16 shift = InputCodes::shift(event->modifiers());
    emit KeyDown(keyCode, shift);
    if (!self)
        return;
    qint16 keyAscii = InputCodes::keyAscii(*event);
    // KeyPress is raised only for keys that typed a character.
    if (keyAscii != 0) {
        emit KeyPress(keyAscii);
        if (!self)
            return;
    }
    if (!isClickKey(*event)) {
        // QWidget's handler ignores the event, so other keys travel on to the parent.
        QWidget::keyPressEvent(event);
        return;
    }
    // Held down, the key repeats its press: still one click.
    if (!event->isAutoRepeat() && isEnabled()) {
        // Records which key went down so only its release clicks; a disabled control still accepts
        // the key without the pressed look.
        d->clickKeyDown = event->key();
        d->PaintCell(CellPressed);
    }
    event->accept();
}

void Qorvancmd::keyReleaseEvent(QKeyEvent* event)
{
    const QPointer<Qorvancmd> self(this);
    qint16 keyCode = InputCodes::keyCode(*event);
    qint16 shift = InputCodes::shift(event->modifiers());
    emit KeyUp(keyCode, shift);
    if (!self)
        return;
    // Space pressed then Enter released clicks nothing; Space stays recorded until its own release
    // or loss of focus.
    if (event->isAutoRepeat() || d->clickKeyDown == 0 || d->clickKeyDown != event->key()) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    d->clickKeyDown = 0;
    event->accept();
    d->clickWithoutMouse();
}

void Qorvancmd::mousePressEvent(QMouseEvent* event)
{
    d->handleMouseDown(event);
}

void Qorvancmd::mouseMoveEvent(QMouseEvent* event)
{
    d->handleMouseMove(event);
}

void Qorvancmd::mouseReleaseEvent(QMouseEvent* event)
{
    // Surface events are already in surface coordinates; the filter translates the label's.
    d->handleMouseUp(event, event->position());
}

void Qorvancmd::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click is not a press of the button.
    event->accept();
}

bool Qorvancmd::eventFilter(QObject* watched, QEvent* event)
{
    // A disabled label still passes its mouse notifications through this
    // filter; a disabled button must not react to them (no events, no look,
    // no click), so they go on to Qt's own handling.
    if (watched != d->lbl || !d->lbl->isEnabled())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: d->handleMouseDown(static_cast<QMouseEvent*>(event)); return true;
    case QEvent::MouseMove: d->handleMouseMove(static_cast<QMouseEvent*>(event)); return true;
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Label at (15, 6), release at (10, 3) in the label: surfacePos is (25, 9).
        d->handleMouseUp(mouse, QPointF(d->lbl->pos()) + mouse->position());
        return true;
    }
    // Swallowed as mouseDoubleClickEvent does, so no MouseDown is raised.
    case QEvent::MouseButtonDblClick: return true;
    default: return QWidget::eventFilter(watched, event);
    }
}

// The handlers below raise the owner's events; a host handler may delete the
// control, so each checks that it is still there before going on.

void QorvancmdPrivate::handleMouseDown(QMouseEvent* event)
{
    const QPointer<Qorvancmd> self(&q);
    // MouseDown gets the button that changed (button()); MouseMove gets every held button
    // (buttons()).
    qint16 button = InputCodes::buttons(event->button());
    qint16 shift = InputCodes::shift(event->modifiers());
    float x = float(event->position().x());
    float y = float(event->position().y());
    // Only a left press can start a click.
    if (event->button() == Qt::LeftButton)
        leftDown = true;
    emit q.MouseDown(button, shift, x, y);
    if (!self)
        return;
    // Any button gives the pressed look.
    PaintCell(Qorvancmd::CellPressed);
}

void QorvancmdPrivate::handleMouseMove(QMouseEvent* event)
{
    // Started only when off, so a stream of moves cannot keep pushing the
    // next poll back.
    if (!Timer1->isActive())
        Timer1->start();
    const float scaleWidth = float(q.width());
    const float scaleHeight = float(q.height());
    qint16 button = InputCodes::buttons(event->buttons());
    qint16 shift = InputCodes::shift(event->modifiers());
    float x = float(event->position().x());
    float y = float(event->position().y());
    // Moves beyond the surface, such as a drag held past the edge, raise nothing and leave the
    // look; Timer1 has still been started. On an 80-wide surface x = 80 passes, x = 80.5 returns.
    if (!(x >= 0 && y >= 0 && x <= scaleWidth && y <= scaleHeight))
        return;
    const QPointer<Qorvancmd> self(&q);
    emit q.MouseMove(button, shift, x, y);
    if (!self)
        return;
    // Only the left button alone (1) gets the pressed look; left with right (3) shows hover.
    PaintCell(button == 1 ? Qorvancmd::CellPressed : Qorvancmd::CellHover);
}

void QorvancmdPrivate::handleMouseUp(QMouseEvent* event, QPointF surfacePos)
{
    const QPointer<Qorvancmd> self(&q);
    // A click is a left press and release on the control, the release
    // still over it (letting go elsewhere cancels).
    const bool click = event->button() == Qt::LeftButton && leftDown && QRectF(q.rect()).contains(surfacePos);
    if (event->button() == Qt::LeftButton)
        leftDown = false;
    qint16 button = InputCodes::buttons(event->button());
    qint16 shift = InputCodes::shift(event->modifiers());
    float x = float(event->position().x());
    float y = float(event->position().y());
    emit q.MouseUp(button, shift, x, y);
    if (!self)
        return;
    // The rest look is restored whether or not a click follows; after Click the face shows
    // CellDefault.
    RefreshLook();
    if (!click)
        return;
    emit q.Click();
    if (!self)
        return;
    PaintCell(Qorvancmd::CellDefault);
}

void QorvancmdPrivate::clickWithoutMouse()
{
    // isEnabled() also covers a disabled parent.
    if (!q.isEnabled())
        return;
    const QPointer<Qorvancmd> self(&q);
    // The pressed look from the key press is replaced before Click is raised.
    RefreshLook();
    emit q.Click();
    if (!self)
        return;
    PaintCell(Qorvancmd::CellDefault);
}

void QorvancmdPrivate::pollPointer()
{
    // Without a source of its own, the real screen cursor is used.
    const CursorSource& source = cursor ? *cursor : ScreenCursorSource::instance();
    const QPoint p = source.clientPos(q);
    const double left = 0.0;
    const double top = 0.0;
    const double scaleWidth = double(float(q.width()));
    const double scaleHeight = double(float(q.height()));
    // Both far edges count as inside.
    const bool outside = left > p.x() || top > p.y() || p.x() > left + scaleWidth || p.y() > top + scaleHeight;
    if (!outside)
        return;
    // Stopped so MouseOut is raised once per visit; the next move over the control starts it
    // again.
    Timer1->stop();
    const QPointer<Qorvancmd> self(&q);
    emit q.MouseOut();
    if (!self)
        return;
    // After MouseOut the face returns to its rest or disabled cell.
    RefreshLook();
}

} // namespace QVcmd
