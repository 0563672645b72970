// SPDX-License-Identifier: MIT
// The window as it starts: layout, menus, pictures, buttons, modes, and the
// chaining of the drive, directory and file lists.
#include "look/controlloader.h"
#include "lists/dirlistbox.h"
#include "lists/drivelistbox.h"
#include "lists/filelistbox.h"
#include "lists/systemdrives.h"
#include "lists/volume.h"
#include "app/form1.h"
#include "app/form1sources.h"
#include "look/linklabel.h"
#include "look/menupictures.h"
#include "windowtest.h"

#include <qvcmd/propertybag.h>
#include <qvcmd/qorvancmd.h>

using namespace QVcmd;

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <stdexcept>

namespace {

// The system's drives and one more, as if a medium were mounted at root.
void mountAlso(DriveListBox& drives, const QString& root, const QString& volumeName)
{
    // The lambda captures root and volumeName by value, so it keeps working after this function
    // returns. Each time the drive list asks, it gets the system volumes with the extra one added
    // at the end.
    drives.setVolumeSource([=] {
        QList<Volume> volumes = SystemDrives::volumes();
        volumes.append({ root, volumeName });
        return volumes;
    });
}

} // namespace

// form, boxes, shell, child<>, entries and showAndActivate come from WindowTest. Every message box
// the window shows is recorded in boxes.boxes, which the tests count.
class TestForm1 : public WindowTest {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void startsWithButtonsOffAndSizes();
    void layoutKeepsThePixelGeometry();
    void colorsFontsAndLink();
    void menuTreeAndShortcutTexts();
    void menuPicturesLeaveTheirMaskUndrawn();
    void buttonsRestoreTheirSavedPropertySets();
    void wrongIdentifiersStopTheLoad();
    void modesAndTheirShortcuts();
    void shortcutsWorkFromEveryControl();
    void listsFollowEachOther();
    void unreadableFolderOrDriveKeepsTheLists();
    void refreshShowsNewFiles();
    void drivesMountedLaterAppear();
    void writesScreenshots();
};

// Qt Test calls init before each test function and cleanup after it. Each test therefore gets a
// new Form1 and starts with no recorded boxes and no opened items.
void TestForm1::init()
{
    boxes.boxes.clear();
    shell.opened.clear();
    form = std::make_unique<Form1>(boxes, shell);
}

void TestForm1::cleanup()
{
    // The window is destroyed before the next test builds its own.
    form.reset();
}

void TestForm1::startsWithButtonsOffAndSizes()
{
    // Neither action button can be used until a mode is chosen.
    QVERIFY(!form->dererezi()->Enabled());
    QVERIFY(!form->joindre()->Enabled());
    auto* combo = child<QComboBox>("Combo1");
    QVERIFY(combo->isEditable());
    QStringList sizes;
    for (int i = 0; i < combo->count(); ++i)
        sizes.append(combo->itemText(i));
    QCOMPARE(sizes, QStringList({ "2800", "1400", "700", "300" }));
    QCOMPARE(combo->currentText(), QStringLiteral("1400"));
    // The entry shown is the list's current one: Down goes on to 700.
    QCOMPARE(combo->currentIndex(), 1);
    showAndActivate();
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down);
    QCOMPARE(combo->currentText(), QStringLiteral("700"));
    QTest::keyClick(combo, Qt::Key_Up);
    QTest::keyClick(combo, Qt::Key_Up);
    QCOMPARE(combo->currentText(), QStringLiteral("2800"));

    // Both lists start in the program's own folder. cleanPath makes the comparison independent of
    // separators and trailing slashes.
    const QString programDir = QDir::cleanPath(QCoreApplication::applicationDirPath());
    QCOMPARE(child<DirListBox>("Dir1")->path(), programDir);
    QCOMPARE(child<FileListBox>("File1")->path(), programDir);
    QCOMPARE(child<FileListBox>("File1")->pattern(), QStringLiteral("*.*"));
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    // The program file itself is listed, which shows that the file list already read the folder at
    // start.
    QVERIFY(entries(*child<FileListBox>("File1")).contains(program));
    QCOMPARE(form->windowTitle(), QStringLiteral(" Qorvan Dererezi - Version 1.0 -"));
    QVERIFY(!form->windowIcon().isNull());
    // Starting the window shows no message box.
    QCOMPARE(boxes.boxes.size(), 0);
}

