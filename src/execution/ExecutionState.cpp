// SPDX-License-Identifier: MIT
#include "execution/ExecutionState.h"

namespace tarnek {

void ResetExecutionState(ExecutionState& state) {
    state.preparePending = true;
    state.imageLoaded = false;
    state.halted = false;
    state.stopRequested = false;
    state.resumePastBreakpoint = false;
    LeaveRunModes(state);
    state.scrollOnce = false;
    state.runToLine = false;
    state.runToAddress = 0;
}

namespace {

enum class RunMode { None, Stepping, Executing, Going, Paused };

void SetRunMode(ExecutionState& state, RunMode mode) {
    state.reachedLine = false;
    state.steppedBack = false;
    if (mode == RunMode::Stepping) state.stepActive = true;
    if (mode == RunMode::Executing) state.executeActive = true;
    if (mode == RunMode::Going) state.goActive = true;
    if (mode == RunMode::Paused) state.paused = true;
    if (mode != RunMode::Stepping) state.stepActive = false;
    if (mode != RunMode::Executing) state.executeActive = false;
    if (mode != RunMode::Going) state.goActive = false;
    if (mode != RunMode::Paused) state.paused = false;
}

}  // namespace

void EnterStepping(ExecutionState& state) { SetRunMode(state, RunMode::Stepping); }
void EnterExecuting(ExecutionState& state) { SetRunMode(state, RunMode::Executing); }
void EnterGoing(ExecutionState& state) { SetRunMode(state, RunMode::Going); }
void EnterPaused(ExecutionState& state) { SetRunMode(state, RunMode::Paused); }
void LeaveRunModes(ExecutionState& state) { SetRunMode(state, RunMode::None); }

}  // namespace tarnek
