// SPDX-License-Identifier: MIT
// What a watchpoint costs: the mixed loop through the unchecked batch and through the
// checking copy of the interpreter with one watched byte (6010, which the loop reads with
// ADD M but never writes, so the run never stops), plain as the runner runs and recorded as
// the run thread runs. The checking copy should keep at least half of the unchecked speed.
#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>
#include <vector>

#include "BenchPrograms.h"
#include "debug/Watchpoints.h"
#include "debugwin/DebugViewState.h"
#include "machine/Interpreter.h"
#include "machine/MachineState.h"
#include "machine/WatchMarks.h"

namespace {

using tarnek::BatchStops;
using tarnek::MachineState;

constexpr std::uint32_t kBatch = 1 << 16;

struct Watched {
    explicit Watched(const char* text) { tarnek::MarkWatchpoints({tarnek::ParseMemoryWatch(text).watch}, marks); }
    tarnek::WatchMarks marks;
};

void Report(benchmark::State& state) {
    state.counters["instructions/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kBatch, benchmark::Counter::kIsRate);
}

// The runner: no stops at all, or one watchpoint.
void BM_Runner(benchmark::State& state) {
    auto m = std::make_unique<MachineState>();
    tarnek::DebugViewState view;
    tarnek::bench::LoadSumLoop(*m);
    const auto watched = std::make_unique<Watched>("6010");
    BatchStops stops;
    if (state.range(0) > 0) stops.watches = &watched->marks;
    for (auto _ : state) {
        const tarnek::BatchResult done = tarnek::ExecuteBatch(*m, view, kBatch, stops);
        if (done.atWatchpoint) state.SkipWithError("the loop never writes 6010");
        benchmark::DoNotOptimize(done);
    }
    Report(state);
}
BENCHMARK(BM_Runner)->Arg(0)->Arg(1)->ArgName("watches");

// The run thread: breakpoint marks and the stop request, recording for Step Back.
void BM_RunThread(benchmark::State& state) {
    auto m = std::make_unique<MachineState>();
    tarnek::DebugViewState view;
    tarnek::bench::LoadSumLoop(*m);
    const auto watched = std::make_unique<Watched>("6010");
    std::atomic<bool> stop{false};
    BatchStops stops{&stop, true, false, false, 0};
    if (state.range(0) > 0) stops.watches = &watched->marks;
    std::vector<tarnek::WriteRecord> log(tarnek::WriteLogCapacity(kBatch));
    for (auto _ : state) {
        const tarnek::BatchResult done = tarnek::ExecuteBatchRecorded(*m, view, kBatch, stops, log.data());
        if (done.atWatchpoint) state.SkipWithError("the loop never writes 6010");
        benchmark::DoNotOptimize(done);
    }
    Report(state);
}
BENCHMARK(BM_RunThread)->Arg(0)->Arg(1)->ArgName("watches");

}  // namespace
