// The drive list: the mounted file systems a user cares about (the root,
// /home, removable and mounted media), each with its volume name in brackets
// where it has one. Pseudo file systems are left out.
#pragma once

#include <QComboBox>
#include <QString>
#include <QStringList>

class DriveListBox : public QComboBox {
    Q_OBJECT
public:
    explicit DriveListBox(QWidget* parent = nullptr);

    // Mount point of the selected drive.
    QString drive() const;
    QStringList roots() const;
    // Selects the drive that holds path, without raising driveChanged.
    void showDriveOf(const QString& path);
    // Selects the drive mounted at root, without raising driveChanged.
    void showDrive(const QString& root);
    // Adds a drive by hand (media the scan does not see, tests).
    void addDrive(const QString& root, const QString& volumeName = {});

signals:
    // The selection moved to another drive.
    void driveChanged(const QString& root);

private:
    void scan();
    bool quiet_ = false;
};
