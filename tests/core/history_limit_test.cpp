// SPDX-License-Identifier: MIT
// Step Back keeps at least the last million instructions, however they were recorded: here
// one at a time, as Step Execute and a slow run record them (a segment header each), with
// every instruction writing two bytes, the most one can. Exactly a million are all kept; one
// more drops only the oldest, and undoing the million kept ends exactly where the dropped
// instruction left the machine.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "InterpreterHarness.h"
#include "history/ExecutionHistory.h"

namespace tarnek::test {
namespace {

constexpr std::uint64_t kMillion = 1'000'000;

// Memory full of PUSH B with B = C = C5: every instruction pushes two bytes (over the code,
// once SP wraps, with the same opcode). The four bytes below SP start as 00: the first two
// pushes write over them long before PC gets there, and undoing must bring them back.
std::unique_ptr<MachineState> AllPushes() {
    auto m = NewMachine();
    for (auto& cell : m->memory) cell.value = 0xC5;
    for (std::uint16_t a = 0x1230; a < 0x1234; ++a) WriteMemory(*m, a, 0x00);
    m->B = m->C = 0xC5;
    m->SP = 0x1234;
    return m;
}

TEST(HistoryLimit, AMillionSingleStepsAreAllKeptAndTheNextDropsOnlyTheOldest) {
    ExecutionHistory history;
    auto m = AllPushes();
    const auto start = std::make_unique<MachineState>(*m);
    MachineTouches touched;
    for (std::uint64_t i = 0; i < kMillion; ++i) ExecuteRecorded(*m, touched, history);
    EXPECT_EQ(history.Size(), kMillion);
    EXPECT_FALSE(history.Truncated());

    // Undo the newest and run it again: the history holds a million again, nothing dropped.
    ASSERT_TRUE(StepBack(*m, touched, history));
    ExecuteRecorded(*m, touched, history);
    EXPECT_EQ(history.Size(), kMillion);
    EXPECT_FALSE(history.Truncated());

    // One past the million: the first instruction goes, the other million stay.
    ExecuteRecorded(*m, touched, history);
    EXPECT_EQ(history.Size(), kMillion);
    EXPECT_EQ(history.Recorded(), kMillion + 1);
    EXPECT_TRUE(history.Truncated());
    std::uint64_t undone = 0;
    while (StepBack(*m, touched, history)) ++undone;
    EXPECT_EQ(undone, kMillion);
    // The machine after the first PUSH B: SP two lower, C5 C5 at 1232-1233, 1230-1231 still
    // 00, PC 0001, the push's 3 machine cycles and 12 T-states.
    MachineState afterFirst = *start;
    WriteMemory(afterFirst, 0x1232, 0xC5);
    WriteMemory(afterFirst, 0x1233, 0xC5);
    afterFirst.SP = 0x1232;
    afterFirst.PC = 1;
    afterFirst.machineCycles = 3;
    afterFirst.tStates = 12;
    EXPECT_EQ(AllDifferences(*m, afterFirst), "");
}

}  // namespace
}  // namespace tarnek::test
