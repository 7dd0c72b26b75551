// SPDX-License-Identifier: MIT
// The execution flags shared by the user-interface thread and the run thread.
#pragma once

#include <atomic>
#include <cstdint>

namespace tarnek {

struct ExecutionState {
    std::atomic<bool> preparePending{true};
    std::atomic<bool> imageLoaded{false};
    std::atomic<bool> halted{false};
    std::atomic<bool> stopRequested{false};
    std::atomic<bool> resumePastBreakpoint{false};
    // The run mode: which command the program is under, at most one of the four true. Read
    // anywhere; written only by the transitions below, so no path leaves two set.
    std::atomic<bool> executeActive{false};
    std::atomic<bool> stepActive{false};
    std::atomic<bool> goActive{false};
    std::atomic<bool> paused{false};
    std::atomic<bool> scrollOnce{false};
    // The run about to start (or running) is a Run to Line: it stops where PC reaches
    // runToAddress, as at a breakpoint. Set only while no run thread runs.
    std::atomic<bool> runToLine{false};
    // A run from the trainer kit's GO: its end shows on the kit's display, without a box.
    std::atomic<bool> kitRun{false};
    std::atomic<std::uint16_t> runToAddress{0};
    // Why the program stands where it does, for the run state's words: a Run to Line that
    // reached its line, a Step Back. Cleared by every run-mode transition, then set.
    std::atomic<bool> reachedLine{false};
    std::atomic<bool> steppedBack{false};
};

ExecutionState& Execution();

// The run-mode transitions. Each sets its own flag before it clears the others, so the run
// thread ending a run never shows the timer a moment with no mode at all.
void EnterStepping(ExecutionState& state);   // Step Execute, Step Back
void EnterExecuting(ExecutionState& state);  // Execute, Run to Line from the start
void EnterGoing(ExecutionState& state);      // Go, Run to Line from a stop
void EnterPaused(ExecutionState& state);     // Pause, and a run ending at a breakpoint or HLT
void LeaveRunModes(ExecutionState& state);   // Reset, a new program: no command at all

// Back to the start values: everything false but preparePending.
void ResetExecutionState(ExecutionState& state);

}  // namespace tarnek
