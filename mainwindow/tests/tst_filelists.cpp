// SPDX-License-Identifier: MIT
// The three lists on their own: wildcards, the file list, the directory list.
#include "lists/dirlistbox.h"
#include "lists/dirlistdelegate.h"
#include "lists/filelistbox.h"
#include "look/nameelider.h"
#include "lists/wildcardpattern.h"
#include "windowtest.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLocale>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Reads every row's text from top to bottom, so a test can compare the whole directory list (the
// chain of parent folders, then the subfolders) in one QCOMPARE. An empty list gives an empty
// QStringList.
QStringList dirTexts(const DirListBox& list)
{
    QStringList texts;
    for (int i = 0; i < list.count(); ++i)
        texts.append(list.item(i)->text());
    return texts;
}

} // namespace

// Each private slot is one Qt Test function. A slot named X_data fills a table, and X then runs
// once per row, reading that row's columns with QFETCH.
class TestFileLists : public QObject {
    Q_OBJECT
private slots:
    void wildcards_data();
    void wildcards();
    void fileListFiltersSortsAndHidesDotFiles();
    void namesSortAsTheLocaleDoes_data();
    void namesSortAsTheLocaleDoes();
    void longNamesKeepTheirExtension();
    void fileListRefreshRereadsTheFolder();
    void fileListKeepsItsSelectionOnReread();
    void fileListSingleSelection();
    void fileListKeysMoveTheFrameSpaceSelects_data();
    void fileListKeysMoveTheFrameSpaceSelects();
    void fileListReadsAFolderOfManyFiles();
    void dirListShowsChainThenSortedSubfolders();
    void dirListOpensOnlyOnDoubleClickOrEnter();
    void dirListRefusesUnreadableFolder();
    void dirListRemembersTheLastFolderOfEachDrive();
};

// Each row gives a pattern, a name, and whether the name must match. The row name repeats the
// pattern and the name, so a failure shows which case broke.
void TestFileLists::wildcards_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("matches");
    QTest::newRow("*.* film.avi") << "*.*"
                                  << "film.avi" << true;
    QTest::newRow("*.* FILM.001") << "*.*"
                                  << "FILM.001" << true;
    // "*.*" also accepts a name with no dot at all, so the dot in this pattern does not require
    // one in the name.
    QTest::newRow("*.* README") << "*.*"
                                << "README" << true;
    QTest::newRow("*.001 film.avi") << "*.001"
                                    << "film.avi" << false;
    QTest::newRow("*.001 FILM.001") << "*.001"
                                    << "FILM.001" << true;
    QTest::newRow("*.001 README") << "*.001"
                                  << "README" << false;
    // The extension must match in full: "0011" is longer than "001", and an underscore does not
    // stand in for the dot.
    QTest::newRow("*.001 film.0011") << "*.001"
                                     << "film.0011" << false;
    QTest::newRow("*.001 film_001") << "*.001"
                                    << "film_001" << false;
    // Only the last dot counts as the start of the extension: "a.b.001" still ends in ".001".
    QTest::newRow("*.001 a.b.001") << "*.001"
                                   << "a.b.001" << true;
    // A trailing ".*" also accepts the bare stem with no extension. The stem itself must still
    // match whole, as the "films" row shows.
    QTest::newRow("film.* film") << "film.*"
                                 << "film" << true;
    QTest::newRow("film.* film.avi") << "film.*"
                                     << "film.avi" << true;
    QTest::newRow("film.* films") << "film.*"
                                  << "films" << false;
    QTest::newRow("?.txt a.txt") << "?.txt"
                                 << "a.txt" << true;
    QTest::newRow("?.txt ab.txt") << "?.txt"
                                  << "ab.txt" << false;
    // A bracket is taken as a plain character, not as the start of a character class.
    QTest::newRow("[ is literal") << "[a].txt"
                                  << "[a].txt" << true;
    // A semicolon separates alternatives. A name matches when any one of them matches: here
    // "*.001" matches even though "*.avi" does not.
    QTest::newRow("list of two") << "*.avi;*.001"
                                 << "x.001" << true;
}

