#include "qvcmd/qorvancmd.h"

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
#include "qvcmd/controlsite.h"
#include "qvcmd/identity.h"
#include "qvcmd/propertybag.h"
#include "screencursorsource.h"
#include "serverlock.h"

using QVcmd::InputCodes;

namespace {

constexpr int kSkinCells = 5;
constexpr int kSlice = 3; // corner size of the nine-slice, in pixels
constexpr int kPollInterval = 10;

const QColor kCaptionEnabled(0, 0, 0);
const QColor kCaptionDisabled(161, 161, 146);

QPixmap loadSkin()
{
    QFile file(QString::fromLatin1(QVcmd::kSkinResource));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QPixmap::fromImage(QVcmd::PictureStream::read(file.readAll()));
}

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
    if (value.metaType() == QMetaType::fromType<QString>() && font.fromString(value.toString()))
        return font;
    return fallback;
}

} // namespace

Qorvancmd::Qorvancmd(QWidget* parent) : QWidget(parent), pc(std::make_unique<QVcmd::PictureClip>())
{
    QVcmd::ServerLock::lock();
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);

    pc->setPicture(loadSkin());
    pc->setRows(1);
    pc->setCols(kSkinCells);

    lbl = new QVcmd::CaptionLabel(this);
    lbl->setObjectName(QStringLiteral("lbl"));
    lbl->setText(QStringLiteral("QVCmd"));
    lbl->setFont(designFont());
    lbl->adjustSize();
    lbl->setMouseTracking(true);
    lbl->installEventFilter(this);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(kPollInterval);
    connect(Timer1, &QTimer::timeout, this, &Qorvancmd::pollPointer);

    RefreshLook();
}

Qorvancmd::~Qorvancmd()
{
    QVcmd::ServerLock::unlock();
}

void Qorvancmd::setSite(ControlSite* site)
{
    site_ = site;
}

ControlSite* Qorvancmd::site() const
{
    return site_;
}

void Qorvancmd::InitProperties()
{
    setEnabled_(true);
    setCaption(ambientDisplayName());
    setFont_(ambientFont());
}

void Qorvancmd::ReadProperties(const PropertyBag& bag)
{
    bool ok = false;
    const qint32 state = bag.ReadProperty(QStringLiteral("State"), qint32(Normal_)).toInt(&ok);
    StoredState = ok ? state : qint32(Normal_);
    setEnabled_(bag.ReadProperty(QStringLiteral("Enabled"), true).toBool());
    setCaption(bag.ReadProperty(QStringLiteral("Caption"), ambientDisplayName()).toString());
    const QFont ambient = ambientFont();
    setFont_(fontFromVariant(bag.ReadProperty(QStringLiteral("Font"), QVariant::fromValue(ambient)), ambient));
}

void Qorvancmd::WriteProperties(PropertyBag& bag) const
{
    bag.WriteProperty(QStringLiteral("State"), StoredState, qint32(Normal_));
    bag.WriteProperty(QStringLiteral("Enabled"), Enabled(), true);
    bag.WriteProperty(QStringLiteral("Caption"), Caption(), ambientDisplayName());
    bag.WriteProperty(QStringLiteral("Font"), QVariant::fromValue(StoredFont), QVariant::fromValue(ambientFont()));
}

void Qorvancmd::AccessKeyPress()
{
    emit Click();
}

bool Qorvancmd::Enabled() const
{
    return !testAttribute(Qt::WA_ForceDisabled);
}

void Qorvancmd::setEnabled_(bool New_Enabled)
{
    settingEnabled_ = true;
    QWidget::setEnabled(New_Enabled);
    settingEnabled_ = false;
    notify(QStringLiteral("Enabled"));
    RefreshLook();
    applyCaptionColour();
}

qint32 Qorvancmd::State() const
{
    return StoredState;
}

void Qorvancmd::setState(qint32 vNewValue)
{
    StoredState = vNewValue;
    notify(QStringLiteral("State"));
    RefreshLook();
}

QString Qorvancmd::Caption() const
{
    return lbl->text();
}

void Qorvancmd::setCaption(const QString& vNewCaption)
{
    lbl->setText(vNewCaption);
    lbl->adjustSize();
    ResizeSurface();
    notify(QStringLiteral("Caption"));
}

QFont Qorvancmd::Font() const
{
    return StoredFont;
}

void Qorvancmd::setFont_(const QFont& vNewFont)
{
    StoredFont = vNewFont;
    QWidget::setFont(vNewFont);
    lbl->setFont(vNewFont);
    lbl->adjustSize();
    ResizeSurface();
    notify(QStringLiteral("Font"));
}

void Qorvancmd::setCursorSource(const QVcmd::CursorSource* source)
{
    cursor_ = source;
}

qint16 Qorvancmd::shownCell() const
{
    return shownCell_;
}

void Qorvancmd::PaintCell(qint16 cell)
{
    shownCell_ = cell;
    update();
}

void Qorvancmd::RefreshLook()
{
    if (State() == Default_)
        RestCell = CellDefault;
    else if (State() == Normal_)
        RestCell = CellNormal;
    PaintCell(Enabled() ? RestCell : qint16(CellDisabled));
}

void Qorvancmd::ResizeSurface()
{
    RefreshLook();
    const float top = (float(height()) - float(lbl->height())) / 2.0f;
    const float left = (float(width()) - float(lbl->width())) / 2.0f;
    lbl->move(qRound(left), qRound(top));
}

void Qorvancmd::applyCaptionColour()
{
    QPalette palette = lbl->palette();
    palette.setColor(QPalette::WindowText, Enabled() ? kCaptionEnabled : kCaptionDisabled);
    lbl->setPalette(palette);
}

