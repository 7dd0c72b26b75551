// SPDX-License-Identifier: MIT
#include "grading/CaseRun.h"

#include <algorithm>

#include <time.h>

#include "execution/HeadlessRun.h"
#include "execution/Preparation.h"
#include "machine/Interpreter.h"

namespace tarnek::grading {

std::optional<std::string> PrepareProgram(ProgramListing& listing, PreparedProgram& out) {
    if (auto report = UnresolvedLabelReport(listing)) return report;
    // Counted before the image is made: the closing HLT it may append is not the student's.
    out.codeBytes = 0;
    for (std::size_t i = 0; i < listing.codeCount; ++i) out.codeBytes += listing.codeLines[i].length;
    ClearMachine(out.machine, 0);
    PrepareImage(listing, out.machine);
    out.defaultStart = ProgramStart(listing);  // END START's line, else code line 0
    return std::nullopt;
}

std::chrono::nanoseconds ThreadCpuTime() {
    timespec now{};
    // Linux always has this clock; should it fail, no processor time seems spent and the
    // wall-clock backstop still ends the run.
    if (::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now) != 0) return std::chrono::nanoseconds{0};
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

RunStop RunMachine(MachineState& m, DebugViewState& view, std::uint64_t maxSteps, std::optional<RunTimeLimit> limit,
                   InterruptSchedule* interrupts) {
    const bool scheduled = interrupts != nullptr && !interrupts->entries.empty();
    // Without a limit the batches are long; with one, short enough to look at the clocks
    // many times a millisecond.
    const std::uint64_t chunkSize = limit ? (1u << 16) : (1u << 24);
    const std::chrono::nanoseconds cpuStart = limit ? ThreadCpuTime() : std::chrono::nanoseconds{0};
    RunStop stop;
    while (!stop.halted && stop.steps < maxSteps) {
        if (limit && ThreadCpuTime() - cpuStart >= limit->cpu) {
            stop.timedOut = true;
            break;
        }
        if (limit && Clock::now() >= limit->wallDeadline) {
            stop.timedOut = true;
            stop.wallClock = true;
            break;
        }
        // Breakpoints mean nothing here: a run goes until HLT or the step limit.
        const std::uint64_t chunk = std::min<std::uint64_t>(maxSteps - stop.steps, chunkSize);
        const HeadlessRunResult run =
            scheduled ? RunWithInterrupts(m, view, chunk, *interrupts, stop.steps) : RunUntilHalt(m, view, chunk);
        stop.steps += run.steps;
        stop.halted = run.halted;
    }
    return stop;
}

}  // namespace tarnek::grading