void TestFileLists::wildcards()
{
    QFETCH(QString, pattern);
    QFETCH(QString, name);
    QFETCH(bool, matches);
    // A fresh WildcardPattern is built for each row, so the parsing of the pattern and the
    // matching are checked together.
    QCOMPARE(WildcardPattern(pattern).matches(name), matches);
}

void TestFileLists::namesSortAsTheLocaleDoes_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::newRow("fr_FR") << QLocale(QLocale::French, QLocale::France);
    // No locale chosen: Unicode's common order, not the codes'.
    QTest::newRow("C") << QLocale::c();
}

// Runs once per locale. Both rows expect the same order from the file list and from the directory
// list.
void TestFileLists::namesSortAsTheLocaleDoes()
{
    QFETCH(QLocale, locale);
    // A default-constructed QLocale is the current default, so this keeps the locale that was in
    // force before the change.
    const QLocale before;
    QLocale::setDefault(locale);
    // The guard puts the old default back when the function returns, including when a failed
    // QCOMPARE returns early. Later tests therefore never inherit French.
    const auto restore = qScopeGuard([&] { QLocale::setDefault(before); });
    // The expected sorted order. Accents sort with their base letter ("ça" before "cerise"), case
    // is ignored ("École" among the e's, "zèbre" before "Zoo"), and digit runs are compared by
    // value ("partie 9" before "partie 10").
    const QStringList order{ "abricot", "ça", "cerise", "École", "étoile", "partie 9", "partie 10", "zèbre", "Zoo" };
    QTemporaryDir dir;
    for (const QString& name : order) {
        // Each name becomes both a file with a ".txt" suffix and a folder, so the same order is
        // checked in both lists.
        writeFile(dir.filePath(name + QStringLiteral(".txt")));
        QVERIFY(QDir(dir.path()).mkdir(name));
    }
    FileListBox files;
    QVERIFY(files.setPath(dir.path()));
    QStringList names = entries(files);
    // chop(4) removes the four characters of ".txt", so the listed names can be compared with
    // order directly.
    for (QString& name : names)
        name.chop(4);
    QCOMPARE(names, order);
    // The folders below the open one, in the same order.
    DirListBox folders;
    QVERIFY(folders.setPath(dir.path()));
    QStringList subs;
    // The subfolders come after the chain of parent folders, so the last order.size() rows are the
    // subfolders. Example: a chain of 4 rows plus 9 subfolders gives 13 rows, and the loop reads
    // rows 4 to 12.
    for (int i = folders.count() - int(order.size()); i < folders.count(); ++i)
        subs.append(folders.item(i)->text());
    QCOMPARE(subs, order);
}

