// SPDX-License-Identifier: MIT
#include "execution/RealTimePacer.h"

namespace tarnek {

void RealTimePacer::Start(Clock::time_point now) {
    start_ = now;
    done_ = 0;
}

std::chrono::nanoseconds RealTimePacer::WaitBefore(Clock::time_point now) {
    const auto simulated =
        std::chrono::nanoseconds(static_cast<std::int64_t>(static_cast<double>(done_) * 1e9 / kClockHz));
    const auto wait = (start_ + simulated) - now;
    if (wait < -std::chrono::nanoseconds(kMaxLag)) {
        Start(now);
        return std::chrono::nanoseconds(0);
    }
    return std::chrono::duration_cast<std::chrono::nanoseconds>(wait);
}

}  // namespace tarnek
