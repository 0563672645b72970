// SPDX-License-Identifier: MIT
#include "app/form1.h"

#include "ui_form1.h"

#include "boxes/messageboxservice.h"
#include "boxes/shellopenservice.h"
#include "boxes/windowplacement.h"
#include "commands/commandtexts.h"
#include "commands/helppage.h"
#include "commands/makerinfo.h"
#include "commands/pathopener.h"
#include "commands/plainsetquestion.h"
#include "commands/sidefileoption.h"
#include "commands/sizetext.h"
#include "commands/startfolder.h"
#include "look/buttonsite.h"
#include "look/controlloader.h"
#include "look/menupictures.h"
#include "look/plainsurfaceaccessible.h"
#include "operation/progresstexts.h"

#include <fonctions/fonctions.h>
#include <fonctions/partset.h>
#include <qvcmd/qorvancmd.h>

#include <QAccessible>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QDropEvent>
#include <QFocusEvent>
#include <QMimeData>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPalette>
#include <QPixmap>
#include <QUrl>

#include <exception>
#include <optional>
#include <utility>

namespace {
const QString kTitle = QStringLiteral("Qorvan Découper");
}

// The pictures live in this static library, whose resources register only
// when asked to.
static void initResources()
{
    Q_INIT_RESOURCE(qorvan);
}

Form1::Form1(MessageBoxService& boxes, ShellOpenService& shell, Form1Sources sources, QWidget* parent)
    : QMainWindow(parent),
      ui(std::make_unique<Ui::Form1>()),
      boxes_(boxes),
      shell_(shell),
      environment_(std::move(sources.environment)),
      engineHost_(boxes, *this)
{
    initResources();
    ui->setupUi(this);
    // Before anything listens to the list: it starts on these drives.
    ui->Drive1->setVolumeSource(std::move(sources.volumes));
    applyDesign();
    createButtons();
    fixWindowFrame();
    connectCommands();
    serveKeyboardAndReaders();
    ui->Dir1->setDriveRoots(ui->Drive1->roots());
    ui->Drive1->showDriveOf(QDir::currentPath());
    load();
}

Form1::~Form1() = default;

// What the stored design holds beyond what the form file can say.
void Form1::applyDesign()
{
    // The window font is design data; where the face is missing, Qt's font
    // matching picks the nearest sans face.
    QFont designFont;
    if (designFont.fromString(property("designFont").toString()))
        setFont(designFont);
    sideFile_ = new SideFileOption(*ui->tool, this);
    MenuPictures::apply(*ui->ctxHookMenu1, *this);
    ui->ctxHookMenu1->hide();
    ui->Label3->setCursor(QCursor(QPixmap(QStringLiteral(":/qorvan/hand.png")), 6, 0));
    for (QLabel* label : std::initializer_list<QLabel*>{ ui->Label1, ui->Label2, ui->Label3 }) {
        label->setAttribute(Qt::WA_TranslucentBackground);
        label->setAutoFillBackground(false);
        // Sized to their text: the design's extents fit the design's face;
        // where another face stands in for it and is wider, the label grows
        // rather than cut its text.
        const QSize text = label->sizeHint();
        if (text.width() > label->width() || text.height() > label->height())
            label->resize(label->size().expandedTo(text));
    }
}

// A fixed client area below the menu bar: nothing to maximise.
void Form1::fixWindowFrame()
{
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(ui->client->minimumWidth(), ui->client->minimumHeight() + menuBar()->sizeHint().height());
}

void Form1::connectCommands()
{
    connect(ui->Drive1, &DriveListBox::driveChanged, this, &Form1::Drive1_Change);
    connect(ui->Dir1, &DirListBox::pathChanged, this, &Form1::Dir1_Change);
    connect(ui->Dir1, &DirListBox::openFailed, this, &Form1::Dir1_OpenFailed);
    connect(ui->Drive1, &DriveListBox::drivesChanged, this, &Form1::Drive1_DrivesChanged);
    connect(ui->decoup, &QAction::triggered, this, &Form1::decoup_Click);
    connect(ui->ras, &QAction::triggered, this, &Form1::ras_Click);
    connect(ui->refresh, &QAction::triggered, this, &Form1::refresh_Click);
    connect(ui->info, &QAction::triggered, this, &Form1::info_Click);
    connect(ui->propos, &QAction::triggered, this, &Form1::propos_Click);
    connect(ui->aide, &QAction::triggered, this, &Form1::aide_Click);
    connect(ui->Qorvan, &QAction::triggered, this, &Form1::Qorvan_Click);
    connect(ui->quit, &QAction::triggered, this, &Form1::quit_Click);
    connect(ui->Label3, &LinkLabel::clicked, this, &Form1::Label3_Click);
    connect(dererezi_, &Qorvancmd::Click, this, &Form1::Dererezi_Click);
    connect(joindre_, &Qorvancmd::Click, this, &Form1::Joindre_Click);
}

