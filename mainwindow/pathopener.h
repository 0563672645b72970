// Opens the window on a path handed in from outside: the program's argument
// or a file dropped from a file manager. A folder becomes the current
// folder; a file opens its folder with the file selected, in the join mode
// when it is a first part (*.001) and in the split mode otherwise. Nothing
// starts by itself: the user still clicks the button.
#pragma once

#include <QObject>
#include <QString>

class Form1;
class QMimeData;

namespace Ui {
class Form1;
}

class PathOpener : public QObject {
    Q_OBJECT
public:
    // Installs itself on window, which then takes drops of local files.
    PathOpener(Form1& window, Ui::Form1& ui);

    // False, and the window left as it was, when path names nothing that
    // can be opened (missing, unreadable folder) or a split or a join runs.
    bool open(const QString& path);

    // The first local file or folder a drag carries; empty when none.
    static QString droppedPath(const QMimeData& data);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Form1& window_;
    Ui::Form1& ui_;
};
