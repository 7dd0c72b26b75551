// SPDX-License-Identifier: MIT
// When the Build commands and the two Undo commands can act. The framework asks before it
// shows a menu or toolbar button and before it runs the command.
#pragma once

#include "execution/ExecutionState.h"
#include "listing/ProgramListing.h"

namespace tarnek {

// Execute: no execution command is active and nothing is stopped.
bool CanExecute(const ExecutionState& ex = Execution());
// Step Execute: no continuous run of Execute or Go.
bool CanStepExecute(const ExecutionState& ex = Execution());
// Step Through (Go): stopped or stepping, and not halted.
bool CanStepThrough(const ExecutionState& ex = Execution());
// Step Back: a program loaded, no run of Execute or Go, and an instruction to undo.
bool CanStepBack(const ExecutionState& ex = Execution());
// Run to Line: whenever Go or Execute could run.
bool CanRunToLine(const ExecutionState& ex = Execution());
// Pause: a run of Execute or Go that has not halted.
bool CanPause(const ExecutionState& ex = Execution());
// Reset: stopped, stepping or halted.
bool CanReset(const ExecutionState& ex = Execution());
// Remove all Breakpoints: some code line carries a breakpoint.
bool CanRemoveAllBreakpoints(const ProgramListing& listing = Listing());
// Undo Last Instruction and Undo Last Label: not while an insertion is open or a program is loaded.
bool CanUndo(const ProgramListing& listing = Listing(), const ExecutionState& ex = Execution());

}  // namespace tarnek
