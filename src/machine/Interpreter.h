// One 8085 instruction at a time, with its machine cycles and T-states.
#pragma once

#include <atomic>
#include <cstdint>

#include "debugwin/DebugViewState.h"
#include "machine/MachineState.h"

namespace tarnek {

// Executes the instruction at PC. Returns true exactly when it was HLT. Knows nothing of
// breakpoints, speed or threads; sets stackStart/stackPointerLoaded (LXI SP) and
// portsAccessed (IN, OUT) in `view` so the debug windows know what to rebuild.
bool ExecuteInstruction(MachineState& m, DebugViewState& view);

// The same on the process-wide machine and debug view state.
bool ExecuteInstruction();

// What may end a batch before its count: a stop request (tested before every instruction)
// and the breakpoint mark of the cell at PC (unless resuming past it, for the first one).
struct BatchStops {
    const std::atomic<bool>* stopRequested = nullptr;
    bool breakpoints = false;
    bool resumePastBreakpoint = false;
};
struct BatchResult {
    std::uint32_t executed = 0;
    bool halted = false;         // the last instruction executed was HLT
    bool atBreakpoint = false;   // stopped before a marked instruction, PC at it
    bool stopRequested = false;  // stopped because the request was seen
    bool waiting = false;        // in HLT waiting for an interrupt (see MachineOptions::haltWaits)
};

// Runs instructions one after another as ExecuteInstruction would, up to maxCount, with
// the registers held in locals for speed: the full-speed run and the runner use it.
BatchResult ExecuteBatch(MachineState& m, DebugViewState& view, std::uint32_t maxCount,
                         const BatchStops& stops = {});

// Length in bytes, machine cycles and T-states of an opcode; for conditional jumps, calls
// and returns the counts of the case where the condition does not hold.
struct OpcodeTiming {
    std::uint8_t length;
    std::uint8_t machineCycles;
    std::uint8_t tStates;
};
const OpcodeTiming& TimingOf(std::uint8_t opcode);

}  // namespace tarnek
