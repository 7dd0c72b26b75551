// SPDX-License-Identifier: MIT
// Interpreter throughput on a program shaped like the ones students write: an array sum
// (ADD M, INX H, DCR C, JNZ) inside an outer loop with MOV, XRA, CMP, CALL and RET.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "BenchPrograms.h"
#include "debugwin/DebugViewState.h"
#include "execution/HeadlessRun.h"
#include "machine/Interpreter.h"
#include "machine/MachineState.h"

namespace {

using tarnek::MachineState;
using tarnek::bench::LoadSumLoop;

// Batches keep the benchmark loop's own cost out of the per-instruction figure.
constexpr int kBatch = 1024;

void BM_ExecuteInstruction_SumLoop(benchmark::State& state) {
    auto m = std::make_unique<MachineState>();
    tarnek::DebugViewState view;
    LoadSumLoop(*m);
    double tStates = 0;
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) benchmark::DoNotOptimize(tarnek::ExecuteInstruction(*m, view));
        benchmark::ClobberMemory();
    }
    tStates = static_cast<double>(m->tStates);
    state.counters["instructions/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kBatch, benchmark::Counter::kIsRate);
    state.counters["T-states/s"] = benchmark::Counter(tStates, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ExecuteInstruction_SumLoop);

// The same loop through ExecuteBatch, as the full-speed run and the runner execute it: the
// interpreter's throughput. The single-step figures above add the cost of one call per
// instruction (copying the registers in and out), which only Step Execute and traces pay.
void BM_ExecuteBatch_SumLoop(benchmark::State& state) {
    auto m = std::make_unique<MachineState>();
    tarnek::DebugViewState view;
    LoadSumLoop(*m);
    for (auto _ : state) {
        benchmark::DoNotOptimize(tarnek::ExecuteBatch(*m, view, kBatch));
    }
    state.counters["instructions/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kBatch, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ExecuteBatch_SumLoop);

// The run thread's batch on the same loop: breakpoint marks read with every opcode (none
// set) and the stop request polled on every taken jump, call and return.
void BM_ExecuteBatchWithStops_SumLoop(benchmark::State& state) {
    auto m = std::make_unique<MachineState>();
    tarnek::DebugViewState view;
    LoadSumLoop(*m);
    const std::atomic<bool> stop{false};
    for (auto _ : state) {
        benchmark::DoNotOptimize(tarnek::ExecuteBatch(*m, view, 4096, tarnek::BatchStops{&stop, true, false}));
    }
    state.counters["instructions/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 4096, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ExecuteBatchWithStops_SumLoop);

// The runner's batch on the nested ADD B / DCR B / JNZ loop of three levels (50.5 M
// instructions to its HLT), the program the SIMH comparison runs.
void LoadNestedLoop(MachineState& m) {
    tarnek::ClearMachine(m, 0x3000);
    const std::vector<std::uint8_t> code = {0x16, 0x00, 0x0E, 0x00, 0x06, 0x00, 0x80, 0x05, 0xC2, 0x06,
                                            0x30, 0x0D, 0xC2, 0x04, 0x30, 0x15, 0xC2, 0x02, 0x30, 0x76};
    for (std::size_t i = 0; i < code.size(); ++i)
        tarnek::WriteMemory(m, static_cast<std::uint16_t>(0x3000 + i), code[i]);
}
void BM_RunUntilHalt_NestedLoop(benchmark::State& state) {
    auto m = std::make_unique<MachineState>();
    tarnek::DebugViewState view;
    std::uint64_t steps = 0;
    for (auto _ : state) {
        LoadNestedLoop(*m);
        steps += tarnek::RunUntilHalt(*m, view, 100'000'000).steps;
    }
    state.counters["instructions/s"] = benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RunUntilHalt_NestedLoop)->Unit(benchmark::kMillisecond);

// tarnek-run --trace without the terminal: one formatted line per step.
void BM_TracedRun_SumLoop(benchmark::State& state) {
    auto m = std::make_unique<MachineState>();
    tarnek::DebugViewState view;
    LoadSumLoop(*m);
    std::size_t bytes = 0;
    const tarnek::TraceWriter sink = [&](std::string_view lines) { bytes += lines.size(); };
    for (auto _ : state) tarnek::RunHeadless(*m, view, kBatch, sink);
    benchmark::DoNotOptimize(bytes);
    state.counters["steps/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kBatch, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TracedRun_SumLoop);

// A cleared memory is one long run of NOPs: the floor that dispatch and counting cost alone.
void BM_ExecuteInstruction_Nops(benchmark::State& state) {
    auto m = std::make_unique<MachineState>();
    tarnek::DebugViewState view;
    tarnek::ClearMachine(*m, 0x3000);
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) benchmark::DoNotOptimize(tarnek::ExecuteInstruction(*m, view));
        benchmark::ClobberMemory();
    }
    state.counters["instructions/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kBatch, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ExecuteInstruction_Nops);

}  // namespace
