// SPDX-License-Identifier: MIT
// What the machine is doing, in words for the status bar: entering a program, running (at
// which speed), or standing at an address, and why.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "execution/ExecutionState.h"

namespace tarnek {

enum class RunPhase {
    Entering,
    Ready,
    Stepped,
    SteppedBack,  // "Stepped back to 3002"
    Running,
    Waiting,  // running, in HLT until an interrupt: "Waiting for an interrupt at HLT (0059)"
    Paused,
    PausedInHlt,  // paused in that wait: the HLT is shown, not the address past it
    AtBreakpoint,
    ReachedLine,  // a Run to Line at its line: "Reached 300D"
    Halted
};

struct RunStatus {
    RunPhase phase = RunPhase::Entering;
    std::uint16_t address = 0;  // where the machine stands (the HLT itself once halted)
    bool operator==(const RunStatus&) const = default;
};

// `pc` and `breakpointAtPc` read together under the machine lock; `runThreadRunning` from
// the run thread's owner. A run told to pause that is still finishing counts as running.
// `waitingInHlt`: the machine stands in HLT waiting for an interrupt (PC past the HLT).
RunStatus CurrentRunStatus(const ExecutionState& ex, bool runThreadRunning, std::uint16_t pc, bool breakpointAtPc,
                           bool waitingInHlt = false);

// How a run is paced, for its status text.
struct RunSpeed {
    bool realTime = false;
    double delayMs = 0;                // the instruction delay; none is full speed
    double instructionsPerSecond = 0;  // measured; 0 while unknown
};

// "Entering the program", "Running at full speed: 312.4 million instructions/s",
// "Stopped at breakpoint at 3004", "Halted at 3006 (HLT)", ...
std::string RunStatusText(const RunStatus& status, const RunSpeed& speed);

// Instructions a second from a running count, averaged over half a second or more so the
// figure does not flicker.
class RateMeter {
public:
    using Clock = std::chrono::steady_clock;
    // The rate known after this reading (the last full window's), 0 before the first.
    double Update(std::uint64_t count, Clock::time_point now);
    void Restart() {
        started_ = false;
        rate_ = 0;
    }

private:
    bool started_ = false;
    std::uint64_t count_ = 0;
    Clock::time_point since_{};
    double rate_ = 0;
};

}  // namespace tarnek
