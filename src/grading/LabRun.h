// SPDX-License-Identifier: MIT
// The observed run of a lab case: one instruction at a time, so that what the program does
// over time can be graded (the values it OUTputs, the SOD levels SIM latches, the stack it
// takes, interrupts raised at a T-state, a stop after so many T-states). Only a case that
// asks for one of these comes here; every other case is the unchecked batch of RunMachine.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "debugwin/DebugViewState.h"
#include "grading/CaseRun.h"
#include "grading/Cases.h"
#include "machine/MachineState.h"

namespace tarnek::bench {
class Bench;
}

namespace tarnek::grading {

// What to keep of a run: the ports whose writes are compared, and how many values of each
// (and of SOD) at most, so that a program that OUTputs forever holds bounded memory.
struct Observation {
    std::vector<std::uint8_t> ports;
    std::size_t keep = 4096;
};

struct PortLog {
    std::uint8_t port = 0;
    std::vector<std::uint8_t> values;  // the first `keep` writes
    std::uint64_t count = 0;           // all of them
};

struct LabRunResult {
    RunStop stop;
    std::uint64_t tStates = 0;    // of every instruction executed and interrupt acknowledged
    std::vector<PortLog> writes;  // one per observed port, in the order asked
    std::string sod;              // the levels SIM latched ('0' or '1'), the first `keep`
    std::uint64_t sodCount = 0;
    std::uint64_t stackDepth = 0;  // most bytes below the stack's start (the start SP, or an LXI SP's)
};

// Runs the case's schedule on `m` from its PC: until HLT that nothing scheduled can wake, the
// step limit, the case's T-states (run-for-tstates) or the time limit. A step-scheduled
// interrupt is raised before its step; a timed one at the first instruction boundary at or
// after its T-state (counted from the run's start). A halt waits for the next scheduled
// interrupt that wakes it, the T-states moving on to a timed one's as the processor sits in
// HLT.
LabRunResult RunObserved(MachineState& m, DebugViewState& view, const GradeCase& gradeCase, const Observation& observe,
                         std::optional<RunTimeLimit> limit);

// A lab case's run: RunObserved, on the case's bench when it names one (a fresh bench, every
// chip as after RESET, whose device interrupts are raised at their T-states and whose
// events wake a halt too; `deviceStop` gets why the bench refused a write). An OUT to a port
// a bench chip decodes is still a write of the program's and is kept as such.
LabRunResult RunLabCase(MachineState& m, DebugViewState& view, const GradeCase& gradeCase, const Observation& observe,
                        std::optional<RunTimeLimit> limit, std::string* deviceStop = nullptr);

// The same run on a bench the caller made and attached to `m` (so that its I/O log and
// boards stay the caller's to report): a single tarnek-run with --bench runs this when it
// also raises interrupts by T-state, exactly as the case's row ran.
LabRunResult RunObservedOnBench(MachineState& m, MachineTouches& touched, const GradeCase& gradeCase,
                                const Observation& observe, bench::Bench& bench, std::string* deviceStop);

// 64 bits from splitmix64 (Steele, Lea and Flood 2014): a generator whose every value follows
// from the seed alone, on any machine and library.
class RandomStream {
public:
    explicit RandomStream(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next();

private:
    std::uint64_t state_;
};

}  // namespace tarnek::grading
