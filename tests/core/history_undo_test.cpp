// SPDX-License-Identifier: MIT
// Step Back at the interpreter's level: every opcode undone from random states, runs undone
// instruction by instruction, the bound on what is kept.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "InterpreterHarness.h"
#include "history/ExecutionHistory.h"

namespace tarnek::test {
namespace {

// Random registers, flags, counters and PC with the opcode there; random memory and ports
// the first time (the random addresses then land on random bytes).
void Randomise(MachineState& m, DebugViewState& view, std::mt19937& rng, std::uint8_t opcode, bool memoryToo) {
    auto byte = [&] { return static_cast<std::uint8_t>(rng() & 0xFF); };
    auto word = [&] { return static_cast<std::uint16_t>(rng() & 0xFFFF); };
    if (memoryToo) {
        for (auto& cell : m.memory) cell.value = byte();
        for (auto& port : m.ports) port = byte();
    }
    m.A = byte();
    m.B = byte();
    m.C = byte();
    m.D = byte();
    m.E = byte();
    m.H = byte();
    m.L = byte();
    m.SP = word();
    UnpackFlags(m, byte());
    m.machineCycles = rng();
    m.tStates = m.machineCycles * 4 + (rng() & 3);
    view.stackStart = word();
    m.PC = word();
    WriteMemory(m, m.PC, opcode);
}

class EveryOpcode : public ::testing::TestWithParam<int> {};

TEST_P(EveryOpcode, IsUndoneExactlyFromRandomStates) {
    const auto opcode = static_cast<std::uint8_t>(GetParam());
    std::mt19937 rng(1234u + opcode);
    auto m = NewMachine();
    auto before = NewMachine();
    ExecutionHistory history(0);
    for (int trial = 0; trial < 16; ++trial) {
        DebugViewState view;
        Randomise(*m, view, rng, opcode, trial == 0);
        // Some trials put the written cells onto the instruction itself.
        if (trial % 4 == 1) {
            m->H = static_cast<std::uint8_t>(m->PC >> 8);
            m->L = static_cast<std::uint8_t>(m->PC);
        }
        if (trial % 4 == 2) m->SP = static_cast<std::uint16_t>(m->PC + 2);
        if (trial % 4 == 3) WriteWord(*m, static_cast<std::uint16_t>(m->PC + 1), static_cast<std::uint16_t>(m->PC + 1));
        *before = *m;
        const std::uint16_t stackStart = view.stackStart;

        ExecuteRecorded(*m, view, history);
        ASSERT_EQ(history.Size(), 1u);
        ASSERT_TRUE(StepBack(*m, view, history));
        EXPECT_TRUE(history.Empty());
        EXPECT_EQ(Differences(*m, *before), "") << "opcode " << int{opcode} << " trial " << trial;
        EXPECT_EQ(view.stackStart, stackStart);
    }
}
INSTANTIATE_TEST_SUITE_P(AllOpcodes, EveryOpcode, ::testing::Range(0, 256));

// The array sum students write: LXI SP, LXI H, MVI C, XRA A, ADD M, INX H, DCR C, JNZ, then a
// CALL with PUSH and POP, STA, OUT, and a jump back.
void LoadLoop(MachineState& m) {
    ClearMachine(m, 0x3000);
    Load(m, 0x3000, {0x31, 0x00, 0x80, 0x21, 0x00, 0x60, 0x0E, 0x08, 0xAF, 0x86, 0x23, 0x0D, 0xC2,
                     0x09, 0x30, 0x32, 0x50, 0x60, 0xD3, 0x07, 0xCD, 0x20, 0x30, 0xC3, 0x03, 0x30});
    Load(m, 0x3020, {0xC5, 0x34, 0xE3, 0xE3, 0xC1, 0xC9});
    for (int i = 0; i < 8; ++i)
        WriteMemory(m, static_cast<std::uint16_t>(0x6000 + i), static_cast<std::uint8_t>(i * 37));
    m.PC = 0x3000;
}

TEST(HistoryUndo, BatchRunIsUndoneInstructionByInstructionThroughEveryState) {
    auto m = NewMachine();
    DebugViewState view;
    LoadLoop(*m);
    ExecutionHistory history;
    // The states before each instruction, taken by single steps.
    constexpr int kSteps = 600;
    std::vector<MachineState> states;
    states.reserve(kSteps);
    {
        auto probe = NewMachine();
        *probe = *m;
        DebugViewState probeView;
        for (int i = 0; i < kSteps; ++i) {
            states.push_back(*probe);
            ExecuteInstruction(*probe, probeView);
        }
    }
    // The same run in batches of odd sizes, with a mark met on the way and run past.
    SetBreakpointMark(*m, 0x300B, true);
    int done = 0;
    bool resume = false;
    while (done < kSteps) {
        const auto count = static_cast<std::uint32_t>(std::min(kSteps - done, 1 + done % 97));
        const BatchResult batch = history.Run(*m, view, count, BatchStops{nullptr, true, resume});
        done += static_cast<int>(batch.executed);
        resume = batch.atBreakpoint;
    }
    SetBreakpointMark(*m, 0x300B, false);
    ASSERT_EQ(history.Size(), static_cast<std::size_t>(kSteps));
    for (int i = kSteps - 1; i >= 0; --i) {
        ASSERT_TRUE(StepBack(*m, view, history));
        ASSERT_EQ(Differences(*m, states[i]), "") << "after undoing instruction " << i;
    }
    EXPECT_FALSE(StepBack(*m, view, history));
}

TEST(HistoryUndo, HaltIsUndoneAndTheTargetStopsBeforeExecuting) {
    auto m = NewMachine();
    DebugViewState view;
    ClearMachine(*m, 0x3000);
    Load(*m, 0x3000, {0x3C, 0x3C, 0x3C, 0x76});  // INR A x3, HLT
    ExecutionHistory history;
    BatchResult batch = history.Run(*m, view, 100, BatchStops{nullptr, true, false, true, 0x3002});
    EXPECT_TRUE(batch.atTarget);
    EXPECT_EQ(batch.executed, 2u);
    EXPECT_EQ(m->PC, 0x3002);
    batch = history.Run(*m, view, 100, BatchStops{nullptr, true, true, true, 0x3002});
    EXPECT_TRUE(batch.halted);
    EXPECT_EQ(m->PC, 0x3004);
    EXPECT_EQ(history.Size(), 4u);
    ASSERT_TRUE(StepBack(*m, view, history));
    EXPECT_EQ(m->PC, 0x3003);
    EXPECT_EQ(m->A, 3);
    EXPECT_EQ(m->machineCycles, 3u);  // HLT's 2 taken back, three INR of 1 each remain
    EXPECT_EQ(m->tStates, 12u);
}

TEST(HistoryBound, OldestSegmentsAreDroppedAndTheNewestUndoneExactly) {
    constexpr std::size_t kBound = 64 * 1024;
    ExecutionHistory history(kBound);
    auto m = NewMachine();
    DebugViewState view;
    LoadLoop(*m);
    constexpr std::uint64_t kRun = 300000;
    history.Run(*m, view, kRun, {});
    EXPECT_TRUE(history.Truncated());
    EXPECT_LE(history.MemoryBytes(), kBound);
    EXPECT_GE(history.Size(), ExecutionHistory::kSegmentLength);
    EXPECT_LT(history.Size(), kRun);
    EXPECT_EQ(history.Recorded(), kRun);

    // Undoing everything kept lands exactly where single steps were after the dropped ones.
    const std::uint64_t kept = history.Size();
    auto expected = NewMachine();
    LoadLoop(*expected);
    DebugViewState expectedView;
    RunUntilHalt(*expected, expectedView, kRun - kept);
    std::uint64_t undone = 0;
    while (StepBack(*m, view, history)) ++undone;
    EXPECT_EQ(undone, kept);
    EXPECT_EQ(Differences(*m, *expected), "");
}

// Memory full of PUSH B with B = C = C5: every instruction writes two bytes (over the code,
// once SP wraps, with the same opcode), the most any program can cost.
TEST(HistoryBound, AMillionInstructionsThatAllWriteFitTheDefaultBound) {
    ExecutionHistory history;
    auto m = NewMachine();
    auto start = NewMachine();
    DebugViewState view;
    for (auto& cell : m->memory) cell.value = 0xC5;
    m->B = m->C = 0xC5;
    m->SP = 0x1234;
    *start = *m;
    history.Run(*m, view, 1000000, {});
    EXPECT_FALSE(history.Truncated());
    EXPECT_EQ(history.Size(), 1000000u);
    // Two four-byte records an instruction and a small header every 1024.
    EXPECT_LE(history.MemoryBytes(), 8u * 1000000 + 200u * 1000);
    EXPECT_LE(history.MemoryBytes(), history.Bound());
    std::uint64_t undone = 0;
    while (StepBack(*m, view, history)) ++undone;
    EXPECT_EQ(undone, 1000000u);
    EXPECT_EQ(Differences(*m, *start), "");
}

TEST(HistoryBound, ALoopCostsItsWrittenBytes) {
    ExecutionHistory history;
    auto m = NewMachine();
    DebugViewState view;
    LoadLoop(*m);
    history.Run(*m, view, 1000000, {});
    // A round of the loop is 45 instructions writing 11 bytes (STA, OUT, CALL, PUSH B, INR M,
    // XTHL twice), four bytes each, plus a header every 1024 instructions.
    EXPECT_LE(history.MemoryBytes(), 1000000u / 45 * 11 * 4 + 1000u * 128);
}

// A small bound makes the ring wrap while the trainer drives every port between runs: the
// ports logged behind each run move its records where they fit, and every kept run is still
// undone onto the very machine it started from (its IN instructions read those ports again).
TEST(HistoryBound, PortsDrivenBetweenRunsSurviveTheRingWrapping) {
    constexpr std::uint64_t kRun = 50;
    constexpr int kRounds = 40;
    ExecutionHistory history(8 * 1024);
    auto m = NewMachine();
    DebugViewState view;
    for (auto& cell : m->memory) cell.value = 0xDB;  // IN DB throughout
    std::mt19937 rng(19);
    std::vector<std::unique_ptr<MachineState>> starts;
    for (int round = 0; round < kRounds; ++round) {
        for (auto& port : m->ports) port = static_cast<std::uint8_t>(rng() & 0xFF);
        starts.push_back(NewMachine());
        *starts.back() = *m;
        history.Run(*m, view, kRun, {});
    }
    ASSERT_TRUE(history.Truncated());
    ASSERT_LE(history.MemoryBytes(), history.Bound());
    const std::uint64_t keptRuns = history.Size() / kRun;
    ASSERT_GE(keptRuns, 2u);
    for (std::uint64_t undone = 0; undone < keptRuns; ++undone) {
        for (std::uint64_t i = 0; i < kRun; ++i) ASSERT_TRUE(StepBack(*m, view, history));
        EXPECT_EQ(Differences(*m, *starts[kRounds - 1 - undone]), "") << "run " << kRounds - 1 - undone;
    }
}

}  // namespace
}  // namespace tarnek::test