void TestFileLists::longNamesKeepTheirExtension()
{
    QTemporaryDir dir;
    const QString stem = QStringLiteral("rapport_annuel_du_comite_de_direction_");
    for (const char* year : { "2023", "2024" })
        writeFile(dir.filePath(stem + QLatin1String(year) + QStringLiteral(".pdf")));
    FileListBox list;
    // 181 by 119 is the size the file list has in the main window's layout, so the names are cut
    // as they would be there.
    list.resize(181, 119);
    QVERIFY(list.setPath(dir.path()));
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    // The picture is saved into the test output folder for a person to look at. A failed save
    // fails the test.
    const QString png = QDir(QStringLiteral(QORVAN_TEST_OUTPUT_DIR)).filePath(QStringLiteral("long-names.png"));
    QVERIFY(list.grab().save(png));
    // What is drawn: cut at the end of the stem, the extension in sight,
    // within the entry; the whole name as the tooltip.
    for (int row = 0; row < 2; ++row) {
        const QModelIndex index = list.model()->index(row, 0);
        const QString name = index.data().toString();
        // The tooltip carries the full, uncut name that the model holds.
        QCOMPARE(index.data(Qt::ToolTipRole).toString(), name);
        const int width = list.visualRect(index).width();
        // The cut text is computed again here with the list's font metrics and the width of the
        // row.
        const QString shown = NameElider::elide(name, list.fontMetrics(), width);
        QVERIFY2(shown.endsWith(QStringLiteral("….pdf")) && shown.startsWith(QStringLiteral("rapport_")),
                 qPrintable(shown));
        // The cut text must fit inside the row width, ellipsis included.
        QVERIFY(list.fontMetrics().horizontalAdvance(shown) <= width);
    }
    // A path keeps its file name; a name with no extension, or only a
    // long one, is cut at its end; one that fits stays whole.
    const QFontMetrics metrics(list.font());
    // Three times the width of "film.avi" is enough for that short name, but not for the
    // 80-character runs below.
    const int width = metrics.horizontalAdvance(QStringLiteral("film.avi")) * 3;
    // The long part is the folder. The cut must keep the start of the path and the whole file
    // name, and put the ellipsis in between.
    const QString path = QStringLiteral("/home/") + QString(80, u'd') + QStringLiteral("/film.avi");
    const QString cutPath = NameElider::elide(path, metrics, width);
    QVERIFY2(cutPath.startsWith(QStringLiteral("/hom")) && cutPath.contains(QChar(0x2026)) &&
                 cutPath.endsWith(QStringLiteral("/film.avi")),
             qPrintable(cutPath));
    // A name with no extension has nothing to keep at its end, so it is cut there and ends with
    // the ellipsis.
    QVERIFY(NameElider::elide(QString(80, u'n'), metrics, width).endsWith(QChar(0x2026)));
    // An extension too long to keep whole is not kept: this name is also cut at its end.
    QVERIFY(NameElider::elide(QString(80, u'n') + QStringLiteral(".tres-longue-extension"), metrics, width)
                .endsWith(QChar(0x2026)));
    QCOMPARE(NameElider::elide(QStringLiteral("film.avi"), metrics, width), QStringLiteral("film.avi"));
    // Quoted in a sentence: cut inside the quotes, the extension kept.
    const QString quoted =
        NameElider::elide(QStringLiteral("«\u00A0%1.sfv\u00A0».").arg(QString(80, u'r')), metrics, width);
    // The opening guillemet with its no-break space stays at the start. The ellipsis lands just
    // before ".sfv", and the closing guillemet and full stop stay after it.
    QVERIFY2(quoted.startsWith(QStringLiteral("«\u00A0r")) && quoted.endsWith(QStringLiteral("….sfv\u00A0».")),
             qPrintable(quoted));
    // No line breaks inside a name nor between a number and its unit.
    QCOMPARE(NameElider::keepUnitsWithNumbers(QStringLiteral("Taille : 4 Ko, 3 parties, 12 %, 2 avis")),
             QStringLiteral("Taille : 4\u00A0Ko, 3\u00A0parties, 12\u00A0%, 2 avis"));
    // unbreakable only inserts U+2060 word joiners. Removing them gives back the exact input, so
    // no other character changes.
    QCOMPARE(NameElider::unbreakable(QStringLiteral("a.b-c…d")).remove(QChar(0x2060)), QStringLiteral("a.b-c…d"));
}

