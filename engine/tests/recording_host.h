// SPDX-License-Identifier: MIT
// An EngineHost that records what the engine asked of it, and can run a
// hook at a given event pump to simulate trouble in mid-operation.
#pragma once

#include <fonctions/fonctions.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

class RecordingHost : public Fonctions::EngineHost {
public:
    struct Message {
        std::string text;
        std::string title;
    };

    void PumpEvents() override
    {
        ++pumps;
        if (onPump)
            onPump(pumps);
    }
    void ShowMessage(const std::string& text, const std::string& title) override
    {
        messages.push_back({ text, title });
        if (onMessage)
            onMessage();
    }

    bool CancelRequested() override { return cancelAtPump > 0 && pumps >= cancelAtPump; }
    void Finished(const Fonctions::EngineResult& finished) override { result = finished; }

    int pumps = 0;
    int cancelAtPump = 0; // from this pump on, the host asks to stop
    std::vector<Message> messages;
    Fonctions::EngineResult result; // the last operation's, once its files are in place
    std::function<void(int pump)> onPump;
    std::function<void()> onMessage;
};
