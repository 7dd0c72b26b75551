// SPDX-License-Identifier: MIT
// The run as the student watches it: the instruction delay and the speed commands, the Freeze
// option and the decisions of the view's 100 ms timer (where the current-line arrow goes is
// CurrentLineMarkerPlan.h). Drawing is the view's; everything it has to decide is here.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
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
// Positions a tenfold speed apart: 0 is one instruction a second, 14 ten, 28 a hundred, ...
inline constexpr int kSpeedDecade = 14;
// The start-up speed, ten instructions a second: the start-up delay of 100 ms.
inline constexpr int kSpeedStartPosition = kSpeedDecade;
// A toolbar button's step: half a decade, about three times faster or slower.
inline constexpr int kSpeedButtonStep = kSpeedDecade / 2;

// Instructions a second at a position, 10^(position / 14): 1 at 0 (and below), 10 at 14,
// about 12 million at 99; 0 from the slider's right end (100) up, which is full speed.
double InstructionsPerSecondAt(int speedPosition);
// The delay between two instructions in milliseconds, 1000 / that rate: 1000 ms at 0,
// 100 ms at 14, 1 ms at 42, 0.001 ms at 84; none at all (full speed) from 100 up.
double DelayForPosition(int speedPosition);
// The speed in words, as the dialog shows it: "1 instr/s", "32 instr/s", "10,000 instr/s",
// "Full speed"; two significant digits.
std::string SpeedText(int speedPosition);
// The whole milliseconds of a delay (the fraction dropped), for the run state's words.
int DelayMilliseconds(double delay);

// Where the Set Execution Speed trackbar starts: positions beyond its range show at the end.
int SpeedDialogPosition(int speedPosition);
// A trackbar position becomes the speed (the dialog does so as the slider moves, so a run
// follows at once, and again with the old position on Cancel).
void SetExecutionSpeed(int& speedPosition, int trackbarPosition, RunDisplayState& display = RunDisplay());
// The toolbar buttons: half a decade at a time, within the slider's range; the delay is
// recomputed even when the position stays.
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
