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
    // Read before every batch at this speed: a speed command may change it in a run.
    const double delay = display_.instructionDelay.load(std::memory_order_relaxed);
    if (!(delay > 0.0)) {
        rated_ = false;
        return {kFullSpeedBatch, haltPause};
    }
    const std::chrono::nanoseconds interval(
        std::max<std::int64_t>(1, static_cast<std::int64_t>(std::min(delay, 1.0e6) * 1.0e6)));
    // A new speed counts from now: the instructions owed at the old one are not run in a burst.
    if (!rated_ || delay != rateDelay_ ||
        now - (rateStart_ + interval * static_cast<std::int64_t>(rateCount_)) > kLagLimit) {
        rated_ = true;
        rateDelay_ = delay;
        rateStart_ = now;
        rateCount_ = 0;
    }
    const Clock::time_point due = rateStart_ + interval * static_cast<std::int64_t>(rateCount_);
    if (now < due || haltPause > std::chrono::nanoseconds(0)) {
        const std::chrono::nanoseconds wait = std::max<std::chrono::nanoseconds>(due - now, haltPause);
        return {1, std::min<std::chrono::nanoseconds>(wait, kLongestWait)};
    }
    const auto owed = static_cast<std::uint64_t>((now - rateStart_) / interval) + 1 - rateCount_;
    return {static_cast<std::uint32_t>(std::clamp<std::uint64_t>(owed, 1, kFullSpeedBatch)),
            std::chrono::nanoseconds(0)};
}

void RunPacing::Waited() { haltWaiting_ = false; }

void RunPacing::Ran(const BatchResult& batch, std::uint64_t tStates) {
    pacer_.Advance(tStates);
    rateCount_ += batch.executed;
    if (batch.waiting) {
        haltWaiting_ = true;
        pacing_ = false;
        rated_ = false;  // the wait owes the delay's clock nothing either
    }
}

}  // namespace tarnek
