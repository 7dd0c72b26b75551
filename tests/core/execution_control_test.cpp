// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <thread>

#include "execution/CommandEnabling.h"
#include "execution/Preparation.h"
#include "execution_support.h"

namespace tarnek::test {
namespace {

// The Build commands of ExecutionControl over the fake host.
class ExecutionControlTest : public ExecutionTest {};

constexpr std::string_view kCompletedRun = "run: Execution Completed";
constexpr std::string_view kStoppedRun = "run: Execution Stopped By User! \nPress Go to Continue.. ";

// ---- preparation ------------------------------------------------------------------------------

struct HaltCase {
    const char* name;
    std::vector<std::vector<std::uint8_t>> program;
    int linesAfter;        // code lines after the first run
    std::uint16_t haltAt;  // where the last line (the HLT) stands
};

class ClosingHalt : public ExecutionTest, public ::testing::WithParamInterface<HaltCase> {};

TEST_P(ClosingHalt, IsAppendedOnceWhenTheProgramDoesNotEndInHlt) {
    for (const auto& bytes : GetParam().program) test::EnterBytes(Listing(), bytes);
    Execute(host);
    AwaitRunEnd();
    ProgramListing& listing = Listing();
    ASSERT_EQ(listing.codeCount, GetParam().linesAfter);
    const CodeLine& last = listing.codeLines[listing.codeCount - 1];
    EXPECT_EQ(last.address, GetParam().haltAt);
    EXPECT_EQ(last.bytes[0], 0x76);
    EXPECT_EQ(listing.codeNext, GetParam().haltAt + 1);
    EXPECT_EQ(host.Messages(), std::vector<std::string>{std::string(kCompletedRun)});

    // Runs while it stays loaded prepare nothing again.
    ResetExecution(host);
    Execute(host);
    AwaitRunEnd();
    StepExecute(host);
    EXPECT_EQ(listing.codeCount, GetParam().linesAfter);
    EXPECT_EQ(host.Count("save"), 1);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Programs, ClosingHalt,
    ::testing::Values(HaltCase{"Empty", {}, 1, 0x3000},
                      HaltCase{"WithoutHlt", {{0x3E, 0x05}, {0x04}}, 3, 0x3003},
                      HaltCase{"EndingInHlt", {{0x3E, 0x05}, {0x76}}, 2, 0x3002},
                      HaltCase{"HltInTheMiddleOnly", {{0x76}, {0x00}}, 3, 0x3002}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });
// clang-format on

TEST_F(ExecutionControlTest, FirstExecuteSavesLoadsClearsAndOpensTheWindowsInOrder) {
    test::EnterCode(Listing(), "MVI A 05", {0x3E, 0x05});
    SetBreakpoint(Listing(), test::EnterCode(Listing(), "HLT ", {0x76}), true);
    DebugView().padVisible = true;
    Machine().B = 0x42;  // stale registers from before
    Machine().CY = 1;
    Execute(host);
    AwaitRunEnd();

    const auto events = host.Events();
    const auto at = [&](std::string_view e) {
        const auto found = std::find(events.begin(), events.end(), e);
        EXPECT_NE(found, events.end()) << e;
        return found - events.begin();
    };
    // The address is asked before anything that cannot be called off.
    EXPECT_LT(at("save"), at("address 3000"));
    EXPECT_LT(at("address 3000"), at("hide pad"));
    EXPECT_LT(at("hide pad"), at("open windows"));
    EXPECT_LT(at("open windows"), at("update"));
    EXPECT_FALSE(DebugView().padVisible);

    const MachineState m = ReadMachine();
    EXPECT_EQ(m.memory[0x3000].value, 0x3E);
    EXPECT_EQ(m.memory[0x3001].value, 0x05);
    EXPECT_EQ(m.memory[0x3002].breakpoint, 1);  // the HLT's mark came along
    EXPECT_EQ(m.B, 0);
    EXPECT_EQ(m.CY, 0);
    // The run stopped at the marked HLT without executing it.
    EXPECT_EQ(m.A, 5);
    EXPECT_EQ(m.PC, 0x3002);
    EXPECT_TRUE(Execution().imageLoaded);
    EXPECT_FALSE(Execution().preparePending);
}

TEST_F(ExecutionControlTest, OpenInsertionIsClosedAndTheLinesAfterItStay) {
    test::EnterCode(Listing(), "NOP ", {0x00});
    test::EnterCode(Listing(), "MVI A 01", {0x3E, 0x01});
    test::EnterCode(Listing(), "INR A ", {0x3C});
    test::EnterData(Listing(), 0x11);
    test::EnterData(Listing(), 0x22);
    test::EnterData(Listing(), 0x33);
    ProgramListing& listing = Listing();
    ASSERT_FALSE(InsertLine(listing, 1).has_value());  // "Add Instruction before" the MVI
    listing.insertMode = true;
    listing.codeEntry = false;
    ASSERT_FALSE(InsertLine(listing, 1).has_value());  // and one in the data listing too
    listing.codeEntry = true;

    Execute(host);
    AwaitRunEnd();
    ASSERT_EQ(listing.codeCount, 4);
    const std::uint16_t addresses[] = {0x3000, 0x3001, 0x3003, 0x3004};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(listing.codeLines[i].address, addresses[i]) << i;
    EXPECT_EQ(listing.codeLines[3].mnemonic, "HLT ");
    EXPECT_EQ(listing.codeCursor, listing.codeCount);
    EXPECT_EQ(listing.dataCount, 3);
    EXPECT_EQ(listing.dataCursor, 3);
    EXPECT_FALSE(listing.insertMode);
    const MachineState m = ReadMachine();
    EXPECT_EQ(m.A, 2);
    EXPECT_EQ(m.memory[0x6000].value, 0x11);
    EXPECT_EQ(m.memory[0x6001].value, 0x22);
    EXPECT_EQ(m.memory[0x6002].value, 0x33);
}

TEST_F(ExecutionControlTest, HalfEnteredInstructionGivesWayToTheClosingHalt) {
    test::EnterCode(Listing(), "MVI A 07", {0x3E, 0x07});
    ProgramListing& listing = Listing();
    CodeLine& entry = listing.codeLines[listing.codeCursor];
    entry.length = 3;
    entry.mnemonic = "LXI H ";
    entry.label = "END";
    listing.entryComplete = false;
    ASSERT_TRUE(AppendClosingHalt(listing));
    const CodeLine& halt = listing.codeLines[1];
    EXPECT_EQ(halt.length, 1);
    EXPECT_EQ(halt.mnemonic, "HLT ");
    EXPECT_EQ(halt.label, "END");
    EXPECT_EQ(halt.address, 0x3002);
    EXPECT_TRUE(listing.entryComplete);
}

// ---- the address dialog -----------------------------------------------------------------------

TEST_F(ExecutionControlTest, TypedAddressIsParsedAndASecondRunAsksAgain) {
    test::EnterCode(Listing(), "MVI A 05", {0x3E, 0x05});
    test::EnterCode(Listing(), "HLT ", {0x76});
    Execute(host);
    AwaitRunEnd();
    ResetExecution(host);
    host.addressAnswers.push_back("3002");
    Execute(host);
    AwaitRunEnd();
    const MachineState m = ReadMachine();
    EXPECT_EQ(m.A, 0);
    EXPECT_EQ(m.machineCycles, 2);  // the HLT alone
    EXPECT_EQ(host.Count("address 3000"), 2);
}

// A Cancel in the first run's Save As or in the address dialog calls the run off: no HLT
// added, nothing loaded, no window opened, no register cleared, no thread started.
struct CallOffCase {
    const char* name;
    bool step;        // Step Execute instead of Execute
    bool cancelSave;  // else the address dialog is cancelled
};

class CalledOffFirstRun : public ExecutionTest, public ::testing::WithParamInterface<CallOffCase> {};

TEST_P(CalledOffFirstRun, PreparesAndStartsNothing) {
    test::EnterCode(Listing(), "MVI A 05", {0x3E, 0x05});  // no closing HLT yet
    DebugView().padVisible = true;
    Machine().B = 0x42;
    Machine().PC = 0x3000;
    if (GetParam().cancelSave) {
        host.saveAnswers.push_back(false);
    } else {
        host.addressAnswers.push_back(std::nullopt);
    }
    if (GetParam().step) {
        StepExecute(host);
    } else {
        Execute(host);
    }
    EXPECT_FALSE(RunThread().Running());
    EXPECT_EQ(host.Count("address"), GetParam().cancelSave ? 0 : 1);
    EXPECT_EQ(host.Count("open windows"), 0);
    EXPECT_EQ(host.Count("hide pad"), 0);
    EXPECT_EQ(host.Count("update"), 0);
    const ProgramListing& listing = Listing();
    EXPECT_EQ(listing.codeCount, 1);
    EXPECT_EQ(listing.codeNext, 0x3002);
    const ExecutionState& ex = Execution();
    EXPECT_TRUE(ex.preparePending);
    EXPECT_FALSE(ex.imageLoaded);
    EXPECT_FALSE(ex.executeActive || ex.stepActive || ex.goActive || ex.paused);
    const MachineState m = ReadMachine();
    EXPECT_EQ(m.memory[0x3000].value, 0);
    EXPECT_EQ(m.B, 0x42);
    EXPECT_EQ(m.machineCycles, 0);

    // The next try prepares as a first run does.
    host.Clear();
    Execute(host);
    AwaitRunEnd();
    EXPECT_EQ(Listing().codeCount, 2);
    EXPECT_EQ(ReadMachine().A, 5);
    EXPECT_TRUE(Execution().halted);
}

INSTANTIATE_TEST_SUITE_P(Cancels, CalledOffFirstRun,
                         ::testing::Values(CallOffCase{"ExecuteSaveAs", false, true},
                                           CallOffCase{"ExecuteAddress", false, false},
                                           CallOffCase{"StepSaveAs", true, true},
                                           CallOffCase{"StepAddress", true, false}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(ExecutionControlTest, CancelledAddressOfALaterRunKeepsEverything) {
    test::EnterCode(Listing(), "MVI A 05", {0x3E, 0x05});
    test::EnterCode(Listing(), "HLT ", {0x76});
    Execute(host);
    AwaitRunEnd();
    ResetExecution(host);
    {
        std::lock_guard guard(MachineLock());
        Machine().B = 0x42;
    }
    host.addressAnswers.push_back(std::nullopt);
    Execute(host);
    EXPECT_FALSE(RunThread().Running());
    EXPECT_FALSE(Execution().executeActive);
    const MachineState m = ReadMachine();
    EXPECT_EQ(m.B, 0x42);
    EXPECT_EQ(m.PC, 0x3000);
    EXPECT_EQ(m.machineCycles, 0);
}

// ---- unresolved labels ------------------------------------------------------------------------

struct LabelCase {
    const char* name;
    std::vector<std::string> labels;
    const char* report;
};

class UnresolvedLabels : public ExecutionTest, public ::testing::WithParamInterface<LabelCase> {};

TEST_P(UnresolvedLabels, AreReportedAndNothingRuns) {
    // References at 0x3003 and, when a second is asked for, at 0x3010.
    for (int i = 0; i < 3; ++i) test::EnterCode(Listing(), "NOP ", {0x00});
    test::EnterCode(Listing(), "JMP " + GetParam().labels[0], {0xC3, 0, 0});
    if (GetParam().labels.size() > 1) {
        for (int i = 0; i < 10; ++i) test::EnterCode(Listing(), "NOP ", {0x00});
        test::EnterCode(Listing(), "JZ " + GetParam().labels[1], {0xCA, 0, 0});
    }
    const int lines = Listing().codeCount;
    for (auto command : {&Execute, &StepExecute}) {
        host.Clear();
        command(host);
        EXPECT_EQ(host.Events(), (std::vector<std::string>{"activate", std::string("message: ") + GetParam().report}));
        EXPECT_EQ(Listing().codeCount, lines);
        EXPECT_TRUE(Execution().preparePending);
        EXPECT_FALSE(Execution().imageLoaded);
        EXPECT_TRUE(CanExecute());
        EXPECT_FALSE(RunThread().Running());
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Reports, UnresolvedLabels,
    ::testing::Values(LabelCase{"One", {"LOOP"},
                                "1 Unresolved Label Found!\n\nLabel: LOOP;\t Address: 3003\t "
                                "\n\nCannot Continue Execution !"},
                      LabelCase{"Two", {"LOOP", "DONE"},
                                "2 Unresolved Labels Found!\n\nLabel: LOOP;\t Address: 3003\t "
                                "\nLabel: DONE;\t Address: 3010\t \n\nCannot Continue Execution !"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });
// clang-format on

// A label operand that differs from an entered label only in case gets a hint under the
// report in the application; the report itself (the runner's too) stays as it is.
TEST_F(ExecutionControlTest, ALabelMissedOnlyByItsCaseGetsAHintUnderTheReport) {
    test::EnterCode(Listing(), "NOP ", {0x00});
    ProgramListing& listing = Listing();
    listing.codeLines[0].label = "LOOP";
    listing.codeLabels[0] = {"LOOP", 0};
    listing.codeLabelCount = 1;
    test::EnterCode(Listing(), "JMP loop", {0xC3, 0, 0});  // at 0x3001
    test::EnterCode(Listing(), "JZ DONE", {0xCA, 0, 0});   // at 0x3004: no such label at all
    const std::string report =
        "2 Unresolved Labels Found!\n\nLabel: loop;\t Address: 3001\t \nLabel: DONE;\t Address: 3004\t "
        "\n\nCannot Continue Execution !";
    EXPECT_EQ(UnresolvedLabelReport(listing), report);
    Execute(host);
    EXPECT_EQ(host.Messages(),
              (std::vector<std::string>{
                  "message: " + report +
                  "\n\nloop: did you mean LOOP?\nLabels are case-sensitive: LOOP and Loop are two labels."}));
    EXPECT_FALSE(RunThread().Running());
}

TEST_F(ExecutionControlTest, ResolvedLabelLetsTheProgramRun) {
    test::EnterCode(Listing(), "JMP DONE", {0xC3, 0, 0});
    test::EnterCode(Listing(), "INR A ", {0x3C});
    ASSERT_FALSE(SetLabel(Listing(), 1, "DONE").has_value());
    EXPECT_TRUE(CheckUnresolvedLabels(host));
    EXPECT_TRUE(host.Events().empty());
}

// ---- breakpoints --------------------------------------------------------------------------------

TEST_F(ExecutionControlTest, BreakpointAtTheStartStopsExecuteAtOnceAndGoRunsPastIt) {
    SetBreakpoint(Listing(), test::EnterCode(Listing(), "INR A ", {0x3C}), true);
    test::EnterCode(Listing(), "INR A ", {0x3C});
    Execute(host);
    AwaitRunEnd();
    MachineState m = ReadMachine();
    EXPECT_EQ(m.PC, 0x3000);
    EXPECT_EQ(m.machineCycles, 0);
    EXPECT_TRUE(host.Messages().empty());
    EXPECT_TRUE(Execution().paused);
    EXPECT_FALSE(Execution().executeActive);
    EXPECT_TRUE(CanStepThrough());

    StepThrough(host);
    AwaitRunEnd();
    m = ReadMachine();
    EXPECT_EQ(m.A, 2);
    EXPECT_EQ(host.Messages(), std::vector<std::string>{std::string(kCompletedRun)});
    EXPECT_EQ(host.Count("address"), 1);  // Go asks nothing
}

TEST_F(ExecutionControlTest, GoStopsAtTheNextBreakpointAndAtTheSameOneInALoop) {
    test::EnterCode(Listing(), "MVI B 03", {0x06, 0x03});                          // 3000
    SetBreakpoint(Listing(), test::EnterCode(Listing(), "DCR B ", {0x05}), true);  // 3002, marked
    test::EnterCode(Listing(), "JNZ 3002", {0xC2, 0x02, 0x30});                    // 3003
    SetBreakpoint(Listing(), test::EnterCode(Listing(), "NOP ", {0x00}), true);    // 3006, marked
    Execute(host);
    AwaitRunEnd();
    EXPECT_EQ(ReadMachine().PC, 0x3002);
    EXPECT_EQ(ReadMachine().B, 3);
    for (std::uint8_t b : std::initializer_list<std::uint8_t>{2, 1}) {
        StepThrough(host);
        AwaitRunEnd();
        EXPECT_EQ(ReadMachine().PC, 0x3002);
        EXPECT_EQ(ReadMachine().B, b);
        EXPECT_TRUE(Execution().paused);
    }
    StepThrough(host);
    AwaitRunEnd();
    EXPECT_EQ(ReadMachine().PC, 0x3006);  // the next mark, after the loop
    EXPECT_EQ(ReadMachine().B, 0);
    StepThrough(host);
    AwaitRunEnd();
    EXPECT_TRUE(Execution().halted);
    EXPECT_EQ(host.Messages(), std::vector<std::string>{std::string(kCompletedRun)});
}

// Every instruction of the loop marked: each Go executes exactly the one instruction it
// resumes past and stops before the next, also when a taken jump leads back to a mark.
TEST_F(ExecutionControlTest, GoStepsFromMarkToMarkWhenEveryInstructionOfTheLoopIsMarked) {
    test::EnterCode(Listing(), "MVI B 02", {0x06, 0x02});                                        // 3000
    SetBreakpoint(Listing(), test::EnterCode(Listing(), "DCR B ", {0x05}), true);                // 3002, marked
    SetBreakpoint(Listing(), test::EnterCode(Listing(), "JNZ 3002", {0xC2, 0x02, 0x30}), true);  // 3003, marked
    Execute(host);
    AwaitRunEnd();
    struct Stop {
        std::uint16_t pc;
        std::uint8_t b;
    };
    const Stop expected[] = {{0x3002, 2}, {0x3003, 1}, {0x3002, 1}, {0x3003, 0}};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        if (i > 0) {
            StepThrough(host);
            AwaitRunEnd();
        }
        const MachineState m = ReadMachine();
        EXPECT_EQ(m.PC, expected[i].pc) << i;
        EXPECT_EQ(m.B, expected[i].b) << i;
        EXPECT_TRUE(Execution().paused) << i;
        EXPECT_FALSE(Execution().halted) << i;
    }
    StepThrough(host);  // JNZ not taken, then the closing HLT
    AwaitRunEnd();
    EXPECT_TRUE(Execution().halted);
    EXPECT_EQ(ReadMachine().PC, 0x3007);
    EXPECT_EQ(host.Messages(), std::vector<std::string>{std::string(kCompletedRun)});
}

// An inert undefined opcode keeps the run where it is, without a jump; Pause still ends it.
TEST_F(ExecutionControlTest, PauseEndsARunStandingOnAnInertOpcode) {
    // No button makes it: the line the pad made holds it instead of its NOP.
    Listing().codeLines[test::EnterCode(Listing(), "NOP ", {0x00})].bytes[0] = 0xCB;
    Execute(host);
    std::this_thread::sleep_for(50ms);  // many batches on the same opcode by now
    EXPECT_TRUE(RunThread().Running());
    PauseExecution();
    ASSERT_TRUE(host.WaitForRunMessages(1));
    AwaitRunEnd();
    EXPECT_EQ(host.Messages(), std::vector<std::string>{std::string(kStoppedRun)});
    const MachineState m = ReadMachine();
    EXPECT_EQ(m.PC, 0x3000);
    EXPECT_EQ(m.machineCycles, 0u);
}

TEST_F(ExecutionControlTest, BreakpointSetWhileLoadedStopsTheRunWithoutAReload) {
    test::EnterCode(Listing(), "INR A ", {0x3C});
    test::EnterCode(Listing(), "INR A ", {0x3C});
    Execute(host);
    AwaitRunEnd();
    ResetExecution(host);
    {
        // What the breakpoint click does while the program is loaded.
        std::lock_guard guard(MachineLock());
        Listing().codeLines[1].breakpoint = 1;
        SetBreakpointMark(Machine(), 0x3001, true);
    }
    Execute(host);
    AwaitRunEnd();
    EXPECT_EQ(ReadMachine().PC, 0x3001);
}

TEST_F(ExecutionControlTest, StepExecuteIgnoresBreakpointsAndStopsAtHlt) {
    SetBreakpoint(Listing(), test::EnterCode(Listing(), "INR A ", {0x3C}), true);
    SetBreakpoint(Listing(), test::EnterCode(Listing(), "HLT ", {0x76}), true);
    StepExecute(host);  // prepares, asks, executes the marked INR at once
    MachineState m = ReadMachine();
    EXPECT_EQ(m.A, 1);
    EXPECT_EQ(m.PC, 0x3001);
    EXPECT_EQ(host.Count("address 3000"), 1);
    EXPECT_TRUE(Execution().stepActive);
    EXPECT_TRUE(Execution().scrollOnce);

    StepExecute(host);
    EXPECT_TRUE(Execution().halted);
    EXPECT_EQ(host.Messages(), std::vector<std::string>{"message: Execution Completed"});

    const std::uint64_t cycles = ReadMachine().machineCycles;
    StepExecute(host);
    EXPECT_EQ(ReadMachine().machineCycles, cycles);
    EXPECT_EQ(host.Count("message: Execution Completed"), 2);
    EXPECT_EQ(host.Count("address"), 1);
}

TEST_F(ExecutionControlTest, RemoveAllBreakpointsClearsListingAndLoadedMarksOnly) {
    SetBreakpoint(Listing(), test::EnterCode(Listing(), "NOP ", {0x00}), true);
    test::EnterCode(Listing(), "NOP ", {0x00});
    SetBreakpoint(Listing(), test::EnterCode(Listing(), "NOP ", {0x00}), true);
    EXPECT_TRUE(CanRemoveAllBreakpoints());

    // Not loaded: memory is not touched.
    SetBreakpointMark(Machine(), 0x3000, true);
    RemoveAllBreakpoints(host);
    EXPECT_FALSE(CanRemoveAllBreakpoints());
    EXPECT_TRUE(HasBreakpoint(Machine(), 0x3000));
    EXPECT_EQ(host.Count("repaint"), 1);

    SetBreakpoint(Listing(), 0, true);
    SetBreakpoint(Listing(), 2, true);
    StepExecute(host);
    ASSERT_TRUE(HasBreakpoint(Machine(), 0x3002));  // loads the image with the mark at 0x3002
    SetBreakpointMark(Machine(), 0x5000, true);
    RemoveAllBreakpoints(host);
    EXPECT_FALSE(HasBreakpoint(Machine(), 0x3000));
    EXPECT_FALSE(HasBreakpoint(Machine(), 0x3002));
    EXPECT_TRUE(HasBreakpoint(Machine(), 0x5000));  // no code line stands there
}

// ---- runs, pauses and halts -------------------------------------------------------------------

TEST_F(ExecutionControlTest, PauseEndsTheRunWithTheTwoDotMessageAndGoResumesAtPc) {
    test::EnterCode(Listing(), "INR A ", {0x3C});
    test::EnterCode(Listing(), "JMP 3000", {0xC3, 0x00, 0x30});
    Execute(host);
    ASSERT_TRUE(WaitForCycles(1000));
    EXPECT_TRUE(CanPause());
    EXPECT_FALSE(CanExecute());
    PauseExecution();
    ASSERT_TRUE(host.WaitForRunMessages(1));
    AwaitRunEnd();
    EXPECT_EQ(host.Messages(), std::vector<std::string>{std::string(kStoppedRun)});
    EXPECT_TRUE(Execution().paused);
    EXPECT_TRUE(CanStepThrough());
    EXPECT_TRUE(CanReset());
    EXPECT_FALSE(CanPause());

    const MachineState atPause = ReadMachine();
    StepThrough(host);
    ASSERT_TRUE(WaitForCycles(atPause.machineCycles + 1000));
    PauseExecution();
    ASSERT_TRUE(host.WaitForRunMessages(2));
    AwaitRunEnd();
    const MachineState m = ReadMachine();
    EXPECT_GT(m.machineCycles, atPause.machineCycles);  // went on, nothing cleared
    EXPECT_TRUE(m.PC == 0x3000 || m.PC == 0x3001);
    EXPECT_EQ(host.Count("address"), 1);
    EXPECT_EQ(host.Count("run: "), 2);
}

TEST_F(ExecutionControlTest, PauseCutsALongDelayShort) {
    test::EnterCode(Listing(), "JMP 3000", {0xC3, 0x00, 0x30});
    RunDisplay().instructionDelay = 60000.0;
    Execute(host);
    ASSERT_TRUE(WaitForCycles(0));
    PauseExecution();
    EXPECT_TRUE(host.WaitForRunMessages(1));
    AwaitRunEnd();
    EXPECT_EQ(ReadMachine().machineCycles, 3);
}

TEST_F(ExecutionControlTest, ExecuteWithAStopRequestPendingOnlySaysSo) {
    test::EnterCode(Listing(), "HLT ", {0x76});
    Execution().stopRequested = true;
    Execute(host);
    EXPECT_EQ(host.Events(),
              (std::vector<std::string>{"activate", "message: Execution Stopped By User! \nPress Go to Continue... "}));
    EXPECT_TRUE(Execution().paused);
    EXPECT_FALSE(Execution().imageLoaded);
    EXPECT_FALSE(RunThread().Running());
}

TEST_F(ExecutionControlTest, HltInARunLeavesStepResetAndExecuteAgainEnabled) {
    test::EnterCode(Listing(), "MVI A 05", {0x3E, 0x05});
    Execute(host);
    AwaitRunEnd();
    EXPECT_EQ(host.Messages(), std::vector<std::string>{std::string(kCompletedRun)});
    const MachineState m = ReadMachine();
    EXPECT_EQ(m.machineCycles, 4);
    EXPECT_EQ(m.tStates, 12);
    EXPECT_TRUE(Execution().halted);
    EXPECT_FALSE(Execution().stopRequested);
    EXPECT_TRUE(CanExecute());  // runs it again from a reset
    EXPECT_FALSE(CanStepThrough());
    EXPECT_FALSE(CanPause());
    EXPECT_TRUE(CanStepExecute());
    EXPECT_TRUE(CanReset());

    StepExecute(host);
    EXPECT_EQ(host.Count("message: Execution Completed"), 1);
    ResetExecution(host);
    EXPECT_TRUE(CanExecute());
    EXPECT_EQ(ReadMachine().PC, 0x3000);
}

TEST_F(ExecutionControlTest, ResetEndsARunStillSleepingAfterItsHlt) {
    test::EnterCode(Listing(), "HLT ", {0x76});
    RunDisplay().instructionDelay = 60000.0;
    Execute(host);
    ASSERT_TRUE(WaitForCycles(0));
    ASSERT_TRUE(CanReset());  // halted, while the thread sleeps its last delay
    ResetExecution(host);
    EXPECT_FALSE(RunThread().Running());
    EXPECT_EQ(host.Count("run: Execution Completed"), 1);
    EXPECT_FALSE(Execution().halted);
    EXPECT_TRUE(CanExecute());
    const MachineState m = ReadMachine();
    EXPECT_EQ(m.PC, 0x3000);
    EXPECT_EQ(m.machineCycles, 0);
}

TEST_F(ExecutionControlTest, GoRightAfterPauseWaitsForTheOldRunAndOnlyOneRuns) {
    test::EnterCode(Listing(), "INR A ", {0x3C});
    test::EnterCode(Listing(), "JMP 3000", {0xC3, 0x00, 0x30});
    RunDisplay().instructionDelay = 60000.0;
    Execute(host);
    ASSERT_TRUE(WaitForCycles(0));
    PauseExecution();
    StepThrough(host);  // the old run is in its 60 s delay
    // The old run ended with its message before the new one started.
    EXPECT_EQ(host.Count("run: "), 1);
    EXPECT_TRUE(RunThread().Running());
    EXPECT_TRUE(Execution().goActive);
    PauseExecution();
    ASSERT_TRUE(host.WaitForRunMessages(2));
    AwaitRunEnd();
    EXPECT_EQ(host.Count("run: "), 2);
}

TEST_F(ExecutionControlTest, ResetKeepsMemoryAndBreakpointsAndDoesNotReload) {
    test::EnterCode(Listing(), "MVI A 05", {0x3E, 0x05});
    test::EnterCode(Listing(), "HLT ", {0x76});
    Execute(host);
    AwaitRunEnd();
    {
        std::lock_guard guard(MachineLock());
        Machine().ports[7] = 0x99;
        SetBreakpointMark(Machine(), 0x4000, true);
    }
    ResetExecution(host);
    MachineState m = ReadMachine();
    EXPECT_EQ(m.PC, 0x3000);
    EXPECT_EQ(m.A, 0);
    EXPECT_EQ(m.machineCycles, 0);
    EXPECT_EQ(m.tStates, 0);
    EXPECT_EQ(m.memory[0x3000].value, 0x3E);
    EXPECT_EQ(m.ports[7], 0x99);
    EXPECT_TRUE(HasBreakpoint(m, 0x4000));
    EXPECT_TRUE(Execution().imageLoaded);
    EXPECT_FALSE(Execution().preparePending);

    {
        // A memory dialog changes the operand; a reload would undo it.
        std::lock_guard guard(MachineLock());
        WriteMemory(Machine(), 0x3001, 0x07);
        Machine().B = 9;
    }
    Execute(host);
    AwaitRunEnd();
    m = ReadMachine();
    EXPECT_EQ(m.A, 7);
    EXPECT_EQ(m.B, 0);
    EXPECT_EQ(host.Count("address 3000"), 2);
    EXPECT_EQ(host.Count("save"), 1);
}

// ---- Step Through with nothing loaded, and the pad command ---------------------------------------

TEST_F(ExecutionControlTest, GoWithNothingLoadedOnlySetsItsFlag) {
    StepThrough(host);
    EXPECT_TRUE(Execution().goActive);
    EXPECT_FALSE(RunThread().Running());
    EXPECT_TRUE(host.Events().empty());
}

TEST_F(ExecutionControlTest, PadCommandWithNothingLoadedResetsWithoutAsking) {
    test::EnterCode(Listing(), "INR A ", {0x3C});
    {
        std::lock_guard guard(MachineLock());
        Machine().PC = 0x1234;
        Machine().machineCycles = 77;
        Machine().A = 3;
    }
    EXPECT_TRUE(AbortExecution(host));
    EXPECT_EQ(host.Count("ask"), 0);
    const MachineState m = ReadMachine();
    EXPECT_EQ(m.PC, 0x3000);
    EXPECT_EQ(m.machineCycles, 0);
    EXPECT_EQ(m.A, 0);
    EXPECT_TRUE(Execution().preparePending);
    EXPECT_EQ(host.Count("update"), 1);
}

TEST_F(ExecutionControlTest, PadCommandWhileLoadedAsksAndNoChangesNothing) {
    test::EnterCode(Listing(), "MVI A 05", {0x3E, 0x05});
    Execute(host);
    AwaitRunEnd();
    host.Clear();
    host.yesNoAnswers = {false};
    EXPECT_FALSE(AbortExecution(host));
    EXPECT_EQ(host.Events(), (std::vector<std::string>{"ask: " + std::string(kAbortQuestion), "activate"}));
    EXPECT_TRUE(Execution().imageLoaded);
    EXPECT_TRUE(Execution().halted);
    EXPECT_EQ(ReadMachine().A, 5);

    host.yesNoAnswers = {true};
    EXPECT_TRUE(AbortExecution(host));
    EXPECT_FALSE(Execution().imageLoaded);
    EXPECT_TRUE(Execution().preparePending);
    EXPECT_FALSE(Execution().halted);
    EXPECT_EQ(ReadMachine().PC, 0x3000);
    EXPECT_TRUE(CanUndo());

    // Unloaded: the next run prepares again (save, reload), but adds no second HLT.
    {
        std::lock_guard guard(MachineLock());
        WriteMemory(Machine(), 0x3001, 0x09);
    }
    Execute(host);
    AwaitRunEnd();
    EXPECT_EQ(ReadMachine().A, 5);
    EXPECT_EQ(host.Count("save"), 1);
    EXPECT_EQ(Listing().codeCount, 2);
}

TEST_F(ExecutionControlTest, PadCommandDuringARunWaitsForTheRunToEnd) {
    test::EnterCode(Listing(), "JMP 3000", {0xC3, 0x00, 0x30});
    RunDisplay().instructionDelay = 60000.0;
    Execute(host);
    ASSERT_TRUE(WaitForCycles(0));
    EXPECT_TRUE(AbortExecution(host));
    EXPECT_FALSE(RunThread().Running());
    EXPECT_EQ(host.Count("run: "), 1);
    EXPECT_EQ(host.Count(std::string(kStoppedRun)), 1);
    EXPECT_FALSE(Execution().stopRequested);
    EXPECT_TRUE(CanExecute());
    EXPECT_EQ(ReadMachine().PC, 0x3000);
}

TEST_F(ExecutionControlTest, ResetProgramEndsARunAndClearsFreeze) {
    test::EnterCode(Listing(), "JMP 3000", {0xC3, 0x00, 0x30});
    Execute(host);
    ASSERT_TRUE(WaitForCycles(100));
    RunDisplay().scrollFrozen = true;
    ResetProgram();
    EXPECT_FALSE(RunThread().Running());
    EXPECT_FALSE(RunDisplay().scrollFrozen);
    EXPECT_EQ(ReadMachine().machineCycles, 0);
    EXPECT_TRUE(Execution().preparePending);
}

// A run can start and stop again between two ticks of the timer; the stop it ends at is
// still owed its refresh, or the windows would show the stop before.
TEST_F(ExecutionControlTest, EveryStopGetsItsRefreshEvenWhenNoTickSawTheRun) {
    test::EnterCode(Listing(), "MVI A 11", {0x3E, 0x11});
    SetBreakpoint(Listing(), test::EnterCode(Listing(), "MVI A 22", {0x3E, 0x22}), true);
    SetBreakpoint(Listing(), test::EnterCode(Listing(), "MVI A 33", {0x3E, 0x33}), true);
    test::EnterCode(Listing(), "HLT ", {0x76});
    Execute(host);
    AwaitRunEnd();
    EXPECT_TRUE(TimerStep().updateDebugWindows);
    EXPECT_FALSE(TimerStep().updateDebugWindows);  // once per stop
    StepThrough(host);
    AwaitRunEnd();
    ASSERT_EQ(ReadMachine().PC, 0x3004);
    EXPECT_TRUE(TimerStep().updateDebugWindows);
    StepThrough(host);
    AwaitRunEnd();
    ASSERT_TRUE(Execution().halted);
    EXPECT_TRUE(TimerStep().updateDebugWindows);
    EXPECT_FALSE(TimerStep().updateDebugWindows);
}

}  // namespace
}  // namespace tarnek::test

namespace tarnek {
namespace {

using test::ReadMachine;

class StepOverTest : public test::ExecutionTest {};

TEST_F(StepOverTest, StepOverRunsTheCalledRoutineWholeStepOutLeavesItAndStepBackUndoes) {
    test::EnterCode(Listing(), "MVI A 01", {0x3E, 0x01});         // 3000
    test::EnterCode(Listing(), "CALL 3006", {0xCD, 0x06, 0x30});  // 3002
    test::EnterCode(Listing(), "HLT ", {0x76});                   // 3005
    test::EnterCode(Listing(), "INR B", {0x04});                  // 3006
    test::EnterCode(Listing(), "INR B", {0x04});                  // 3007
    test::EnterCode(Listing(), "RET ", {0xC9});                   // 3008
    StepExecute(host);                                            // MVI A, 01
    ASSERT_EQ(ReadMachine().PC, 0x3002);
    // Over the CALL: the routine runs whole.
    StepOver(host);
    AwaitRunEnd();
    MachineState m = ReadMachine();
    EXPECT_EQ(m.PC, 0x3005);  // CALL, INR B, INR B, RET: stopped after the call
    EXPECT_EQ(m.B, 0x02);
    EXPECT_EQ(m.SP, 0x0000);  // SP as it was before the call (cleared by the first run)
    // Back into the routine, one instruction at a time: before the RET.
    ASSERT_TRUE(StepBack(host));
    EXPECT_EQ(ReadMachine().PC, 0x3008);
    ASSERT_TRUE(StepBack(host));
    EXPECT_EQ(ReadMachine().PC, 0x3007);
    // Step Out runs until the routine has returned.
    StepOut(host);
    AwaitRunEnd();
    m = ReadMachine();
    EXPECT_EQ(m.PC, 0x3005);
    EXPECT_EQ(m.B, 0x02);
}

TEST_F(StepOverTest, AnythingButACallIsOneStep) {
    test::EnterCode(Listing(), "MVI A 01", {0x3E, 0x01});
    test::EnterCode(Listing(), "INR A", {0x3C});
    test::EnterCode(Listing(), "HLT ", {0x76});
    StepExecute(host);
    StepOver(host);
    EXPECT_FALSE(RunThread().Running());
    EXPECT_EQ(ReadMachine().PC, 0x3003);
    EXPECT_EQ(ReadMachine().A, 0x02);
}

}  // namespace
}  // namespace tarnek
