// The mixed loop with a full lab bench against the same loop bare: an 8255 at 80H with
// LEDs, a stepper and a DAC on its ports, an 8253 at 84H whose counter 0 ticks in mode 3,
// and the loop's subroutine writing port A and reading the counter every round. The bench
// must keep at least 70 % of the bare speed.
#include <benchmark/benchmark.h>

#include <memory>

#include "BenchPrograms.h"
#include "bench/Bench.h"
#include "debugwin/DebugViewState.h"
#include "execution/BenchRun.h"
#include "machine/Interpreter.h"
#include "machine/MachineState.h"

namespace {

constexpr std::uint64_t kSteps = 1u << 20;

// The subroutine at 3020 gains OUT 80H and IN 84H before its RET.
void LoadIoLoop(tarnek::MachineState& m) {
    tarnek::bench::LoadSumLoop(m);
    const std::uint8_t sub[] = {0x58, 0x57, 0xBB, 0xD5, 0xD1, 0xD3, 0x80, 0xDB, 0x84, 0xC9};
    for (std::size_t i = 0; i < sizeof sub; ++i) tarnek::WriteMemory(m, static_cast<std::uint16_t>(0x3020 + i), sub[i]);
}

tarnek::bench::BenchConfig FullBench() {
    using namespace tarnek::bench;
    BenchConfig config;
    ChipConfig ppi;
    ppi.type = ChipType::Ppi8255;
    ppi.base = 0x80;
    ppi.name = "8255@80";
    ChipConfig timer;
    timer.type = ChipType::Timer8253;
    timer.base = 0x84;
    timer.name = "8253@84";
    config.chips = {ppi, timer};
    for (auto [type, port] : {std::pair{BoardType::Leds, 0u}, {BoardType::Stepper, 1u}, {BoardType::Dac, 2u}}) {
        BoardConfig board;
        board.type = type;
        board.on.chip = 0;
        board.on.port = port;
        config.boards.push_back(board);
    }
    return config;
}

void Run(benchmark::State& state, bool withBench) {
    auto m = std::make_unique<tarnek::MachineState>();
    tarnek::DebugViewState view;
    LoadIoLoop(*m);
    std::unique_ptr<tarnek::bench::Bench> bench;
    if (withBench) {
        bench = std::make_unique<tarnek::bench::Bench>(FullBench());
        bench->Attach(*m);
        bench->Out(0x83, 0x80, 0, 0);  // every port an output
        bench->Out(0x87, 0x36, 0, 0);  // counter 0: LSB then MSB, mode 3
        bench->Out(0x84, 0x00, 0, 0);
        bench->Out(0x84, 0x10, 0, 0);
    }
    tarnek::InterruptSchedule none;
    for (auto _ : state) {
        tarnek::BenchRunLimits limits;
        limits.maxSteps = kSteps;
        benchmark::DoNotOptimize(tarnek::RunOnBench(*m, view, bench.get(), limits, none));
    }
    state.counters["instructions/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kSteps, benchmark::Counter::kIsRate);
}

void BM_IoLoop_Bare(benchmark::State& state) { Run(state, false); }
void BM_IoLoop_FullBench(benchmark::State& state) { Run(state, true); }
BENCHMARK(BM_IoLoop_Bare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IoLoop_FullBench)->Unit(benchmark::kMillisecond);

}  // namespace
