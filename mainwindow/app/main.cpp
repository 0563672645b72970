// SPDX-License-Identifier: MIT
// Qorvan Dererezi: opens the window Form1 and runs until it closes.
#include "boxes/desktopshellopenservice.h"
#include "app/displaycheck.h"
#include "app/form1.h"
#include "app/qtfrench.h"
#include "boxes/qtmessageboxservice.h"
#include "app/startarguments.h"

#include <QApplication>

#include <cstdio>
#include <exception>

namespace {

constexpr int kNoWindow = 1;
constexpr int kBadUsage = 2;

// --help and --version answer without a display, before Qt needs one.
bool answeredWithoutWindow(const StartArguments& arguments)
{
    if (arguments.action == StartArguments::Action::Help)
        std::fputs(StartArguments::usage().toLocal8Bit().constData(), stdout);
    else if (arguments.action == StartArguments::Action::Version)
        std::fputs(StartArguments::version().toLocal8Bit().constData(), stdout);
    else
        return false;
    return true;
}

int badUsage(const StartArguments& arguments)
{
    std::fprintf(stderr, "qorvan-dererezi : %s\n%s", arguments.error.toLocal8Bit().constData(),
                 "Voir « qorvan-dererezi --help ».\n");
    return kBadUsage;
}

QString quotedList(const QStringList& paths)
{
    QStringList quoted;
    for (const QString& path : paths)
        quoted.append(QStringLiteral("« %1 »").arg(path));
    return quoted.join(QStringLiteral(", "));
}

} // namespace

int main(int argc, char** argv)
{
    QStringList rawArguments;
    for (int i = 1; i < argc; ++i)
        rawArguments.append(QString::fromLocal8Bit(argv[i]));
    // Read once before Qt, so that a malformed command is told as such
    // (2) even where no display lets Qt start.
    const StartArguments early = StartArguments::parse(StartArguments::withoutQtOptions(rawArguments));
    if (answeredWithoutWindow(early))
        return 0;
    if (early.action == StartArguments::Action::BadUsage)
        return badUsage(early);
    // Qt would abort, in English, where no display answers.
    DisplayCheck display(rawArguments);
    if (!display.canOpenWindow()) {
        std::fputs(DisplayCheck::noDisplayText().toLocal8Bit().constData(), stderr);
        return kNoWindow;
    }

    QApplication app(argc, argv);
    display.release();
    // Qt has taken its own options (-platform...) out of the list by now.
    const StartArguments arguments = StartArguments::parse(QCoreApplication::arguments().mid(1));
    if (arguments.action == StartArguments::Action::BadUsage)
        return badUsage(arguments);
    QCoreApplication::setOrganizationName(QStringLiteral("Qorvan Corporation"));
    QCoreApplication::setApplicationName(QStringLiteral("Qorvan Dererezi"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.00"));
    // Lets the desktop match the window with its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("example.qorvan.Dererezi"));

    QtFrench::install();

    QtMessageBoxService boxes;
    DesktopShellOpenService shell;
    try {
        Form1 window(boxes, shell);
        boxes.setParent(&window);
        // The window says these too, in a box; the lines are for scripts.
        if (!window.openStartPath(arguments.path, arguments.mode, arguments.leftOut)) {
            std::fprintf(stderr, "qorvan-dererezi : « %s » n'a pas pu être ouvert comme demandé.\n",
                         arguments.path.toLocal8Bit().constData());
        }
        if (!arguments.leftOut.isEmpty()) {
            std::fprintf(stderr, "qorvan-dererezi : un seul fichier à la fois ; laissés de côté : %s\n",
                         quotedList(arguments.leftOut).toLocal8Bit().constData());
        }
        window.show();
        return app.exec();
    } catch (const std::exception& error) {
        boxes.show(QString::fromUtf8(error.what()), QStringLiteral("Qorvan Dererezi"),
                   MessageBoxService::Icon::Critical, MessageBoxService::Buttons::Ok);
        return kNoWindow;
    }
}