void TestForm1::layoutKeepsThePixelGeometry()
{
    showAndActivate();
    QWidget* client = form->centralWidget();
    // The client area has a fixed 387 by 210 pixels and starts right under the menu bar.
    QCOMPARE(client->size(), QSize(387, 210));
    QCOMPARE(client->y(), form->menuBar()->height());
    // Equal minimum and maximum sizes mean the window cannot be resized.
    QCOMPARE(form->minimumSize(), form->maximumSize());

    // Expected geometry of each child in client coordinates, keyed by object name.
    const struct {
        const char* name;
        QRect rect;
    } table[] = {
        { "Drive1", { 8, 24, 145, 21 } },    { "Dir1", { 8, 56, 165, 111 } },      { "File1", { 192, 48, 181, 119 } },
        { "Label1", { 200, 8, 120, 13 } },   { "Combo1", { 192, 24, 145, 21 } },   { "Label2", { 352, 26, 15, 13 } },
        { "Joindre", { 192, 176, 73, 25 } }, { "Dererezi", { 296, 176, 73, 25 } }, { "Image1", { 8, 171, 32, 32 } },
        { "Label3", { 48, 184, 109, 13 } },  { "Line2", { 0, 0, 385, 1 } },        { "Line1", { 0, 1, 385, 1 } },
        { "Line5", { 0, 0, 1, 209 } },       { "Line4", { 384, 0, 1, 209 } },      { "Line3", { 0, 208, 385, 1 } },
    };
    for (const auto& row : table) {
        auto* widget = client->findChild<QWidget*>(QString::fromLatin1(row.name));
        QVERIFY2(widget, row.name);
        // A label keeps the design's extent, or grows to its text where
        // the face drawn is wider than the design's.
        QRect expected = row.rect;
        // expandedTo takes the larger value of each dimension, so a label grows to its sizeHint
        // only where the text needs more room than the design gives.
        if (auto* label = qobject_cast<QLabel*>(widget))
            expected.setSize(expected.size().expandedTo(label->sizeHint()));
        QCOMPARE(widget->geometry(), expected);
    }

    // Focus order: Dir1, File1, Drive1, Combo1, Joindre, Dererezi.
    QWidget* expected[] = { child<QWidget>("Dir1"),   child<QWidget>("File1"), child<QWidget>("Drive1"),
                            child<QWidget>("Combo1"), form->joindre(),         form->dererezi() };
    // Walks the focus chain from each control and skips widgets that take no focus, to find the
    // next control that does.
    for (size_t i = 0; i + 1 < std::size(expected); ++i) {
        QWidget* next = expected[i]->nextInFocusChain();
        while (next && next->focusPolicy() == Qt::NoFocus)
            next = next->nextInFocusChain();
        // An editable combo box hands the focus on through its line edit.
        if (next && next->parentWidget() == expected[i])
            next = next->nextInFocusChain();
        // Each control must hand the focus on to the next one in the order listed above.
        QCOMPARE(next, expected[i + 1]);
    }
}

