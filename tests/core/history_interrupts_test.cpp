// SPDX-License-Identifier: MIT
// Step Back with interrupts: acknowledges inside recorded batches, lines raised and switches
// driven from outside between them, and an acknowledge whose vector stops at a breakpoint.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "InterpreterHarness.h"
#include "history/Changes.h"
#include "history/ExecutionHistory.h"
#include "machine/Interrupts.h"

namespace tarnek::test {
namespace {

// A main loop that counts in B, reads the switches on port 00 into E and echoes them on
// port 02, with every line unmasked and interrupts enabled; the handlers count in C (7.5, and
// show C on port 01 through the stack), D (6.5), L (5.5) and H (TRAP), each re-enabling.
void LoadInterruptProgram(MachineState& m) {
    ClearMachine(m, 0x3000);
    Load(m, 0x3000,
         {0x31, 0x00, 0x80,    // LXI SP,8000
          0x3E, 0x08,          // MVI A,08: MSE, all three unmasked
          0x30,                // SIM
          0xFB,                // EI
          0x04,                // 3007: INR B
          0xDB, 0x00,          // IN 00
          0x5F,                // MOV E,A
          0xD3, 0x02,          // OUT 02
          0xC3, 0x07, 0x30});  // JMP 3007
    Load(m, kRst75Vector, {0xF5, 0x0C, 0x79, 0xD3, 0x01, 0xF1, 0xFB, 0xC9});
    Load(m, kRst65Vector, {0x14, 0xFB, 0xC9});
    Load(m, kRst55Vector, {0x2C, 0xFB, 0xC9});
    Load(m, kTrapVector, {0x24, 0xFB, 0xC9});
    m.PC = 0x3000;
}

// What the outside does before instruction `step`, the same on both machines: the trainer's
// buttons and its switches.
void Outside(MachineState& m, int step) {
    if (step % 37 == 20) RaiseInterrupt(m.interrupts, InterruptLine::Rst75);
    if (step % 101 == 50) RaiseInterrupt(m.interrupts, InterruptLine::Rst65);
    if (step % 89 == 70) RaiseInterrupt(m.interrupts, InterruptLine::Rst55);
    if (step % 173 == 90) RaiseInterrupt(m.interrupts, InterruptLine::Trap);
    if (step % 59 == 30) m.ports[0] = static_cast<std::uint8_t>(step * 7);
}

bool OutsideActs(int step) {
    return step % 37 == 20 || step % 101 == 50 || step % 89 == 70 || step % 173 == 90 || step % 59 == 30;
}

TEST(HistoryInterrupts, RecordedBatchesTakeInterruptsAsStepsDoAndAreUndoneThroughEveryState) {
    constexpr int kSteps = 1500;
    auto probe = NewMachine();
    LoadInterruptProgram(*probe);
    SetBreakpointMark(*probe, 0x3008, true);
    // The states before each instruction, by single steps of the plain interpreter.
    std::vector<MachineState> states;
    states.reserve(kSteps);
    DebugViewState probeView;
    int acknowledged = 0;
    for (int i = 0; i < kSteps; ++i) {
        Outside(*probe, i);
        states.push_back(*probe);
        const std::uint16_t sp = probe->SP;
        ExecuteInstruction(*probe, probeView);
        if (probe->SP == static_cast<std::uint16_t>(sp - 2) && probe->interrupts.IE == 0) ++acknowledged;
    }
    ASSERT_GT(acknowledged, 30) << "the program should take many interrupts";
    ASSERT_GT(probe->C, 10);
    ASSERT_GT(probe->D, 5);
    ASSERT_GT(probe->H, 3);

    // The same run recorded in batches of odd sizes that end where the outside acts, with a
    // mark in the loop met and resumed past.
    auto m = NewMachine();
    LoadInterruptProgram(*m);
    SetBreakpointMark(*m, 0x3008, true);
    DebugViewState view;
    ExecutionHistory history;
    int done = 0;
    bool resume = false;
    while (done < kSteps) {
        Outside(*m, done);
        int next = done + 1;
        while (next < kSteps && !OutsideActs(next)) ++next;
        const auto count = static_cast<std::uint32_t>(std::min(next - done, 1 + done % 97));
        const BatchResult batch = history.Run(*m, view, count, BatchStops{nullptr, true, resume});
        ASSERT_FALSE(batch.waiting);
        done += static_cast<int>(batch.executed);
        resume = batch.atBreakpoint;
        // A stop before the first instruction of a batch acts on the outside only once.
        if (batch.executed == 0) {
            ASSERT_TRUE(batch.atBreakpoint);
        }
    }
    ASSERT_EQ(AllDifferences(Looked(*m), Looked(*probe)), "");
    ASSERT_EQ(history.Size(), static_cast<std::size_t>(kSteps));
    for (int i = kSteps - 1; i >= 0; --i) {
        ASSERT_TRUE(StepBack(*m, view, history));
        ASSERT_EQ(AllDifferences(Looked(*m), Looked(states[i])), "") << "after undoing instruction " << i;
    }
    EXPECT_FALSE(StepBack(*m, view, history));
}

TEST(HistoryInterrupts, AnAcknowledgeStoppedAtItsVectorIsUndoneWithTheInstructionBefore) {
    auto m = NewMachine();
    LoadInterruptProgram(*m);
    Load(*m, 0x3007, {0x00, 0x00});        // NOPs where the loop starts
    Load(*m, kRst75Vector, {0x0C, 0xC9});  // INR C, RET
    SetBreakpointMark(*m, kRst75Vector, true);
    m->PC = 0x3000;
    DebugViewState view;
    ExecutionHistory history;
    ASSERT_EQ(history.Run(*m, view, 4, BatchStops{nullptr, true, false}).executed, 4u);  // to EI
    const MachineState beforeNop = *m;
    ASSERT_EQ(history.Run(*m, view, 1, BatchStops{nullptr, true, false}).executed, 1u);  // NOP at 3007
    RaiseInterrupt(m->interrupts, InterruptLine::Rst75);
    const BatchResult stop = history.Run(*m, view, 100, BatchStops{nullptr, true, false});
    EXPECT_TRUE(stop.atBreakpoint);
    EXPECT_EQ(stop.executed, 0u);
    // Acknowledged: PC 3008 pushed below 8000, low byte first, and PC at the vector.
    EXPECT_EQ(m->PC, kRst75Vector);
    EXPECT_EQ(m->SP, 0x7FFE);
    EXPECT_EQ(ReadMemory(*m, 0x7FFE), 0x08);
    EXPECT_EQ(ReadMemory(*m, 0x7FFF), 0x30);
    const MachineState atVector = *m;
    ASSERT_EQ(history.Run(*m, view, 1, BatchStops{nullptr, true, true}).executed, 1u);  // INR C
    EXPECT_EQ(m->C, 1);

    ASSERT_TRUE(StepBack(*m, view, history));
    EXPECT_EQ(AllDifferences(*m, atVector), "");
    ASSERT_TRUE(StepBack(*m, view, history));
    EXPECT_EQ(AllDifferences(*m, beforeNop), "") << "the pushed bytes and the raised line go back too";
}

TEST(HistoryInterrupts, TheExplanationNamesTheAcknowledgeAndTheVectorsInstruction) {
    auto m = NewMachine();
    LoadInterruptProgram(*m);
    Load(*m, 0x3007, {0x00, 0x00});
    Load(*m, kRst75Vector, {0x0C, 0xC9});
    m->PC = 0x3000;
    DebugViewState view;
    ExecutionHistory history;
    ChangeTracker tracker;
    history.Run(*m, view, 5, {});  // to the NOP after EI
    RaiseInterrupt(m->interrupts, InterruptLine::Rst75);
    ExecuteRecorded(*m, view, history);
    tracker.AfterStep(*m, history);
    // The acknowledge (3 M-cycles, 12 T) and INR C (1, 4); PC 3008 pushed at 7FFE.
    EXPECT_EQ(tracker.Last().explanation,
              "RST7.5 at 3008, then 003C INR C: C 00\u219201, SP 8000\u21927FFE, [7FFE] 00\u219208, "
              "[7FFF] 00\u219230; 4 M-cycles, 16 T");
    ASSERT_TRUE(tracker.StepBack(*m, view, history));
    EXPECT_EQ(tracker.Last().explanation,
              "Stepped back over RST7.5 at 3008, then 003C INR C: C 01\u219200, SP 7FFE\u21928000, "
              "[7FFE] 08\u219200, [7FFF] 30\u219200");
    EXPECT_EQ(m->PC, 0x3008);
    EXPECT_TRUE(IsPending(m->interrupts, InterruptLine::Rst75));
}

TEST(HistoryInterrupts, StepExecuteAcknowledgesAsAStepOfItsOwnAndStepBackUndoesEachAlone) {
    auto m = NewMachine();
    LoadInterruptProgram(*m);
    Load(*m, 0x3007, {0x00, 0x00});
    Load(*m, kRst75Vector, {0x0C, 0xC9});
    m->PC = 0x3000;
    DebugViewState view;
    ExecutionHistory history;
    ChangeTracker tracker;
    history.Run(*m, view, 5, {});  // to the NOP after EI
    RaiseInterrupt(m->interrupts, InterruptLine::Rst75);
    const std::uint64_t states = m->tStates;
    // The acknowledge alone: PC at the vector, 3008 pushed at 7FFE, 3 M-cycles and 12 T.
    ASSERT_EQ(AcknowledgeRecorded(*m, view, history), InterruptLine::Rst75);
    tracker.AfterAcknowledge(*m, history, InterruptLine::Rst75);
    EXPECT_EQ(m->PC, 0x003C);
    EXPECT_EQ(m->SP, 0x7FFE);
    EXPECT_EQ(ReadMemory(*m, 0x7FFE), 0x08);
    EXPECT_EQ(ReadMemory(*m, 0x7FFF), 0x30);
    EXPECT_EQ(m->tStates - states, 12u);
    EXPECT_EQ(m->C, 0x00);
    EXPECT_EQ(tracker.Last().explanation, "RST 7.5 acknowledged: pushed 3008, 3 M-cycles, 12 T");
    // Nothing more to acknowledge: the next step runs the routine's first instruction.
    EXPECT_EQ(AcknowledgeRecorded(*m, view, history), std::nullopt);
    ExecuteRecorded(*m, view, history);
    tracker.AfterStep(*m, history);
    EXPECT_EQ(m->C, 0x01);
    EXPECT_EQ(tracker.Last().explanation, "003C INR C: C 00\u219201; 1 M-cycle, 4 T");
    // Back over INR C, then over the acknowledge: one at a time.
    ASSERT_TRUE(tracker.StepBack(*m, view, history));
    EXPECT_EQ(m->PC, 0x003C);
    EXPECT_EQ(m->C, 0x00);
    ASSERT_TRUE(tracker.StepBack(*m, view, history));
    EXPECT_EQ(m->PC, 0x3008);
    EXPECT_EQ(m->SP, 0x8000);
    EXPECT_EQ(ReadMemory(*m, 0x7FFE), 0x00);
    EXPECT_TRUE(IsPending(m->interrupts, InterruptLine::Rst75));
}

}  // namespace
}  // namespace tarnek::test
