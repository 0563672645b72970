// SPDX-License-Identifier: MIT
// Shows one Qorvancmd, clicks it and prints what it saw:
//   "<caption> <cell shown> <clicks>"
#include <qvcmd/propertybag.h>
#include <qvcmd/qorvancmd.h>

#include <QApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QVcmd::Qorvancmd button;
    button.resize(73, 25);
    QVcmd::PropertyBag bag;
    bag.setValue(QStringLiteral("Caption"), QStringLiteral("Essai"));
    bag.setValue(QStringLiteral("State"), int(QVcmd::Default_));
    button.ReadProperties(bag);
    int clicks = 0;
    QObject::connect(&button, &QVcmd::Qorvancmd::Click, [&] { ++clicks; });
    button.show();
    button.AccessKeyPress();
    QTimer::singleShot(0, &app, &QApplication::quit);
    app.exec();
    std::printf("%s %d %d\n", qPrintable(button.Caption()), int(button.shownCell()), clicks);
    return 0;
}