void TestFileLists::fileListFiltersSortsAndHidesDotFiles()
{
    QTemporaryDir dir;
    for (const char* name : { "film.avi", "FILM.001", "README", ".hidden", ".cache.001", "b.001" })
        writeFile(dir.filePath(QString::fromLatin1(name)));
    // This folder's name fits "*.001", yet it never appears below: the file list shows files only.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.001")));

    FileListBox list;
    QVERIFY(list.setPath(dir.path()));
    // With no pattern set, the list starts at "*.*".
    QCOMPARE(list.pattern(), QStringLiteral("*.*"));
#ifdef Q_OS_WIN
    // A leading dot hides nothing on Windows: hidden is a file attribute
    // (which Wine gives to dot files of a Unix folder).
    const auto shown = [&](QStringList names) {
        // Names that QFileInfo reports as hidden are dropped, so the expected list fits whichever
        // dot files the system marks as hidden.
        names.removeIf([&](const QString& name) { return QFileInfo(dir.filePath(name)).isHidden(); });
        return names;
    };
    // The dot names sort first, and case is ignored: "FILM.001" and "film.avi" compare on "001"
    // against "avi".
    QCOMPARE(entries(list), shown({ ".cache.001", ".hidden", "b.001", "FILM.001", "film.avi", "README" }));
    list.setPattern(QStringLiteral("*.001"));
    QCOMPARE(entries(list), shown({ ".cache.001", "b.001", "FILM.001" }));
#else
    // Outside Windows, dot files never appear, under any pattern.
    QCOMPARE(entries(list), QStringList({ "b.001", "FILM.001", "film.avi", "README" }));
    list.setPattern(QStringLiteral("*.001"));
    QCOMPARE(entries(list), QStringList({ "b.001", "FILM.001" }));
#endif
}

void TestFileLists::fileListRefreshRereadsTheFolder()
{
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("a.avi")));
    FileListBox list;
    list.setPath(dir.path());
    writeFile(dir.filePath(QStringLiteral("a.001")));
    // The list does not watch the folder: the file written after setPath stays unseen until
    // refresh() reads the folder again.
    QCOMPARE(list.listCount(), 1);
    list.refresh();
    QCOMPARE(entries(list), QStringList({ "a.001", "a.avi" }));
}

void TestFileLists::fileListKeepsItsSelectionOnReread()
{
    // After a split the user refreshes: the file split stays selected, on
    // its new row, and stays so when the pattern still lists it.
    QTemporaryDir dir;
    QTemporaryDir other;
    writeFile(dir.filePath(QStringLiteral("film.avi")));
    writeFile(dir.filePath(QStringLiteral("serie.001")));
    writeFile(other.filePath(QStringLiteral("film.avi")));
    FileListBox list;
    list.setPath(dir.path());
    // Only "film.avi" and "serie.001" exist at this point, so row 0 is "film.avi".
    list.setCurrentIndex(list.model()->index(0, 0));
    QCOMPARE(list.fileName(), QStringLiteral("film.avi"));
    for (const char* part : { "film.001", "film.002" })
        writeFile(dir.filePath(QString::fromLatin1(part)));
    // After the refresh, the rows are film.001, film.002, film.avi and serie.001. The same name
    // stays selected, now on row 2.
    list.refresh();
    QCOMPARE(list.fileName(), QStringLiteral("film.avi"));
    QVERIFY(list.selected(2));
    // Framed too, once the list has the focus.
    list.show();
    list.activateWindow();
    list.setFocus();
    QTRY_VERIFY(list.hasFocus());
    // The current index (the frame) follows the selection to row 2 as well.
    QCOMPARE(list.currentIndex().row(), 2);
    // Setting the same folder again also counts as a reread and keeps the selection.
    list.setPath(dir.path());
    QCOMPARE(list.fileName(), QStringLiteral("film.avi"));

    // Under "*.001" only film.001 and serie.001 are listed, so the selected name is gone and
    // fileName() is empty.
    list.setPattern(QStringLiteral("*.001")); // no longer listed
    QCOMPARE(list.fileName(), QString());
    // Row 0 under "*.001" is film.001, and it stays selected when "*.*" brings the other files
    // back.
    list.setCurrentIndex(list.model()->index(0, 0));
    list.setPattern(QStringLiteral("*.*"));
    QCOMPARE(list.fileName(), QStringLiteral("film.001"));
    // Another folder starts with nothing selected, even where the name is listed.
    list.setCurrentIndex(list.model()->index(2, 0));
    QCOMPARE(list.fileName(), QStringLiteral("film.avi"));
    // The other folder holds a film.avi too, but a new folder starts with no selection.
    list.setPath(other.path());
    QCOMPARE(list.fileName(), QString());
}

