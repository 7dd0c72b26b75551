// SPDX-License-Identifier: MIT
#include "execution/RunState.h"

#include <cmath>
#include <cstdio>

#include "machine/NumberText.h"

namespace tarnek {

RunStatus CurrentRunStatus(const ExecutionState& ex, bool runThreadRunning, std::uint16_t pc, bool breakpointAtPc,
                           bool waitingInHlt) {
    // HLT is one byte and PC has moved past it.
    const auto hlt = static_cast<std::uint16_t>(pc - 1);
    if (!ex.imageLoaded) return {RunPhase::Entering, pc};
    if (runThreadRunning) return waitingInHlt ? RunStatus{RunPhase::Waiting, hlt} : RunStatus{RunPhase::Running, pc};
    if (ex.halted) return {RunPhase::Halted, hlt};
    if (ex.paused) {
        if (ex.reachedLine) return {RunPhase::ReachedLine, pc};
        if (waitingInHlt) return {RunPhase::PausedInHlt, hlt};
        return {breakpointAtPc ? RunPhase::AtBreakpoint : RunPhase::Paused, pc};
    }
    if (ex.stepActive) return {ex.steppedBack ? RunPhase::SteppedBack : RunPhase::Stepped, pc};
    return {RunPhase::Ready, pc};
}

namespace {

std::string Rate(double perSecond) {
    char text[64];
    if (perSecond >= 1e6) {
        std::snprintf(text, sizeof text, "%.1f million instructions/s", perSecond / 1e6);
    } else {
        std::snprintf(text, sizeof text, "%.0f instructions/s", perSecond);
    }
    return text;
}

}  // namespace

std::string RunStatusText(const RunStatus& status, const RunSpeed& speed) {
    const std::string at = FormatHex(status.address, 4);
    switch (status.phase) {
        case RunPhase::Entering: return "Entering the program";
        case RunPhase::Ready: return "Ready at " + at;
        case RunPhase::Stepped: return "Stepped to " + at;
        case RunPhase::SteppedBack: return "Stepped back to " + at;
        case RunPhase::Waiting: return "Waiting for an interrupt at HLT (" + at + ")";
        case RunPhase::PausedInHlt: return "Paused at HLT (" + at + ")";
        case RunPhase::ReachedLine: return "Reached " + at;
        case RunPhase::Paused: return "Paused at " + at;
        case RunPhase::AtBreakpoint: return "Stopped at breakpoint at " + at;
        case RunPhase::Halted: return "Halted at " + at + " (HLT)";
        case RunPhase::Running: break;
    }
    std::string text;
    if (speed.realTime) {
        text = "Running in real time (3.072 MHz)";
    } else if (!(speed.delayMs > 0.0)) {
        text = "Running at full speed";
    } else if (speed.delayMs < 1.0) {
        // Faster than a millisecond an instruction: the rate set, then the rate seen.
        text = "Running, paced to " + Rate(1000.0 / speed.delayMs);
    } else {
        char delay[48];
        std::snprintf(delay, sizeof delay, "Running, %d ms per instruction", static_cast<int>(speed.delayMs));
        text = delay;
    }
    if (speed.instructionsPerSecond > 0 && (speed.realTime || speed.delayMs < 1.0))
        text += ": " + Rate(speed.instructionsPerSecond);
    return text;
}

double RateMeter::Update(std::uint64_t count, Clock::time_point now) {
    if (!started_) {
        started_ = true;
        count_ = count;
        since_ = now;
        return rate_;
    }
    const double seconds = std::chrono::duration<double>(now - since_).count();
    if (seconds >= 0.5) {
        rate_ = static_cast<double>(count - count_) / seconds;
        count_ = count;
        since_ = now;
    }
    return rate_;
}

}  // namespace tarnek
