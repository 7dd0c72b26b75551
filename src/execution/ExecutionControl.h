// SPDX-License-Identifier: MIT
// The Build commands of the listing view and the operations behind them: preparing a program
// for its first run, stepping, running on the run thread, pausing, resetting, and the stop and
// reset of the Mnemonic Pad command. Everything here runs on the user-interface thread.
#pragma once

#include <cstdint>
#include <string_view>

#include "execution/ExecutionHost.h"
#include "execution/ExecutionState.h"
#include "listing/ProgramListing.h"

namespace tarnek {

inline constexpr std::string_view kExecutionCompleted = "Execution Completed";
// Execute while a stop request is pending (three dots) and the end of a stopped run (two).
inline constexpr std::string_view kExecuteStoppedByUser = "Execution Stopped By User! \nPress Go to Continue... ";
inline constexpr std::string_view kRunStoppedByUser = "Execution Stopped By User! \nPress Go to Continue.. ";
inline constexpr std::string_view kAbortQuestion = "This will Abort Current Code Execution.\n\tContinue ?";

// True when every label operand found its label; otherwise shows the report and returns false.
bool CheckUnresolvedLabels(ExecutionHost& host);

// The first run's preparation: closing HLT, save, memory image, cleared registers and flags,
// the program marked loaded, the pad hidden, the four debug windows opened. When the user
// cancels the Save As nothing is prepared: the listing is as before and false is returned.
bool PrepareExecution(ExecutionHost& host);

// Step Execute: one instruction on this thread, breakpoints and stop requests ignored.
// The first step after loading asks for the address; a Cancel there or in the Save As
// executes nothing and leaves the program unprepared.
void StepExecute(ExecutionHost& host);
// Execute: asks for the start address, clears the registers and starts the run
// thread. A Cancel in the Save As of the first run or in the address dialog starts nothing.
void Execute(ExecutionHost& host);
// Step Through (Go): runs on from PC, past a breakpoint there.
void StepThrough(ExecutionHost& host);
// Run to Line: runs until PC reaches `address`, stopping at breakpoints and on Pause on the
// way as Go does (it ends as a breakpoint stop does, without a message). When stopped or
// stepping it goes on from PC like Go; from the start it prepares, clears and asks for the
// address like Execute. Nothing happens when neither could run.
void RunToLine(ExecutionHost& host, std::uint16_t address);
// Build > Step Over: a CALL (or Ccc, or RST n where restart instructions call their vector)
// runs with its whole routine and stops after it, as a Run to Line to the next instruction
// does (so breakpoints stop it and Step Back undoes it); anything else is one Step Execute.
void StepOver(ExecutionHost& host);
// Build > Step Out: runs until the routine returns to the address on top of the stack.
void StepOut(ExecutionHost& host);
// Step Back: undoes the last executed instruction exactly (registers, flags, memory, ports,
// SP, PC, both counters; a halt with it) and leaves the program stepping. False when there
// was nothing to undo or a run is going.
bool StepBack(ExecutionHost& host);
// Pause: asks the run thread to stop; it ends with its message.
void PauseExecution();
// Reset: PC back to the code start, registers, flags and counters 0; memory and
// breakpoints stay and the loaded program is not loaded again.
void ResetExecution(ExecutionHost& host);
// Remove all Breakpoints.
void RemoveAllBreakpoints(ExecutionHost& host);

// The trainer kit's GO and SINGLE STEP: they run what is in memory, as the kit's monitor
// does, so neither loads the listing's image nor clears the registers; the first of them
// opens the debug windows as a first run does and marks the listing's breakpoints in memory.
// GO starts the run thread at `address` (breakpoints, Pause and Step Back as for Execute,
// past a breakpoint at `address` itself as Go); the step is Step Execute's on this thread
// at `address`: the lab bench's devices, an interrupt accepted as a step of its own, Step
// Back. Neither shows a message box at a HLT or a stop: the kit's display shows where the
// program is; a bench's refusal is shown. Both return false, and do nothing, while a run
// nobody asked to stop is going (one from the Build menu: the kit does not end it).
bool RunFromKit(ExecutionHost& host, std::uint16_t address);
bool StepFromKit(ExecutionHost& host, std::uint16_t address);

// The Mnemonic Pad command's stop and reset, run before the pad is toggled. Asks first when a
// program is loaded; false when the user says No (then nothing has changed).
bool AbortExecution(ExecutionHost& host);

}  // namespace tarnek
