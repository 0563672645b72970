#pragma once

#include <QFont>
#include <QPointF>
#include <QString>

#include <memory>

#include "pictureclip.h"

class QLabel;
class QMouseEvent;
class QTimer;

namespace QVcmd {

class ControlSite;
class CursorSource;
class Qorvancmd;

// The members and inner procedures of Qorvancmd. Kept out of the public
// header so that they can change while programs built against the library
// keep working.
class QorvancmdPrivate {
public:
    explicit QorvancmdPrivate(Qorvancmd& owner);

    void PaintCell(qint16 cell);
    void RefreshLook();
    void ResizeSurface();
    void applyCaptionColour();
    void notify(const QString& name);
    QString ambientDisplayName() const;
    QFont ambientFont() const;

    // Handlers shared by the surface and the caption label; x and y are
    // relative to whichever of the two received the notification.
    void handleMouseDown(QMouseEvent* event);
    void handleMouseMove(QMouseEvent* event);
    void handleMouseUp(QMouseEvent* event, QPointF surfacePos);
    void pollPointer();
    // A click that comes from a key or a screen reader rather than the
    // mouse: raises Click and shows the look a mouse click leaves.
    void clickWithoutMouse();

    Qorvancmd& q;
    ControlSite* site = nullptr;
    const CursorSource* cursor = nullptr;
    std::unique_ptr<PictureClip> pc;
    QLabel* lbl = nullptr;
    QTimer* Timer1 = nullptr;

    qint32 StoredState = 0;
    QFont StoredFont;
    qint16 RestCell = 0;
    qint16 shownCell = 0;
    bool leftDown = false; // a left press began on the surface or the label
    bool settingEnabled = false;
    int clickKeyDown = 0; // Space or Enter went down on the button, not yet up
};

} // namespace QVcmd