void TestForm1::colorsFontsAndLink()
{
    const QFont font = form->font();
    QCOMPARE(font.family(), QStringLiteral("Verdana"));
    QCOMPARE(font.pointSizeF(), 8.25);
    QCOMPARE(font.weight(), QFont::Normal);
    // autoFillBackground makes the widget actually paint this Window colour.
    QCOMPARE(form->centralWidget()->palette().color(QPalette::Window), QColor(239, 231, 206));
    QVERIFY(form->centralWidget()->autoFillBackground());
    for (const char* name : { "Drive1", "Dir1", "File1", "Combo1" })
        QCOMPARE(child<QWidget>(name)->palette().color(QPalette::Base), QColor(255, 255, 255));
    QCOMPARE(child<QWidget>("File1")->palette().color(QPalette::Text), QColor(0, 0, 0));
    QCOMPARE(child<QWidget>("Label2")->palette().color(QPalette::WindowText), QColor(0, 0, 255));

    auto* link = child<LinkLabel>("Label3");
    QCOMPARE(link->text(), QStringLiteral("Qorvan Corporation"));
    QCOMPARE(link->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    QVERIFY(link->font().underline());
    QCOMPARE(link->font().pointSizeF(), 8.25);
    QVERIFY(!link->toolTip().isEmpty());
    // The link uses its own 32 by 32 bitmap cursor with its hot spot at (6, 0).
    QCOMPARE(link->cursor().shape(), Qt::BitmapCursor);
    QCOMPARE(link->cursor().hotSpot(), QPoint(6, 0));
    QCOMPARE(link->cursor().pixmap().size(), QSize(32, 32));

    QCOMPARE(child<QWidget>("Image1")->toolTip(), QStringLiteral("Qorvan Dererezi"));
    QCOMPARE(child<QLabel>("Label1")->text(), QStringLiteral("Taille des partitions :"));
    QCOMPARE(child<QLabel>("Label2")->text(), QStringLiteral("Ko"));
}

void TestForm1::menuTreeAndShortcutTexts()
{
    const QList<QAction*> bar = form->menuBar()->actions();
    QStringList titles;
    for (QAction* a : bar)
        titles.append(a->text());
    // The titles keep their & mnemonic markers, and the third keeps its trailing space.
    QCOMPARE(titles, QStringList({ "&Action", "&Outils", "A&ide " }));

    const struct {
        const char* menu;
        QStringList items; // "-" for a separator, then "text|shortcut"
    } tree[] = {
        { "act", { "Découper un fichier|Ctrl+D", "Joindre des fichers|Ctrl+R", "-", "&Quitter|F3" } },
        { "tool", { "Information Fichier|Ctrl+I", "&Actualiser|F5", "-", "Écrire un fichier de contrôle (.sfv)|" } },
        { "hel", { "A propos|Ctrl+A", "Aide sur Qorvan Découper|F1", "-", "Telecharger d'autres Freewares|" } },
    };
    for (const auto& menu : tree) {
        QStringList items;
        for (QAction* a : child<QMenu>(menu.menu)->actions())
            items.append(a->isSeparator() ? QStringLiteral("-") : a->text() + u'|' + a->shortcut().toString());
        QCOMPARE(items, menu.items);
    }
}

void TestForm1::menuPicturesLeaveTheirMaskUndrawn()
{
    const struct {
        const char* action;
        const char* file;
        QColor mask;
    } pictures[] = {
        { "decoup", ":/qorvan/decoup.bmp", QColor(192, 192, 192) },
        { "ras", ":/qorvan/ras.bmp", QColor(255, 0, 255) },
        { "quit", ":/qorvan/quit.bmp", QColor(255, 0, 255) },
        { "info", ":/qorvan/info.bmp", QColor(255, 0, 255) },
        { "propos", ":/qorvan/propos.bmp", QColor(255, 0, 255) },
        { "refresh", ":/qorvan/refresh.bmp", QColor(255, 0, 255) },
        { "aide", ":/qorvan/aide.bmp", QColor(255, 0, 255) },
        { "Qorvan", ":/qorvan/qorvan.bmp", QColor(255, 56, 208) },
    };
    for (const auto& picture : pictures) {
        // Each listed action carries an icon. The loop then checks the picture files themselves.
        QVERIFY2(!child<QAction>(picture.action)->icon().isNull(), picture.action);
        const QImage source(QString::fromLatin1(picture.file));
        QCOMPARE(source.size(), QSize(16, 16));
        QCOMPARE(source.depth(), 32); // read from a 24-bit bitmap
        // The picture is loaded with its mask colour and converted to ARGB32, so qAlpha reads a
        // real alpha channel.
        const QImage shown = MenuPictures::load(QString::fromLatin1(picture.file), picture.mask)
                                 .toImage()
                                 .convertToFormat(QImage::Format_ARGB32);
        int maskPixels = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const bool isMask = source.pixelColor(x, y) == picture.mask;
                maskPixels += isMask;
                // A pixel must be fully transparent exactly when the source pixel has the mask
                // colour, and opaque otherwise.
                QCOMPARE(qAlpha(shown.pixel(x, y)) == 0, isMask);
            }
        // At least one mask pixel and at least one drawn pixel, so the check above tests both
        // cases.
        QVERIFY2(maskPixels > 0 && maskPixels < 256, picture.action);
    }
    // The top-level menus have no icon.
    for (const char* plain : { "act", "tool", "hel" })
        QVERIFY(child<QMenu>(plain)->menuAction()->icon().isNull());
}

