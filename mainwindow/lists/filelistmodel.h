// SPDX-License-Identifier: MIT
// The names of the file list. Each entry shows its whole name as a tooltip
// (a long name is cut on screen), and the selected one tells screen readers
// that it is selected as part of its name: Qt 6.4 gives AT-SPI readers no
// Selection interface to ask, so that is what they speak, on the entry,
// when Space selects it, and where-am-I.
#pragma once

#include <QStringListModel>

class QItemSelectionModel;

class FileListModel : public QStringListModel {
    Q_OBJECT
public:
    using QStringListModel::QStringListModel;

    // The selection the names follow (the view's, once it has one).
    void setSelection(const QItemSelectionModel* selection) { selection_ = selection; }
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    const QItemSelectionModel* selection_ = nullptr;
};
