// SPDX-License-Identifier: MIT
// The window for keyboard and screen-reader users: the designed Tab order,
// Space and Enter on the focused Découper or Joindre button, the lists'
// focused entry in sight, and what Qt's accessibility tells of each control.
#include "lists/dirlistbox.h"
#include "lists/filelistbox.h"
#include "windowtest.h"

#include <qvcmd/qorvancmd.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QPalette>
#include <QTest>

#include <memory>

namespace {
const QString kSplitDone = QStringLiteral("Découpage Terminé. Qorvan Technology ");
}

class TestAccess : public WindowTest {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void tabOrderAsDesigned_data();
    void tabOrderAsDesigned();
    void sizeStaysSelectedWhileAway();
    void spaceAndEnterOnTheFocusedButtonSplit_data();
    void spaceAndEnterOnTheFocusedButtonSplit();
    void disabledButtonTakesNoKey();
    void readersHearWhatEachControlIs();
    void readersPressTheButton();
    void listsShowTheirFocusedEntry_data();
    void listsShowTheirFocusedEntry();
    void entriesAreFocusedOnlyInTheFocusedList();
    void linkIsAKeyStopReadersCanFollow();
    void decorationsAreLeftOut();

private:
    // Opens the test folder in the split mode with name selected.
    void prepareSplit(const QString& name);
    std::unique_ptr<QTemporaryDir> dir;
};

void TestAccess::init()
{
    boxes.boxes.clear();
    boxes.answers.clear();
    dir = std::make_unique<QTemporaryDir>();
    form = std::make_unique<Form1>(boxes, shell);
    showAndActivate();
}

void TestAccess::cleanup()
{
    form.reset();
    dir.reset();
}

void TestAccess::prepareSplit(const QString& name)
{
    writeFile(dir->filePath(name), randomBytes(5000));
    QTest::keyClick(form.get(), Qt::Key_D, Qt::ControlModifier);
    QVERIFY(child<DirListBox>("Dir1")->setPath(dir->path()));
    QVERIFY(child<FileListBox>("File1")->select(name));
    child<QComboBox>("Combo1")->setCurrentText(QStringLiteral("2"));
}

void TestAccess::tabOrderAsDesigned_data()
{
    QTest::addColumn<bool>("joinMode");
    QTest::addColumn<QStringList>("order");
    // The disabled button is passed over.
    QTest::newRow("split mode") << false << QStringList{ "File1", "Drive1", "Combo1", "Dererezi", "Label3", "Dir1" };
    QTest::newRow("join mode") << true << QStringList{ "File1", "Drive1", "Combo1", "Joindre", "Label3", "Dir1" };
}

void TestAccess::sizeStaysSelectedWhileAway()
{
    // Leaving the size box unselects nothing (readers would say "texte
    // désélectionné"); back by Tab, typing replaces the size.
    QTest::keyClick(form.get(), Qt::Key_D, Qt::ControlModifier);
    auto* combo = child<QComboBox>("Combo1");
    child<QWidget>("Drive1")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(combo->lineEdit()->selectedText(), QStringLiteral("1400"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form->dererezi());
    QCOMPARE(combo->lineEdit()->selectedText(), QStringLiteral("1400"));
    // Unseen meanwhile.
    const QPalette away = combo->lineEdit()->palette();
    QCOMPARE(away.color(QPalette::Highlight), away.color(QPalette::Base));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("700"));
    QCOMPARE(combo->currentText(), QStringLiteral("700"));
    QCOMPARE(combo->lineEdit()->palette().color(QPalette::Highlight), combo->palette().color(QPalette::Highlight));
}

void TestAccess::tabOrderAsDesigned()
{
    QFETCH(bool, joinMode);
    QFETCH(QStringList, order);
    QTest::keyClick(form.get(), joinMode ? Qt::Key_R : Qt::Key_D, Qt::ControlModifier);
    child<QWidget>("Dir1")->setFocus(Qt::TabFocusReason);
    QStringList seen;
    for (int i = 0; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focused = QApplication::focusWidget();
        // The size box's text field stands for the size box.
        if (focused && focused->parentWidget() == child<QWidget>("Combo1"))
            focused = focused->parentWidget();
        seen.append(focused ? focused->objectName() : QString());
    }
    QCOMPARE(seen, order);
}

void TestAccess::spaceAndEnterOnTheFocusedButtonSplit_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Space") << int(Qt::Key_Space);
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
}

void TestAccess::spaceAndEnterOnTheFocusedButtonSplit()
{
    QFETCH(int, key);
    prepareSplit(QStringLiteral("film.avi"));
    Qorvancmd* button = form->dererezi();
    button->setFocus(Qt::TabFocusReason);
    QVERIFY(button->hasFocus());
    QTest::keyPress(button, Qt::Key(key));
    QCOMPARE(button->shownCell(), qint16(Qorvancmd::CellPressed));
    QCOMPARE(boxes.boxes.size(), 0); // the click comes with the key's release
    QTest::keyRelease(button, Qt::Key(key));
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(designedText(boxes.boxes.first().text), kSplitDone);
    QVERIFY(QFile::exists(dir->filePath(QStringLiteral("film.003"))));
    QVERIFY(!QFile::exists(dir->filePath(QStringLiteral("film.004"))));
}