void TestForm1::buttonsRestoreTheirSavedPropertySets()
{
    Qorvancmd* joindre = form->joindre();
    Qorvancmd* dererezi = form->dererezi();
    QCOMPARE(joindre->objectName(), QStringLiteral("Joindre"));
    QCOMPARE(joindre->Caption(), QStringLiteral("Joindre"));
    QCOMPARE(dererezi->Caption(), QStringLiteral("Découper"));
    for (Qorvancmd* button : { joindre, dererezi }) {
        QCOMPARE(button->Font().family(), QStringLiteral("Verdana"));
        QCOMPARE(button->Font().pointSizeF(), 8.25);
        // Both buttons are 73 by 25 pixels, the extents converted below.
        QCOMPARE(button->size(), QSize(73, 25));
    }
    // The saved extents are in hundredths of a millimetre, and they convert to the 73 by 25 pixels
    // checked above.
    QCOMPARE(ControlLoader::himetricToPixels(1931), 73);
    QCOMPARE(ControlLoader::himetricToPixels(661), 25);

    // Saved again, Joindre keeps no caption, Dererezi keeps its own.
    PropertyBag joindreBag;
    // When the properties are written back, Joindre's caption (the same as its name) is not
    // stored, while Dererezi stores "Découper".
    joindre->WriteProperties(joindreBag);
    QVERIFY(!joindreBag.contains(QStringLiteral("caption")));
    PropertyBag dereziBag;
    dererezi->WriteProperties(dereziBag);
    QCOMPARE(dereziBag.ReadProperty(QStringLiteral("caption")).toString(), QStringLiteral("Découper"));
}

void TestForm1::wrongIdentifiersStopTheLoad()
{
    QWidget host;
    auto* placeholder = new QWidget(&host);
    placeholder->setObjectName(QStringLiteral("Joindre"));
    placeholder->setProperty("progId", QStringLiteral("Projet1.Qorvancmd"));
    placeholder->setProperty("classId", QStringLiteral("{00000000-0000-0000-0000-000000000000}"));
    placeholder->setProperty("interfaceId", QStringLiteral("{6F1C2A54-8D4E-4B7A-9C21-5E3D7A40B912}"));
    placeholder->setProperty("eventsId", QStringLiteral("{6F1C2A55-8D4E-4B7A-9C21-5E3D7A40B912}"));
    QString message;
    try {
        // If load throws nothing, message stays empty and the checks below fail.
        ControlLoader::load(placeholder, nullptr);
    } catch (const std::runtime_error& error) {
        message = QString::fromUtf8(error.what());
    }
    // The error message names the control and the class identifier it was given.
    QVERIFY(message.contains(QStringLiteral("Joindre")));
    QVERIFY(message.contains(QStringLiteral("{00000000-0000-0000-0000-000000000000}")));
    QVERIFY(message.contains(QStringLiteral("identifiant de classe")));
    // A failed load creates no control under the host.
    QCOMPARE(host.findChildren<Qorvancmd*>().size(), 0);
}

