/*
 * Connects the engine to the window while it splits or joins: PumpEvents runs Qt's pending events
 * so the window keeps responding, and ShowMessage puts the engine's text in an information box
 * with an OK button.
 */
#include "windowenginehost.h"

#include "messageboxservice.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>

void WindowEngineHost::PumpEvents()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void WindowEngineHost::ShowMessage(const std::string& text, const std::string& title)
{
    // The busy cursor would otherwise hang over the engine's own box.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    boxes_.show(QString::fromStdString(text), QString::fromStdString(title),
                MessageBoxService::Icon::Information, MessageBoxService::Buttons::Ok);
    QApplication::restoreOverrideCursor();
}
