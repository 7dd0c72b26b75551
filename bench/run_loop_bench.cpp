// SPDX-License-Identifier: MIT
// The run thread at full speed while the user-interface side takes a refresh reading every
// 100 ms: how many instructions a second it runs, and how long a reading waits for the lock.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "BenchPrograms.h"
#include "debugwin/DebugViewState.h"
#include "execution/ExecutionControl.h"
#include "execution/ExecutionHost.h"
#include "execution/ExecutionState.h"
#include "execution/RunDisplay.h"
#include "execution/RunThread.h"
#include "listing/ProgramListing.h"
#include "machine/Interpreter.h"
#include "machine/MachineLock.h"
#include "machine/MachineState.h"
#include "program/ProgramReset.h"

namespace {

using namespace tarnek;
using Clock = std::chrono::steady_clock;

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

// LXI H 4000, then a loop of six instructions and 33 T-states that never ends:
// INR A; ADD B; MOV C,A; DCR D; MOV M,A; JMP 3003.
constexpr std::uint8_t kProgram[][3] = {{0x21, 0x00, 0x40}, {0x3C}, {0x80}, {0x4F}, {0x15}, {0x77}, {0xC3, 0x03, 0x30}};
constexpr std::uint8_t kLengths[] = {3, 1, 1, 1, 1, 1, 3};
constexpr double kLoopInstructions = 6;
constexpr double kLoopTStates = 33;

void EnterProgram() {
    ResetProgram();
    ProgramListing& listing = Listing();
    for (std::size_t i = 0; i < std::size(kProgram); ++i) {
        CodeLine& line = listing.codeLines[i];
        line.length = kLengths[i];
        line.address = listing.codeNext;
        std::copy_n(kProgram[i], kLengths[i], line.bytes.begin());
        listing.codeNext = static_cast<std::uint16_t>(listing.codeNext + line.length);
        listing.codeCursor = listing.codeCount = static_cast<std::uint16_t>(i + 1);
    }
}

// What the refresh pass copies: the registers and the memory rows around PC.
struct Reading {
    std::uint16_t pc = 0;
    std::uint64_t tStates = 0;
    std::array<std::uint8_t, 256> memory{};
};

Reading TakeReading(MachineMutex& lock, double& longestWaitUs) {
    Reading reading;
    const auto before = Clock::now();
    std::lock_guard guard(lock);
    const double waited = std::chrono::duration<double, std::micro>(Clock::now() - before).count();
    longestWaitUs = std::max(longestWaitUs, waited);
    const MachineState& m = Machine();
    reading.pc = m.PC;
    reading.tStates = m.tStates;
    for (int i = 0; i < 256; ++i) reading.memory[i] = m.memory[static_cast<std::uint16_t>(m.PC - 128 + i)].value;
    return reading;
}

void BM_RunLoopFullSpeed(benchmark::State& state) {
    EnterProgram();
    int position = static_cast<int>(state.range(0));
    SetExecutionSpeed(position, position);  // 101 to 104: no sleep at all
    SilentHost host;
    MachineMutex& lock = MachineLock();

    Execute(host);
    double longestWaitUs = 0;
    double tStates = 0;
    Reading last = TakeReading(lock, longestWaitUs);
    const auto start = Clock::now();
    for (auto _ : state) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const Reading now = TakeReading(lock, longestWaitUs);
        tStates += static_cast<double>(now.tStates - last.tStates);
        last = now;
        benchmark::DoNotOptimize(last);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    PauseExecution();
    RunThread().WaitUntilEnded(std::chrono::seconds(10));
    RunThread().ReleaseHost(host);
    ResetProgram();
    RunDisplay().instructionDelay = 100.0;

    const double instructions = tStates / kLoopTStates * kLoopInstructions;
    state.counters["instr_per_s"] = instructions / seconds;
    state.counters["max_lock_wait_us"] = longestWaitUs;
}
BENCHMARK(BM_RunLoopFullSpeed)->DenseRange(101, 104)->Iterations(20)->UseRealTime()->Unit(benchmark::kMillisecond);

// The interpreter alone on the same loop, without thread, lock or checks, for comparison.
void BM_InterpreterAlone(benchmark::State& state) {
    EnterProgram();
    MachineState m;
    DebugViewState view;
    LoadImage(Listing(), m);
    m.PC = 0x3000;
    for (auto _ : state) {
        for (int i = 0; i < 4096; ++i) ExecuteInstruction(m, view);
        benchmark::DoNotOptimize(m.A);
    }
    state.counters["instr_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 4096, benchmark::Counter::kIsRate);
    ResetProgram();
}
BENCHMARK(BM_InterpreterAlone);

// The shared delay loop (BenchPrograms.h) run to its halt through Execute: at the slider's
// right end (position 100) and at the real-time speed, where it should take 0.512 s.
void EnterDelayLoop() {
    ResetProgram();
    bench::EnterDelayLoop(Listing());
}

void BM_DelayLoopToItsHalt(benchmark::State& state) {
    const bool realTime = state.range(0) == 1;
    SilentHost host;
    double tStates = 0;
    for (auto _ : state) {
        state.PauseTiming();
        EnterDelayLoop();
        int position = 100;
        SetExecutionSpeed(position, position);
        RunDisplay().realTime = realTime;
        state.ResumeTiming();
        Execute(host);
        RunThread().WaitUntilEnded(std::chrono::seconds(60));
        state.PauseTiming();
        tStates = static_cast<std::uint32_t>(Machine().tStates);
        RunThread().ReleaseHost(host);
        state.ResumeTiming();
    }
    RunDisplay().realTime = false;
    RunDisplay().instructionDelay = 100.0;
    ResetProgram();
    state.counters["t_states"] = tStates;
    state.counters["simulated_ms"] = tStates / 3072.0;
}
BENCHMARK(BM_DelayLoopToItsHalt)->Arg(0)->Arg(1)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