void TestForm1::modesAndTheirShortcuts()
{
    QTemporaryDir dir;
    for (const char* name : { "film.avi", "film.001", "FILM2.001", "README" })
        writeFile(dir.filePath(QString::fromLatin1(name)));
    auto* dir1 = child<DirListBox>("Dir1");
    auto* file1 = child<FileListBox>("File1");
    QVERIFY(dir1->setPath(dir.path()));
    showAndActivate();

    for (int round = 0; round < 2; ++round) {
        // Ctrl+D is pressed twice: pressing it again keeps split mode unchanged. Split mode
        // enables only Dererezi and lists every file.
        QTest::keyClick(form.get(), Qt::Key_D, Qt::ControlModifier);
        QVERIFY(form->dererezi()->Enabled());
        QVERIFY(!form->joindre()->Enabled());
        QCOMPARE(file1->pattern(), QStringLiteral("*.*"));
        QCOMPARE(entries(*file1), QStringList({ "film.001", "film.avi", "FILM2.001", "README" }));
    }
    for (int round = 0; round < 2; ++round) {
        // Join mode enables only Joindre and lists only "*.001" names, again the same when
        // repeated.
        QTest::keyClick(form.get(), Qt::Key_R, Qt::ControlModifier);
        QVERIFY(!form->dererezi()->Enabled());
        QVERIFY(form->joindre()->Enabled());
        QCOMPARE(entries(*file1), QStringList({ "film.001", "FILM2.001" }));
    }
    // The mode keeps the folder and the size text.
    QCOMPARE(dir1->path(), QDir::cleanPath(dir.path()));
    QCOMPARE(file1->path(), dir1->path());
    QCOMPARE(child<QComboBox>("Combo1")->currentText(), QStringLiteral("1400"));

    // The menu shortcuts also win while the size box has the focus.
    child<QComboBox>("Combo1")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::ControlModifier);
    QVERIFY(form->dererezi()->Enabled());
}

void TestForm1::shortcutsWorkFromEveryControl()
{
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("a.txt")));
    writeFile(dir.filePath(QStringLiteral("b.txt")));
    QDir(dir.path()).mkdir(QStringLiteral("sub"));
    QVERIFY(child<DirListBox>("Dir1")->setPath(dir.path()));
    showAndActivate();
    // Keys that a list or the size box would otherwise keep for itself.
    for (const char* name : { "Dir1", "File1", "Drive1", "Combo1" }) {
        auto* target = child<QWidget>(name);
        target->setFocus();
        QWidget* focused = QApplication::focusWidget();
        // The focus may land on a child of the control, such as the line edit of the editable size
        // box.
        QVERIFY2(focused == target || focused->parentWidget() == target, name);

        // The record is cleared before each Ctrl+A, so exactly one about box is expected for each
        // control.
        boxes.boxes.clear();
        QTest::keyClick(focused, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes.last().title, QStringLiteral(" Qorvan Dererezi 1.0"));

        QTest::keyClick(focused, Qt::Key_R, Qt::ControlModifier);
        QVERIFY2(form->joindre()->Enabled(), name);
        QTest::keyClick(focused, Qt::Key_D, Qt::ControlModifier);
        QVERIFY2(form->dererezi()->Enabled(), name);
        // None of these keys changes the open folder.
        QCOMPARE(child<DirListBox>("Dir1")->path(), QDir::cleanPath(dir.path()));
    }
}

