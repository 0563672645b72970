// The engine's host in a terminal: completion texts on stdout, a progress
// line on stderr when stderr is a terminal, and optional timing figures.
#pragma once

#include "fonctions.h"

#include <atomic>
#include <chrono>
#include <cstdint>

namespace Dererezi {

class ConsoleHost : public Fonctions::EngineHost {
public:
    // cancel, when given, is raised from elsewhere (a console control
    // handler) to stop the operation.
    explicit ConsoleHost(bool showProgress, const std::atomic<bool>* cancel = nullptr);

    void PumpEvents() override;
    void ShowMessage(const std::string& text, const std::string& title) override;
    void Progress(const Fonctions::ProgressInfo& progress) override;
    bool CancelRequested() override;

    // Erases the progress line, if one is shown.
    void EndProgress();

    int pumpCount() const noexcept { return pumps_; }
    // Longest time between two event pumps (or from the start to the first).
    std::chrono::microseconds longestGap() const noexcept { return longestGap_; }

private:
    using Clock = std::chrono::steady_clock;

    bool showProgress_;
    const std::atomic<bool>* cancel_;
    bool lineShown_ = false;
    Clock::time_point start_;
    Clock::time_point lastPump_;
    Clock::time_point lastDraw_;
    std::chrono::microseconds longestGap_{0};
    int pumps_ = 0;
};

} // namespace Dererezi
