/*
 * Builds and drives the program's main window. It loads the designed form, replaces ui->Joindre
 * and ui->Dererezi with the controls ControlLoader::load returns, wires the drive, folder and file
 * lists and the menu actions to its slots, then sets the starting state. A drive choice goes to
 * the folder list, and each folder change refills the file list; a drive or folder that cannot be
 * opened is reported through the message-box service. The two mode actions each enable one button
 * and set the file list's pattern. While busy_ is set the window refuses to close.
 */
#include "form1.h"

#include "ui_form1.h"

#include "buttonsite.h"
#include "controlloader.h"
#include "menupictures.h"
#include "messageboxservice.h"
#include "shellopenservice.h"

#include <qvcmd/qorvancmd.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPixmap>

namespace {
const QString kTitle = QStringLiteral("Qorvan Découper");
}

// The pictures live in this static library, whose resources register only
// when asked to.
static void initResources()
{
    Q_INIT_RESOURCE(qorvan);
}

Form1::Form1(MessageBoxService& boxes, ShellOpenService& shell, QWidget* parent)
    : QMainWindow(parent)
    , ui(std::make_unique<Ui::Form1>())
    , boxes_(boxes)
    , shell_(shell)
{
    // Registered before anything loads a ":/qorvan" picture, such as the hand cursor set below.
    initResources();
    ui->setupUi(this);
    // The window font is design data; where the face is missing, Qt's font
    // matching picks the nearest sans face.
    QFont designFont;
    // fromString fails on an empty or malformed property, and the window then keeps the
    // application font.
    if (designFont.fromString(property("designFont").toString()))
        setFont(designFont);

    // Must come after setupUi, which creates ui->Joindre and ui->Dererezi, and before the connects
    // below that use joindre_ and dererezi_.
    createButtons();
    MenuPictures::apply(*ui->ctxHookMenu1, *this);
    ui->ctxHookMenu1->hide();
    ui->Label3->setCursor(QCursor(QPixmap(QStringLiteral(":/qorvan/hand.png")), 6, 0));
    for (QLabel* label : std::initializer_list<QLabel*> { ui->Label1, ui->Label2, ui->Label3 }) {
        label->setAttribute(Qt::WA_TranslucentBackground);
        label->setAutoFillBackground(false);
    }

    // A fixed client area below the menu bar, no maximise button.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // The menu bar's height is added to the client's minimum, e.g. 300 + 22 = 322, so the client
    // area keeps its designed size.
    setFixedSize(ui->client->minimumWidth(), ui->client->minimumHeight() + menuBar()->sizeHint().height());

    connect(ui->Drive1, &DriveListBox::driveChanged, this, &Form1::Drive1_Change);
    connect(ui->Dir1, &DirListBox::pathChanged, this, &Form1::Dir1_Change);
    connect(ui->Dir1, &DirListBox::openFailed, this, &Form1::Dir1_OpenFailed);
    connect(ui->decoup, &QAction::triggered, this, &Form1::decoup_Click);
    connect(ui->ras, &QAction::triggered, this, &Form1::ras_Click);
    connect(ui->refresh, &QAction::triggered, this, &Form1::refresh_Click);
    connect(ui->info, &QAction::triggered, this, &Form1::info_Click);
    connect(ui->propos, &QAction::triggered, this, &Form1::propos_Click);
    connect(ui->aide, &QAction::triggered, this, &Form1::aide_Click);
    connect(ui->Qorvan, &QAction::triggered, this, &Form1::Qorvan_Click);
    connect(ui->quit, &QAction::triggered, this, &Form1::quit_Click);
    connect(ui->Label3, &LinkLabel::clicked, this, &Form1::Label3_Click);
    // These two connects depend on createButtons() having set joindre_ and dererezi_; a null
    // sender would leave them unconnected.
    connect(dererezi_, &Qorvancmd::Click, this, &Form1::Dererezi_Click);
    connect(joindre_, &Qorvancmd::Click, this, &Form1::Joindre_Click);

    // Menu shortcuts win over the keys the size box would otherwise keep
    // (Ctrl+A selects its text), as menu accelerators do.
    ui->Combo1->lineEdit()->installEventFilter(this);

    // The roots must reach the folder list first: setDriveRoots refiles under its proper drive the
    // folder the list remembered under "/" when it knew no drives.
    ui->Dir1->setDriveRoots(ui->Drive1->roots());
    ui->Drive1->showDriveOf(QDir::currentPath());

    // load() moves the folder list to the application's folder; since the connections above are in
    // place, its pathChanged already refills the file list.
    load();
}

