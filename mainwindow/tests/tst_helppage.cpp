// SPDX-License-Identifier: MIT
// Which "aide.htm" F1 opens: the current folder's first, then the one
// installed beside the program, else the current folder's (which shows
// nothing). And the folder the window opens on, which also depends on
// where the program is.
#include "commands/helppage.h"
#include "commands/startfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <utility>

class TestHelpPage : public QObject {
    Q_OBJECT
private slots:
    void findsPage_data();
    void findsPage();
    void findsPageFromTheBuildTree();
    void startFolder_data();
    void startFolder();
};

void TestHelpPage::findsPage_data()
{
    QTest::addColumn<bool>("inCurrent");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<bool>("expectInstalled");
    QTest::newRow("current folder only") << true << false << false;
    QTest::newRow("installed only") << false << true << true;
    QTest::newRow("both: the current folder wins") << true << true << false;
    QTest::newRow("neither") << false << false << false;
}

void TestHelpPage::findsPage()
{
    QFETCH(bool, inCurrent);
    QFETCH(bool, installed);
    QFETCH(bool, expectInstalled);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    QDir top(root.path());
    QVERIFY(top.mkpath(QStringLiteral("work")) && top.mkpath(QStringLiteral("prefix/bin")));
    const QString programDir = top.absoluteFilePath(QStringLiteral("prefix/bin"));
    const QString dataDir = QDir::cleanPath(programDir + QStringLiteral("/" QORVAN_DATA_FROM_BIN));
    QVERIFY(QDir().mkpath(dataDir));
    const QDir current(top.absoluteFilePath(QStringLiteral("work")));
    const QString local = current.absoluteFilePath(QStringLiteral("aide.htm"));
    const QString shipped = dataDir + QStringLiteral("/aide.htm");
    for (const auto& [wanted, file] : { std::pair{ inCurrent, local }, std::pair{ installed, shipped } }) {
        QFile page(file);
        if (wanted)
            QVERIFY(page.open(QIODevice::WriteOnly));
    }

    QCOMPARE(HelpPage::path(current, programDir), expectInstalled ? shipped : local);
}

void TestHelpPage::findsPageFromTheBuildTree()
{
    // This test runs from the build tree's bin/, beside the program: the
    // page is found there too, as installed.
    QTemporaryDir elsewhere;
    const QString page = HelpPage::path(QDir(elsewhere.path()), QCoreApplication::applicationDirPath());
    QVERIFY2(QFile::exists(page) && page.endsWith(QStringLiteral("/aide.htm")), qPrintable(page));
}

void TestHelpPage::startFolder_data()
{
    QTest::addColumn<QString>("programDir");
    QTest::addColumn<bool>("home");
    // Installed: the system's folders hold nothing of the user's.
    QTest::newRow("/usr/bin") << "/usr/bin" << true;
    QTest::newRow("/usr/local/bin") << "/usr/local/bin" << true;
    QTest::newRow("/opt") << "/opt/qorvan/bin" << true;
    // Unpacked (the portable zip, the build tree): its own folder.
    QTest::newRow("unpacked") << QString() << false;
    QTest::newRow("Windows zip") << "C:/Users/ana/Qorvan" << false;
}

void TestHelpPage::startFolder()
{
    QFETCH(QString, programDir);
    QFETCH(bool, home);
    QTemporaryDir unpacked;
    if (programDir.isEmpty())
        programDir = unpacked.path();
    const QString homeDir = QDir::homePath();
    QCOMPARE(StartFolder::of(programDir, homeDir), home ? homeDir : programDir);
}

QTEST_GUILESS_MAIN(TestHelpPage)
#include "tst_helppage.moc"
