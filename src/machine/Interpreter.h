// SPDX-License-Identifier: MIT
// One 8085 instruction at a time, with its machine cycles and T-states, and the batches that
// run many of them with the registers held in locals.
#pragma once

#include <atomic>
#include <cstdint>

#include "machine/MachineState.h"
#include "machine/WatchMarks.h"
#include "machine/WriteLog.h"

namespace tarnek {

// What executed instructions did that the debug windows rebuild from: the stack pointer an
// LXI SP loaded and whether an IN or OUT touched the ports. The interpreter only ever sets
// these; whoever shows them clears them once they are shown.
struct MachineTouches {
    std::uint16_t stackStart = 0xFFFF;  // the SP of the last LXI SP
    bool stackPointerLoaded = false;    // set by LXI SP together with stackStart
    bool portsAccessed = false;         // set by IN and OUT
};

// Executes the instruction at PC. Returns true exactly when it was HLT. Knows nothing of
// breakpoints, speed or threads.
bool ExecuteInstruction(MachineState& m, MachineTouches& touched);

// What may end a batch before its count: a stop request and the breakpoint mark of the cell
// at PC (unless resuming past it, for the first instruction).
// A target address (Run to Line) ends the batch when PC reaches it, like a mark there; it is
// honoured only together with breakpoints, as the run thread always runs.
// `watches` (set only while some watchpoint is on) runs the checking copy of the
// interpreter, which ends the batch after an instruction that touched a marked byte; without
// it the batch is the interpreter as it always was. `filter` is asked at every breakpoint
// mark whether to stop there; when it says no, the marked instruction runs on in the same
// batch (conditions, hit counts).
struct BatchStops {
    const std::atomic<bool>* stopRequested = nullptr;
    bool breakpoints = false;
    bool resumePastBreakpoint = false;
    bool stopAtTarget = false;
    std::uint16_t target = 0;
    const WatchMarks* watches = nullptr;
    BreakFilter* filter = nullptr;
};
struct BatchResult {
    std::uint32_t executed = 0;
    bool halted = false;         // the last instruction executed was HLT
    bool atBreakpoint = false;   // stopped before a marked instruction, PC at it
    bool stopRequested = false;  // stopped because the request was seen
    bool atTarget = false;       // stopped with PC at the target, before executing there
    bool waiting = false;        // in HLT waiting for an interrupt (see MachineOptions::haltWaits)
    std::uint32_t written = 0;   // WriteRecords a recording batch appended
    bool deviceStop = false;     // an OUT to the lab bench ended the batch (see IoBus::Out)
    bool atWatchpoint = false;   // stopped after the instruction that touched a watched byte
    WatchHit watch{};            // that access, when atWatchpoint

    // Takes in the batch that ran after this one: counts add up, the stop is the later one's.
    void Continue(const BatchResult& later) {
        executed += later.executed;
        written += later.written;
        halted = later.halted;
        atBreakpoint = later.atBreakpoint;
        stopRequested = later.stopRequested;
        atTarget = later.atTarget;
        waiting = later.waiting;
        deviceStop = later.deviceStop;
        atWatchpoint = later.atWatchpoint;
        watch = later.watch;
    }
};

// Runs instructions one after another exactly as ExecuteInstruction would, up to maxCount.
// With no stops it tests nothing but the count. With stops, a marked instruction never runs
// unless it is the first one resumed past, and the stop request is seen at the start and
// after every taken jump, call, return and inert opcode (so a run notices it within one
// batch, at an instruction boundary).
BatchResult ExecuteBatch(MachineState& m, MachineTouches& touched, std::uint32_t maxCount,
                         const BatchStops& stops = {});

// ExecuteBatch that also appends a WriteRecord to `log` for every byte of memory or port
// its instructions and the interrupt acknowledges among them write (before writing it), in
// order; `log` has room for WriteLogCapacity(maxCount). With the registers and the interrupt
// state as they were at the start, that is enough to undo the batch. Writing is the only extra work, so recording costs little; the
// run thread and Step Execute record, the runner never does.
BatchResult ExecuteBatchRecorded(MachineState& m, MachineTouches& touched, std::uint32_t maxCount,
                                 const BatchStops& stops, WriteRecord* log);

// A headless run from PC: until HLT or maxSteps instructions, whichever comes first;
// breakpoint marks and stop requests mean nothing here. tarnek-run and grading use it.
struct HeadlessRunResult {
    std::uint64_t steps = 0;
    bool halted = false;
};
HeadlessRunResult RunUntilHalt(MachineState& m, MachineTouches& touched, std::uint64_t maxSteps);

// Length in bytes, machine cycles and T-states of an opcode; for conditional jumps, calls
// and returns the counts of the case where the condition does not hold.
struct OpcodeTiming {
    std::uint8_t length;
    std::uint8_t machineCycles;
    std::uint8_t tStates;
};
const OpcodeTiming& TimingOf(std::uint8_t opcode);

}  // namespace tarnek