void Form1::serveKeyboardAndReaders()
{
    // Menu shortcuts win over the keys a control would otherwise keep for
    // itself (Ctrl+A selects all in the lists and the size box), as menu
    // accelerators do.
    for (QWidget* control : findChildren<QWidget*>()) {
        if (control->focusPolicy() != Qt::NoFocus)
            control->installEventFilter(this);
    }
    // Typing "2" must give 2, not the first entry that starts with it.
    ui->Combo1->setCompleter(nullptr);
    // The frame lines and the picture only decorate, the menu pictures'
    // holder is never shown: screen readers skip them.
    static const bool surfaceFactory = [] {
        QAccessible::installFactory(&PlainSurfaceAccessible::factory);
        return true;
    }();
    (void)surfaceFactory;
    for (LineShape* line : findChildren<LineShape*>())
        PlainSurfaceAccessible::markDecorative(*line);
    PlainSurfaceAccessible::markDecorative(*ui->Image1);
    PlainSurfaceAccessible::markDecorative(*ui->ctxHookMenu1);
    // What a screen reader says of each control.
    ui->Dir1->setAccessibleName(QStringLiteral("Dossiers"));
    ui->File1->setAccessibleName(QStringLiteral("Fichiers"));
    ui->Drive1->setAccessibleName(QStringLiteral("Lecteurs"));
    ui->Combo1->setAccessibleName(QStringLiteral("Taille des partitions"));
    ui->Combo1->setAccessibleDescription(QStringLiteral("en kilo-octets"));
    // Qt on Linux names a combo box by its value: screen readers there take
    // what it is from the label that stands for it.
    ui->Label1->setBuddy(ui->Combo1);
    auto* drivesLabel = new QLabel(QStringLiteral("Lecteurs"), ui->Drive1->parentWidget());
    drivesLabel->setObjectName(QStringLiteral("Drive1Label"));
    drivesLabel->hide();
    drivesLabel->setBuddy(ui->Drive1);
    // The size box takes numbers: a file dropped on it opens the file like
    // anywhere else in the window instead of pasting its address.
    setAcceptDrops(true);
    if (QLineEdit* edit = ui->Combo1->lineEdit())
        edit->setAcceptDrops(false);
}

bool Form1::openPath(const QString& path)
{
    if (isBusy())
        return false;
    const auto target = PathOpener::resolve(path);
    return target && showTarget(*target);
}

bool Form1::showTarget(const PathOpener::Target& target)
{
    // The mode first, so that the file list reads the new folder once with
    // the right pattern.
    if (target.mode == PathOpener::Mode::Join)
        ui->ras->trigger();
    else if (target.mode == PathOpener::Mode::Split)
        ui->decoup->trigger();
    if (!ui->Dir1->setPath(target.folder))
        return false;
    ui->Drive1->showDriveOf(ui->Dir1->path());
    if (!target.fileName.isEmpty())
        ui->File1->select(target.fileName);
    return true;
}

bool Form1::openStartPath(const QString& path, PathOpener::Mode asked, const QStringList& leftOut)
{
    using Misfit = PathOpener::Misfit;
    Misfit misfit = Misfit::None;
    if (asked != PathOpener::Mode::Unchanged)
        misfit = openForAction(path, asked);
    else if (!path.isEmpty() && !openPath(path))
        misfit = Misfit::Unreadable;
    QStringList sentences;
    if (misfit != Misfit::None)
        sentences.append(PathOpener::misfitText(misfit, path, asked));
    if (!leftOut.isEmpty())
        sentences.append(PathOpener::leftOutText(leftOut));
    if (!sentences.isEmpty())
        sayOnceShown(sentences.join(u' '));
    return misfit == Misfit::None;
}

