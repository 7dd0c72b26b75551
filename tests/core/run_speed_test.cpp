// SPDX-License-Identifier: MIT
// The run at ordinary speed: any speed position up to 100 sleeps at least a millisecond
// after each instruction, and that loop has its own halt, breakpoint, stop and resume checks
// apart from the full-speed batch. Short delays keep the runs quick; nothing is timed.
#include <gtest/gtest.h>

#include "execution/CommandEnabling.h"
#include "execution/ExecutionControl.h"
#include "execution/RunDisplay.h"
#include "execution_support.h"

namespace tarnek::test {
namespace {

const std::string kCompleted{kExecutionCompleted};
const std::string kStopped{kRunStoppedByUser};

// Milliseconds after each instruction: position 100 gives 1, position 49 gives the same, and
// 2.5 sleeps 2 (the fraction is dropped).
class SlowRun : public ExecutionTest, public ::testing::WithParamInterface<double> {
protected:
    void SetUp() override {
        ExecutionTest::SetUp();
        RunDisplay().instructionDelay = GetParam();
    }
};

TEST_P(SlowRun, HaltEndsTheRunWithItsMessage) {
    test::EnterCode(Listing(), "INR A ", {0x3C});
    test::EnterCode(Listing(), "INR A ", {0x3C});
    test::EnterCode(Listing(), "HLT ", {0x76});
    Execute(host);
    ASSERT_TRUE(host.WaitForRunMessages(1));
    AwaitRunEnd();
    const MachineState m = ReadMachine();
    EXPECT_EQ(m.A, 2);
    EXPECT_EQ(m.PC, 0x3003);  // past the HLT
    EXPECT_TRUE(Execution().halted);
    EXPECT_EQ(host.Messages(), std::vector<std::string>{"run: " + kCompleted});
    EXPECT_FALSE(CanStepThrough());
    EXPECT_TRUE(CanReset());
}

TEST_P(SlowRun, BreakpointsStopTheRunAndGoRunsOnPastThem) {
    test::EnterCode(Listing(), "MVI B 02", {0x06, 0x02});                          // 3000
    SetBreakpoint(Listing(), test::EnterCode(Listing(), "DCR B ", {0x05}), true);  // 3002, marked
    test::EnterCode(Listing(), "JNZ 3002", {0xC2, 0x02, 0x30});                    // 3003
    test::EnterCode(Listing(), "HLT ", {0x76});                                    // 3006
    Execute(host);
    AwaitRunEnd();
    EXPECT_EQ(ReadMachine().PC, 0x3002);
    EXPECT_EQ(ReadMachine().B, 2);
    EXPECT_TRUE(Execution().paused);
    EXPECT_TRUE(host.Messages().empty());  // a breakpoint says nothing

    // Go executes the marked line itself, then stops there again on the next pass.
    StepThrough(host);
    AwaitRunEnd();
    EXPECT_EQ(ReadMachine().PC, 0x3002);
    EXPECT_EQ(ReadMachine().B, 1);

    StepThrough(host);
    ASSERT_TRUE(host.WaitForRunMessages(1));
    AwaitRunEnd();
    EXPECT_EQ(ReadMachine().B, 0);
    EXPECT_TRUE(Execution().halted);
    EXPECT_EQ(host.Messages(), std::vector<std::string>{"run: " + kCompleted});
}

TEST_P(SlowRun, PauseStopsTheLoopAndGoResumesWhereItStopped) {
    test::EnterCode(Listing(), "INR A ", {0x3C});
    test::EnterCode(Listing(), "JMP 3000", {0xC3, 0x00, 0x30});
    Execute(host);
    ASSERT_TRUE(WaitForCycles(20));
    PauseExecution();
    ASSERT_TRUE(host.WaitForRunMessages(1));
    AwaitRunEnd();
    EXPECT_EQ(host.Messages(), std::vector<std::string>{"run: " + kStopped});
    EXPECT_TRUE(Execution().paused);
    EXPECT_FALSE(Execution().halted);
    const MachineState atPause = ReadMachine();

    StepThrough(host);
    ASSERT_TRUE(WaitForCycles(atPause.machineCycles + 20));
    PauseExecution();
    ASSERT_TRUE(host.WaitForRunMessages(2));
    AwaitRunEnd();
    // Nothing was cleared on the way: the count went on from where it stood.
    EXPECT_GT(ReadMachine().machineCycles, atPause.machineCycles);
    EXPECT_EQ(host.Count("address"), 1);  // Go asks for no address
}

std::string DelayName(const ::testing::TestParamInfo<double>& delay) {
    return delay.param == 1.0 ? "OneMillisecond" : "TwoAndAHalfMilliseconds";
}

INSTANTIATE_TEST_SUITE_P(Delays, SlowRun, ::testing::Values(1.0, 2.5), DelayName);

}  // namespace
}  // namespace tarnek::test