void Qorvancmd::notify(const QString& name)
{
    if (site_)
        site_->propertyChanged(name);
}

QString Qorvancmd::ambientDisplayName() const
{
    return site_ ? site_->displayName() : objectName();
}

QFont Qorvancmd::ambientFont() const
{
    if (site_)
        return site_->ambientFont();
    return parentWidget() ? parentWidget()->font() : QApplication::font();
}

void Qorvancmd::paintEvent(QPaintEvent*)
{
    const QPixmap cell = pc->cell(shownCell_);
    if (cell.isNull())
        return;
    QPainter painter(this);
    qDrawBorderPixmap(&painter, rect(), QMargins(kSlice, kSlice, kSlice, kSlice), cell);
}

void Qorvancmd::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    ResizeSurface();
}

void Qorvancmd::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    RefreshLook();
}

void Qorvancmd::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // QWidget::setEnabled() called directly, or a parent switched: keep the
    // look and the caption colour in step with the flag.
    if (event->type() == QEvent::EnabledChange && !settingEnabled_) {
        RefreshLook();
        applyCaptionColour();
    }
}

void Qorvancmd::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    PaintCell(CellDefault);
}

void Qorvancmd::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    PaintCell(CellNormal);
}

void Qorvancmd::keyPressEvent(QKeyEvent* event)
{
    const QPointer<Qorvancmd> self(this);
    qint16 keyCode = InputCodes::keyCode(*event);
    qint16 shift = InputCodes::shift(event->modifiers());
    emit KeyDown(keyCode, shift);
    if (!self)
        return;
    qint16 keyAscii = InputCodes::keyAscii(*event);
    if (keyAscii != 0) {
        emit KeyPress(keyAscii);
        if (!self)
            return;
    }
    QWidget::keyPressEvent(event);
}

void Qorvancmd::keyReleaseEvent(QKeyEvent* event)
{
    const QPointer<Qorvancmd> self(this);
    qint16 keyCode = InputCodes::keyCode(*event);
    qint16 shift = InputCodes::shift(event->modifiers());
    emit KeyUp(keyCode, shift);
    if (!self)
        return;
    QWidget::keyReleaseEvent(event);
}

void Qorvancmd::mousePressEvent(QMouseEvent* event)
{
    handleMouseDown(event);
}

void Qorvancmd::mouseMoveEvent(QMouseEvent* event)
{
    handleMouseMove(event);
}

void Qorvancmd::mouseReleaseEvent(QMouseEvent* event)
{
    handleMouseUp(event, event->position());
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
    if (watched != lbl || !lbl->isEnabled())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        handleMouseDown(static_cast<QMouseEvent*>(event));
        return true;
    case QEvent::MouseMove:
        handleMouseMove(static_cast<QMouseEvent*>(event));
        return true;
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        handleMouseUp(mouse, QPointF(lbl->pos()) + mouse->position());
        return true;
    }
    case QEvent::MouseButtonDblClick:
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void Qorvancmd::handleMouseDown(QMouseEvent* event)
{
    const QPointer<Qorvancmd> self(this);
    qint16 button = InputCodes::buttons(event->button());
    qint16 shift = InputCodes::shift(event->modifiers());
    float x = float(event->position().x());
    float y = float(event->position().y());
    if (event->button() == Qt::LeftButton)
        leftDown_ = true;
    emit MouseDown(button, shift, x, y);
    if (!self)
        return;
    PaintCell(CellPressed);
}

void Qorvancmd::handleMouseMove(QMouseEvent* event)
{
    // Started only when off, so a stream of moves cannot keep pushing the
    // next poll back.
    if (!Timer1->isActive())
        Timer1->start();
    const float scaleWidth = float(width());
    const float scaleHeight = float(height());
    qint16 button = InputCodes::buttons(event->buttons());
    qint16 shift = InputCodes::shift(event->modifiers());
    float x = float(event->position().x());
    float y = float(event->position().y());
    if (!(x >= 0 && y >= 0 && x <= scaleWidth && y <= scaleHeight))
        return;
    const QPointer<Qorvancmd> self(this);
    emit MouseMove(button, shift, x, y);
    if (!self)
        return;
    PaintCell(button == 1 ? CellPressed : CellHover);
}

void Qorvancmd::handleMouseUp(QMouseEvent* event, QPointF surfacePos)
{
    const QPointer<Qorvancmd> self(this);
    // A click is a left press and release on the control, the release
    // still over it (letting go elsewhere cancels).
    const bool click = event->button() == Qt::LeftButton && leftDown_ && QRectF(rect()).contains(surfacePos);
    if (event->button() == Qt::LeftButton)
        leftDown_ = false;
    qint16 button = InputCodes::buttons(event->button());
    qint16 shift = InputCodes::shift(event->modifiers());
    float x = float(event->position().x());
    float y = float(event->position().y());
    emit MouseUp(button, shift, x, y);
    if (!self)
        return;
    RefreshLook();
    if (!click)
        return;
    emit Click();
    if (!self)
        return;
    PaintCell(CellDefault);
}

void Qorvancmd::pollPointer()
{
    const QVcmd::CursorSource& source = cursor_ ? *cursor_ : QVcmd::ScreenCursorSource::instance();
    const QPoint p = source.clientPos(*this);
    const double left = 0.0;
    const double top = 0.0;
    const double scaleWidth = double(float(width()));
    const double scaleHeight = double(float(height()));
    // Both far edges count as inside.
    const bool outside = left > p.x() || top > p.y() || p.x() > left + scaleWidth || p.y() > top + scaleHeight;
    if (!outside)
        return;
    Timer1->stop();
    const QPointer<Qorvancmd> self(this);
    emit MouseOut();
    if (!self)
        return;
    RefreshLook();
}