void TestFileLists::fileListSingleSelection()
{
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("a")));
    writeFile(dir.filePath(QStringLiteral("b")));
    FileListBox list;
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    list.setPath(dir.path());
    // Reading a folder selects nothing by itself.
    QCOMPARE(list.fileName(), QString());
    auto centre = [&](int row) { return list.visualRect(list.model()->index(row, 0)).center(); };
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, centre(0));
    // A Ctrl-click would add to the selection in a multi-selection list. Here it replaces the
    // selection, so only row 1 stays selected.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::ControlModifier, centre(1));
    QVERIFY(!list.selected(0));
    QVERIFY(list.selected(1));
    QCOMPARE(list.fileName(), QStringLiteral("b"));
}

// Columns: a key to press, or text to type when "typed" is not empty, and the name expected under
// the frame afterwards. Starting from f10 (row 10), Down gives f11, Up f09, Home f00 and End f39.
void TestFileLists::fileListKeysMoveTheFrameSpaceSelects_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("framed");
    QTest::newRow("Down") << int(Qt::Key_Down) << QString() << "f11";
    QTest::newRow("Up") << int(Qt::Key_Up) << QString() << "f09";
    QTest::newRow("Home") << int(Qt::Key_Home) << QString() << "f00";
    QTest::newRow("End") << int(Qt::Key_End) << QString() << "f39";
    // How far a page moves depends on how many rows fit in 119 pixels, so no name is expected.
    // These rows only check that the frame moved.
    QTest::newRow("PageDown") << int(Qt::Key_PageDown) << QString() << "";
    QTest::newRow("PageUp") << int(Qt::Key_PageUp) << QString() << "";
    // Typing searches by prefix: "f2" frames the first name that starts with it, f20. The key
    // column is not used when text is typed.
    QTest::newRow("typed f2") << 0 << "f2"
                              << "f20";
}

void TestFileLists::fileListKeysMoveTheFrameSpaceSelects()
{
    QFETCH(int, key);
    QFETCH(QString, typed);
    QFETCH(QString, framed);
    QTemporaryDir dir;
    for (int i = 0; i < 40; ++i)
        writeFile(dir.filePath(QStringLiteral("f%1").arg(i, 2, 10, QChar(u'0'))));
    FileListBox list;
    list.resize(181, 119);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    list.setPath(dir.path());
    // select() returns whether the name was found. It selects f10 and frames it on row 10.
    QVERIFY(list.select(QStringLiteral("f10")));
    list.setFocus();
    QTRY_VERIFY(list.hasFocus());
    QCOMPARE(list.currentIndex().row(), 10);

    // An empty typed text means the row tests a single key.
    if (typed.isEmpty())
        QTest::keyClick(&list, Qt::Key(key));
    else
        QTest::keyClicks(&list, typed);
    const QString nowFramed = list.currentIndex().data().toString();
    // An empty expected name means only the "moved away from f10" check below applies.
    if (!framed.isEmpty())
        QCOMPARE(nowFramed, framed);
    QVERIFY(nowFramed != QStringLiteral("f10"));
    // The selection stayed where it was; Space moves it to the frame.
    QCOMPARE(list.fileName(), QStringLiteral("f10"));
    QTest::keyClick(&list, Qt::Key_Space);
    QCOMPARE(list.fileName(), nowFramed);
}

