// SPDX-License-Identifier: MIT
// A program run without a screen, as tarnek-run and grading do it: from PC until HLT or a
// step limit, ignoring breakpoint marks, optionally writing one trace line per step.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "machine/Interpreter.h"
#include "machine/Interrupts.h"
#include "machine/MachineState.h"

namespace tarnek {

// Receives the trace in pieces of whole lines, in order.
using TraceWriter = std::function<void(std::string_view lines)>;

// Without `trace` this is the interpreter's unchecked batch (RunUntilHalt); with it, one
// step at a time, each followed by its trace line.
HeadlessRunResult RunHeadless(MachineState& m, MachineTouches& touched, std::uint64_t maxSteps,
                              const TraceWriter& trace = {});

// The same with interrupts raised from a schedule: each entry before the instruction of its
// step (counting from 0 over the whole run, of which `stepsBefore` went before this call).
// An HLT that some later entry would wake (a TRAP, or an unmasked line while interrupts are
// enabled) waits for it: the entries up to the waking one are raised at once, since a
// halted processor executes no instructions to count. An HLT nothing scheduled can wake
// ends the run, the later entries never raised. Without entries this is RunHeadless.
HeadlessRunResult RunWithInterrupts(MachineState& m, MachineTouches& touched, std::uint64_t maxSteps,
                                    InterruptSchedule& schedule, std::uint64_t stepsBefore = 0,
                                    const TraceWriter& trace = {});

// A halted run with scheduled interrupts: true at once when an interrupt already pending
// ends the halt, else raises the entries up to the first step whose interrupts would end it;
// false, with nothing raised, when no entry left would.
bool WakeFromHalt(MachineState& m, InterruptSchedule& schedule);

// The trace line of the instruction just executed from `address` (no line end): its
// address, its bytes (read now), its text, then the registers and flags after it.
void AppendTraceLine(std::string& out, const MachineState& m, std::uint16_t address);

// Trace lines gathered for a TraceWriter and handed over in pieces of about 64 KiB, so a
// long trace costs one write a piece rather than one an instruction. Without a writer it
// gathers nothing. Flush hands over what is left; a run calls it once at its end.
class TraceChunks {
public:
    explicit TraceChunks(const TraceWriter& writer);
    // The line of the instruction just executed from `address` (see AppendTraceLine).
    void Add(const MachineState& m, std::uint16_t address);
    void Flush();

private:
    const TraceWriter& writer_;
    std::string lines_;
};

}  // namespace tarnek
