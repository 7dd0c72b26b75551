// SPDX-License-Identifier: MIT
// Step Back and Run to Line as Build commands, with the run thread, breakpoints and HLT.
#include <gtest/gtest.h>

#include "InterpreterHarness.h"
#include "debugwin/ModifyOperations.h"
#include "execution/CommandEnabling.h"
#include "execution_support.h"
#include "history/Changes.h"
#include "history/ExecutionHistory.h"

namespace tarnek::test {
namespace {

// Step Back and the history behind it over the fake host.
class StepBackCommandTest : public ExecutionTest {};

constexpr std::string_view kCompletedRun = "run: Execution Completed";
constexpr std::string_view kStoppedRun = "run: Execution Stopped By User! \nPress Go to Continue.. ";

ChangeRecord ReadChanges() {
    std::lock_guard guard(MachineLock());
    return Changes().Last();
}

TEST_F(StepBackCommandTest, ThreeStepsBackRestoreEveryFieldAfterEachStep) {
    test::EnterCode(Listing(), "LXI SP 8000", {0x31, 0x00, 0x80});
    test::EnterCode(Listing(), "MVI A 05", {0x3E, 0x05});
    test::EnterCode(Listing(), "PUSH PSW", {0xF5});
    test::EnterCode(Listing(), "OUT 07", {0xD3, 0x07});
    EXPECT_FALSE(CanStepBack());
    std::vector<MachineState> before;
    std::vector<std::uint16_t> stackStarts;
    StepExecute(host);  // prepares, asks for the address, runs LXI SP
    for (int i = 0; i < 3; ++i) {
        before.push_back(ReadMachine());
        stackStarts.push_back(DebugView().stackStart);
        StepExecute(host);
    }
    EXPECT_EQ(ReadMachine().ports[7], 0x05);
    for (int i = 2; i >= 0; --i) {
        ASSERT_TRUE(CanStepBack());
        ASSERT_TRUE(StepBack(host));
        EXPECT_EQ(Differences(ReadMachine(), before[i]), "") << "back to before step " << i + 2;
        EXPECT_EQ(DebugView().stackStart, stackStarts[i]);
        EXPECT_TRUE(Execution().stepActive);
    }
    // Back over the LXI SP too: the stack dump follows the old start again.
    ASSERT_TRUE(StepBack(host));
    EXPECT_EQ(ReadMachine().PC, 0x3000);
    EXPECT_EQ(DebugView().stackStart, 0xFFFF);
    EXPECT_FALSE(CanStepBack());
    EXPECT_FALSE(StepBack(host));
}

TEST_F(StepBackCommandTest, StepBackOverHltUndoesTheHalt) {
    test::EnterCode(Listing(), "INR A ", {0x3C});
    test::EnterCode(Listing(), "HLT ", {0x76});
    StepExecute(host);
    StepExecute(host);
    ASSERT_TRUE(Execution().halted);
    ASSERT_TRUE(StepBack(host));
    EXPECT_FALSE(Execution().halted);
    EXPECT_EQ(ReadMachine().PC, 0x3001);
    EXPECT_EQ(ReadMachine().A, 1);
    EXPECT_EQ(ReadMachine().tStates, 4u);
    EXPECT_TRUE(CanStepThrough());
    EXPECT_EQ(ReadChanges().explanation, "Stepped back over 3001 HLT: no change");
    StepExecute(host);
    EXPECT_TRUE(Execution().halted);
    EXPECT_EQ(host.Count("message: Execution Completed"), 2);
}

TEST_F(StepBackCommandTest, AtABreakpointInALoopTheRunsChangesAreNamedAndStepBackCrossesIt) {
    test::EnterCode(Listing(), "MVI B 03", {0x06, 0x03});                          // 3000
    SetBreakpoint(Listing(), test::EnterCode(Listing(), "DCR B ", {0x05}), true);  // 3002, marked
    test::EnterCode(Listing(), "JNZ 3002", {0xC2, 0x02, 0x30});                    // 3003
    test::EnterCode(Listing(), "HLT ", {0x76});                                    // 3006
    Execute(host);
    AwaitRunEnd();
    ASSERT_EQ(ReadMachine().PC, 0x3002);
    StepThrough(host);
    AwaitRunEnd();
    const MachineState atBreak = ReadMachine();
    ASSERT_EQ(atBreak.PC, 0x3002);
    ASSERT_EQ(atBreak.B, 2);
    // One round of the loop: only B differs (PC is back where it was, 2 has odd parity as 3).
    const ChangeRecord changes = ReadChanges();
    EXPECT_EQ(changes.scope, ChangeRecord::Scope::Run);
    EXPECT_EQ(changes.fields, 1u << static_cast<int>(MachineField::B));
    EXPECT_EQ(changes.explanation, "3003 JNZ 3002: jumped to 3002: Z = 0; 3 M-cycles, 10 T");
    EXPECT_TRUE(CanStepBack());

    ASSERT_TRUE(StepBack(host));  // the JNZ
    EXPECT_EQ(ReadMachine().PC, 0x3003);
    EXPECT_EQ(ReadMachine().B, 2);
    ASSERT_TRUE(StepBack(host));  // the DCR B run past its mark
    EXPECT_EQ(ReadMachine().PC, 0x3002);
    EXPECT_EQ(ReadMachine().B, 3);
    EXPECT_EQ(ReadMachine().machineCycles, 2u);  // MVI B only
    ASSERT_TRUE(StepBack(host));                 // the MVI B of the Execute run
    EXPECT_EQ(ReadMachine().PC, 0x3000);
    EXPECT_FALSE(StepBack(host));
    // Forward again from there reaches the same place.
    StepThrough(host);
    AwaitRunEnd();
    EXPECT_EQ(ReadMachine().PC, 0x3002);
    EXPECT_EQ(ReadMachine().B, 3);
}

TEST_F(StepBackCommandTest, StepBackIsRefusedDuringARunAndAfterReset) {
    test::EnterCode(Listing(), "JMP 3000", {0xC3, 0x00, 0x30});
    Execute(host);
    EXPECT_FALSE(CanStepBack());
    EXPECT_TRUE(WaitForCycles(1000));
    EXPECT_FALSE(CanStepBack());
    PauseExecution();
    AwaitRunEnd();
    EXPECT_TRUE(CanStepBack());
    ResetExecution(host);
    EXPECT_FALSE(CanStepBack());
}

// 3000 MVI A 00 / 3002 INR A / 3003 INR A / 3004 INR A / 3005 HLT
void AddCounter(bool markSecond = false) {
    test::EnterCode(Listing(), "MVI A 00", {0x3E, 0x00});
    test::EnterCode(Listing(), "INR A ", {0x3C});
    SetBreakpoint(Listing(), test::EnterCode(Listing(), "INR A ", {0x3C}), markSecond);
    test::EnterCode(Listing(), "INR A ", {0x3C});
    test::EnterCode(Listing(), "HLT ", {0x76});
}

TEST_F(StepBackCommandTest, RunToLineStopsAtTheLineAsABreakpointDoes) {
    AddCounter();
    StepExecute(host);
    ASSERT_TRUE(CanRunToLine());
    RunToLine(host, 0x3004);
    AwaitRunEnd();
    EXPECT_EQ(ReadMachine().PC, 0x3004);
    EXPECT_EQ(ReadMachine().A, 2);
    EXPECT_TRUE(Execution().paused);
    EXPECT_FALSE(Execution().goActive);
    EXPECT_FALSE(Execution().runToLine);
    EXPECT_TRUE(host.Messages().empty());
    EXPECT_FALSE(HasBreakpoint(ReadMachine(), 0x3004));  // no mark left behind
    // A later Go is an ordinary Go: it runs on to HLT.
    StepThrough(host);
    AwaitRunEnd();
    EXPECT_TRUE(Execution().halted);
}

TEST_F(StepBackCommandTest, RunToLineStopsAtABreakpointOnTheWayThenGoesOnToTheLine) {
    AddCounter(true);
    StepExecute(host);
    RunToLine(host, 0x3005);
    AwaitRunEnd();
    EXPECT_EQ(ReadMachine().PC, 0x3003);
    RunToLine(host, 0x3005);
    AwaitRunEnd();
    EXPECT_EQ(ReadMachine().PC, 0x3005);
    EXPECT_EQ(ReadMachine().A, 3);
    EXPECT_FALSE(Execution().halted);
    EXPECT_TRUE(host.Messages().empty());
}

TEST_F(StepBackCommandTest, RunToLineFromTheStartPreparesAndAsksLikeExecute) {
    AddCounter();
    ASSERT_TRUE(CanRunToLine());
    RunToLine(host, 0x3003);
    AwaitRunEnd();
    EXPECT_EQ(host.Count("address"), 1);
    EXPECT_EQ(ReadMachine().PC, 0x3003);
    EXPECT_EQ(ReadMachine().A, 1);
    EXPECT_TRUE(Execution().paused);
}

TEST_F(StepBackCommandTest, RunToLineAtSlowSpeedStopsAtTheLineToo) {
    RunDisplay().instructionDelay = 1.0;
    AddCounter();
    StepExecute(host);
    RunToLine(host, 0x3004);
    AwaitRunEnd();
    EXPECT_EQ(ReadMachine().PC, 0x3004);
    EXPECT_EQ(ReadMachine().A, 2);
    // Each instruction of a slow run is recorded as well.
    ASSERT_TRUE(StepBack(host));
    EXPECT_EQ(ReadMachine().PC, 0x3003);
}

TEST_F(StepBackCommandTest, RunToALineNeverReachedEndsOnPauseOrHlt) {
    test::EnterCode(Listing(), "JMP 3000", {0xC3, 0x00, 0x30});
    StepExecute(host);
    RunToLine(host, 0x4000);
    EXPECT_TRUE(WaitForCycles(1000));
    PauseExecution();
    AwaitRunEnd();
    ASSERT_TRUE(host.WaitForRunMessages(1));
    EXPECT_EQ(host.Messages(), std::vector<std::string>{std::string(kStoppedRun)});
    ResetProgram();
    host.Clear();
    AddCounter();
    StepExecute(host);
    RunToLine(host, 0x4000);
    AwaitRunEnd();
    ASSERT_TRUE(host.WaitForRunMessages(1));
    EXPECT_EQ(host.Messages(), std::vector<std::string>{std::string(kCompletedRun)});
}

}  // namespace
}  // namespace tarnek::test

namespace tarnek::test {
namespace {

TEST_F(StepBackCommandTest, AnEditByHandEndsWhatStepBackCanUndo) {
    test::EnterCode(Listing(), "INR A ", {0x3C});
    test::EnterCode(Listing(), "INR A ", {0x3C});
    StepExecute(host);
    ASSERT_TRUE(CanStepBack());
    {
        std::lock_guard guard(MachineLock());
        FillIo(Machine(), FillIoFields{"80", "3C"});
    }
    // Running INR A again from the start would not see the same machine any more.
    EXPECT_FALSE(CanStepBack());
    EXPECT_EQ(ReadChanges().scope, ChangeRecord::Scope::None);
    StepExecute(host);
    EXPECT_TRUE(CanStepBack());
}

}  // namespace
}  // namespace tarnek::test
