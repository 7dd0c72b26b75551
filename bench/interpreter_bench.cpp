// Interpreter throughput on a program shaped like the ones students write: an array sum
// (ADD M, INX H, DCR C, JNZ) inside an outer loop with MOV, XRA, CMP, CALL and RET.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "debugwin/DebugViewState.h"
#include "machine/Interpreter.h"
#include "machine/MachineState.h"

namespace {

using tarnek::MachineState;

// 3000 LXI SP,8000
// 3003 LXI H,6000     outer
// 3006 MVI C,40
// 3008 XRA A
// 3009 ADD M          inner
// 300A INX H
// 300B DCR C
// 300C JNZ 3009
// 300F MOV B,A
// 3010 CALL 3020
// 3013 JMP 3003
// 3020 MOV E,B / MOV D,A / CMP E / PUSH D / POP D / RET
void LoadSumLoop(MachineState& m) {
    tarnek::ClearMachine(m, 0x3000);
    const std::vector<std::uint8_t> main = {0x31, 0x00, 0x80, 0x21, 0x00, 0x60, 0x0E, 0x40, 0xAF,
                                            0x86, 0x23, 0x0D, 0xC2, 0x09, 0x30, 0x47, 0xCD, 0x20,
                                            0x30, 0xC3, 0x03, 0x30};
    const std::vector<std::uint8_t> sub = {0x58, 0x57, 0xBB, 0xD5, 0xD1, 0xC9};
    for (std::size_t i = 0; i < main.size(); ++i) tarnek::WriteMemory(m, static_cast<std::uint16_t>(0x3000 + i), main[i]);
    for (std::size_t i = 0; i < sub.size(); ++i) tarnek::WriteMemory(m, static_cast<std::uint16_t>(0x3020 + i), sub[i]);
    for (int i = 0; i < 0x40; ++i) tarnek::WriteMemory(m, static_cast<std::uint16_t>(0x6000 + i), static_cast<std::uint8_t>(i * 37));
}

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
        // Emptied per batch: at full speed the 32-bit counter would wrap within a second.
        tStates += m->tStates;
        m->tStates = m->machineCycles = 0;
    }
    state.counters["instructions/s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kBatch, benchmark::Counter::kIsRate);
    state.counters["T-states/s"] = benchmark::Counter(
        tStates, benchmark::Counter::kIsRate);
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
        m->tStates = m->machineCycles = 0;
    }
    state.counters["instructions/s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kBatch, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ExecuteBatch_SumLoop);

// A cleared memory is one long run of NOPs: the floor that dispatch and counting cost alone.
void BM_ExecuteInstruction_Nops(benchmark::State& state) {
    auto m = std::make_unique<MachineState>();
    tarnek::DebugViewState view;
    tarnek::ClearMachine(*m, 0x3000);
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) benchmark::DoNotOptimize(tarnek::ExecuteInstruction(*m, view));
        benchmark::ClobberMemory();
        m->tStates = m->machineCycles = 0;
    }
    state.counters["instructions/s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kBatch, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ExecuteInstruction_Nops);

}  // namespace