PathOpener::Misfit Form1::openForAction(const QString& path, PathOpener::Mode asked)
{
    using Misfit = PathOpener::Misfit;
    // The mode the user chose, whatever the path turns out to be.
    (asked == PathOpener::Mode::Join ? ui->ras : ui->decoup)->trigger();
    if (path.isEmpty())
        return Misfit::None; // a launcher's action: the mode alone
    auto target = PathOpener::resolve(path);
    if (!target || isBusy())
        return Misfit::Unreadable;
    target->mode = asked;
    Misfit misfit = Misfit::None;
    if (target->fileName.isEmpty())
        misfit = Misfit::Folder;
    else if (asked == PathOpener::Mode::Join && !PathOpener::isFirstPart(target->fileName))
        misfit = Misfit::NotFirstPart;
    const QString fileName = target->fileName;
    if (misfit != Misfit::None)
        target->fileName.clear(); // its folder open, nothing selected
    if (!showTarget(*target))
        return Misfit::Unreadable;
    if (misfit != Misfit::None)
        return misfit;
    if (ui->File1->fileName() != fileName)
        return Misfit::NotListed;
    // Enter now runs the action on the file named.
    (asked == PathOpener::Mode::Join ? joindre_ : dererezi_)->setFocus();
    return Misfit::None;
}

void Form1::sayOnceShown(const QString& text)
{
    // Once the window is up where the window manager put it, so that the
    // box stands over it.
    WindowPlacement::whenShown(*this, [this, text] {
        boxes_.show(text, kTitle, MessageBoxService::Icon::Information, MessageBoxService::Buttons::Ok);
    });
}

void Form1::dragEnterEvent(QDragEnterEvent* event)
{
    dragMoveEvent(event);
}

void Form1::dragMoveEvent(QDragMoveEvent* event)
{
    if (isBusy() || PathOpener::droppedPath(*event->mimeData()).isEmpty())
        event->ignore();
    else
        event->acceptProposedAction();
}

