// SPDX-License-Identifier: MIT
// The file list: the names in one folder that match a wildcard pattern,
// sorted as the locale sorts them, one selection at a time. Hidden files are left out. The folder is
// read only when the path or the pattern is set, or on refresh(); a re-read
// of the same folder keeps the selection on its file. The keys move the
// framed entry; Space or a click selects (ListKeys).
#pragma once

#include "lists/wildcardpattern.h"

#include <QListView>
#include <QString>

class FileListModel;

class FileListBox : public QListView {
    Q_OBJECT
public:
    explicit FileListBox(QWidget* parent = nullptr);

    QString path() const { return path_; }
    // Reads the folder; false (and the list left empty) if it cannot be read.
    bool setPath(const QString& path);
    QString pattern() const { return pattern_.pattern(); }
    void setPattern(const QString& pattern);
    void refresh();

    int listCount() const;
    QString list(int index) const;
    bool selected(int index) const;
    // The selected entry's name, empty when nothing is selected.
    QString fileName() const;
    // Selects the entry named name and scrolls to it; false, and the
    // selection left as it was, when the list does not show that name.
    bool select(const QString& name);

    // Typing frames the next matching name; Space selects it.
    void keyboardSearch(const QString& search) override;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;

private:
    bool load();

    QString path_;
    WildcardPattern pattern_;
    FileListModel* model_;
    QString typed_;
    // The framed entry while the focus is elsewhere (ListReader).
    int framedRow_ = -1;
    qint64 lastKeyMs_ = 0;
};
