// SPDX-License-Identifier: MIT
// Go from a breakpoint while an interrupt waits: the acknowledge comes at the first boundary
// the 8085 allows, and a breakpoint on the routine's first line stops the run there, at
// every speed (the full-speed batch, the slow loop that steps with a delay, real time).
// Every expected value is worked out by hand from the 8085 manual: vectors TRAP 0024,
// RST 5.5 002C, 6.5 0034, 7.5 003C; an acknowledge pushes PC (high byte at SP-1, low at
// SP-2) and costs 3 machine cycles and 12 T-states; EI takes effect only after the
// instruction that follows it; TRAP is accepted whatever IE says, and clears IE.
#include <gtest/gtest.h>

#include <mutex>
#include <string>

#include "execution/ExecutionControl.h"
#include "execution/RunDisplay.h"
#include "execution_support.h"
#include "machine/Interrupts.h"
#include "machine/MachineLock.h"

namespace tarnek::test {
namespace {

constexpr std::uint16_t kMain = 0x0040;
constexpr std::uint16_t kAfterEi = 0x0047;   // INR B, the instruction after EI
constexpr std::uint16_t kLoopJump = 0x0048;  // JMP 0047

// A program from 0000 with its routines on the vectors, as a trainer program is written:
//   0000 JMP 0040; NOPs
//   0024 INR D; RET             (TRAP)
//   002C INR E; EI; RET         (RST 5.5)
//   0034 INR L; EI; RET         (RST 6.5)
//   003C INR C; EI; RET         (RST 7.5)
//   0040 LXI SP,4000; MVI A,08; SIM (all three unmasked); EI
//   0047 INR B; JMP 0047; HLT
void EnterProgram(std::uint16_t marked1, std::uint16_t marked2) {
    ProgramListing& listing = Listing();
    listing.codeStart = listing.codeNext = 0x0000;
    auto code = [&](std::vector<std::uint8_t> bytes, const char* text) {
        const std::uint16_t at = Listing().codeNext;
        SetBreakpoint(listing, test::EnterCode(listing, text, bytes), at == marked1 || at == marked2);
    };
    auto nopsTo = [&](std::uint16_t end) {
        while (Listing().codeNext < end) code({0x00}, "NOP ");
    };
    code({0xC3, 0x40, 0x00}, "JMP 0040");
    nopsTo(kTrapVector);
    code({0x14}, "INR D ");
    code({0xC9}, "RET ");
    nopsTo(kRst55Vector);
    code({0x1C}, "INR E ");
    code({0xFB}, "EI ");
    code({0xC9}, "RET ");
    nopsTo(kRst65Vector);
    code({0x2C}, "INR L ");
    code({0xFB}, "EI ");
    code({0xC9}, "RET ");
    nopsTo(kRst75Vector);
    code({0x0C}, "INR C ");
    code({0xFB}, "EI ");
    code({0xC9}, "RET ");
    nopsTo(kMain);
    code({0x31, 0x00, 0x40}, "LXI SP 4000");
    code({0x3E, 0x08}, "MVI A 08");
    code({0x30}, "SIM ");
    code({0xFB}, "EI ");
    code({0x04}, "INR B ");
    code({0xC3, 0x47, 0x00}, "JMP 0047");
    code({0x76}, "HLT ");
}

enum class Speed { Full, Slow, RealTime };

class ResumeWithInterrupt : public ExecutionTest, public ::testing::WithParamInterface<Speed> {
protected:
    void SetUp() override {
        ExecutionTest::SetUp();
        RunDisplay().instructionDelay = GetParam() == Speed::Slow ? 1.0 : 0.0;
        RunDisplay().realTime = GetParam() == Speed::RealTime;
    }
    void TearDown() override {
        RunDisplay().realTime = false;
        ExecutionTest::TearDown();
    }
    void Raise(InterruptLine line) {
        std::lock_guard guard(MachineLock());
        RaiseInterrupt(Machine().interrupts, line);
    }
    // Execute from 0000 (the address asked is answered with its preset) to the first mark.
    void ExecuteToFirstMark(std::uint16_t expectedPc) {
        Execute(host);
        AwaitRunEnd();
        ASSERT_EQ(ReadMachine().PC, expectedPc);
        ASSERT_TRUE(Execution().paused);
    }
    void Go() {
        StepThrough(host);
        AwaitRunEnd();
    }
};

// Up to the stop at JMP 0047: JMP 3/10, LXI 3/10, MVI 2/7, SIM 1/4, EI 1/4, INR B 1/4.
constexpr std::uint64_t kCyclesAtJump = 3 + 3 + 2 + 1 + 1 + 1;
constexpr std::uint64_t kStatesAtJump = 10 + 10 + 7 + 4 + 4 + 4;

TEST_P(ResumeWithInterrupt, SevenFiveRaisedAtAnotherBreakpointStopsOnTheRoutinesFirstLine) {
    EnterProgram(kLoopJump, kRst75Vector);
    ExecuteToFirstMark(kLoopJump);
    Raise(InterruptLine::Rst75);
    Go();
    // Acknowledged before JMP: 0048 pushed below 4000, PC at the vector, INR C not yet run.
    const MachineState m = ReadMachine();
    EXPECT_EQ(m.PC, kRst75Vector);
    EXPECT_EQ(m.SP, 0x3FFE);
    EXPECT_EQ(ReadMemory(m, 0x3FFE), 0x48);
    EXPECT_EQ(ReadMemory(m, 0x3FFF), 0x00);
    EXPECT_EQ(m.B, 1);
    EXPECT_EQ(m.C, 0) << "the routine's first line ran: its breakpoint was skipped";
    EXPECT_EQ(m.interrupts.IE, 0);
    EXPECT_FALSE(IsPending(m.interrupts, InterruptLine::Rst75));
    EXPECT_EQ(m.machineCycles, kCyclesAtJump + 3);
    EXPECT_EQ(m.tStates, kStatesAtJump + 12);
    EXPECT_TRUE(Execution().paused);

    // Go again: INR C, EI, RET back to the marked JMP.
    Go();
    const MachineState back = ReadMachine();
    EXPECT_EQ(back.PC, kLoopJump);
    EXPECT_EQ(back.SP, 0x4000);
    EXPECT_EQ(back.C, 1);
    EXPECT_EQ(back.B, 1);
    EXPECT_EQ(back.interrupts.IE, 1);
}

TEST_P(ResumeWithInterrupt, AtTheInstructionAfterEiThatInstructionRunsBeforeTheAcknowledge) {
    EnterProgram(kAfterEi, kRst75Vector);
    ExecuteToFirstMark(kAfterEi);
    EXPECT_EQ(ReadMachine().B, 0);
    Raise(InterruptLine::Rst75);
    Go();
    // EI's delay still holds at 0047: INR B runs, then 7.5 is taken with 0048 pushed.
    const MachineState m = ReadMachine();
    EXPECT_EQ(m.PC, kRst75Vector);
    EXPECT_EQ(m.B, 1) << "the instruction after EI must run before the interrupt is taken";
    EXPECT_EQ(m.SP, 0x3FFE);
    EXPECT_EQ(ReadMemory(m, 0x3FFE), 0x48);
    EXPECT_EQ(ReadMemory(m, 0x3FFF), 0x00);
    EXPECT_EQ(m.C, 0);
    EXPECT_EQ(m.machineCycles, kCyclesAtJump + 3);
    EXPECT_EQ(m.tStates, kStatesAtJump + 12);
}

TEST_P(ResumeWithInterrupt, TrapRaisedAtABreakpointStopsOnItsRoutinesFirstLine) {
    EnterProgram(kLoopJump, kTrapVector);
    ExecuteToFirstMark(kLoopJump);
    Raise(InterruptLine::Trap);
    Go();
    const MachineState m = ReadMachine();
    EXPECT_EQ(m.PC, kTrapVector);
    EXPECT_EQ(m.SP, 0x3FFE);
    EXPECT_EQ(ReadMemory(m, 0x3FFE), 0x48);
    EXPECT_EQ(ReadMemory(m, 0x3FFF), 0x00);
    EXPECT_EQ(m.D, 0);
    EXPECT_EQ(m.interrupts.IE, 0) << "TRAP clears the enable flag";
    EXPECT_EQ(m.machineCycles, kCyclesAtJump + 3);
    EXPECT_EQ(m.tStates, kStatesAtJump + 12);

    // INR D; RET: back at the marked JMP, IE still off (the routine has no EI).
    Go();
    const MachineState back = ReadMachine();
    EXPECT_EQ(back.PC, kLoopJump);
    EXPECT_EQ(back.D, 1);
    EXPECT_EQ(back.SP, 0x4000);
    EXPECT_EQ(back.interrupts.IE, 0);
}

TEST_P(ResumeWithInterrupt, TrapIsTakenEvenInEisDelay) {
    EnterProgram(kAfterEi, kTrapVector);
    ExecuteToFirstMark(kAfterEi);
    Raise(InterruptLine::Trap);
    Go();
    // TRAP does not wait for EI's instruction: taken before INR B, 0047 pushed.
    const MachineState m = ReadMachine();
    EXPECT_EQ(m.PC, kTrapVector);
    EXPECT_EQ(m.B, 0);
    EXPECT_EQ(ReadMemory(m, 0x3FFE), 0x47);
    EXPECT_EQ(ReadMemory(m, 0x3FFF), 0x00);
    EXPECT_EQ(m.machineCycles, kCyclesAtJump - 1 + 3);
    EXPECT_EQ(m.tStates, kStatesAtJump - 4 + 12);
}

std::string SpeedName(const ::testing::TestParamInfo<Speed>& speed) {
    switch (speed.param) {
        case Speed::Full: return "FullSpeed";
        case Speed::Slow: return "OneMillisecondDelay";
        case Speed::RealTime: return "RealTime";
    }
    return "";
}

INSTANTIATE_TEST_SUITE_P(Speeds, ResumeWithInterrupt, ::testing::Values(Speed::Full, Speed::Slow, Speed::RealTime),
                         SpeedName);

}  // namespace
}  // namespace tarnek::test
