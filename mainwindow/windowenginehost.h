// What the engine needs of the window while it splits or joins: Qt's event
// pump and the window's message boxes.
#pragma once

#include <fonctions.h>

class MessageBoxService;

class WindowEngineHost : public Fonctions::EngineHost {
public:
    explicit WindowEngineHost(MessageBoxService& boxes) : boxes_(boxes) {}

    void PumpEvents() override;
    void ShowMessage(const std::string& text, const std::string& title) override;

private:
    MessageBoxService& boxes_;
};