Form1::~Form1() = default;

void Form1::createButtons()
{
    joindreSite_ = std::make_unique<ButtonSite>(QStringLiteral("Joindre"), this);
    dereziSite_ = std::make_unique<ButtonSite>(QStringLiteral("Dererezi"), this);
    joindre_ = ControlLoader::load(ui->Joindre, joindreSite_.get());
    ui->Joindre = joindre_;
    dererezi_ = ControlLoader::load(ui->Dererezi, dereziSite_.get());
    ui->Dererezi = dererezi_;
    // The tab order is set on the loaded controls: size box, then Joindre, then Dererezi.
    setTabOrder(ui->Combo1, joindre_);
    setTabOrder(joindre_, dererezi_);
}

// Start-up steps, before the window is first shown.
void Form1::load()
{
    // Both buttons stay disabled until one of the two mode actions is chosen from the menu.
    dererezi_->setEnabled_(false);
    joindre_->setEnabled_(false);
    ui->Dir1->setPath(QCoreApplication::applicationDirPath());
    ui->Combo1->addItems({ QStringLiteral("2800"), QStringLiteral("1400"), QStringLiteral("700"), QStringLiteral("300") });
    // The box is editable (its lineEdit() is filtered above), so a size other than these four can
    // be typed.
    ui->Combo1->setCurrentText(QStringLiteral("1400"));
}

void Form1::closeEvent(QCloseEvent* event)
{
    // A split or join still holds its files and runs inside this window.
    if (busy_) {
        // Ignoring the event keeps the window open until busy_ is cleared.
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

bool Form1::eventFilter(QObject* watched, QEvent* event)
{
    // ShortcutOverride reaches the editor before the key does; ignoring it and filtering it out
    // stops the line edit from claiming the key, so the matching action fires.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QKeySequence pressed(key->keyCombination());
        // Every action in the window is checked, so any of their shortcuts wins; keys no action
        // uses reach the editor as usual.
        for (const QAction* action : findChildren<QAction*>()) {
            if (!action->shortcut().isEmpty() && action->shortcut() == pressed) {
                event->ignore();
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void Form1::reportUnreadable(const QString& path)
{
    // Native separators show Windows paths with backslashes.
    boxes_.show(QStringLiteral("Impossible de lire « %1 » : le lecteur ou le dossier n'est pas accessible.")
                    .arg(QDir::toNativeSeparators(path)),
                kTitle, MessageBoxService::Icon::Warning, MessageBoxService::Buttons::Ok);
}

void Form1::Drive1_Change(const QString& root)
{
    // setDrive returns false with the folder list untouched, so its path still names the previous
    // folder.
    if (!ui->Dir1->setDrive(root)) {
        // The three lists stay on the previous drive and folder.
        ui->Drive1->showDriveOf(ui->Dir1->path());
        reportUnreadable(root);
    }
}

void Form1::Dir1_Change()
{
    ui->File1->setPath(ui->Dir1->path());
}

void Form1::Dir1_OpenFailed(const QString& path)
{
    reportUnreadable(path);
}

void Form1::decoup_Click()
{
    dererezi_->setEnabled_(true);
    joindre_->setEnabled_(false);
    // Split mode lists every file; join mode, below, lists only names ending in .001.
    ui->File1->setPattern(QStringLiteral("*.*"));
}

void Form1::ras_Click()
{
    dererezi_->setEnabled_(false);
    joindre_->setEnabled_(true);
    ui->File1->setPattern(QStringLiteral("*.001"));
}

void Form1::refresh_Click()
{
    ui->File1->refresh();
    update();
}

void Form1::Dererezi_Click() {}
void Form1::Joindre_Click() {}
void Form1::info_Click() {}
void Form1::propos_Click() {}
void Form1::aide_Click() {}
void Form1::Qorvan_Click() {}
void Form1::Label3_Click() {}
void Form1::quit_Click() {}
