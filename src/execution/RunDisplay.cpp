// SPDX-License-Identifier: MIT
#include "execution/RunDisplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tarnek {

void ResetRunDisplay(RunDisplayState& display) {
    display.scrollFrozen = false;
    display.haltRefreshDone = false;
    display.pauseRefreshDone = false;
}

double InstructionsPerSecondAt(int speedPosition) {
    if (speedPosition >= kSpeedTrackbarMax) return 0.0;
    return std::pow(10.0, std::max(speedPosition, 0) / static_cast<double>(kSpeedDecade));
}

double DelayForPosition(int speedPosition) {
    if (speedPosition >= kSpeedTrackbarMax) return 0.0;
    return 1000.0 / InstructionsPerSecondAt(speedPosition);
}

std::string SpeedText(int speedPosition) {
    if (speedPosition >= kSpeedTrackbarMax) return "Full speed";
    const double rate = InstructionsPerSecondAt(speedPosition);
    if (rate < 10.0) {
        // One decimal below ten, none where it is whole: "1 instr/s", "3.2 instr/s".
        const double tenths = std::round(rate * 10.0);
        char text[32];
        if (static_cast<long long>(tenths) % 10 == 0) {
            std::snprintf(text, sizeof text, "%lld instr/s", static_cast<long long>(tenths) / 10);
        } else {
            std::snprintf(text, sizeof text, "%.1f instr/s", tenths / 10.0);
        }
        return text;
    }
    // Two significant digits, the thousands grouped.
    const double scale = std::pow(10.0, std::floor(std::log10(rate)) - 1.0);
    auto whole = static_cast<long long>(std::round(rate / scale) * scale);
    std::string digits = std::to_string(whole);
    for (auto at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), ",");
    return digits + " instr/s";
}

void ToggleRealTime(RunDisplayState& display) { display.realTime = !display.realTime; }

int DelayMilliseconds(double delay) {
    // A delay is never negative or huge from the speed commands; stay sane whatever is stored.
    if (!(delay > 0.0)) return 0;
    return static_cast<int>(std::min(delay, 1.0e6));
}

int SpeedDialogPosition(int speedPosition) { return std::clamp(speedPosition, kSpeedTrackbarMin, kSpeedTrackbarMax); }

void SetExecutionSpeed(int& speedPosition, int trackbarPosition, RunDisplayState& display) {
    speedPosition = SpeedDialogPosition(trackbarPosition);
    display.instructionDelay = DelayForPosition(speedPosition);
}

void DecreaseExecutionSpeed(int& speedPosition, RunDisplayState& display) {
    SetExecutionSpeed(speedPosition, speedPosition - kSpeedButtonStep, display);
}

void IncreaseExecutionSpeed(int& speedPosition, RunDisplayState& display) {
    SetExecutionSpeed(speedPosition, speedPosition + kSpeedButtonStep, display);
}

void ToggleFreeze(RunDisplayState& display) { display.scrollFrozen = !display.scrollFrozen; }

std::string_view FreezeMenuText(const RunDisplayState& display) {
    return display.scrollFrozen ? "De&Freeze Child Window" : "&Freeze Child Window";
}

TimerActions TimerStep(const ExecutionState& execution, RunDisplayState& display, ProgramListing& listing) {
    TimerActions actions;
    // The run thread may change these between two reads; one reading decides the whole tick.
    const bool paused = execution.paused;
    const bool halted = execution.halted;
    if (execution.imageLoaded && !paused) {
        if (halted) {
            if (!display.haltRefreshDone) actions.updateDebugWindows = true;
            display.haltRefreshDone = true;
        } else {
            actions.updateDebugWindows = true;
            display.haltRefreshDone = false;
        }
    }
    if (paused) {
        if (!display.pauseRefreshDone) actions.updateDebugWindows = true;
        display.pauseRefreshDone = true;
    } else {
        display.pauseRefreshDone = false;
    }
    if (listing.redrawRequested) {
        listing.redrawRequested = false;
        actions.repaintListing = true;
    }
    return actions;
}

TimerActions TimerStep() { return TimerStep(Execution(), RunDisplay(), Listing()); }

}  // namespace tarnek