void Form1::dropEvent(QDropEvent* event)
{
    const QString path = PathOpener::droppedPath(*event->mimeData());
    if (path.isEmpty() || !openPath(path)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    activateWindow();
}

void Form1::createButtons()
{
    joindreSite_ = std::make_unique<ButtonSite>(QStringLiteral("Joindre"), this);
    dereziSite_ = std::make_unique<ButtonSite>(QStringLiteral("Dererezi"), this);
    joindre_ = ControlLoader::load(ui->Joindre, joindreSite_.get());
    ui->Joindre = joindre_;
    dererezi_ = ControlLoader::load(ui->Dererezi, dereziSite_.get());
    ui->Dererezi = dererezi_;
    setTabOrder(ui->Combo1, joindre_);
    setTabOrder(joindre_, dererezi_);
    // The link comes last, as the design numbers it.
    setTabOrder(dererezi_, ui->Label3);
}

// Start-up steps, before the window is first shown.
void Form1::load()
{
    dererezi_->setEnabled_(false);
    joindre_->setEnabled_(false);
    // Grey until a mode is chosen: what to do is said on each button (and
    // read by screen readers) until then.
    for (Qorvancmd* button : { dererezi_, joindre_ }) {
        button->setToolTip(CommandTexts::chooseModeHint());
        button->setAccessibleDescription(CommandTexts::chooseModeHint());
    }
    ui->Dir1->setPath(StartFolder::of(QCoreApplication::applicationDirPath(), QDir::homePath()));
    ui->Combo1->addItems(
        { QStringLiteral("2800"), QStringLiteral("1400"), QStringLiteral("700"), QStringLiteral("300") });
    ui->Combo1->setCurrentText(QStringLiteral("1400"));
    // The open list highlights the entry shown, and Down goes on from it.
    ui->Combo1->setCurrentIndex(ui->Combo1->findText(QStringLiteral("1400")));
    // The keyboard starts where the Tab order does.
    ui->Dir1->setFocus();
}

void Form1::closeEvent(QCloseEvent* event)
{
    // A split or join runs inside this window: it stops first, leaving the
    // folder as it was, and the window closes once it has.
    if (engineHost_.isRunning()) {
        closeAfterOperation_ = true;
        engineHost_.requestCancel();
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

bool Form1::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->Combo1 && keepSelectionWhileAway(*ui->Combo1, *event))
        return true;
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QKeySequence pressed(key->keyCombination());
        for (const QAction* action : findChildren<QAction*>()) {
            if (!action->shortcut().isEmpty() && action->shortcut() == pressed) {
                event->ignore();
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

bool Form1::keepSelectionWhileAway(QComboBox& box, QEvent& event)
{
    // Qt unselects the size while the box still has the focus, and screen
    // readers say "texte désélectionné" as the user leaves it. The text
    // stays selected, the selection unseen, until the box has the focus
    // again (Tab selects it all anyway, a click places the cursor).
    QLineEdit* edit = box.lineEdit();
    if (!edit)
        return false;
    if (event.type() == QEvent::FocusIn) {
        edit->setPalette(box.palette());
        return false;
    }
    const Qt::FocusReason reason =
        event.type() == QEvent::FocusOut ? static_cast<QFocusEvent&>(event).reason() : Qt::PopupFocusReason;
    if (!edit->hasSelectedText() || reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
        return false;
    QFocusEvent kept(QEvent::FocusOut, Qt::PopupFocusReason);
    QCoreApplication::sendEvent(&box, &kept);
    QPalette unseen = box.palette();
    for (const auto group : { QPalette::Active, QPalette::Inactive }) {
        unseen.setColor(group, QPalette::Highlight, unseen.color(group, QPalette::Base));
        unseen.setColor(group, QPalette::HighlightedText, unseen.color(group, QPalette::Text));
    }
    edit->setPalette(unseen);
    return true;
}

void Form1::reportUnreadable(const QString& path)
{
    boxes_.show(
        QStringLiteral("Impossible de lire «\u00A0%1\u00A0»\u00A0: le lecteur ou le dossier n'est pas accessible.")
            .arg(QDir::toNativeSeparators(path)),
        kTitle, MessageBoxService::Icon::Warning, MessageBoxService::Buttons::Ok);
}

void Form1::Drive1_Change(const QString& root)
{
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

void Form1::Drive1_DrivesChanged()
{
    ui->Dir1->setDriveRoots(ui->Drive1->roots());
    ui->Drive1->showDriveOf(ui->Dir1->path());
}

void Form1::modeChosen()
{
    for (Qorvancmd* button : { dererezi_, joindre_ }) {
        button->setToolTip(QString());
        button->setAccessibleDescription(QString());
    }
}

void Form1::decoup_Click()
{
    modeChosen();
    dererezi_->setEnabled_(true);
    joindre_->setEnabled_(false);
    ui->File1->setPattern(QStringLiteral("*.*"));
}

void Form1::ras_Click()
{
    modeChosen();
    dererezi_->setEnabled_(false);
    joindre_->setEnabled_(true);
    ui->File1->setPattern(QStringLiteral("*.001"));
}

void Form1::refresh_Click()
{
    ui->File1->refresh();
    update();
}

QString Form1::selectedName() const
{
    // The first selected entry; the list allows one at a time.
    for (int i = 0; i < ui->File1->listCount(); ++i) {
        if (ui->File1->selected(i))
            return ui->File1->list(i);
    }
    return {};
}

QString Form1::fullPath(const QString& name) const
{
    // In the system's own form, which the engine cuts at its separator. The
    // separator is always added; a doubled one at the root is harmless.
    return QDir::toNativeSeparators(ui->Dir1->path()) + QDir::separator() + name;
}

void Form1::runOperation(const QString& operation, const std::function<void()>& work,
                         const std::function<void(const std::exception&)>& report)
{
    std::exception_ptr failure;
    engineHost_.begin(operation);
    try {
        work();
    } catch (...) {
        failure = std::current_exception();
    }
    // The dialog is gone before any box comes.
    engineHost_.end();
    try {
        if (failure)
            std::rethrow_exception(failure);
    } catch (const Fonctions::EngineError& error) {
        if (error.kind() != Fonctions::ErrorKind::Cancelled)
            report(error);
        else if (!closeAfterOperation_)
            boxes_.show(QString::fromUtf8(Fonctions::kCancelledText), kTitle, MessageBoxService::Icon::Information,
                        MessageBoxService::Buttons::Ok);
    } catch (const std::exception& error) {
        report(error);
    }
    if (closeAfterOperation_) {
        // After the button's click has unwound.
        QMetaObject::invokeMethod(
            this,
            [this] {
                closeAfterOperation_ = false;
                close();
            },
            Qt::QueuedConnection);
    }
}

std::optional<std::int32_t> Form1::partSizeOrSay()
{
    const QString sizeText = ui->Combo1->currentText();
    if (!SizeText::isNumeric(sizeText, QLocale())) {
        boxes_.show(QStringLiteral(" veuillez entrer une valeur numérique"), kTitle,
                    MessageBoxService::Icon::Information, MessageBoxService::Buttons::Ok);
        return std::nullopt;
    }
    const std::optional<std::int32_t> sizeKb = SizeText::toInt32(sizeText);
    if (!sizeKb || *sizeKb < 1 || *sizeKb > Fonctions::PartSet::kMaxPartSizeKb) {
        boxes_.show(CommandTexts::partSizeOutOfRangeText(), kTitle, MessageBoxService::Icon::Information,
                    MessageBoxService::Buttons::Ok);
        return std::nullopt;
    }
    return sizeKb;
}

bool Form1::acceptRename(const std::string& path)
{
    const std::string notice = Fonctions::RenameNotice(path);
    const auto rebuilt = Fonctions::RebuiltNameOf(path);
    if (notice.empty() || !rebuilt)
        return true;
    const auto shown = [](const std::string& name) { return QString::fromUtf8(Fonctions::Printable(name)); };
    const QString question = CommandTexts::renameQuestion(
        QString::fromUtf8(notice), shown(rebuilt->firstPartName), shown(rebuilt->secondPartName),
        sideFile_->writeSideFile() ? shown(rebuilt->sideFileName) : QString());
    // Oui writes the parts: Enter and Escape leave the folder as it is.
    return boxes_.show(question, kTitle, MessageBoxService::Icon::Question,
                       MessageBoxService::Buttons::YesNoDefaultNo) == MessageBoxService::Result::Yes;
}

void Form1::Dererezi_Click()
{
    if (isBusy())
        return;
    const std::optional<std::int32_t> sizeKb = partSizeOrSay();
    if (!sizeKb)
        return;
    const QString name = selectedName();
    if (name.isEmpty())
        return;
    std::string path = fullPath(name).toStdString(); // UTF-8, as the engine takes it
    if (!acceptRename(path))
        return;
    runOperation(
        ProgressTexts::splitting(name),
        [&] {
            Fonctions::SplitFile(
                path, *sizeKb, engineHost_,
                { .writeSideFile = sideFile_->writeSideFile(), .plain = false, .environment = environment_ });
        },
        [&](const std::exception& error) {
            boxes_.show(QString::fromUtf8(error.what()), kTitle, MessageBoxService::Icon::None,
                        MessageBoxService::Buttons::Ok);
        });
}

void Form1::Joindre_Click()
{
    if (isBusy())
        return;
    const QString name = selectedName();
    if (name.right(3) != QLatin1String("001")) {
        boxes_.show(QStringLiteral(" veuillez selectionner un fichier dont l'extention se termine par 001 !"),
                    QStringLiteral("Erreur : Mauvais fichier ... "), MessageBoxService::Icon::Information,
                    MessageBoxService::Buttons::Ok);
        return;
    }
    std::string path = fullPath(name).toStdString(); // UTF-8, as the engine takes it
    // A set without our header is joined as it is only when the user says
    // so: a damaged header of ours can look the same.
    Fonctions::JoinOptions options{ .plain = false, .environment = environment_ };
    if (const auto plain = Fonctions::FindPlainSet(path)) {
        // A piece 0 that nothing else shows to be of the set comes first
        // only on the user's word.
        if (!plain->unprovenFirst.empty()) {
            if (boxes_.show(PlainSetQuestion::firstPieceText(name, *plain), kTitle, MessageBoxService::Icon::Question,
                            MessageBoxService::Buttons::YesNoDefaultNo) != MessageBoxService::Result::Yes)
                return;
            path = plain->unprovenFirst;
        }
        // Oui writes the joined file: Enter and Escape leave the folder as
        // it is. A set that reads both ways is offered as it is first,
        // which drops nothing, then as ours.
        const auto answer = boxes_.show(PlainSetQuestion::text(name, *plain), kTitle, MessageBoxService::Icon::Question,
                                        MessageBoxService::Buttons::YesNoDefaultNo);
        options.plain = answer == MessageBoxService::Result::Yes;
        if (!options.plain && !plain->bothReadings.empty())
            options.header =
                boxes_.show(PlainSetQuestion::headerText(name, *plain), kTitle, MessageBoxService::Icon::Question,
                            MessageBoxService::Buttons::YesNoDefaultNo) == MessageBoxService::Result::Yes;
        if (!options.plain && !options.header)
            return;
    }
    joinSet(name, path, std::move(options));
}

void Form1::joinSet(const QString& name, const std::string& path, Fonctions::JoinOptions options)
{
    const auto say = [this](const std::exception& error) {
        boxes_.show(CommandTexts::joinFailureText(QString::fromUtf8(error.what())), kTitle,
                    MessageBoxService::Icon::None, MessageBoxService::Buttons::Ok);
    };
    // The parts' folder refused (a CD, another user's folder, a full
    // disk): the set may still be read, and its file written elsewhere.
    std::optional<Fonctions::FolderNotWritable> refused;
    engineHost_.expectJoin();
    runOperation(
        ProgressTexts::joining(name), [&] { Fonctions::JoinFiles(path, engineHost_, options); },
        [&](const std::exception& error) {
            const auto* unwritable = dynamic_cast<const Fonctions::FolderNotWritable*>(&error);
            if (unwritable && options.outputDirectory.empty())
                refused = *unwritable;
            else
                say(error);
        });
    if (!refused)
        return;
    const QString folder =
        boxes_.chooseFolder(CommandTexts::outputFolderQuestion(QString::fromUtf8(refused->cause())), QDir::homePath());
    // Annuler: the refusal, which names its cause; nothing written.
    if (folder.isEmpty()) {
        say(*refused);
        return;
    }
    options.outputDirectory = QDir::toNativeSeparators(folder).toStdString();
    joinSet(name, path, std::move(options));
}

void Form1::info_Click()
{
    const QString name = ui->File1->fileName();
    if (name.isEmpty()) {
        boxes_.show(QStringLiteral("selectionner un fichier !!\r"), QStringLiteral("Qorvan Corporation"),
                    MessageBoxService::Icon::Information, MessageBoxService::Buttons::Ok);
        return;
    }
    const QFileInfo file(fullPath(name));
    if (!file.exists() || !file.isFile()) {
        // Deleted or unreachable since the list was read.
        boxes_.show(QStringLiteral("Le fichier «\u00A0%1\u00A0» est introuvable ou ne peut pas être lu.").arg(name),
                    QStringLiteral("Qorvan Corporation"), MessageBoxService::Icon::Warning,
                    MessageBoxService::Buttons::Ok);
        return;
    }
    boxes_.show(CommandTexts::fileInformationText(name, file.size(), file.lastModified(), QLocale()),
                CommandTexts::fileInformationTitle(name), MessageBoxService::Icon::Information,
                MessageBoxService::Buttons::Ok);
}

void Form1::propos_Click()
{
    boxes_.show(CommandTexts::aboutText(), QStringLiteral(" Qorvan Dererezi 1.0"), MessageBoxService::Icon::Information,
                MessageBoxService::Buttons::Ok);
}

void Form1::aide_Click()
{
    openOrSay(QUrl::fromLocalFile(HelpPage::path(QDir::current(), QCoreApplication::applicationDirPath())));
}

void Form1::openOrSay(const QUrl& page)
{
    if (shell_.open(page))
        return;
    const QString where = page.isLocalFile() ? QDir::toNativeSeparators(page.toLocalFile()) : page.toString();
    boxes_.show(CommandTexts::cannotOpenText(page.isLocalFile(), where), kTitle, MessageBoxService::Icon::Information,
                MessageBoxService::Buttons::Ok);
}

void Form1::Qorvan_Click()
{
    const auto answer = boxes_.show(CommandTexts::otherProgramsText(), QStringLiteral(" Qorvan Corporation"),
                                    MessageBoxService::Icon::Information, MessageBoxService::Buttons::YesNo);
    if (answer == MessageBoxService::Result::Yes)
        openOrSay(MakerInfo::downloadPage());
}

void Form1::Label3_Click()
{
    openOrSay(MakerInfo::homePage());
}

void Form1::quit_Click()
{
    close();
}
