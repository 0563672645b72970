// SPDX-License-Identifier: MIT
// The program's window: three chained lists lead to a file, a box holds the
// part size, and the Dererezi and Joindre buttons split and join. The work
// mode is only which button is enabled and the file list's pattern.
#pragma once

#include "app/form1sources.h"
#include "commands/pathopener.h"
#include "operation/windowenginehost.h"

#include <fonctions/fonctions.h>

#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Ui {
class Form1;
}

class ButtonSite;
class QComboBox;
class MessageBoxService;
class ProgressDialog;
namespace QVcmd {
class Qorvancmd;
}
using QVcmd::Qorvancmd;
class ShellOpenService;
class QUrl;
class SideFileOption;

class Form1 : public QMainWindow {
    Q_OBJECT
public:
    // Throws std::runtime_error when the stored design's buttons cannot be
    // created from the control library.
    Form1(MessageBoxService& boxes, ShellOpenService& shell, Form1Sources sources = {}, QWidget* parent = nullptr);
    ~Form1() override;

    Qorvancmd* dererezi() const { return dererezi_; }
    Qorvancmd* joindre() const { return joindre_; }
    // True while a split or a join runs.
    bool isBusy() const { return engineHost_.isRunning(); }
    // The progress dialog while it is up, else null.
    ProgressDialog* progressDialog() const { return engineHost_.dialog(); }
    // Opens the window on a file or folder (see PathOpener); false, and the
    // window left as it was, when there is nothing to open there or a split
    // or a join runs.
    bool openPath(const QString& path);
    // The path of the command line: opened, or else named in a box once
    // the window is up, the window staying on its usual folder (false).
    // With a mode asked for (a file manager's "Découper avec", "Joindre
    // avec"), the window takes that mode and, the file selected, puts the
    // focus on its button, so that Enter runs it; a path that does not fit
    // is opened as far as it goes and the box says why (false). leftOut,
    // the rest of a multiple selection, is named in the box too.
    bool openStartPath(const QString& path, PathOpener::Mode asked = PathOpener::Mode::Unchanged,
                       const QStringList& leftOut = {});

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Files and folders dropped from a file manager open like the
    // command line's.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private slots:
    void Drive1_Change(const QString& root);
    void Dir1_Change();
    void Dir1_OpenFailed(const QString& path);
    void Drive1_DrivesChanged();
    void decoup_Click();
    void ras_Click();
    void refresh_Click();
    void Dererezi_Click();
    void Joindre_Click();
    void info_Click();
    void propos_Click();
    void aide_Click();
    void Qorvan_Click();
    void Label3_Click();
    void quit_Click();

private:
    // The steps of the constructor.
    void applyDesign();
    void createButtons();
    void fixWindowFrame();
    void connectCommands();
    void serveKeyboardAndReaders();
    void load();

    // The part size typed, or nothing after the box that says why not.
    std::optional<std::int32_t> partSizeOrSay();
    // Asks before a split whose rebuilt file will be named otherwise.
    bool acceptRename(const std::string& path);
    void reportUnreadable(const QString& path);
    // Applies a resolved path: the mode, the folder, the file; false when
    // the folder cannot be opened.
    bool showTarget(const PathOpener::Target& target);
    // openStartPath with a mode: what did not fit, None when ready to run.
    PathOpener::Misfit openForAction(const QString& path, PathOpener::Mode asked);
    // A box once the window is up, so that it stands over it.
    void sayOnceShown(const QString& text);
    // A mode is chosen: the buttons no longer say to choose one.
    void modeChosen();
    // The size box's focus-out and focus-in, its selection kept (unseen)
    // while the focus is elsewhere; true when it took the event.
    static bool keepSelectionWhileAway(QComboBox& box, QEvent& event);
    // Hands page to the desktop; where nothing takes it, says where it is.
    void openOrSay(const QUrl& page);
    QString selectedName() const;
    QString fullPath(const QString& name) const;
    // Joins the set whose first part is path; where the parts' folder
    // cannot be written, asks where to write the rebuilt file instead.
    void joinSet(const QString& name, const std::string& path, Fonctions::JoinOptions options);
    // Runs a split or join with its progress dialog; a cancel is answered
    // here, any other failure goes to report.
    void runOperation(const QString& operation, const std::function<void()>& work,
                      const std::function<void(const std::exception&)>& report);

    std::unique_ptr<Ui::Form1> ui;
    MessageBoxService& boxes_;
    ShellOpenService& shell_;
    // Handed to every split and join.
    Fonctions::Environment environment_;
    WindowEngineHost engineHost_;
    std::unique_ptr<ButtonSite> joindreSite_;
    std::unique_ptr<ButtonSite> dereziSite_;
    Qorvancmd* joindre_ = nullptr;
    Qorvancmd* dererezi_ = nullptr;
    // The close box was used during an operation: close once it stopped.
    bool closeAfterOperation_ = false;
    SideFileOption* sideFile_ = nullptr;
};