void TestAccess::disabledButtonTakesNoKey()
{
    prepareSplit(QStringLiteral("film.avi"));
    QTest::keyClick(form.get(), Qt::Key_R, Qt::ControlModifier); // Découper off
    Qorvancmd* button = form->dererezi();
    QVERIFY(!button->Enabled());
    for (Qt::Key key : { Qt::Key_Space, Qt::Key_Return })
        QTest::keyClick(button, key);
    QCOMPARE(boxes.boxes.size(), 0);
    QVERIFY(!QFile::exists(dir->filePath(QStringLiteral("film.001"))));
}

void TestAccess::readersHearWhatEachControlIs()
{
    const struct {
        const char* control;
        QAccessible::Role role;
        const char* name;
    } table[] = {
        { "Dir1", QAccessible::List, "Dossiers" },       { "File1", QAccessible::List, "Fichiers" },
        { "Drive1", QAccessible::ComboBox, "Lecteurs" }, { "Combo1", QAccessible::ComboBox, "Taille des partitions" },
        { "Dererezi", QAccessible::Button, "Découper" }, { "Joindre", QAccessible::Button, "Joindre" },
    };
    for (const auto& row : table) {
        QWidget* control = child<QWidget>(row.control);
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(control);
        QVERIFY2(a, row.control);
        QCOMPARE(a->role(), row.role);
        const QString name = QString::fromUtf8(row.name);
#ifdef Q_OS_UNIX
        // There Qt gives a combo box its value as its name; the label that
        // stands for it says what it is.
        if (row.role == QAccessible::ComboBox) {
            QCOMPARE(control->accessibleName(), name);
            QStringList labels;
            for (const auto& [label, relation] : a->relations(QAccessible::Label))
                labels.append(label->text(QAccessible::Name));
            QVERIFY2(labels.size() == 1 && labels.first().startsWith(name), qPrintable(labels.join(u'|')));
            continue;
        }
#endif
        QCOMPARE(a->text(QAccessible::Name), name);
    }
    // Readers take a combo box's value from its text: the drive box has one.
    auto* drive1 = child<QComboBox>("Drive1");
    QAccessibleTextInterface* drive = QAccessible::queryAccessibleInterface(drive1)->textInterface();
    QVERIFY(drive);
    QCOMPARE(drive->text(0, drive->characterCount()), drive1->currentText());
    // No mode chosen yet: both buttons are off, and say so, and what to do.
    for (Qorvancmd* button : { form->dererezi(), form->joindre() }) {
        QVERIFY(QAccessible::queryAccessibleInterface(button)->state().disabled);
        QVERIFY(QAccessible::queryAccessibleInterface(button)
                    ->text(QAccessible::Description)
                    .contains(QStringLiteral("Action\u00A0› Découper un fichier (Ctrl+D)")));
        QCOMPARE(button->toolTip(), QAccessible::queryAccessibleInterface(button)->text(QAccessible::Description));
    }
    QTest::keyClick(form.get(), Qt::Key_D, Qt::ControlModifier);
    QVERIFY(!QAccessible::queryAccessibleInterface(form->dererezi())->state().disabled);
    QCOMPARE(form->dererezi()->toolTip(), QString());
}

void TestAccess::readersPressTheButton()
{
    prepareSplit(QStringLiteral("film.avi"));
    QAccessibleActionInterface* actions = QAccessible::queryAccessibleInterface(form->dererezi())->actionInterface();
    QVERIFY(actions);
    actions->doAction(QAccessibleActionInterface::pressAction());
    QTRY_COMPARE(boxes.boxes.size(), 1);
    QCOMPARE(designedText(boxes.boxes.first().text), kSplitDone);
    QVERIFY(QFile::exists(dir->filePath(QStringLiteral("film.001"))));
}

void TestAccess::listsShowTheirFocusedEntry_data()
{
    QTest::addColumn<QString>("list");
    QTest::newRow("File1") << "File1";
    QTest::newRow("Dir1") << "Dir1";
}

void TestAccess::listsShowTheirFocusedEntry()
{
    // Focus given by a click, not by Tab: the style alone would then draw
    // no focus frame at all.
    QFETCH(QString, list);
    for (const char* name : { "a.txt", "b.txt" })
        writeFile(dir->filePath(QString::fromLatin1(name)));
    QDir(dir->path()).mkdir(QStringLiteral("sous-dossier"));
    QVERIFY(child<DirListBox>("Dir1")->setPath(dir->path()));
    auto* view = form->findChild<QAbstractItemView*>(list);
    QVERIFY(view);
    const QModelIndex current = view->model()->index(view->model()->rowCount() - 1, 0);
    view->selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    const QRect item = view->visualRect(current);

    child<QWidget>("Combo1")->setFocus(Qt::MouseFocusReason);
    const QImage without = view->viewport()->grab(item).toImage();
    view->setFocus(Qt::MouseFocusReason);
    QVERIFY(view->hasFocus());
    const QImage with = view->viewport()->grab(item).toImage();
    QVERIFY(without != with);
    // As plain as the buttons' focus look: a line in the text colour.
    QCOMPARE(with.pixelColor(with.width() / 2, 0), view->palette().color(QPalette::Text));
    const QString png = QDir(QStringLiteral(QORVAN_TEST_OUTPUT_DIR)).filePath(list + QStringLiteral("-focus.png"));
    view->grab().save(png);
}

