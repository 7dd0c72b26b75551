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

namespace tarnek {
namespace {

bool SameMachine(const MachineState& a, const MachineState& b) {
    return a.A == b.A && a.B == b.B && a.C == b.C && a.D == b.D && a.E == b.E && a.H == b.H &&
           a.L == b.L && a.SP == b.SP && a.PC == b.PC && PackFlags(a) == PackFlags(b) &&
           a.machineCycles == b.machineCycles && a.tStates == b.tStates && a.ports == b.ports &&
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
}  // namespace tarnek
