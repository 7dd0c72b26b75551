// SPDX-License-Identifier: MIT
// The interrupt system as tiny programs: lines raised before given instructions, then the
// registers, the stack and the counters after a number of steps. Every expected value is
// worked out by hand from the 8085's rules (vectors 24/3C/34/2C, priority TRAP > 7.5 > 6.5
// > 5.5, EI effective after the next instruction, an acknowledge 3 machine cycles and 12
// T-states, RIM = SID I7.5 I6.5 I5.5 IE M7.5 M6.5 M5.5, SIM = SOD SDE x R7.5 MSE M7.5 M6.5
// M5.5), not from the code under test.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "InterpreterHarness.h"
#include "machine/Interrupts.h"

namespace tarnek::test {
namespace {

using test::Load;
using test::NewMachine;

constexpr std::uint16_t kStart = 0x3000;
constexpr std::uint16_t kStack = 0x4000;

// MVI A,08 (MSE, all three unmasked); SIM; EI; four NOPs; HLT.
// 3000 MVI, 3002 SIM, 3003 EI, 3004..3007 NOP, 3008 HLT.
const std::vector<std::uint8_t> kUnmaskAndEnable = {0x3E, 0x08, 0x30, 0xFB, 0x00, 0x00, 0x00, 0x00, 0x76};

struct Raise {
    int beforeStep;
    const char* name;
};

struct Case {
    const char* name;
    std::vector<std::uint8_t> code;  // at 3000
    std::vector<Raise> raises;
    int steps;  // calls of a one-instruction batch
    std::uint16_t pc;
    std::uint16_t sp;
    int returnAddress;  // the word at SP after, or -1 when nothing was pushed
    int ie;
    int machineCycles, tStates;
};

struct Outcome {
    std::uint16_t pc, sp;
    int word;
    int ie;
    std::int64_t machineCycles, tStates;
};

std::unique_ptr<MachineState> Fresh(const std::vector<std::uint8_t>& code) {
    auto m = NewMachine();
    ResetMachine(*m, kStart);
    m->SP = kStack;
    Load(*m, kStart, code);
    return m;
}

// One instruction per call, raising each line just before its step.
void StepWithRaises(MachineState& m, const std::vector<Raise>& raises, int steps) {
    MachineTouches view;
    for (int step = 0; step < steps; ++step) {
        for (const Raise& r : raises) {
            if (r.beforeStep == step) RaiseInterrupt(m.interrupts, *ParseInterruptName(r.name));
        }
        ExecuteBatch(m, view, 1);
    }
}

TEST(Interrupts, TinyProgramsReachTheirVectorsWithTheRightStackAndCounts) {
    // The common prologue costs MVI 2/7 + SIM 1/4 + EI 1/4 + NOP 1/4 = 5/19 by step 3.
    // clang-format off
    const std::vector<Case> cases = {
        // Raised after the EI delay: acknowledged before step 4 (PC 3005), then NOP at the vector.
        {"RST 5.5 goes to 002C", kUnmaskAndEnable, {{4, "RST5.5"}}, 5, 0x002D, 0x3FFE, 0x3005, 0, 5 + 3 + 1, 19 + 12 + 4},
        {"RST 6.5 goes to 0034", kUnmaskAndEnable, {{4, "RST6.5"}}, 5, 0x0035, 0x3FFE, 0x3005, 0, 9, 35},
        {"RST 7.5 goes to 003C", kUnmaskAndEnable, {{4, "RST7.5"}}, 5, 0x003D, 0x3FFE, 0x3005, 0, 9, 35},
        {"TRAP goes to 0024", kUnmaskAndEnable, {{4, "TRAP"}}, 5, 0x0025, 0x3FFE, 0x3005, 0, 9, 35},
        // Raised right after EI: the NOP at 3004 still runs, the acknowledge comes before 3005.
        {"EI waits for the next instruction", kUnmaskAndEnable, {{3, "RST5.5"}}, 4, 0x3005, kStack, -1, 1, 5, 19},
        {"then the interrupt is taken", kUnmaskAndEnable, {{3, "RST5.5"}}, 5, 0x002D, 0x3FFE, 0x3005, 0, 9, 35},
        // TRAP is not held back by the EI delay: taken before the NOP at 3004.
        {"TRAP ignores the EI delay", kUnmaskAndEnable, {{3, "TRAP"}}, 4, 0x0025, 0x3FFE, 0x3004, 0, 4 + 3 + 1, 15 + 12 + 4},
        // Before anything ran: IE is off, only TRAP gets in.
        {"TRAP with interrupts disabled", kUnmaskAndEnable, {{0, "TRAP"}}, 1, 0x0025, 0x3FFE, 0x3000, 0, 3 + 1, 12 + 4},
        {"RST 7.5 with interrupts disabled waits", kUnmaskAndEnable, {{0, "RST7.5"}}, 2, 0x3003, kStack, -1, 0, 3, 11},
        // MVI A,0A: MSE with M6.5 set; 6.5 stays pending, the NOPs run on.
        {"masked RST 6.5 is not taken", {0x3E, 0x0A, 0x30, 0xFB, 0x00, 0x00, 0x00, 0x00, 0x76}, {{4, "RST6.5"}}, 7,
         0x3008, kStack, -1, 1, 2 + 1 + 1 + 4, 7 + 4 + 4 + 16},
        // No SIM: the masks Reset set keep all three out even with interrupts on.
        {"the masks are set after reset", {0xFB, 0x00, 0x00, 0x00, 0x76}, {{1, "RST7.5"}, {1, "RST6.5"}, {1, "RST5.5"}}, 4,
         0x3004, kStack, -1, 1, 4, 16},
        // DI as the delayed instruction: IE is off again before anything can be taken.
        {"DI right after EI", {0x3E, 0x08, 0x30, 0xFB, 0xF3, 0x00, 0x00, 0x76}, {{3, "RST5.5"}}, 6, 0x3007, kStack, -1, 0,
         2 + 1 + 1 + 1 + 2, 7 + 4 + 4 + 4 + 8},
        // All at once with IE on: TRAP first, and the acknowledge turns IE off for the rest.
        {"TRAP first of four", kUnmaskAndEnable, {{4, "RST5.5"}, {4, "RST6.5"}, {4, "RST7.5"}, {4, "TRAP"}}, 5, 0x0025,
         0x3FFE, 0x3005, 0, 9, 35},
        {"7.5 before 6.5 and 5.5", kUnmaskAndEnable, {{4, "RST5.5"}, {4, "RST6.5"}, {4, "RST7.5"}}, 5, 0x003D, 0x3FFE,
         0x3005, 0, 9, 35},
        {"6.5 before 5.5", kUnmaskAndEnable, {{4, "RST5.5"}, {4, "RST6.5"}}, 5, 0x0035, 0x3FFE, 0x3005, 0, 9, 35},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = Fresh(c.code);
        StepWithRaises(*m, c.raises, c.steps);
        EXPECT_EQ(m->PC, c.pc);
        EXPECT_EQ(m->SP, c.sp);
        if (c.returnAddress >= 0) {
            EXPECT_EQ(ReadWord(*m, m->SP), c.returnAddress);
        }
        EXPECT_EQ(m->interrupts.IE, c.ie);
        EXPECT_EQ(m->machineCycles, c.machineCycles);
        EXPECT_EQ(m->tStates, c.tStates);
    }
}

// Each service routine re-enables and returns (EI; RET): the next one is taken only after
// the RET, since EI holds interrupts back for one instruction.
TEST(Interrupts, PendingLinesAreServedInPriorityOrderOneAfterAnother) {
    auto m = Fresh(kUnmaskAndEnable);
    for (const std::uint16_t vector : {kRst75Vector, kRst65Vector, kRst55Vector}) {
        WriteMemory(*m, vector, 0xFB);
        WriteMemory(*m, static_cast<std::uint16_t>(vector + 1), 0xC9);
    }
    MachineTouches view;
    for (int step = 0; step < 14; ++step) {
        if (step == 4) {
            for (const char* name : {"RST5.5", "RST6.5", "RST7.5"})
                RaiseInterrupt(m->interrupts, *ParseInterruptName(name));
        }
        ASSERT_EQ(ExecuteBatch(*m, view, 1).executed, 1u);
    }
    // Never more than one return address on the stack.
    EXPECT_EQ(m->SP, kStack);
    EXPECT_EQ(m->PC, 0x3009);  // 3005..3007 NOPs and the HLT at 3008 ran after the three
    EXPECT_EQ(m->interrupts.held55 | m->interrupts.held65 | m->interrupts.latch75, 0);
    // 5/19 prologue, 3 x (acknowledge 3/12 + EI 1/4 + RET 3/10), NOP x3 1/4, HLT 2/5.
    EXPECT_EQ(m->machineCycles, 5 + 3 * 7 + 3 + 2);
    EXPECT_EQ(m->tStates, 19 + 3 * 26 + 12 + 5);
}

TEST(Interrupts, VectorsAreEnteredInPriorityOrder) {
    auto m = Fresh(kUnmaskAndEnable);
    for (const std::uint16_t vector : {kRst75Vector, kRst65Vector, kRst55Vector}) {
        WriteMemory(*m, vector, 0xFB);
        WriteMemory(*m, static_cast<std::uint16_t>(vector + 1), 0xC9);
    }
    MachineTouches view;
    std::vector<std::uint16_t> entered;
    for (int step = 0; step < 14; ++step) {
        if (step == 4) {
            for (const char* name : {"RST5.5", "RST6.5", "RST7.5"})
                RaiseInterrupt(m->interrupts, *ParseInterruptName(name));
        }
        const std::int64_t cyclesBefore = m->machineCycles;
        ExecuteBatch(*m, view, 1);
        // An acknowledge adds 3 cycles before the EI at the vector: 4 in this call.
        if (m->machineCycles - cyclesBefore == 4) entered.push_back(static_cast<std::uint16_t>(m->PC - 1));
    }
    EXPECT_EQ(entered, (std::vector<std::uint16_t>{0x003C, 0x0034, 0x002C}));
}

TEST(Interrupts, RstFiveAndSixAreHeldUntilAcknowledgedSevenFiveIsLatched) {
    InterruptState irq;
    RaiseInterrupt(irq, InterruptLine::Rst65);
    RaiseInterrupt(irq, InterruptLine::Rst75);
    // Masked and disabled: still pending, as RIM shows.
    EXPECT_EQ(PeekInterruptMask(irq), 0x67);
    SetInterruptMask(irq, 0x08);  // unmask all; IE is still off
    EXPECT_FALSE(AcceptableInterrupt(irq).has_value());
    SetInterruptMask(irq, 0x10);  // R7.5 without MSE: forgets 7.5, keeps the masks
    EXPECT_EQ(PeekInterruptMask(irq), 0x20);
}

struct RimCase {
    const char* name;
    std::vector<std::uint8_t> code;  // ends with RIM; run one instruction per byte group
    std::vector<const char*> raisedFirst;
    int steps;
    std::uint8_t a;
};

TEST(Interrupts, RimReadsPendingLinesEnableFlagAndMasks) {
    const std::vector<RimCase> cases = {
        {"right after reset: masks set", {0x20}, {}, 1, 0x07},
        // MVI A,0D: MSE with M7.5 and M5.5.
        {"SIM sets the masks when MSE is set", {0x3E, 0x0D, 0x30, 0x20}, {}, 3, 0x05},
        {"SIM without MSE keeps them", {0x3E, 0x00, 0x30, 0x20}, {}, 3, 0x07},
        {"EI shows at once", {0xFB, 0x20}, {}, 2, 0x0F},
        {"DI clears it", {0xFB, 0xF3, 0x20}, {}, 3, 0x07},
        {"pending while masked", {0x20}, {"RST7.5", "RST6.5", "RST5.5"}, 1, 0x77},
        // MVI A,18: R7.5 and MSE with every mask clear.
        {"R7.5 forgets a latched 7.5", {0x3E, 0x18, 0x30, 0x20}, {"RST7.5"}, 3, 0x00},
    };
    for (const RimCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = Fresh(c.code);
        for (const char* name : c.raisedFirst) RaiseInterrupt(m->interrupts, *ParseInterruptName(name));
        m->A = 0xAA;
        StepWithRaises(*m, {}, c.steps);
        EXPECT_EQ(m->A, c.a);
        EXPECT_EQ(m->PC, kStart + c.code.size());
    }
}

TEST(Interrupts, TheFirstRimAfterATrapShowsTheEnableFlagFromBeforeIt) {
    // At 0024: RIM; MOV B,A; RIM.
    auto m = Fresh(kUnmaskAndEnable);
    Load(*m, kTrapVector, {0x20, 0x47, 0x20});
    m->PC = kStart;
    StepWithRaises(*m, {{4, "TRAP"}}, 7);
    EXPECT_EQ(m->B, 0x08);  // IE was on, masks clear
    EXPECT_EQ(m->A, 0x00);  // IE is off since the TRAP
    EXPECT_EQ(m->PC, 0x0027);
}

TEST(Interrupts, SimLatchesSerialOutputOnlyWithSde) {
    auto m = Fresh({0x3E, 0xC0, 0x30, 0x3E, 0x00, 0x30, 0x3E, 0x40, 0x30});
    StepWithRaises(*m, {}, 2);  // MVI A,C0; SIM: SOD 1 with SDE
    EXPECT_EQ(m->interrupts.SOD, 1);
    EXPECT_EQ(m->interrupts.SDE, 1);
    EXPECT_EQ(PeekInterruptMask(m->interrupts), 0x07);  // no MSE: masks untouched
    StepWithRaises(*m, {}, 2);                          // MVI A,00; SIM: SDE off, SOD kept
    EXPECT_EQ(m->interrupts.SOD, 1);
    EXPECT_EQ(m->interrupts.SDE, 0);
    StepWithRaises(*m, {}, 2);  // MVI A,40; SIM: SDE with SOD 0
    EXPECT_EQ(m->interrupts.SOD, 0);
}

struct HaltCase {
    const char* name;
    std::vector<std::uint8_t> code;
    bool haltWaits;
    std::vector<Raise> raises;
    int steps;
    bool lastHalted, lastWaiting;
    std::uint16_t pc;
    int machineCycles, tStates;
};

TEST(Interrupts, HltWaitsForAnInterruptWhenOneCanBeAccepted) {
    // MVI A,08; SIM; EI; HLT (3004); MVI B,01.
    const std::vector<std::uint8_t> waitForIt = {0x3E, 0x08, 0x30, 0xFB, 0x76, 0x06, 0x01};
    const std::vector<HaltCase> cases = {
        // The application's setting: the HLT waits, and the calls while waiting run nothing.
        {"waits", waitForIt, true, {}, 7, false, true, 0x3005, 2 + 1 + 1 + 2, 7 + 4 + 4 + 5},
        // Woken: acknowledge with the address after HLT, then the NOP at 0034.
        {"wakes on RST 6.5", waitForIt, true, {{6, "RST6.5"}}, 7, false, false, 0x0035, 6 + 3 + 1, 20 + 12 + 4},
        // Already held while EI's delay ran out: taken at the boundary after the HLT.
        {"wakes at once", waitForIt, true, {{0, "RST5.5"}}, 5, false, false, 0x002D, 10, 36},
        {"without the setting HLT halts", waitForIt, false, {}, 4, true, false, 0x3005, 6, 20},
        {"with IE off HLT halts", {0x76}, true, {}, 1, true, false, 0x3001, 2, 5},
        // EI but every line masked (no SIM after reset): nothing could wake it.
        {"with all masked HLT halts", {0xFB, 0x76}, true, {}, 2, true, false, 0x3002, 3, 9},
    };
    for (const HaltCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = Fresh(c.code);
        m->options.haltWaits = c.haltWaits;
        MachineTouches view;
        BatchResult last;
        for (int step = 0; step < c.steps; ++step) {
            for (const Raise& r : c.raises) {
                if (r.beforeStep == step) RaiseInterrupt(m->interrupts, *ParseInterruptName(r.name));
            }
            last = ExecuteBatch(*m, view, 1);
        }
        EXPECT_EQ(last.halted, c.lastHalted);
        EXPECT_EQ(last.waiting, c.lastWaiting);
        EXPECT_EQ(m->PC, c.pc);
        EXPECT_EQ(m->machineCycles, c.machineCycles);
        EXPECT_EQ(m->tStates, c.tStates);
    }
}

TEST(Interrupts, AWaitingHltStillSeesAStopRequest) {
    auto m = Fresh({0x3E, 0x08, 0x30, 0xFB, 0x76});
    m->options.haltWaits = true;
    MachineTouches view;
    EXPECT_TRUE(ExecuteBatch(*m, view, 100).waiting);
    std::atomic<bool> stop{true};
    const BatchResult r = ExecuteBatch(*m, view, 100, BatchStops{&stop, false, false});
    EXPECT_TRUE(r.stopRequested);
    EXPECT_EQ(r.executed, 0u);
}

TEST(Interrupts, RestartCallsItsVectorOnlyWhenTheMachineIsSetSo) {
    for (int n = 0; n < 8; ++n) {
        SCOPED_TRACE(n);
        auto m = Fresh({static_cast<std::uint8_t>(0xC7 + 8 * n)});
        m->options.rstCalls = true;
        MachineTouches view;
        EXPECT_FALSE(ExecuteInstruction(*m, view));
        EXPECT_EQ(m->PC, 8 * n);
        EXPECT_EQ(m->SP, 0x3FFE);
        EXPECT_EQ(ReadMemory(*m, 0x3FFE), 0x01);
        EXPECT_EQ(ReadMemory(*m, 0x3FFF), 0x30);
        EXPECT_EQ(m->machineCycles, 3);
        EXPECT_EQ(m->tStates, 12);
    }
    auto m = Fresh({0xEF});  // RST 5, the setting off: only PC moves
    MachineTouches view;
    ExecuteInstruction(*m, view);
    EXPECT_EQ(m->PC, 0x3001);
    EXPECT_EQ(m->SP, kStack);
    EXPECT_EQ(m->tStates, 0);
}

TEST(Interrupts, ResetClearsTheInterruptStateButKeepsTheSettings) {
    auto m = Fresh(kUnmaskAndEnable);
    m->options.rstCalls = true;
    m->options.haltWaits = true;
    StepWithRaises(*m, {{0, "RST7.5"}, {0, "RST6.5"}, {0, "TRAP"}}, 3);
    ResetMachine(*m, kStart);
    EXPECT_EQ(PeekInterruptMask(m->interrupts), 0x07);
    EXPECT_FALSE(AcceptableInterrupt(m->interrupts).has_value());
    EXPECT_EQ(m->interrupts.attention, 0);
    EXPECT_EQ(m->interrupts.used, 0);
    EXPECT_TRUE(m->options.rstCalls);
    EXPECT_TRUE(m->options.haltWaits);
}

// Batches of any size do what single steps do, with interrupts raised between them: the
// hook must be met after EI, after its delayed instruction and after a waiting HLT.
TEST(Interrupts, BatchesAgreeWithSingleStepsWhileInterruptsComeAndGo) {
    // A counter loop with a service routine on 6.5 that counts in C and re-enables:
    // 3000 LXI SP,4000; MVI A,08; SIM; EI; loop: INR B; JMP loop.
    const std::vector<std::uint8_t> code = {0x31, 0x00, 0x40, 0x3E, 0x08, 0x30, 0xFB, 0x04, 0xC3, 0x07, 0x30};
    // Every kind of batch: the runner's (no stops), and the run thread's with the stop request,
    // the breakpoint marks (none set here) or both.
    const std::atomic<bool> never{false};
    const BatchStops kinds[] = {{}, {&never, false, false}, {nullptr, true, false}, {&never, true, false}};
    for (const BatchStops& stops : kinds)
        for (const std::uint32_t chunk : {1u, 2u, 3u, 7u, 64u}) {
            SCOPED_TRACE(::testing::Message() << "chunk " << chunk << (stops.stopRequested ? " stop" : "")
                                              << (stops.breakpoints ? " marks" : ""));
            auto single = Fresh(code);
            auto batched = Fresh(code);
            for (MachineState* m : {single.get(), batched.get()}) {
                Load(*m, kRst65Vector, {0x0C, 0xFB, 0xC9});  // INR C; EI; RET
                Load(*m, kTrapVector, {0x0C, 0xC9});         // INR C; RET
                m->PC = kStart;
            }
            InterruptSchedule schedule;
            for (const auto& [step, name] : std::vector<std::pair<int, const char*>>{
                     {5, "RST6.5"}, {9, "RST6.5"}, {10, "TRAP"}, {40, "RST6.5"}, {41, "RST7.5"}, {77, "TRAP"}}) {
                ASSERT_TRUE(ScheduleInterrupt(schedule, static_cast<std::uint64_t>(step), name));
            }
            InterruptSchedule schedule2 = schedule;
            MachineTouches view;
            for (std::uint64_t step = 0; step < 200; ++step) {
                RaiseDueInterrupts(*single, schedule, step);
                ExecuteInstruction(*single, view);
            }
            std::uint64_t step = 0;
            while (step < 200) {
                RaiseDueInterrupts(*batched, schedule2, step);
                const std::uint64_t room = std::min<std::uint64_t>(
                    {200 - step, chunk, std::max<std::uint64_t>(1, StepsBeforeNextInterrupt(schedule2, step))});
                const BatchResult r = ExecuteBatch(*batched, view, static_cast<std::uint32_t>(room), stops);
                ASSERT_GT(r.executed, 0u);
                step += r.executed;
            }
            EXPECT_EQ(test::Differences(*batched, *single), "");
            // 6.5 at 5 and 9, TRAP at 10 (inside the second routine, leaving IE off until its EI),
            // 6.5 at 40, and TRAP at 77 while the 7.5 routine (NOPs) runs with IE off.
            EXPECT_EQ(single->C, 5);
        }
}

TEST(Interrupts, NamesAndTheSchedule) {
    EXPECT_EQ(ParseInterruptName("TRAP"), InterruptLine::Trap);
    EXPECT_EQ(ParseInterruptName("rst7.5"), InterruptLine::Rst75);
    EXPECT_EQ(ParseInterruptName("RST 6.5"), InterruptLine::Rst65);
    EXPECT_EQ(ParseInterruptName("RST5.5"), InterruptLine::Rst55);
    EXPECT_FALSE(ParseInterruptName("RST4.5").has_value());
    EXPECT_FALSE(ParseInterruptName("").has_value());
    for (InterruptLine line : {InterruptLine::Trap, InterruptLine::Rst75, InterruptLine::Rst65, InterruptLine::Rst55}) {
        EXPECT_EQ(ParseInterruptName(InterruptName(line)), line);
    }

    InterruptSchedule s;
    EXPECT_TRUE(ScheduleInterrupt(s, 9, "TRAP"));
    EXPECT_TRUE(ScheduleInterrupt(s, 3, "RST5.5"));
    EXPECT_TRUE(ScheduleInterrupt(s, 3, "RST7.5"));
    EXPECT_FALSE(ScheduleInterrupt(s, 1, "NMI"));
    EXPECT_EQ(s.entries.size(), 3u);
    EXPECT_EQ(StepsBeforeNextInterrupt(s, 0), 3u);
    auto m = NewMachine();
    EXPECT_EQ(RaiseDueInterrupts(*m, s, 2), 0);
    EXPECT_EQ(RaiseDueInterrupts(*m, s, 3), 2);
    EXPECT_EQ(PeekInterruptMask(m->interrupts), 0x57);
    EXPECT_TRUE(m->interrupts.used);
    EXPECT_EQ(StepsBeforeNextInterrupt(s, 4), 5u);
    EXPECT_EQ(RaiseDueInterrupts(*m, s, 100), 1);
    EXPECT_EQ(StepsBeforeNextInterrupt(s, 100), UINT64_MAX);
}

}  // namespace
}  // namespace tarnek::test
