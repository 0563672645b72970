// SPDX-License-Identifier: MIT
// Every message box of the window, and its one folder question, go through
// this service, so the program shows real dialogs and the tests record and
// answer them.
#pragma once

#include <QString>

class MessageBoxService {
public:
    enum class Icon { None, Information, Warning, Critical, Question };
    // YesNo: Oui is the default button. YesNoDefaultNo, for a question
    // whose Oui writes files: Enter, like Escape, answers Non.
    enum class Buttons { Ok, YesNo, YesNoDefaultNo };
    enum class Result { Ok, Yes, No };

    virtual ~MessageBoxService() = default;
    // Modal; returns the button pressed (No when a Yes/No box is closed).
    virtual Result show(const QString& text, const QString& title, Icon icon, Buttons buttons) = 0;
    // Modal; the folder chosen, starting from startFolder, or an empty
    // string when the chooser is cancelled.
    virtual QString chooseFolder(const QString& title, const QString& startFolder) = 0;
};
