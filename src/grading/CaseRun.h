// SPDX-License-Identifier: MIT
// Running a prepared program to its end: the one place the runner and the grader start the
// interpreter, so a faster run path replaces it here for both.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "debugwin/DebugViewState.h"
#include "listing/ProgramListing.h"
#include "machine/Interrupts.h"
#include "machine/MachineState.h"

namespace tarnek::grading {

using Clock = std::chrono::steady_clock;

// A program read and made ready to run: the machine the first Execute would leave (the
// closing HLT appended, the image loaded, registers and flags cleared), and where it starts.
struct PreparedProgram {
    MachineState machine;
    std::uint16_t defaultStart = 0;
    std::size_t codeBytes = 0;  // the bytes of the program's own code lines (max-bytes)
};

// Resolves the labels and prepares `listing` into `out`. The unresolved-label report when
// some label operand names nothing (nothing is prepared then).
std::optional<std::string> PrepareProgram(ProgramListing& listing, PreparedProgram& out);

// How long one run may take. What counts is the processor time the running thread spent
// on it: that is the same on an idle machine and a loaded one, for one job or sixty-four,
// so a grade never depends on what else the machine was doing. The wall clock is only a
// backstop, for a thread the machine starves of processor time altogether.
struct RunTimeLimit {
    std::chrono::nanoseconds cpu{0};
    Clock::time_point wallDeadline;
};

// The processor time the calling thread has used so far (its own clock, not the process's).
std::chrono::nanoseconds ThreadCpuTime();

struct RunStop {
    std::uint64_t steps = 0;
    bool halted = false;     // the last instruction executed was HLT
    bool timedOut = false;   // a time limit passed before HLT or the step limit
    bool wallClock = false;  // with timedOut: the wall-clock backstop, not the processor time
};

// Runs from the machine's PC until HLT, `maxSteps` instructions or a time limit, whichever
// comes first. The limits are tested between short batches, so a looping program is
// stopped within a few milliseconds of one. With `interrupts` (entries counted from this
// call's first instruction) each is raised before its step, as RunWithInterrupts does;
// without, the batches test nothing but their count.
RunStop RunMachine(MachineState& m, DebugViewState& view, std::uint64_t maxSteps,
                   std::optional<RunTimeLimit> limit = std::nullopt, InterruptSchedule* interrupts = nullptr);

}  // namespace tarnek::grading
