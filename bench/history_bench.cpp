// SPDX-License-Identifier: MIT
// What recording costs: the run thread's full-speed batch on the array-sum loop without
// and with the history, and the history's memory. Recording must keep at least half the speed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "BenchPrograms.h"
#include "debugwin/DebugViewState.h"
#include "history/ExecutionHistory.h"
#include "machine/Interpreter.h"
#include "machine/MachineState.h"

namespace {

using tarnek::MachineState;
using tarnek::bench::LoadSumLoop;

// The run thread's batch size.
constexpr std::uint32_t kBatch = 16384;

void BM_RunThreadBatch_FullSpeed(benchmark::State& state) {
    auto m = std::make_unique<MachineState>();
    tarnek::DebugViewState view;
    std::atomic<bool> stop{false};
    LoadSumLoop(*m);
    for (auto _ : state) {
        benchmark::DoNotOptimize(tarnek::ExecuteBatch(*m, view, kBatch, tarnek::BatchStops{&stop, true, false}));
    }
    state.counters["instructions/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kBatch, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RunThreadBatch_FullSpeed);

// The same batch recording into a history at its default 64 MiB bound. A long run reaches
// the bound and from then on drops its oldest segments: the steady state of a long run.
void BM_RunThreadBatch_Recording(benchmark::State& state) {
    auto m = std::make_unique<MachineState>();
    tarnek::DebugViewState view;
    tarnek::ExecutionHistory history;
    std::atomic<bool> stop{false};
    LoadSumLoop(*m);
    for (auto _ : state) {
        benchmark::DoNotOptimize(history.Run(*m, view, kBatch, tarnek::BatchStops{&stop, true, false}));
    }
    state.counters["instructions/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kBatch, benchmark::Counter::kIsRate);
    state.counters["history MiB"] = static_cast<double>(history.MemoryBytes()) / (1 << 20);
    state.counters["bytes/instruction"] =
        static_cast<double>(history.MemoryBytes()) / static_cast<double>(std::max<std::uint64_t>(history.Size(), 1));
}
BENCHMARK(BM_RunThreadBatch_Recording);

// The worst case for recording: memory full of PUSH B, every instruction writing two bytes.
void LoadPushes(MachineState& m) {
    for (auto& cell : m.memory) cell = tarnek::MemoryCell{0xC5, 0};
    m.B = m.C = 0xC5;
}

// The start of every run: Execute forgets the history, then the run thread records from an
// empty history. Each iteration is one run's first 10 M instructions, in batches of the run
// thread's size; a history that reuses its memory records them as fast as a long run does.
// Argument 0: the array-sum loop; 1: PUSH B everywhere, two bytes written an instruction.
void BM_RecordRunFromStart(benchmark::State& state) {
    auto load = state.range(0) == 0 ? LoadSumLoop : LoadPushes;
    auto m = std::make_unique<MachineState>();
    tarnek::DebugViewState view;
    tarnek::ExecutionHistory history;
    std::atomic<bool> stop{false};
    constexpr std::uint32_t kRunStart = 10'000'000;
    for (auto _ : state) {
        history.Clear();
        load(*m);
        for (std::uint32_t done = 0; done < kRunStart; done += kBatch) {
            benchmark::DoNotOptimize(history.Run(*m, view, kBatch, tarnek::BatchStops{&stop, true, false}));
        }
    }
    state.counters["instructions/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * ((kRunStart + kBatch - 1) / kBatch * kBatch),
                           benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RecordRunFromStart)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_RunThreadBatch_FullSpeedPushes(benchmark::State& state) {
    auto m = std::make_unique<MachineState>();
    tarnek::DebugViewState view;
    std::atomic<bool> stop{false};
    LoadPushes(*m);
    for (auto _ : state) {
        benchmark::DoNotOptimize(tarnek::ExecuteBatch(*m, view, kBatch, tarnek::BatchStops{&stop, true, false}));
    }
    state.counters["instructions/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kBatch, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RunThreadBatch_FullSpeedPushes);

void BM_RunThreadBatch_RecordingPushes(benchmark::State& state) {
    auto m = std::make_unique<MachineState>();
    tarnek::DebugViewState view;
    tarnek::ExecutionHistory history;
    std::atomic<bool> stop{false};
    LoadPushes(*m);
    for (auto _ : state) {
        benchmark::DoNotOptimize(history.Run(*m, view, kBatch, tarnek::BatchStops{&stop, true, false}));
    }
    state.counters["instructions/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kBatch, benchmark::Counter::kIsRate);
    state.counters["history MiB"] = static_cast<double>(history.MemoryBytes()) / (1 << 20);
    state.counters["kept"] = static_cast<double>(history.Size());
}
BENCHMARK(BM_RunThreadBatch_RecordingPushes);

// Recording a million instructions from an empty history: the memory that costs.
void BM_RecordMillion(benchmark::State& state) {
    auto m = std::make_unique<MachineState>();
    tarnek::DebugViewState view;
    std::size_t bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        tarnek::ExecutionHistory history;
        LoadSumLoop(*m);
        state.ResumeTiming();
        history.Run(*m, view, 1000000, {});
        bytes = history.MemoryBytes();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["history MiB"] = static_cast<double>(bytes) / (1 << 20);
    state.counters["bytes/instruction"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_RecordMillion)->Unit(benchmark::kMillisecond);

// Step Back over a million recorded instructions.
void BM_StepBackMillion(benchmark::State& state) {
    auto m = std::make_unique<MachineState>();
    tarnek::DebugViewState view;
    for (auto _ : state) {
        state.PauseTiming();
        tarnek::ExecutionHistory history;
        LoadSumLoop(*m);
        history.Run(*m, view, 1000000, {});
        state.ResumeTiming();
        while (tarnek::StepBack(*m, view, history)) {}
    }
}
BENCHMARK(BM_StepBackMillion)->Unit(benchmark::kMillisecond);

}  // namespace
