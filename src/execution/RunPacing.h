// SPDX-License-Identifier: MIT
// How fast a run goes. Before every batch the run thread asks the pacing how many
// instructions the batch may run and how long to wait first, at one of three speeds:
//   real time    batches of RealTimePacer::kBatchLimit, waiting while the simulated 8085
//                clock is ahead of the wall clock;
//   full speed   (no delay) batches of kFullSpeedBatch, never waiting;
//   the delay    one instruction every `delay` milliseconds on the wall clock: one at a
//                time with a wait between them for slow speeds, batches as large as the
//                clock has owed since the last for fast ones (a delay of 0.001 ms is a
//                million instructions a second, far more than one sleep a instruction allows).
// The speed is read before every batch and no wait is longer than kLongestWait, so a speed
// command takes effect during a run, within that time even at one instruction a second.
#pragma once

#include <chrono>
#include <cstdint>

#include "execution/RealTimePacer.h"
#include "execution/RunDisplay.h"
#include "machine/Interpreter.h"

namespace tarnek {

class RunPacing {
public:
    using Clock = RealTimePacer::Clock;

    // At full speed one lock holds this many instructions at most (a few tens of
    // microseconds at several hundred million a second), so a waiting refresh is let in well
    // within a millisecond; a stop request is seen at the next taken jump or the next batch.
    static constexpr std::uint32_t kFullSpeedBatch = 16384;
    // HLT waiting for an interrupt does not spin: at least this long between its batches.
    static constexpr std::chrono::milliseconds kHaltWaitPause{1};
    // A wait is cut into pieces of at most this, each followed by a look at the speed.
    static constexpr std::chrono::milliseconds kLongestWait{50};
    // A run this far behind its delay's clock (a long refresh, a debugger) counts afresh
    // instead of racing to catch up.
    static constexpr std::chrono::milliseconds kLagLimit{100};

    struct Step {
        std::uint32_t instructions = 0;  // the batch's limit
        // When positive, nothing runs yet: the thread sleeps this long (less when a stop
        // comes), reports Waited and asks again.
        std::chrono::nanoseconds wait{0};
    };

    explicit RunPacing(const RunDisplayState& display) : display_(display) {}

    Step Next(Clock::time_point now);
    void Waited();
    // A batch ran, taking `tStates` of the 8085's clock.
    void Ran(const BatchResult& batch, std::uint64_t tStates);

private:
    const RunDisplayState& display_;
    RealTimePacer pacer_;
    bool pacing_ = false;       // the pacer counts from the first real-time batch on
    bool haltWaiting_ = false;  // the last batch ended in HLT waiting for an interrupt
    // The delay's clock: instructions run since `rateStart_` at `rateDelay_` ms each.
    bool rated_ = false;
    double rateDelay_ = 0;
    Clock::time_point rateStart_{};
    std::uint64_t rateCount_ = 0;
};

}  // namespace tarnek
