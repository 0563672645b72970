// SPDX-License-Identifier: MIT
// The directory list: the chain of folders from the root down to the current
// folder, indented, the current one highlighted, then its sub-folders sorted as the locale sorts them.
// A double-click or Enter opens a folder; the arrows move the frame, the
// highlight staying on the open folder (ListKeys).
// It remembers the last folder visited on each drive.
#pragma once

#include <QHash>
#include <QListWidget>
#include <QString>
#include <QStringList>

class DirListBox : public QListWidget {
    Q_OBJECT
public:
    static constexpr int PathRole = Qt::UserRole;

    explicit DirListBox(QWidget* parent = nullptr);

    QString path() const { return path_; }
    // Moves to the folder; false, and nothing changed, if it cannot be read.
    bool setPath(const QString& path);
    // Moves to the folder last visited on the drive mounted at root, or to
    // the root the first time.
    bool setDrive(const QString& root);
    // The mount points that count as drives for the memory of setDrive();
    // may change as media come and go.
    void setDriveRoots(const QStringList& roots);

    static bool isReadableFolder(const QString& path);

    // Typing frames the next matching folder; Enter opens it.
    void keyboardSearch(const QString& search) override;

signals:
    void pathChanged(const QString& path);
    // The user tried to open a folder that cannot be read.
    void openFailed(const QString& path);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    // The highlight stays on the open folder while the keys move the frame.
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;

private:
    void openItem(QListWidgetItem* item);
    void fill();
    QString driveOf(const QString& path) const;

    QString path_;
    QStringList driveRoots_;
    QHash<QString, QString> lastOnDrive_;
    QString typed_;
    // The framed entry while the focus is elsewhere (ListReader).
    int framedRow_ = -1;
    qint64 lastKeyMs_ = 0;
};
