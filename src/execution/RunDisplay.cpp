// SPDX-License-Identifier: MIT
#include "execution/RunDisplay.h"

#include <algorithm>

namespace tarnek {

void ResetRunDisplay(RunDisplayState& display) {
    display.scrollFrozen = false;
    display.haltRefreshDone = false;
    display.pauseRefreshDone = false;
}

double DelayForPosition(int speedPosition) {
    if (speedPosition >= kSpeedTrackbarMax) return 0.0;
    return 100.0 * 1.0 / (speedPosition * 0.98 + 2.0);
}

void ToggleRealTime(RunDisplayState& display) { display.realTime = !display.realTime; }

int DelayMilliseconds(double delay) {
    // A delay is never negative or huge from the speed commands; stay sane whatever is stored.
    if (!(delay > 0.0)) return 0;
    return static_cast<int>(std::min(delay, 1.0e6));
}

int SpeedDialogPosition(int speedPosition) { return std::clamp(speedPosition, kSpeedTrackbarMin, kSpeedTrackbarMax); }

void SetExecutionSpeed(int& speedPosition, int trackbarPosition, RunDisplayState& display) {
    speedPosition = trackbarPosition;
    display.instructionDelay = DelayForPosition(speedPosition);
}

void DecreaseExecutionSpeed(int& speedPosition, RunDisplayState& display) {
    if (speedPosition > 2) speedPosition -= 5;
    display.instructionDelay = DelayForPosition(speedPosition);
}

void IncreaseExecutionSpeed(int& speedPosition, RunDisplayState& display) {
    if (speedPosition < 100) speedPosition += 5;
    display.instructionDelay = DelayForPosition(speedPosition);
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