void TestAccess::entriesAreFocusedOnlyInTheFocusedList()
{
    // What screen readers are told of each entry; the events themselves
    // are heard in the screen_reader test, on a real accessibility bus.
    for (const char* name : { "a.txt", "b.txt" })
        writeFile(dir->filePath(QString::fromLatin1(name)));
    auto* dir1 = child<DirListBox>("Dir1");
    auto* file1 = child<FileListBox>("File1");
    QVERIFY(dir1->setPath(dir->path()));
    QVERIFY(file1->select(QStringLiteral("b.txt")));
    const auto focusedEntries = [](QWidget* list) {
        QStringList focused;
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(list);
        for (int i = 0; i < a->childCount(); ++i) {
            if (a->child(i)->state().focused)
                focused.append(a->child(i)->text(QAccessible::Name));
        }
        return focused;
    };
    dir1->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(dir1->hasFocus());
    QCOMPARE(focusedEntries(dir1).size(), 1);
    QCOMPARE(focusedEntries(file1), QStringList());

    // Tab: the file list frames its selected file, the folder list has
    // no focused entry left.
    QTest::keyClick(dir1, Qt::Key_Tab);
    QVERIFY(file1->hasFocus());
    QCOMPARE(focusedEntries(file1), QStringList{ QStringLiteral("b.txt, sélectionné") });
    QCOMPARE(focusedEntries(dir1), QStringList());

    // Back, then F5: the reloaded file list still has no focused (current)
    // entry, its selection kept; Tab frames the same file again. (Its
    // entries are new objects for readers: the current index tells.)
    QTest::keyClick(file1, Qt::Key_Backtab, Qt::ShiftModifier);
    QVERIFY(dir1->hasFocus());
    QTest::keyClick(dir1, Qt::Key_F5);
    QVERIFY(!file1->currentIndex().isValid());
    QCOMPARE(file1->fileName(), QStringLiteral("b.txt"));
    QTest::keyClick(dir1, Qt::Key_Tab);
    QVERIFY(file1->hasFocus());
    QCOMPARE(file1->currentIndex().data().toString(), QStringLiteral("b.txt"));
    // Space selects the framed entry: it is heard so named, the other one
    // no longer.
    // (What readers then hear is followed in the screen_reader test: here,
    // without a bus, Qt keeps its reader objects of before F5.)
    const auto names = [file1] {
        return QStringList{ file1->model()->index(0, 0).data(Qt::AccessibleTextRole).toString(),
                            file1->model()->index(1, 0).data(Qt::AccessibleTextRole).toString() };
    };
    QTest::keyClick(file1, Qt::Key_Up);
    QCOMPARE(names(), QStringList({ QStringLiteral("a.txt"), QStringLiteral("b.txt, sélectionné") }));
    QTest::keyClick(file1, Qt::Key_Space);
    QCOMPARE(names(), QStringList({ QStringLiteral("a.txt, sélectionné"), QStringLiteral("b.txt") }));
}

void TestAccess::linkIsAKeyStopReadersCanFollow()
{
    auto* link = child<QWidget>("Label3");
    QVERIFY(link->focusPolicy() & Qt::TabFocus);
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(link);
    QCOMPARE(a->role(), QAccessible::Link);
    QCOMPARE(a->text(QAccessible::Name), QStringLiteral("Qorvan Corporation"));
    QVERIFY(a->actionInterface());
    a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(shell.opened.size(), 1);
    link->setFocus(Qt::TabFocusReason);
    QTest::keyClick(link, Qt::Key_Return);
    QTest::keyClick(link, Qt::Key_Space);
    QCOMPARE(shell.opened.size(), 3);
    QCOMPARE(shell.opened.last(), shell.opened.first());
}

void TestAccess::decorationsAreLeftOut()
{
    QAccessibleInterface* surface = QAccessible::queryAccessibleInterface(child<QWidget>("client"));
    QStringList shown;
    for (int i = 0; i < surface->childCount(); ++i) {
        QAccessibleInterface* control = surface->child(i);
        QVERIFY(control);
        QCOMPARE(surface->indexOfChild(control), i);
        shown.append(control->object()->objectName());
    }
    for (const char* decoration : { "Line1", "Line2", "Line3", "Line4", "Line5", "Image1", "ctxHookMenu1" })
        QVERIFY2(!shown.contains(QString::fromLatin1(decoration)), decoration);
    for (const char* control : { "Dir1", "File1", "Drive1", "Combo1", "Label3" })
        QVERIFY2(shown.contains(QString::fromLatin1(control)), control);
}

QTEST_MAIN(TestAccess)
#include "tst_access.moc"
