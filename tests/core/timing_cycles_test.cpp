// SPDX-License-Identifier: MIT
// The machine cycles of every instruction group, worked by hand from the 8085 user's
// manual (its instruction summary gives each instruction's cycles as F/S = opcode fetch
// of 4/6 states, R/W memory read/write, I/O input/output, B bus idle), and held against
// the interpreter's own counters for every opcode, taken and not taken.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InterpreterHarness.h"
#include "history/Changes.h"
#include "machine/Interrupts.h"
#include "machine/NumberText.h"
#include "timing/MachineCycles.h"

namespace tarnek {
namespace {

using test::Load;
using test::NewMachine;
using test::Regs;

// "OF6 MR3 MW3": each cycle's code and T-states.
std::string Shape(const InstructionCycles& cycles) {
    std::string out;
    for (const MachineCycle& c : cycles)
        out += (out.empty() ? "" : " ") + std::string(CycleCode(c.type)) + std::to_string(c.tStates);
    return out;
}

struct GroupCase {
    const char* name;
    std::vector<std::uint8_t> code;
    Regs regs;
    const char* shape;  // from the manual
    int tStates;        // the manual's total
};

class CycleGroups : public ::testing::TestWithParam<GroupCase> {};

TEST_P(CycleGroups, FollowTheManual) {
    const GroupCase& c = GetParam();
    auto m = NewMachine();
    test::Apply(*m, Regs{.SP = 0x8000});
    test::Apply(*m, c.regs);
    Load(*m, 0x3000, c.code);
    const InstructionCycles cycles = CyclesOfInstruction(*m);
    EXPECT_EQ(Shape(cycles), c.shape);
    EXPECT_EQ(cycles.TStates(), c.tStates);
}

INSTANTIATE_TEST_SUITE_P(
    Manual, CycleGroups,
    ::testing::Values(
        GroupCase{"MovRR", {0x78}, {}, "OF4", 4}, GroupCase{"MovRM", {0x7E}, {}, "OF4 MR3", 7},
        GroupCase{"MovMR", {0x77}, {}, "OF4 MW3", 7}, GroupCase{"Mvi", {0x3E, 0x32}, {}, "OF4 MR3", 7},
        GroupCase{"MviM", {0x36, 0x32}, {}, "OF4 MR3 MW3", 10},
        GroupCase{"Lxi", {0x21, 0x00, 0x40}, {}, "OF4 MR3 MR3", 10},
        GroupCase{"Sta", {0x32, 0x10, 0x60}, {}, "OF4 MR3 MR3 MW3", 13},
        GroupCase{"Lda", {0x3A, 0x10, 0x60}, {}, "OF4 MR3 MR3 MR3", 13},
        GroupCase{"Shld", {0x22, 0x10, 0x60}, {}, "OF4 MR3 MR3 MW3 MW3", 16},
        GroupCase{"Lhld", {0x2A, 0x10, 0x60}, {}, "OF4 MR3 MR3 MR3 MR3", 16},
        GroupCase{"StaxB", {0x02}, {}, "OF4 MW3", 7}, GroupCase{"LdaxD", {0x1A}, {}, "OF4 MR3", 7},
        GroupCase{"AddR", {0x80}, {}, "OF4", 4}, GroupCase{"AddM", {0x86}, {}, "OF4 MR3", 7},
        GroupCase{"Adi", {0xC6, 0x01}, {}, "OF4 MR3", 7}, GroupCase{"InrR", {0x3C}, {}, "OF4", 4},
        GroupCase{"InrM", {0x34}, {}, "OF4 MR3 MW3", 10}, GroupCase{"Inx", {0x23}, {}, "OF6", 6},
        GroupCase{"Dcx", {0x3B}, {}, "OF6", 6}, GroupCase{"Dad", {0x09}, {}, "OF4 BI3 BI3", 10},
        GroupCase{"Push", {0xC5}, {}, "OF6 MW3 MW3", 12}, GroupCase{"Pop", {0xE1}, {}, "OF4 MR3 MR3", 10},
        GroupCase{"Xthl", {0xE3}, {}, "OF4 MR3 MR3 MW3 MW3", 16}, GroupCase{"Sphl", {0xF9}, {}, "OF6", 6},
        GroupCase{"Pchl", {0xE9}, {}, "OF6", 6}, GroupCase{"Xchg", {0xEB}, {}, "OF4", 4},
        GroupCase{"Jmp", {0xC3, 0x00, 0x30}, {}, "OF4 MR3 MR3", 10},
        GroupCase{"JnzTaken", {0xC2, 0x00, 0x30}, Regs{.Z = 0}, "OF4 MR3 MR3", 10},
        GroupCase{"JnzNotTaken", {0xC2, 0x00, 0x30}, Regs{.Z = 1}, "OF4 MR3", 7},
        GroupCase{"JcTaken", {0xDA, 0x00, 0x30}, Regs{.CY = 1}, "OF4 MR3 MR3", 10},
        GroupCase{"Call", {0xCD, 0x00, 0x40}, {}, "OF6 MR3 MR3 MW3 MW3", 18},
        GroupCase{"CnzTaken", {0xC4, 0x00, 0x40}, Regs{.Z = 0}, "OF6 MR3 MR3 MW3 MW3", 18},
        GroupCase{"CnzNotTaken", {0xC4, 0x00, 0x40}, Regs{.Z = 1}, "OF6 MR3", 9},
        GroupCase{"CpeNotTaken", {0xEC, 0x00, 0x40}, Regs{.P = 0}, "OF6 MR3", 9},
        GroupCase{"Ret", {0xC9}, {}, "OF4 MR3 MR3", 10}, GroupCase{"RnzTaken", {0xC0}, Regs{.Z = 0}, "OF6 MR3 MR3", 12},
        GroupCase{"RnzNotTaken", {0xC0}, Regs{.Z = 1}, "OF6", 6},
        GroupCase{"RmTaken", {0xF8}, Regs{.S = 1}, "OF6 MR3 MR3", 12},
        GroupCase{"In", {0xDB, 0x01}, {}, "OF4 MR3 IOR3", 10}, GroupCase{"Out", {0xD3, 0x01}, {}, "OF4 MR3 IOW3", 10},
        GroupCase{"Rst", {0xCF}, {}, "OF6 MW3 MW3", 12}, GroupCase{"Hlt", {0x76}, {}, "OF4 HALT1", 5},
        GroupCase{"EiDiRimSim", {0xFB}, {}, "OF4", 4}, GroupCase{"Daa", {0x27}, {}, "OF4", 4},
        GroupCase{"AliasDad", {0x08}, {}, "OF4 BI3 BI3", 10},
        GroupCase{"AliasLxi", {0x10, 0x00, 0x40}, {}, "OF4 MR3 MR3", 10}, GroupCase{"Inert", {0xCB}, {}, "", 0}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Runs the opcode once in the interpreter from the given machine and returns the counts it
// added, next to the cycle list worked out before it ran.
struct Counted {
    std::uint64_t m, t;
    InstructionCycles cycles;
};
Counted RunOnce(std::uint8_t opcode, std::uint8_t flags, bool rstCalls) {
    auto m = NewMachine();
    test::Apply(*m, Regs{.H = 0x90, .L = 0x00, .SP = 0x8000});
    UnpackFlags(*m, flags);
    m->options.rstCalls = rstCalls;
    Load(*m, 0x3000, {opcode, 0x00, 0x40});
    const InstructionCycles cycles = CyclesOfInstruction(*m);
    MachineTouches touched;
    ExecuteInstruction(*m, touched);
    return {m->machineCycles, m->tStates, cycles};
}

// Where the interpreter's counts, which follow the system's own instruction table, differ
// from the manual's cycles. RST n without "restart instructions call their vector" only
// moves PC on and counts nothing; the manual's RST is a call of 3 cycles and 12 states.
bool IsRestart(int opcode) { return (opcode & 0xC7) == 0xC7; }

TEST(CyclesAgainstInterpreter, EveryOpcodeTakenAndNotTaken) {
    // All flags clear and all set: every condition is met under one of the two.
    for (const std::uint8_t flags : {std::uint8_t{0x00}, std::uint8_t{0xD5}}) {
        for (int op = 0; op < 256; ++op) {
            for (const bool rstCalls : {false, true}) {
                const Counted run = RunOnce(static_cast<std::uint8_t>(op), flags, rstCalls);
                SCOPED_TRACE("opcode " + std::to_string(op) + " flags " + std::to_string(flags) +
                             (rstCalls ? " rst calls" : ""));
                if (IsRestart(op) && !rstCalls) {
                    EXPECT_EQ(run.m, 0u);
                    EXPECT_EQ(run.t, 0u);
                    EXPECT_EQ(Shape(run.cycles), "OF6 MW3 MW3");
                    continue;
                }
                EXPECT_EQ(run.m, static_cast<std::uint64_t>(run.cycles.count));
                EXPECT_EQ(run.t, static_cast<std::uint64_t>(run.cycles.TStates()));
            }
        }
    }
}

// The address and byte each cycle puts on the bus, for real instructions.
struct BusCase {
    const char* name;
    std::uint16_t origin;
    std::vector<std::uint8_t> code;
    Regs regs;
    // One "TYPE ADDR DATA" per cycle, "-" where nothing goes on the bus.
    std::vector<std::string> cycles;
};

std::string BusText(const MachineCycle& c) {
    std::string out = CycleCode(c.type);
    out += c.addressSent ? " " + FormatHex(c.address, 4) : " -";
    out += c.dataOnBus ? " " + FormatHex(c.data, 2) : " -";
    return out;
}

class BusValues : public ::testing::TestWithParam<BusCase> {};

TEST_P(BusValues, AreTheExecutionsOwn) {
    const BusCase& c = GetParam();
    auto m = NewMachine();
    m->ports[0x01] = 0xA7;
    test::Apply(*m, c.regs);
    Load(*m, c.origin, c.code);
    const InstructionCycles cycles = CyclesOfInstruction(*m);
    std::vector<std::string> got;
    for (const MachineCycle& cycle : cycles) got.push_back(BusText(cycle));
    EXPECT_EQ(got, c.cycles);
}

INSTANTIATE_TEST_SUITE_P(
    Manual, BusValues,
    ::testing::Values(
        BusCase{"MviA32", 0x3000, {0x3E, 0x32}, {}, {"OF 3000 3E", "MR 3001 32"}},
        BusCase{"Sta6010",
                0x3000,
                {0x32, 0x10, 0x60},
                Regs{.A = 0x5C},
                {"OF 3000 32", "MR 3001 10", "MR 3002 60", "MW 6010 5C"}},
        // The port number goes out on both halves of the address bus.
        BusCase{"In01", 0x3000, {0xDB, 0x01}, {}, {"OF 3000 DB", "MR 3001 01", "IOR 0101 A7"}},
        BusCase{"Out01", 0x3000, {0xD3, 0x01}, Regs{.A = 0x42}, {"OF 3000 D3", "MR 3001 01", "IOW 0101 42"}},
        // High byte first, to SP-1, while SP counts down.
        BusCase{"PushB",
                0x3000,
                {0xC5},
                Regs{.B = 0x12, .C = 0x34, .SP = 0x8000},
                {"OF 3000 C5", "MW 7FFF 12", "MW 7FFE 34"}},
        BusCase{"Call",
                0x2000,
                {0xCD, 0x50, 0x20},
                Regs{.SP = 0x8000},
                {"OF 2000 CD", "MR 2001 50", "MR 2002 20", "MW 7FFF 20", "MW 7FFE 03"}},
        BusCase{"DadB", 0x3000, {0x09}, {}, {"OF 3000 09", "BI - -", "BI - -"}},
        BusCase{"JnzTaken", 0x3000, {0xC2, 0x50, 0x30}, Regs{.Z = 0}, {"OF 3000 C2", "MR 3001 50", "MR 3002 30"}},
        BusCase{"JnzNotTaken", 0x3000, {0xC2, 0x50, 0x30}, Regs{.Z = 1}, {"OF 3000 C2", "MR 3001 50"}},
        BusCase{"Xthl",
                0x3000,
                {0xE3},
                Regs{.H = 0xAB, .L = 0xCD, .SP = 0x3010},
                {"OF 3000 E3", "MR 3010 00", "MR 3011 00", "MW 3011 AB", "MW 3010 CD"}},
        BusCase{"InrM", 0x3000, {0x34}, Regs{.H = 0x30, .L = 0x00}, {"OF 3000 34", "MR 3000 34", "MW 3000 35"}},
        BusCase{"Hlt", 0x3000, {0x76}, {}, {"OF 3000 76", "HALT - -"}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(Acknowledge, TrapPushesPcAfterAnAcknowledgeCycleOfSixStates) {
    auto m = NewMachine();
    test::Apply(*m, Regs{.SP = 0x4000});
    Load(*m, 0x3006, {0x00});
    WriteMemory(*m, 0x0024, 0x3C);  // INR A at the vector
    RaiseInterrupt(m->interrupts, InterruptLine::Trap);
    const StepCycles step = CyclesOfStep(*m);
    ASSERT_TRUE(step.acknowledge.has_value());
    std::vector<std::string> got;
    for (const MachineCycle& cycle : *step.acknowledge) got.push_back(BusText(cycle));
    EXPECT_EQ(got, (std::vector<std::string>{"INA 3006 -", "MW 3FFF 30", "MW 3FFE 06"}));
    EXPECT_EQ(step.acknowledge->TStates(), 12);
    EXPECT_EQ(step.instruction.pc, 0x0024);
    EXPECT_EQ(Shape(step.instruction), "OF4");
    EXPECT_EQ(CyclesText(step), "4 M-cycles: INA MW MW OF, 16 T");

    // The interpreter counts the same step alike.
    MachineTouches touched;
    ExecuteInstruction(*m, touched);
    EXPECT_EQ(m->machineCycles, 4u);
    EXPECT_EQ(m->tStates, 16u);
}

TEST(Acknowledge, TheVectorsInstructionReadsWhatWasJustPushed) {
    // A vector whose RET pops the return address the acknowledge just pushed.
    auto m = NewMachine();
    test::Apply(*m, Regs{.SP = 0x4000});
    Load(*m, 0x3006, {0x00});
    WriteMemory(*m, 0x0024, 0xC9);
    RaiseInterrupt(m->interrupts, InterruptLine::Trap);
    const StepCycles step = CyclesOfStep(*m);
    std::vector<std::string> got;
    for (const MachineCycle& cycle : step.instruction) got.push_back(BusText(cycle));
    EXPECT_EQ(got, (std::vector<std::string>{"OF 0024 C9", "MR 3FFE 06", "MR 3FFF 30"}));
}

TEST(CyclesText, NamesEveryCycleAndTheTotal) {
    auto m = NewMachine();
    Load(*m, 0x3000, {0x32, 0x10, 0x60});
    EXPECT_EQ(CyclesText(CyclesOfInstruction(*m)), "4 M-cycles: OF MR MR MW, 13 T");
    Load(*m, 0x3000, {0x00});
    EXPECT_EQ(CyclesText(CyclesOfInstruction(*m)), "1 M-cycle: OF, 4 T");
    Load(*m, 0x3000, {0xDD});
    EXPECT_EQ(CyclesText(CyclesOfInstruction(*m)), "no M-cycles, 0 T");
}

TEST(CyclesText, TheExplanationWithCyclesKeepsTheChanges) {
    auto before = NewMachine();
    test::Apply(*before, Regs{.A = 0x05});
    Load(*before, 0x3000, {0x32, 0x10, 0x60});
    auto after = std::make_unique<MachineState>(*before);
    MachineTouches touched;
    ExecuteInstruction(*after, touched);
    EXPECT_EQ(ExplainInstructionCycles(*before, *after),
              "3000 STA 6010: [6010] 00\xE2\x86\x92"
              "05; 4 M-cycles: OF MR MR MW, 13 T");
    // The existing explanation still counts.
    EXPECT_EQ(ExplainInstruction(*before, *after),
              "3000 STA 6010: [6010] 00\xE2\x86\x92"
              "05; 4 M-cycles, 13 T");
}

}  // namespace
}  // namespace tarnek
