// SPDX-License-Identifier: MIT
// The drive list: the mounted file systems a user cares about (the root,
// /home, removable and mounted media), each with its volume name in brackets
// where it has one. Pseudo file systems are left out. It follows the mount
// table: media mounted or removed later come and go without a restart.
#pragma once

#include "lists/volume.h"

#include <QByteArray>
#include <QComboBox>
#include <QList>
#include <QString>
#include <QStringList>

class QTimer;

class DriveListBox : public QComboBox {
    Q_OBJECT
public:
    // How often the mount table is looked at.
    static constexpr int kWatchIntervalMs = 1500;

    explicit DriveListBox(QWidget* parent = nullptr);

    // Takes the drives from source from now on (from the system's mount
    // table until then, and again for an empty source) and reads them at
    // once.
    void setVolumeSource(VolumeSource source);

    // Mount point of the selected drive.
    QString drive() const;
    QStringList roots() const;
    // Selects the drive that holds path, without raising driveChanged.
    void showDriveOf(const QString& path);
    // Selects the drive mounted at root, without raising driveChanged.
    void showDrive(const QString& root);

signals:
    // The selection moved to another drive.
    void driveChanged(const QString& root);
    // Drives came or went; the selection stayed on its drive where it could.
    void drivesChanged();

protected:
    // The drive shown is framed while the box has the focus.
    void paintEvent(QPaintEvent* event) override;

private:
    QByteArray mountSignature() const;
    void checkMounts();
    // Reads the drives again, keeping the selection on its drive where it
    // can, and says so with drivesChanged.
    void rescan();
    void scan();
    void addItemFor(const QString& root, const QString& volumeName);
    void selectInList(int index);

    QTimer* watch_;
    VolumeSource source_;
    QByteArray mountSignature_;
    // Drives added by hand stay whatever the mount table says.
    bool quiet_ = false;
};
