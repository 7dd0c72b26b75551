// A headless run with a lab bench and/or a T-state limit (tarnek-run --bench,
// --run-for-tstates): batches cut so that every device interrupt is raised at the first
// instruction boundary at or after its T-state, a halted processor waiting for the next
// device interrupt that it would accept, and the run stopped where the bench refused a write.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "bench/Bench.h"
#include "execution/HeadlessRun.h"
#include "machine/Interpreter.h"
#include "machine/Interrupts.h"
#include "machine/MachineState.h"

namespace tarnek {

struct BenchRunLimits {
    std::uint64_t maxSteps = 0;
    std::optional<std::uint64_t> maxTStates;  // stop at the first boundary at or after it
};

struct BenchRunResult {
    std::uint64_t steps = 0;
    bool halted = false;
    bool timeUp = false;     // stopped by maxTStates
    std::string deviceStop;  // the bench refused a write: why
};

// `bench` may be null (a T-state limit alone). The schedule's entries are raised by step as
// in RunWithInterrupts. With a trace or a memory-mapped chip the run goes one step at a time.
BenchRunResult RunOnBench(MachineState& m, MachineTouches& touched, bench::Bench* bench, const BenchRunLimits& limits,
                          InterruptSchedule& schedule, const TraceWriter& trace = {});

}  // namespace tarnek