void TestFileLists::fileListReadsAFolderOfManyFiles()
{
    QTemporaryDir dir;
#ifdef Q_OS_WIN
    // Wine looks a new name up among all of a folder's names: 100,000
    // files would take it many minutes to create.
    constexpr int count = 5000;
#else
    constexpr int count = 100000;
#endif
    for (int i = 0; i < count; ++i) {
        // Each name goes through the local 8-bit encoding and back before use. Opening a file for
        // writing creates it empty.
        const QByteArray name = dir.filePath(QStringLiteral("f%1.dat").arg(i)).toLocal8Bit();
        QFile file(QString::fromLocal8Bit(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // The single file that matches "*.001", so "*.*" lists count + 1 names and "*.001" lists
    // exactly 1.
    writeFile(dir.filePath(QStringLiteral("set.001")));
    FileListBox list;
    list.resize(181, 119);
    list.show();
    // The clock covers the setPath, the two pattern changes (three reads of the folder in all),
    // the scroll, and the events processed after it.
    QElapsedTimer clock;
    clock.start();
    QVERIFY(list.setPath(dir.path()));
    QCOMPARE(list.listCount(), count + 1);
    list.setPattern(QStringLiteral("*.001"));
    QCOMPARE(list.listCount(), 1);
    list.setPattern(QStringLiteral("*.*"));
    list.scrollToBottom();
    // Processing events lets the scroll and its painting happen before the time is read.
    QCoreApplication::processEvents();
    // Reported, not asserted: a timing depends on the machine's load.
    qInfo("three reads of %d names and a scroll: %lld ms", count + 1, clock.elapsed());
}

void TestFileLists::dirListShowsChainThenSortedSubfolders()
{
    QTemporaryDir dir;
    QDir root(dir.path());
    // ".dot" tests hiding, and file.txt checks that files never enter the folder list.
    for (const char* name : { "zeta", "Alpha", "beta", ".dot" })
        QVERIFY(root.mkdir(QString::fromLatin1(name)));
    writeFile(dir.filePath(QStringLiteral("file.txt")));

    DirListBox list;
    QVERIFY(list.setPath(dir.path()));
    // The chain starts at the root: "/", or the drive's "C:\" on Windows,
    // where a leading dot hides no folder either.
    const QString path = QDir::cleanPath(dir.path());
    // cleanPath gives forward slashes. The top is "/" for a Unix path, otherwise the first three
    // characters, as in "C:/". Example: "/tmp/x" gives top "/" and parts "tmp" and "x".
    const QString top = path.startsWith(u'/') ? QStringLiteral("/") : path.left(3);
    const QStringList parts = path.mid(top.size()).split(u'/', Qt::SkipEmptyParts);
    // The root row is shown with native separators, so "C:/" appears as "C:\".
    QStringList expected{ QDir::toNativeSeparators(top) };
    expected += parts;
#ifdef Q_OS_WIN
    // Unless it has the hidden attribute, which Wine gives to dot folders.
    if (!QFileInfo(dir.filePath(QStringLiteral(".dot"))).isHidden())
        expected += QStringLiteral(".dot");
#endif
    // Subfolders sort without regard to case: Alpha, beta, zeta.
    expected += QStringList({ "Alpha", "beta", "zeta" });
    QCOMPARE(dirTexts(list), expected);
    // The current folder is highlighted, deeper folders are indented more.
    QCOMPARE(list.selectedItems().size(), 1);
    // The root is row 0 and each part of the path adds a row, so the open folder sits on row
    // parts.size(). Example: "/tmp/x" gives rows "/", "tmp" and "x", and "x" is on row 2.
    QCOMPARE(list.row(list.selectedItems().first()), parts.size());
    // LevelRole equals the depth: the open folder has level parts.size(), and its subfolders have
    // one more.
    QCOMPARE(list.item(parts.size())->data(DirListDelegate::LevelRole).toInt(), parts.size());
    QCOMPARE(list.item(parts.size() + 1)->data(DirListDelegate::LevelRole).toInt(), parts.size() + 1);
}

void TestFileLists::dirListOpensOnlyOnDoubleClickOrEnter()
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("a"));
    QDir(dir.path()).mkdir(QStringLiteral("b"));
    DirListBox list;
    list.resize(165, 400);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    list.setPath(dir.path());
    // The spy is created after the first setPath, so that call's signal is not counted.
    QSignalSpy changes(&list, &DirListBox::pathChanged);
    const int current = list.currentRow();

    // Moving the highlight alone keeps the path.
    QTest::keyClick(&list, Qt::Key_Down);
    QCOMPARE(list.currentRow(), current + 1);
    QCOMPARE(list.path(), QDir::cleanPath(dir.path()));
    QCOMPARE(changes.count(), 0);

    // Return opens the highlighted folder. The signal carries the new path.
    QTest::keyClick(&list, Qt::Key_Return);
    QCOMPARE(list.path(), QDir::cleanPath(dir.filePath(QStringLiteral("a"))));
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.last().at(0).toString(), list.path());

    // Double-click on the parent folder in the chain.
    QListWidgetItem* parent = list.item(list.currentRow() - 1);
    doubleClick(list.viewport(), list.visualItemRect(parent).center());
    QCOMPARE(list.path(), QDir::cleanPath(dir.path()));
    QCOMPARE(changes.count(), 2);

    // Setting the same path again is no change.
    QVERIFY(list.setPath(dir.path()));
    QCOMPARE(changes.count(), 2);
}

