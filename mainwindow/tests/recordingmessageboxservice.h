// SPDX-License-Identifier: MIT
// Records every box the window shows and answers with queued buttons
// (Ok, or No for a Yes/No box, when nothing is queued); records every
// folder question too, answered with queued folders (cancelled, "", when
// nothing is queued).
#pragma once

#include "boxes/messageboxservice.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class RecordingMessageBoxService : public MessageBoxService {
public:
    struct Box {
        QString text;
        QString title;
        Icon icon;
        Buttons buttons;
    };

    Result show(const QString& text, const QString& title, Icon icon, Buttons buttons) override
    {
        boxes.append({ text, title, icon, buttons });
        if (onShow)
            onShow(boxes.last());
        if (!answers.isEmpty())
            return answers.takeFirst();
        return buttons == Buttons::Ok ? Result::Ok : Result::No;
    }

    QString chooseFolder(const QString& title, const QString& startFolder) override
    {
        folderQuestions.append({ title, startFolder });
        return folders.isEmpty() ? QString() : folders.takeFirst();
    }

    QList<Box> boxes;
    QList<Result> answers;
    struct FolderQuestion {
        QString title;
        QString startFolder;
    };
    QList<FolderQuestion> folderQuestions;
    QStringList folders;
    std::function<void(const Box&)> onShow;
};
