// The engine's host in a terminal: completion texts on stdout, a progress
// line on stderr when stderr is a terminal, and optional timing figures.
#pragma once

#include "fonctions.h"

#include <chrono>
#include <cstdint>

namespace Dererezi {

class ConsoleHost : public Fonctions::EngineHost {
public:
    explicit ConsoleHost(bool showProgress);

    void PumpEvents() override;
    void ShowMessage(const std::string& text, const std::string& title) override;
    void Progress(const Fonctions::ProgressInfo& progress) override;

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
    std::chrono::microseconds longestGap_{0};
    int pumps_ = 0;
};

} // namespace Dererezi
