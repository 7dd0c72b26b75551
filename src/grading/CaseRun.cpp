// SPDX-License-Identifier: MIT
#include "grading/CaseRun.h"

#include <algorithm>

#include "execution/HeadlessRun.h"
#include "execution/Preparation.h"
#include "machine/Interpreter.h"

namespace tarnek::grading {

std::optional<std::string> PrepareProgram(ProgramListing& listing, PreparedProgram& out) {
    if (auto report = UnresolvedLabelReport(listing)) return report;
    ClearMachine(out.machine, 0);
    PrepareImage(listing, out.machine);
    out.defaultStart = listing.codeLines[0].address;
    return std::nullopt;
}

RunStop RunMachine(MachineState& m, DebugViewState& view, std::uint64_t maxSteps,
                   std::optional<Clock::time_point> deadline, InterruptSchedule* interrupts) {
    const bool scheduled = interrupts != nullptr && !interrupts->entries.empty();
    // Without a deadline the batches are long; with one, short enough to look at the clock
    // every fraction of a millisecond.
    const std::uint64_t chunkSize = deadline ? (1u << 16) : (1u << 24);
    RunStop stop;
    while (!stop.halted && stop.steps < maxSteps) {
        if (deadline && Clock::now() >= *deadline) {
            stop.timedOut = true;
            break;
        }
        // Breakpoints mean nothing here: a run goes until HLT or the step limit.
        const std::uint64_t chunk = std::min<std::uint64_t>(maxSteps - stop.steps, chunkSize);
        const HeadlessRunResult run = scheduled ? RunWithInterrupts(m, view, chunk, *interrupts, stop.steps)
                                                : RunUntilHalt(m, view, chunk);
        stop.steps += run.steps;
        stop.halted = run.halted;
    }
    return stop;
}

}  // namespace tarnek::grading