void TestForm1::listsFollowEachOther()
{
#ifdef Q_OS_WIN
    QSKIP("drives here are folders of one Unix file system; Windows drive letters are in tst_windowspaths");
#endif
    QTemporaryDir drive;
    QDir(drive.path()).mkpath(QStringLiteral("sub"));
    writeFile(drive.filePath(QStringLiteral("top.txt")));
    writeFile(drive.filePath(QStringLiteral("sub/inner.txt")));
    const QString root = QDir::cleanPath(drive.path());
    auto* drive1 = child<DriveListBox>("Drive1");
    auto* dir1 = child<DirListBox>("Dir1");
    auto* file1 = child<FileListBox>("File1");
    mountAlso(*drive1, root, QStringLiteral("ESSAI"));
    // The drive list shows the root with its volume name in brackets and stores the root as the
    // item's data.
    QCOMPARE(drive1->itemText(drive1->findData(root)), root + QStringLiteral(" [ESSAI]"));
    // The folder shown before any drive change, which is the root drive's last folder.
    const QString before = dir1->path();

    // A new drive opens at its root; the file list follows the folder.
    drive1->setCurrentIndex(drive1->findData(root));
    QCOMPARE(dir1->path(), root);
    QCOMPARE(entries(*file1), QStringList({ "top.txt" }));

    showAndActivate();
    const auto sub = dir1->findItems(QStringLiteral("sub"), Qt::MatchExactly);
    QCOMPARE(sub.size(), 1);
    doubleClick(dir1->viewport(), dir1->visualItemRect(sub.first()).center());
    QCOMPARE(dir1->path(), root + QStringLiteral("/sub"));
    QCOMPARE(file1->path(), dir1->path());
    QCOMPARE(entries(*file1), QStringList({ "inner.txt" }));

    // Back to the root drive, then to this one again: its last folder.
    drive1->setCurrentIndex(drive1->findData(QStringLiteral("/")));
    QCOMPARE(dir1->path(), before);
    drive1->setCurrentIndex(drive1->findData(root));
    QCOMPARE(dir1->path(), root + QStringLiteral("/sub"));
    QCOMPARE(file1->path(), dir1->path());
    // None of these moves shows a message box.
    QCOMPARE(boxes.boxes.size(), 0);
}

void TestForm1::unreadableFolderOrDriveKeepsTheLists()
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("gone"));
    writeFile(dir.filePath(QStringLiteral("kept.txt")));
    auto* drive1 = child<DriveListBox>("Drive1");
    auto* dir1 = child<DirListBox>("Dir1");
    auto* file1 = child<FileListBox>("File1");
    QVERIFY(dir1->setPath(dir.path()));
    showAndActivate();

    QVERIFY(QDir(dir.path()).rmdir(QStringLiteral("gone")));
    const auto gone = dir1->findItems(QStringLiteral("gone"), Qt::MatchExactly);
    // Double-clicking the deleted folder shows one message box naming it. Both lists stay where
    // they were.
    doubleClick(dir1->viewport(), dir1->visualItemRect(gone.first()).center());
    QCOMPARE(boxes.boxes.size(), 1);
    QVERIFY(boxes.boxes.first().text.contains(QStringLiteral("gone")));
    QCOMPARE(dir1->path(), QDir::cleanPath(dir.path()));
    QCOMPARE(entries(*file1), QStringList({ "kept.txt" }));

    // A drive whose medium is gone: the drive list returns to the drive of
    // the folder shown (the window keeps the two together).
    drive1->showDriveOf(dir1->path());
    const QString oldDrive = drive1->drive();
    // A volume whose root does not exist on disk.
    mountAlso(*drive1, QStringLiteral("/media/sans-support"), QStringLiteral("VIDE"));
    drive1->setCurrentIndex(drive1->findData(QStringLiteral("/media/sans-support")));
    // Choosing it shows a second box, and the drive list goes back to the old drive, with the
    // lists unchanged.
    QCOMPARE(boxes.boxes.size(), 2);
    QCOMPARE(boxes.boxes.last().title, QStringLiteral("Qorvan Découper"));
    QCOMPARE(drive1->drive(), oldDrive);
    QCOMPARE(dir1->path(), QDir::cleanPath(dir.path()));
    QCOMPARE(file1->path(), dir1->path());
}

