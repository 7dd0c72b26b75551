// SPDX-License-Identifier: MIT
#include "execution/RunPacing.h"

#include <algorithm>

namespace tarnek {

RunPacing::Step RunPacing::Next(Clock::time_point now) {
    const std::chrono::nanoseconds haltPause = haltWaiting_ ? kHaltWaitPause : std::chrono::nanoseconds(0);
    if (display_.realTime.load(std::memory_order_relaxed)) {
        // A wait in HLT owes the clock nothing: the pacer starts afresh after it.
        if (haltWaiting_) return {RealTimePacer::kBatchLimit, haltPause};
        if (!pacing_) pacer_.Start(now);
        pacing_ = true;
        return {RealTimePacer::kBatchLimit, std::max(pacer_.WaitBefore(now), std::chrono::nanoseconds(0))};
    }
    pacing_ = false;
    // Read before every instruction at this speed: a speed command may change it in a run.
    const double delay = display_.instructionDelay.load(std::memory_order_relaxed);
    if (delay < 1.0) return {kFullSpeedBatch, haltPause};
    const std::chrono::nanoseconds owed =
        delayOwed_ ? std::chrono::milliseconds(DelayMilliseconds(delay)) : std::chrono::nanoseconds(0);
    return {1, std::max(owed, haltPause)};
}

void RunPacing::Waited() {
    delayOwed_ = false;
    haltWaiting_ = false;
}

void RunPacing::Ran(const BatchResult& batch, std::uint64_t tStates) {
    pacer_.Advance(tStates);
    if (batch.executed > 0) delayOwed_ = true;
    if (batch.waiting) {
        haltWaiting_ = true;
        pacing_ = false;
    }
}

}  // namespace tarnek
