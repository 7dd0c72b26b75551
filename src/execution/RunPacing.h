// SPDX-License-Identifier: MIT
// How fast a run goes. Before every batch the run thread asks the pacing how many
// instructions the batch may run and how long to wait first, at one of three speeds:
//   real time    batches of RealTimePacer::kBatchLimit, waiting while the simulated 8085
//                clock is ahead of the wall clock;
//   full speed   (a delay under 1 ms) batches of kFullSpeedBatch, never waiting;
//   the delay    one instruction at a time, the whole milliseconds of the delay after each.
// The speed is read before every batch, so a speed command takes effect during a run.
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
    bool delayOwed_ = false;    // an instruction ran since the last wait
    bool haltWaiting_ = false;  // the last batch ended in HLT waiting for an interrupt
};

}  // namespace tarnek