void TestForm1::refreshShowsNewFiles()
{
    QTemporaryDir dir;
    child<DirListBox>("Dir1")->setPath(dir.path());
    showAndActivate();
    // Join mode, so the file list shows only "*.001" names.
    QTest::keyClick(form.get(), Qt::Key_R, Qt::ControlModifier);
    writeFile(dir.filePath(QStringLiteral("new.001")));
    // The new file stays unseen until F5 rereads the folder.
    QCOMPARE(child<FileListBox>("File1")->listCount(), 0);
    QTest::keyClick(form.get(), Qt::Key_F5);
    QCOMPARE(entries(*child<FileListBox>("File1")), QStringList({ "new.001" }));
}

void TestForm1::drivesMountedLaterAppear()
{
#ifdef Q_OS_WIN
    QSKIP("drives here are folders of one Unix file system; Windows drive letters are in tst_windowspaths");
#endif
    // A stick is plugged in while the window is up, opened, then pulled out.
    QTemporaryDir stick;
    writeFile(stick.filePath(QStringLiteral("photo.jpg")));
    const QString root = QDir::cleanPath(stick.path());
    // Shared with the window, which may still ask after this test returns.
    const auto plugged = std::make_shared<bool>(false);
    Form1Sources sources;
    // The source reports only "/" until the flag is set, then the stick with the volume name
    // "CLE".
    sources.volumes = [plugged, root] {
        QList<Volume> volumes{ { QStringLiteral("/"), QString() } };
        if (*plugged)
            volumes.append({ root, QStringLiteral("CLE") });
        return volumes;
    };
    // This window replaces the one built in init, because it needs these volume sources.
    form = std::make_unique<Form1>(boxes, shell, std::move(sources));
    auto* drive1 = child<DriveListBox>("Drive1");
    auto* dir1 = child<DirListBox>("Dir1");
    QCOMPARE(drive1->roots(), QStringList({ "/" }));
    const QString before = dir1->path();
    showAndActivate();
    *plugged = true;
    // Waits up to three times DriveListBox::kWatchIntervalMs for the new root to appear in the
    // list.
    QTRY_VERIFY_WITH_TIMEOUT(drive1->findData(root) >= 0, 3 * DriveListBox::kWatchIntervalMs);
    QCOMPARE(drive1->itemText(drive1->findData(root)), root + QStringLiteral(" [CLE]"));
    QCOMPARE(dir1->path(), before); // nothing moved by itself
    drive1->setCurrentIndex(drive1->findData(root));
    QCOMPARE(dir1->path(), root);
    QCOMPARE(entries(*child<FileListBox>("File1")), QStringList({ "photo.jpg" }));

    *plugged = false;
    // Once the stick is unplugged its entry disappears, while the folder list stays on the stick's
    // folder, which still exists on disk here.
    QTRY_VERIFY_WITH_TIMEOUT(drive1->findData(root) < 0, 3 * DriveListBox::kWatchIntervalMs);
    // The list shows the drive that holds the folder still open.
    QCOMPARE(drive1->drive(), QStringLiteral("/"));
    QCOMPARE(dir1->path(), root);
    QCOMPARE(boxes.boxes.size(), 0);
}

void TestForm1::writesScreenshots()
{
    showAndActivate();
    const QDir out(QStringLiteral(QORVAN_TEST_OUTPUT_DIR));
    // Saves pictures of the window at start and in split mode into the test output folder.
    QVERIFY(form->grab().save(out.filePath(QStringLiteral("form1-startup.png"))));
    QTest::keyClick(form.get(), Qt::Key_D, Qt::ControlModifier);
    QVERIFY(form->grab().save(out.filePath(QStringLiteral("form1-split-mode.png"))));
    qInfo("screenshots in %s", qPrintable(out.path()));
}

QTEST_MAIN(TestForm1)
#include "tst_form1.moc"
