// SPDX-License-Identifier: MIT
// Qorvan Dererezi: opens the window Form1 and runs until it closes.
#include "boxes/desktopshellopenservice.h"
#include "app/displaycheck.h"
#include "app/form1.h"
#include "boxes/qtmessageboxservice.h"
#include "app/startarguments.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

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

} // namespace

int main(int argc, char** argv)
{
    QStringList rawArguments;
    for (int i = 1; i < argc; ++i)
        rawArguments.append(QString::fromLocal8Bit(argv[i]));
    if (answeredWithoutWindow(StartArguments::parse(rawArguments)))
        return 0;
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
    if (arguments.action == StartArguments::Action::BadUsage) {
        std::fprintf(stderr, "qorvan-dererezi : %s\n%s", arguments.error.toLocal8Bit().constData(),
                     "Voir « qorvan-dererezi --help ».\n");
        return kBadUsage;
    }
    QCoreApplication::setOrganizationName(QStringLiteral("Qorvan Corporation"));
    QCoreApplication::setApplicationName(QStringLiteral("Qorvan Dererezi"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.00"));
    // Lets the desktop match the window with its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("example.qorvan.Dererezi"));

    // Qt's own texts in French: "Oui", "Non" on the message boxes.
    QTranslator qtFrench;
    if (qtFrench.load(QStringLiteral("qtbase_fr"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtFrench);

    QtMessageBoxService boxes;
    DesktopShellOpenService shell;
    try {
        Form1 window(boxes, shell);
        boxes.setParent(&window);
        if (!window.openStartPath(arguments.path)) {
            // The window says it too, in a box; this line is for scripts.
            std::fprintf(stderr, "qorvan-dererezi : « %s » est introuvable ou illisible.\n",
                         arguments.path.toLocal8Bit().constData());
        }
        window.show();
        return app.exec();
    } catch (const std::exception& error) {
        boxes.show(QString::fromUtf8(error.what()), QStringLiteral("Qorvan Dererezi"),
                   MessageBoxService::Icon::Critical, MessageBoxService::Buttons::Ok);
        return kNoWindow;
    }
}
