// SPDX-License-Identifier: MIT
// One refresh pass of the debug windows, model side only: what the timer costs the UI
// thread every 100 ms, and the worst pass, where every window is redrawn in full.
#include <benchmark/benchmark.h>

#include <memory>

#include "debugwin/DumpText.h"
#include "debugwin/RefreshPass.h"
#include "machine/MachineState.h"

namespace {

using namespace tarnek;

struct Setup {
    std::unique_ptr<MachineState> machine = std::make_unique<MachineState>();
    DebugViewState view;
    Setup() {
        for (unsigned a = 0; a < 0x10000; ++a) machine->memory[a].value = static_cast<std::uint8_t>(a * 7);
        for (unsigned p = 0; p < 256; ++p) machine->ports[p] = static_cast<std::uint8_t>(p);
        machine->PC = 0x3010;
        machine->SP = 0xFFF0;
        view.cyclesVisible = view.registersVisible = view.memoryVisible = true;
        view.stackVisible = view.ioVisible = true;
    }
};

// A step or timer tick during a run: rows around PC and SP, the two field windows.
void BM_RefreshPassDuringRun(benchmark::State& state) {
    Setup s;
    for (auto _ : state) {
        RefreshPlan plan = PlanRefresh(*s.machine, s.view);
        benchmark::DoNotOptimize(plan);
    }
}
BENCHMARK(BM_RefreshPassDuringRun)->Unit(benchmark::kMicrosecond);

// Every flag set (a memory-window edit, a new SP, an OUT) plus the memory window's own
// Refresh: all five windows' texts computed in full.
void BM_RefreshPassEverythingFull(benchmark::State& state) {
    Setup s;
    const int style = static_cast<int>(state.range(0));
    s.view.memoryStyle = s.view.stackStyle = s.view.portStyle = style;
    std::uint16_t sp = 0x2100;
    for (auto _ : state) {
        s.view.memoryEdited = s.view.portsAccessed = s.view.stackPointerLoaded = true;
        s.machine->SP = s.view.stackStart = ++sp;
        RefreshPlan plan = PlanRefresh(*s.machine, s.view);
        auto memory = DumpTexts(*s.machine, s.view, DumpKind::Memory);
        benchmark::DoNotOptimize(plan);
        benchmark::DoNotOptimize(memory);
    }
}
BENCHMARK(BM_RefreshPassEverythingFull)->Arg(kHexadecimalStyle)->Arg(kDecimalStyle)->Unit(benchmark::kMicrosecond);

}  // namespace
