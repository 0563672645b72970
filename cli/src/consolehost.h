// SPDX-License-Identifier: MIT
// The engine's host in a terminal: completion texts on stdout, a progress
// line on stderr when stderr is a terminal, a cancel when a signal came
// (see Interruption), and optional timing figures. Text goes out through
// Console::Write.
#pragma once

#include <fonctions/fonctions.h>

#include <chrono>
#include <cstdint>
#include <string>

namespace Dererezi {

class ConsoleHost : public Fonctions::EngineHost {
public:
    explicit ConsoleHost(bool showProgress);

    void PumpEvents() override;
    void ShowMessage(const std::string& text, const std::string& title) override;
    // On stderr, with the tool's other remarks: stdout keeps its results.
    void Notice(const std::string& text) override;
    void Progress(const Fonctions::ProgressInfo& progress) override;
    bool CancelRequested() override;
    void Finished(const Fonctions::EngineResult& result) override;

    // What the operation wrote, once it is done.
    const Fonctions::EngineResult& result() const noexcept { return result_; }

    // Erases the progress line, if one is shown.
    void EndProgress();

    int pumpCount() const noexcept { return pumps_; }
    // Longest time between two event pumps (or from the start to the first).
    std::chrono::microseconds longestGap() const noexcept { return longestGap_; }

private:
    using Clock = std::chrono::steady_clock;

    bool showProgress_;
    bool lineShown_ = false;
    Clock::time_point start_;
    Clock::time_point lastPump_;
    Clock::time_point lastDraw_;
    std::chrono::microseconds longestGap_{ 0 };
    int pumps_ = 0;
    Fonctions::EngineResult result_;
};

} // namespace Dererezi
