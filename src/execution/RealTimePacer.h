// SPDX-License-Identifier: MIT
// Real-time speed: the run keeps pace with an 8085 clocked at 3.072 MHz, so a delay loop
// written for one second takes one second. The pacer only counts and compares; the run
// thread sleeps what it is told and runs batches no longer than it is allowed.
#pragma once

#include <chrono>
#include <cstdint>

#include "machine/Clock.h"

namespace tarnek {

class RealTimePacer {
public:
    using Clock = std::chrono::steady_clock;

    // The run (or real time) begins now, with nothing executed yet.
    void Start(Clock::time_point now);
    // T-states executed since the last report.
    void Advance(std::uint64_t tStates) { done_ += tStates; }

    // How long to wait before the next batch: what the simulated clock is ahead of the wall
    // clock. A run held back for long (a dialog, a suspended machine) does not race to
    // catch up: beyond kMaxLag behind, the pacer starts counting again from now.
    std::chrono::nanoseconds WaitBefore(Clock::time_point now);

    // The instructions a batch may run: a millisecond of clock at the fewest T-states any
    // instruction takes (4), so one batch never runs far ahead of the wall clock.
    static constexpr std::uint32_t kBatchLimit = 768;
    static constexpr std::chrono::milliseconds kMaxLag{50};

    std::uint64_t TStatesDone() const { return done_; }

private:
    Clock::time_point start_{};
    std::uint64_t done_ = 0;
};

}  // namespace tarnek
