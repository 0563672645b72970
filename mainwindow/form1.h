// The program's window: three chained lists lead to a file, a box holds the
// part size, and the Dererezi and Joindre buttons split and join. The work
// mode is only which button is enabled and the file list's pattern.
#pragma once

#include "windowenginehost.h"

#include <QMainWindow>
#include <QString>

#include <functional>
#include <memory>

namespace Ui {
class Form1;
}

class ButtonSite;
class MessageBoxService;
class Qorvancmd;
class ShellOpenService;
class SideFileOption;

class Form1 : public QMainWindow {
    Q_OBJECT
public:
    // Throws std::runtime_error when the stored design's buttons cannot be
    // created from the control library.
    Form1(MessageBoxService& boxes, ShellOpenService& shell, QWidget* parent = nullptr);
    ~Form1() override;

    Qorvancmd* dererezi() const { return dererezi_; }
    Qorvancmd* joindre() const { return joindre_; }
    // True while a split or a join runs.
    bool isBusy() const { return busy_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void Drive1_Change(const QString& root);
    void Dir1_Change();
    void Dir1_OpenFailed(const QString& path);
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
    void createButtons();
    void load();
    void reportUnreadable(const QString& path);
    QString selectedName() const;
    QString fullPath(const QString& name) const;
    void runBusy(const std::function<void()>& operation);

    std::unique_ptr<Ui::Form1> ui;
    MessageBoxService& boxes_;
    ShellOpenService& shell_;
    WindowEngineHost engineHost_;
    std::unique_ptr<ButtonSite> joindreSite_;
    std::unique_ptr<ButtonSite> dereziSite_;
    Qorvancmd* joindre_ = nullptr;
    Qorvancmd* dererezi_ = nullptr;
    SideFileOption* sideFile_ = nullptr;
    bool busy_ = false;
};
