// SPDX-License-Identifier: MIT
// What the Timing Diagram window shows, without a screen: the step last recorded (with the
// acknowledge it took first), the step at the arrow, a listing line with the machine as it
// is, the handout of a listing, and the table a screen reader reads. Expected cycles are the
// 8085 user's manual's: TRAP's acknowledge is a 6 T-state cycle with IO/M S1 S0 = 1 1 1 and
// PC sent, then PC pushed in two memory writes; IN 01 is OF, MR of the port number, then an
// I/O read with the port on both halves of the address.
#include <gtest/gtest.h>

#include "InterpreterHarness.h"
#include "debugwin/DebugViewState.h"
#include "debugwin/TimingContent.h"
#include "history/ExecutionHistory.h"
#include "machine/Interrupts.h"
#include "timing/TimingTable.h"

namespace tarnek {
namespace {

using test::Load;
using test::NewMachine;

std::vector<std::string> Codes(const InstructionCycles& cycles) {
    std::vector<std::string> out;
    for (const MachineCycle& c : cycles) out.push_back(std::string(CycleCode(c.type)) + std::to_string(c.tStates));
    return out;
}

TEST(TimingContent, TheLastStepFollowsStepAndStepBackAndNamesTheCycles) {
    auto m = NewMachine();
    Load(*m, 0x3000, {0x3E, 0x32, 0xDB, 0x01, 0x76});  // MVI A,32; IN 01; HLT
    m->PC = 0x3000;
    m->ports[1] = 0xA5;
    DebugViewState view;
    ExecutionHistory history;
    EXPECT_TRUE(TimingOfLastStep(*m, history).entries.empty());
    ExecuteRecorded(*m, view, history);
    ExecuteRecorded(*m, view, history);
    TimingContent last = TimingOfLastStep(*m, history);
    ASSERT_EQ(last.entries.size(), 1u);
    EXPECT_EQ(last.header, "Last executed: 3002 IN 01: A 32\u2192A5; 3 M-cycles: OF MR IOR, 10 T");
    EXPECT_EQ(Codes(last.entries[0]), (std::vector<std::string>{"OF4", "MR3", "IOR3"}));
    const MachineCycle& read = last.entries[0].cycles[2];
    EXPECT_EQ(read.address, 0x0101);  // the port on A15-A8 and on AD7-AD0
    EXPECT_EQ(read.data, 0xA5);

    ASSERT_TRUE(StepBack(*m, view, history));
    last = TimingOfLastStep(*m, history);
    EXPECT_EQ(last.header.rfind("Last executed: 3000 MVI A", 0), 0u) << last.header;
    // The next step, at the arrow, is IN again.
    const TimingContent next = TimingOfNextStep(*m);
    EXPECT_EQ(next.header, "Next at the arrow: 3002 IN 01: 3 M-cycles: OF MR IOR, 10 T");
}

TEST(TimingContent, AStepThatTookAnInterruptShowsTheAcknowledgeFirst) {
    auto m = NewMachine();
    Load(*m, 0x3000, {0x00, 0x00});
    Load(*m, 0x0024, {0x0C});  // INR C at TRAP's vector
    m->PC = 0x3000;
    m->SP = 0x8000;
    RaiseInterrupt(m->interrupts, InterruptLine::Trap);
    const TimingContent next = TimingOfNextStep(*m);
    ASSERT_EQ(next.entries.size(), 2u);
    ASSERT_TRUE(next.entries[0].acknowledge);
    EXPECT_EQ(Codes(next.entries[0]), (std::vector<std::string>{"INA6", "MW3", "MW3"}));
    EXPECT_EQ(next.entries[1].pc, 0x0024);

    DebugViewState view;
    ExecutionHistory history;
    ExecuteRecorded(*m, view, history);
    const TimingContent last = TimingOfLastStep(*m, history);
    ASSERT_EQ(last.entries.size(), 2u);
    EXPECT_EQ(Codes(last.entries[0]), (std::vector<std::string>{"INA6", "MW3", "MW3"}));
    // PC 3000 pushed: the high byte at 7FFF first, then the low byte at 7FFE.
    EXPECT_EQ(last.entries[0].cycles[1].address, 0x7FFF);
    EXPECT_EQ(last.entries[0].cycles[1].data, 0x30);
    EXPECT_EQ(last.entries[0].cycles[2].address, 0x7FFE);
    EXPECT_EQ(last.entries[0].cycles[2].data, 0x00);
    EXPECT_EQ(Codes(last.entries[1]), (std::vector<std::string>{"OF4"}));
    // The acknowledge's table rows: status 1 1 1, PC on the buses in T1, no byte after it.
    const std::vector<std::vector<std::string>> rows = TimingTableRows(last.entries[0]);
    ASSERT_EQ(rows.size(), 12u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"M1 Interrupt Acknowledge", "T1", "1 0", "1", "30", "00", "1", "1",
                                                 "1", "1", "1"}));
    EXPECT_EQ(rows[1][5], "Z");
}

TEST(TimingContent, AListingLineAndTheHandoutUseTheMachineAsItIs) {
    auto m = NewMachine();
    Load(*m, 0x3000, {0x32, 0x10, 0x60, 0x76});  // STA 6010; HLT
    m->A = 0x5C;
    m->PC = 0x3003;
    const TimingContent line = TimingOfInstructionAt(*m, 0x3000);
    ASSERT_EQ(line.entries.size(), 1u);
    EXPECT_EQ(line.header, "Listing line 3000 with the machine as it is: 3000 STA 6010: 4 M-cycles: OF MR MR MW, 13 T");
    EXPECT_EQ(line.entries[0].cycles[3].address, 0x6010);
    EXPECT_EQ(line.entries[0].cycles[3].data, 0x5C);

    ProgramListing listing;
    listing.codeLines[0] = CodeLine{};
    listing.codeLines[0].length = 3;
    listing.codeLines[0].address = 0x3000;
    listing.codeLines[1].length = 1;
    listing.codeLines[1].address = 0x3003;
    listing.codeLines[2].length = 0;  // a line still waiting for its instruction
    listing.codeLines[2].address = 0x3004;
    listing.codeCount = 3;
    const std::vector<InstructionCycles> handout = TimingOfListing(*m, listing);
    ASSERT_EQ(handout.size(), 2u);
    EXPECT_EQ(Codes(handout[0]), (std::vector<std::string>{"OF4", "MR3", "MR3", "MW3"}));
    EXPECT_EQ(Codes(handout[1]), (std::vector<std::string>{"OF4", "HALT1"}));
}

}  // namespace
}  // namespace tarnek
