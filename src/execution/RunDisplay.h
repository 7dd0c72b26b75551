// SPDX-License-Identifier: MIT
// The run as the student watches it: the instruction delay and the speed commands, the Freeze
// option and the decisions of the view's 100 ms timer (where the current-line arrow goes is
// CurrentLineMarkerPlan.h). Drawing is the view's; everything it has to decide is here.
#pragma once

#include <atomic>
#include <cstdint>
#include <string_view>

#include "execution/ExecutionState.h"
#include "listing/ProgramListing.h"

namespace tarnek {

struct RunDisplayState {
    // Milliseconds the run thread sleeps after each instruction (whole ones); the speed
    // commands write it on the user-interface thread while the run thread reads it.
    std::atomic<double> instructionDelay{100.0};
    // Paced by T-states at the 8085's 3.072 MHz instead of the delay; written by its command,
    // read by the run thread.
    std::atomic<bool> realTime{false};
    // Instructions the run thread has executed since start-up, for the run's rate.
    std::atomic<std::uint64_t> instructionsRun{0};
    // The rest belongs to the user-interface thread.
    bool scrollFrozen = false;
    bool haltRefreshDone = false;
    bool pauseRefreshDone = false;
};

RunDisplayState& RunDisplay();

// A new program starts unfrozen and owes no refresh for an old halt or pause; the delay
// follows the view's speed and stays.
void ResetRunDisplay(RunDisplayState& display);

// ---- speed ----------------------------------------------------------------------------------

inline constexpr int kSpeedTrackbarMin = 0;
inline constexpr int kSpeedTrackbarMax = 100;

// 100 / (position * 0.98 + 2): 50 ms at 0, 1 ms from 49 to 99; none at all from the
// slider's right end (100) up, so its "Fast" end and the Increase button reach full speed.
double DelayForPosition(int speedPosition);
// The whole milliseconds the run thread sleeps for a delay; the fraction is dropped.
int DelayMilliseconds(double delay);

// Where the Set Execution Speed trackbar starts: positions beyond its range show at the end.
int SpeedDialogPosition(int speedPosition);
// OK in the speed dialog: the trackbar position becomes the speed.
void SetExecutionSpeed(int& speedPosition, int trackbarPosition, RunDisplayState& display = RunDisplay());
// The toolbar buttons: five steps at a time; the delay is recomputed even when the position
// stays, so the first press after start-up leaves the starting 100 ms.
void DecreaseExecutionSpeed(int& speedPosition, RunDisplayState& display = RunDisplay());
void IncreaseExecutionSpeed(int& speedPosition, RunDisplayState& display = RunDisplay());

// Real-Time Speed: toggles pacing at the 8085's clock; the slider's delay stays as it was.
void ToggleRealTime(RunDisplayState& display = RunDisplay());

// ---- Freeze Child Window ----------------------------------------------------------------------

void ToggleFreeze(RunDisplayState& display = RunDisplay());
std::string_view FreezeMenuText(const RunDisplayState& display = RunDisplay());

// ---- the view's timer -------------------------------------------------------------------------

struct TimerActions {
    bool updateDebugWindows = false;  // run UpdateDebugWindows
    bool repaintListing = false;      // repaint the whole listing, erasing the background
};

// One tick: refresh always while loaded and neither paused nor halted, once per halt, once per
// pause; a requested redraw is consumed. Updates the refresh-once flags and redrawRequested.
TimerActions TimerStep(const ExecutionState& execution, RunDisplayState& display, ProgramListing& listing);
TimerActions TimerStep();

}  // namespace tarnek