void TestFileLists::dirListRefusesUnreadableFolder()
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("gone"));
    DirListBox list;
    list.setPath(dir.path());
    QSignalSpy failures(&list, &DirListBox::openFailed);
    QSignalSpy changes(&list, &DirListBox::pathChanged);
    // The folder vanishes after the list was read, then the user opens it.
    QVERIFY(QDir(dir.path()).rmdir(QStringLiteral("gone")));
    // "gone" is the only subfolder, so it is the last row.
    list.setCurrentRow(list.count() - 1);
    QTest::keyClick(&list, Qt::Key_Return);
    // Opening it emits openFailed once, emits no pathChanged, and leaves the path unchanged.
    QCOMPARE(failures.count(), 1);
    QCOMPARE(changes.count(), 0);
    QCOMPARE(list.path(), QDir::cleanPath(dir.path()));
    // A folder that does not exist makes setPath return false, and the list stays where it was.
    QVERIFY(!list.setPath(dir.filePath(QStringLiteral("nothing"))));
    QCOMPARE(list.path(), QDir::cleanPath(dir.path()));
}

void TestFileLists::dirListRemembersTheLastFolderOfEachDrive()
{
    QTemporaryDir a;
    QTemporaryDir b;
    QDir(b.path()).mkpath(QStringLiteral("deep/er"));
    const QString rootA = QDir::cleanPath(a.path());
    const QString rootB = QDir::cleanPath(b.path());
    DirListBox list;
    // The system's root drive: "/", or "C:/" on Windows.
    const QString systemRoot = QDir::rootPath();
    // The two temporary folders are treated as drive roots next to the system root, so switching
    // drives can be tested inside one file system.
    list.setDriveRoots({ systemRoot, rootA, rootB });

    // A drive visited for the first time opens at its root.
    QVERIFY(list.setDrive(rootB)); // first visit: the drive's root
    QCOMPARE(list.path(), rootB);
    QVERIFY(list.setPath(rootB + QStringLiteral("/deep/er")));
    // Leaving drive B records deep/er as B's last folder, which the return to B below opens again.
    QVERIFY(list.setDrive(rootA));
    QCOMPARE(list.path(), rootA);
    QVERIFY(list.setDrive(rootB));
    QCOMPARE(list.path(), rootB + QStringLiteral("/deep/er"));

    // A list that starts inside drive B before the drives are known: the
    // root drive has not been visited yet and opens at its root.
    const QString startedIn = QDir::currentPath();
    // The working directory is moved into rootB/deep only while `early` is built, then restored at
    // once. The test expects the new list to start from it.
    QVERIFY(QDir::setCurrent(rootB + QStringLiteral("/deep")));
    DirListBox early;
    QVERIFY(QDir::setCurrent(startedIn));
    early.setDriveRoots({ systemRoot, rootA, rootB });
    QVERIFY(early.setDrive(systemRoot));
    QCOMPARE(early.path(), systemRoot);
    QVERIFY(early.setDrive(rootB));
    // The folder `early` started in counts as drive B's last folder, even though the drive roots
    // were set only afterwards.
    QCOMPARE(early.path(), rootB + QStringLiteral("/deep"));
}

QTEST_MAIN(TestFileLists)
#include "tst_filelists.moc"
