// Qorvan Dererezi: opens the window Form1 and runs until it closes.
#include "desktopshellopenservice.h"
#include "form1.h"
#include "qtmessageboxservice.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <exception>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Qorvan Corporation"));
    QCoreApplication::setApplicationName(QStringLiteral("Qorvan Dererezi"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.00"));

    // Qt's own texts in French: "Oui", "Non" on the message boxes.
    QTranslator qtFrench;
    if (qtFrench.load(QStringLiteral("qtbase_fr"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtFrench);

    QtMessageBoxService boxes;
    DesktopShellOpenService shell;
    try {
        Form1 window(boxes, shell);
        boxes.setParent(&window);
        window.show();
        return app.exec();
    } catch (const std::exception& error) {
        boxes.show(QString::fromUtf8(error.what()), QStringLiteral("Qorvan Dererezi"),
                   MessageBoxService::Icon::Critical, MessageBoxService::Buttons::Ok);
        return 1;
    }
}
