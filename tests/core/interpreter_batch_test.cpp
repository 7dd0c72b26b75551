// SPDX-License-Identifier: MIT
// ExecuteBatch must run exactly as ExecuteInstruction one step at a time, and stop where
// the run thread needs it to: at HLT, before a marked instruction, at a stop request.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <random>

#include "debugwin/DebugViewState.h"
#include "machine/Interpreter.h"
#include "machine/MachineState.h"

namespace tarnek::test {
namespace {

bool SameMachine(const MachineState& a, const MachineState& b) {
    return a.A == b.A && a.B == b.B && a.C == b.C && a.D == b.D && a.E == b.E && a.H == b.H && a.L == b.L &&
           a.SP == b.SP && a.PC == b.PC && PackFlags(a) == PackFlags(b) && a.machineCycles == b.machineCycles &&
           a.tStates == b.tStates && a.ports == b.ports &&
           std::memcmp(a.memory.data(), b.memory.data(), sizeof(a.memory)) == 0;
}

TEST(ExecuteBatch, RunsRandomMachinesExactlyAsSingleSteps) {
    std::mt19937 random(8085);
    for (int round = 0; round < 40; ++round) {
        auto single = std::make_unique<MachineState>();
        for (auto& cell : single->memory) cell.value = static_cast<std::uint8_t>(random());
        for (auto& port : single->ports) port = static_cast<std::uint8_t>(random());
        single->A = static_cast<std::uint8_t>(random());
        single->H = static_cast<std::uint8_t>(random());
        single->SP = static_cast<std::uint16_t>(random());
        single->PC = static_cast<std::uint16_t>(random());
        UnpackFlags(*single, static_cast<std::uint8_t>(random()));
        auto batched = std::make_unique<MachineState>(*single);
        DebugViewState singleView, batchedView;

        std::uint32_t steps = 0;
        bool halted = false;
        while (steps < 5000 && !halted) {
            halted = ExecuteInstruction(*single, singleView);
            ++steps;
        }
        const BatchResult batch = ExecuteBatch(*batched, batchedView, 5000);
        EXPECT_EQ(batch.executed, steps) << round;
        EXPECT_EQ(batch.halted, halted) << round;
        EXPECT_TRUE(SameMachine(*single, *batched)) << round;
        EXPECT_EQ(singleView.stackStart, batchedView.stackStart) << round;
        EXPECT_EQ(singleView.stackPointerLoaded, batchedView.stackPointerLoaded) << round;
        EXPECT_EQ(singleView.portsAccessed, batchedView.portsAccessed) << round;
    }
}

// Random memory with a mark on about one cell in 64: the run thread's batch must stop exactly
// where single steps that test the mark before each instruction stop, and the runner's batch
// must run through every mark as single steps do.
TEST(ExecuteBatch, StopsAtRandomMarksExactlyAsSingleStepsWouldAndTheRunnerIgnoresThem) {
    std::mt19937 random(8080);
    const std::atomic<bool> never{false};
    for (int round = 0; round < 40; ++round) {
        auto start = std::make_unique<MachineState>();
        for (auto& cell : start->memory) {
            cell.value = static_cast<std::uint8_t>(random());
            cell.breakpoint = random() % 64 == 0;
        }
        start->SP = static_cast<std::uint16_t>(random());
        start->PC = static_cast<std::uint16_t>(random());
        UnpackFlags(*start, static_cast<std::uint8_t>(random()));
        const bool resume = round % 2 == 1;

        auto single = std::make_unique<MachineState>(*start);
        DebugViewState singleView;
        std::uint32_t steps = 0;
        bool halted = false, marked = false;
        while (steps < 5000 && !halted) {
            if (HasBreakpoint(*single, single->PC) && !(resume && steps == 0)) {
                marked = true;
                break;
            }
            halted = ExecuteInstruction(*single, singleView);
            ++steps;
        }
        auto batched = std::make_unique<MachineState>(*start);
        DebugViewState batchedView;
        const BatchResult batch = ExecuteBatch(*batched, batchedView, 5000, BatchStops{&never, true, resume});
        EXPECT_EQ(batch.executed, steps) << round;
        EXPECT_EQ(batch.halted, halted) << round;
        EXPECT_EQ(batch.atBreakpoint, marked) << round;
        EXPECT_FALSE(batch.stopRequested) << round;
        EXPECT_TRUE(SameMachine(*single, *batched)) << round;

        // The runner: no mark stops it.
        auto stepped = std::make_unique<MachineState>(*start);
        DebugViewState steppedView;
        std::uint64_t runnerSteps = 0;
        halted = false;
        while (runnerSteps < 5000 && !halted) {
            halted = ExecuteInstruction(*stepped, steppedView);
            ++runnerSteps;
        }
        auto runner = std::make_unique<MachineState>(*start);
        DebugViewState runnerView;
        const HeadlessRunResult run = RunUntilHalt(*runner, runnerView, 5000);
        EXPECT_EQ(run.steps, runnerSteps) << round;
        EXPECT_EQ(run.halted, halted) << round;
        EXPECT_TRUE(SameMachine(*stepped, *runner)) << round;
        EXPECT_EQ(steppedView.portsAccessed, runnerView.portsAccessed) << round;
        EXPECT_EQ(steppedView.stackPointerLoaded, runnerView.stackPointerLoaded) << round;
        EXPECT_EQ(steppedView.stackStart, runnerView.stackStart) << round;
    }
}

// ADD B / DCR B / JNZ nested three deep, each level counting 256 down from MVI r,00: 50.5 M
// instructions, more than one batch holds, and counts worked out by hand from the timing
// table. The counters start just below 2^32 and go on past it.
TEST(ExecuteBatch, RunsTheNestedLoopToItsHandWorkedCounts) {
    auto m = std::make_unique<MachineState>();
    const std::uint8_t code[] = {0x16, 0x00, 0x0E, 0x00, 0x06, 0x00, 0x80, 0x05, 0xC2, 0x06,
                                 0x30, 0x0D, 0xC2, 0x04, 0x30, 0x15, 0xC2, 0x02, 0x30, 0x76};
    for (std::size_t i = 0; i < sizeof code; ++i) WriteMemory(*m, static_cast<std::uint16_t>(0x3000 + i), code[i]);
    m->PC = 0x3000;
    constexpr std::uint64_t kStart = 0xFFFFFF00;
    m->machineCycles = m->tStates = kStart;
    DebugViewState view;
    // Inner: 256 × (ADD 1/4 + DCR 1/4) + 255 taken JNZ 3/10 + one not taken 2/7 = 1279 / 4605.
    // Middle: 256 × (MVI 2/7 + inner + DCR 1/4) + 255 × 3/10 + 2/7 = 328959 / 1184253.
    // Outer: 256 × (MVI 2/7 + middle + DCR 1/4) + 255 × 3/10 + 2/7, then MVI D and HLT.
    const HeadlessRunResult run = RunUntilHalt(*m, view, 100'000'000);
    EXPECT_TRUE(run.halted);
    EXPECT_EQ(run.steps, 2u + 256u * (3u + 256u * (3u + 256u * 3u)));
    EXPECT_EQ(m->machineCycles, kStart + 256u * 328962u + 767u + 2u + 2u);
    EXPECT_EQ(m->tStates, kStart + 256u * 1184264u + 2557u + 7u + 5u);
    EXPECT_EQ(m->PC, 0x3014);
    EXPECT_EQ(PackFlags(*m) & 0xFE, 0x44);  // the closing DCR D to 0: S=0, Z=1, AC=0, P=1
}

TEST(ExecuteBatch, StopsBeforeAMarkedInstructionUnlessResumingPastIt) {
    auto m = std::make_unique<MachineState>();
    DebugViewState view;
    m->PC = 0x3000;  // NOPs up to a marked NOP at 3002, then HLT at 3004
    WriteMemory(*m, 0x3004, 0x76);
    SetBreakpointMark(*m, 0x3002, true);
    const BatchStops stops{nullptr, true, false};

    BatchResult result = ExecuteBatch(*m, view, 100, stops);
    EXPECT_EQ(result.executed, 2u);
    EXPECT_TRUE(result.atBreakpoint);
    EXPECT_EQ(m->PC, 0x3002);

    result = ExecuteBatch(*m, view, 100, stops);  // still at the mark: nothing runs
    EXPECT_EQ(result.executed, 0u);
    EXPECT_TRUE(result.atBreakpoint);

    result = ExecuteBatch(*m, view, 100, BatchStops{nullptr, true, true});
    EXPECT_EQ(result.executed, 3u);
    EXPECT_TRUE(result.halted);
    EXPECT_EQ(m->PC, 0x3005);
    EXPECT_EQ(m->tStates, 4 * 4 + 5);
}

TEST(ExecuteBatch, SeesAStopRequestBeforeTheFirstInstruction) {
    auto m = std::make_unique<MachineState>();
    DebugViewState view;
    std::atomic<bool> stop{true};
    const BatchResult result = ExecuteBatch(*m, view, 100, BatchStops{&stop, false, false});
    EXPECT_EQ(result.executed, 0u);
    EXPECT_TRUE(result.stopRequested);
    EXPECT_EQ(m->PC, 0);
}

}  // namespace
}  // namespace tarnek::test
