// SPDX-License-Identifier: MIT
// Per-line cost and the call stack on and off: the delay loop of 262,142 instructions
// (LXI D,FFFF; then DCX D; MOV A,D; ORA E; JNZ 65,535 times; HLT) run to its halt through
// Execute at full speed, as the application runs it, with the profile off (the recorded
// batch as before) and on (one recorded step at a time, each counted); and the headless
// run of tarnek-run, the unchecked batch against --profile's observed steps.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BenchPrograms.h"
#include "debugwin/DebugViewState.h"
#include "execution/ExecutionControl.h"
#include "execution/ExecutionHost.h"
#include "execution/RunDisplay.h"
#include "execution/RunThread.h"
#include "history/ExecutionHistory.h"
#include "listing/ProgramListing.h"
#include "machine/Interpreter.h"
#include "machine/MachineState.h"
#include "profile/ExecutionProfile.h"
#include "program/ProgramReset.h"

namespace {

using namespace tarnek;

struct SilentHost final : ExecutionHost {
    void ShowMessage(std::string_view) override {}
    bool AskYesNo(std::string_view) override { return true; }
    std::optional<std::string> AskExecutionAddress(std::string preset) override { return preset; }
    bool SaveProgram() override { return true; }
    void OpenStartDebugWindows() override {}
    void HidePad() override {}
    void UpdateDebugWindows() override {}
    void RepaintListing(bool) override {}
    void ActivateMainWindow() override {}
    void PostRunMessage(std::string) override {}
};

void EnterDelayLoop() {
    ResetProgram();
    bench::EnterDelayLoop(Listing());
}

// Arg 0: profile off; 1: on (the cost column's use).
void BM_ExecuteDelayLoop(benchmark::State& state) {
    const bool profiled = state.range(0) == 1;
    SilentHost host;
    for (auto _ : state) {
        state.PauseTiming();
        EnterDelayLoop();
        int position = 100;
        SetExecutionSpeed(position, position);
        SetProfiling(ProfileUse::CostColumn, profiled);
        state.ResumeTiming();
        Execute(host);
        RunThread().WaitUntilEnded(std::chrono::seconds(120));
        state.PauseTiming();
        RunThread().ReleaseHost(host);
        state.ResumeTiming();
    }
    SetProfiling(ProfileUse::CostColumn, false);
    RunDisplay().instructionDelay = 100.0;
    ResetProgram();
    state.counters["instr_per_s"] = benchmark::Counter(
        bench::kDelayLoopInstructions * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ExecuteDelayLoop)->Arg(0)->Arg(1)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

// The runner's loops on their own: Arg 0 RunUntilHalt, 1 ObservedStep into a profile.
void BM_HeadlessDelayLoop(benchmark::State& state) {
    const bool profiled = state.range(0) == 1;
    auto m = std::make_unique<MachineState>();
    auto profile = std::make_unique<ExecutionProfile>();
    DebugViewState view;
    for (auto _ : state) {
        ClearMachine(*m, 0x3000);
        std::uint16_t at = 0x3000;
        for (const auto& line : bench::DelayLoopLines())
            for (const std::uint8_t byte : line) WriteMemory(*m, at++, byte);
        m->PC = 0x3000;
        if (profiled) {
            profile->Start(*m);
            for (std::uint64_t step = 0; !ObservedStep(*m, view, *profile, step).halted;) ++step;
        } else {
            RunUntilHalt(*m, view, 1'000'000);
        }
        benchmark::DoNotOptimize(m->A);
    }
    state.counters["instr_per_s"] = benchmark::Counter(
        bench::kDelayLoopInstructions * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HeadlessDelayLoop)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
