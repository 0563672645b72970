// SPDX-License-Identifier: MIT
#pragma once

// Helpers shared by the button's tests: the skin as the library carries it,
// a pointer the tests place, a host site, and a log of the raised events.

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QMouseEvent>
#include <QStringList>

#include "qvcmd/controlsite.h"
#include "qvcmd/cursorsource.h"
#include "qvcmd/identity.h"
#include "qvcmd/qorvancmd.h"

using namespace QVcmd;

namespace testsupport {

// The skin bitmap read back from the library's resources, past the 8 bytes
// of the picture stream's tag and length.
inline QImage skinImage()
{
    QFile file(QString::fromLatin1(QVcmd::kSkinResource));
    // If the resource cannot be opened the result is a null image, and so is every cell cut from
    // it.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QImage::fromData(file.readAll().mid(8), "BMP");
}

inline QImage skinCell(int cell)
{
    // Cells lie side by side, 18 pixels wide and 21 high, so cell 2 covers x from 36 to 53.
    // Converting to RGB32 lets a cell be compared pixel for pixel with grabFace.
    return skinImage().copy(cell * 18, 0, 18, 21).convertToFormat(QImage::Format_RGB32);
}

inline QImage grabFace(QWidget& w)
{
    // Renders the widget into an image in the same format as skinCell, so a face and a cell
    // compare directly.
    return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

class FakeCursor final : public QVcmd::CursorSource {
public:
    // The point the button's poll reads, already in the button's coordinates. Tests change it to
    // put the pointer inside or outside without a real mouse. It starts at 5,5, inside the default
    // 73 by 25 button.
    QPoint pos{ 5, 5 };
    QPoint clientPos(const QWidget&) const override { return pos; }
};

class FakeSite final : public ControlSite {
public:
    QString name;
    QFont font;
    QStringList changes;

    explicit FakeSite(QString displayName, QFont ambient = QFont(QStringLiteral("DejaVu Sans"), 9))
        : name(std::move(displayName)),
          font(std::move(ambient))
    {
    }
    QString displayName() const override { return name; }
    QFont ambientFont() const override { return font; }
    // Each property the button reports is appended, so a test can check which changes came and in
    // what order.
    void propertyChanged(const QString& property) override { changes << property; }
};

// A shown window holding a line edit, which takes the focus, and one button
// polling a pointer the test places.
class Host {
public:
    explicit Host(QSize size = { 73, 25 }, const QString& caption = {})
    {
        // The window is at least 200 wide and 60 taller than the button, which leaves room for the
        // line edit below it. For the default 73 by 25 button the window is 200 by 85.
        window.resize(qMax(200, size.width() + 20), size.height() + 60);
        other = new QLineEdit(&window);
        other->setGeometry(0, size.height() + 20, 100, 25);
        button = new Qorvancmd(&window);
        // Set before the window is shown, so the button's poll reads the FakeCursor and never the
        // real pointer.
        button->setCursorSource(&cursor);
        button->setCaption(caption);
        button->setGeometry(QRect(QPoint(10, 10), size));
        window.show();
        window.activateWindow();
        // Only a warning: the tests still run if the window is not activated, though checks that
        // depend on focus may then fail.
        if (!QTest::qWaitForWindowActive(&window))
            qWarning("the test window did not become active");
        // The line edit takes the focus, so the button starts without it.
        other->setFocus();
    }

    QWidget window;
    QLineEdit* other = nullptr;
    Qorvancmd* button = nullptr;
    FakeCursor cursor;
};

inline void sendMouse(QWidget* target, QEvent::Type type, QPointF pos, Qt::MouseButton button, Qt::MouseButtons buttons,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // The global position is mapped from the target, so events sent to the surface and to the
    // label each carry a consistent pair of positions.
    QMouseEvent event(type, pos, target->mapToGlobal(pos), button, buttons, modifiers);
    QCoreApplication::sendEvent(target, &event);
}

inline void press(QWidget* w, QPointF pos, Qt::MouseButton b = Qt::LeftButton)
{
    sendMouse(w, QEvent::MouseButtonPress, pos, b, b);
}

inline void release(QWidget* w, QPointF pos, Qt::MouseButton b = Qt::LeftButton)
{
    // After a release no button is reported as still held.
    sendMouse(w, QEvent::MouseButtonRelease, pos, b, Qt::NoButton);
}

inline void move(QWidget* w, QPointF pos, Qt::MouseButtons held = Qt::NoButton,
                 Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // A move names no button of its own, only the buttons held, as Qt's mouse moves do.
    sendMouse(w, QEvent::MouseMove, pos, Qt::NoButton, held, modifiers);
}

// Records every event the button raises, with its parameters, in order.
class EventLog {
public:
    explicit EventLog(Qorvancmd& b)
    {
        auto mouse = [this](const char* name) {
            // Takes the parameters by reference to match the signals. Each entry reads name,
            // button, shift, x, y, for example "MouseDown 1 0 5 5".
            return [this, name](qint16& button, qint16& shift, float& x, float& y) {
                entries
                    << QStringLiteral("%1 %2 %3 %4 %5").arg(QLatin1String(name)).arg(button).arg(shift).arg(x).arg(y);
            };
        };
        // The button is the context of every connection, so the log stops receiving once the
        // button is deleted.
        QObject::connect(&b, &Qorvancmd::Click, &b, [this] { entries << QStringLiteral("Click"); });
        QObject::connect(&b, &Qorvancmd::MouseOut, &b, [this] { entries << QStringLiteral("MouseOut"); });
        QObject::connect(&b, &Qorvancmd::MouseDown, &b, mouse("MouseDown"));
        QObject::connect(&b, &Qorvancmd::MouseMove, &b, mouse("MouseMove"));
        QObject::connect(&b, &Qorvancmd::MouseUp, &b, mouse("MouseUp"));
        QObject::connect(&b, &Qorvancmd::KeyDown, &b, [this](qint16& code, qint16& shift) {
            entries << QStringLiteral("KeyDown %1 %2").arg(code).arg(shift);
        });
        QObject::connect(&b, &Qorvancmd::KeyPress, &b,
                         [this](qint16& ascii) { entries << QStringLiteral("KeyPress %1").arg(ascii); });
        QObject::connect(&b, &Qorvancmd::KeyUp, &b, [this](qint16& code, qint16& shift) {
            entries << QStringLiteral("KeyUp %1 %2").arg(code).arg(shift);
        });
    }

    // Returns the entries so far and empties the log, so each check sees only the events raised
    // since the last take.
    QStringList take() { return std::exchange(entries, {}); }

    QStringList entries;
};

} // namespace testsupport
