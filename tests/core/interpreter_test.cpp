// SPDX-License-Identifier: MIT
// Each instruction family as a tiny program: the bytes, the registers, flags and memory
// before, and everything that must differ after one step. Whatever a case does not name
// must come out unchanged, so a stray write anywhere in the machine fails the case.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "InterpreterHarness.h"

namespace tarnek::test {
namespace {

using test::Apply;
using test::Differences;
using test::Load;
using test::NewMachine;
using test::Poke;
using test::Regs;

constexpr std::uint16_t kOrigin = 0x4000;

std::uint16_t Pair16(std::uint8_t high, std::uint8_t low) { return static_cast<std::uint16_t>(high << 8 | low); }

struct StepCase {
    const char* name;
    std::vector<std::uint8_t> code;  // at before.PC, or kOrigin when that is not given
    Regs before;
    std::vector<Poke> memoryBefore;  // poked after the code, so it may overwrite it
    Regs after;                      // PC defaults to the address after the code
    std::vector<Poke> memoryAfter;
    int m, t;
};

// Registers that no case leaves at zero, so that a wrong source or target shows.
void Base(MachineState& m) {
    ClearMachine(m, 0);
    m.A = 0x0A;
    m.B = 0x0B;
    m.C = 0x0C;
    m.D = 0x0D;
    m.E = 0x0E;
    m.H = 0x60;
    m.L = 0x10;
    m.SP = 0x8000;
    m.machineCycles = 1000;
    m.tStates = 4000;
}

void RunCases(const std::vector<StepCase>& cases) {
    auto m = NewMachine();
    auto expected = NewMachine();
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.name);
        Base(*m);
        Apply(*m, c.before);
        const std::uint16_t origin = c.before.PC.value_or(kOrigin);
        Load(*m, origin, c.code);
        Apply(*m, c.memoryBefore);
        *expected = *m;
        Apply(*expected, c.after);
        Apply(*expected, c.memoryAfter);
        expected->PC = c.after.PC.value_or(static_cast<std::uint16_t>(origin + c.code.size()));
        expected->machineCycles += c.m;
        expected->tStates += c.t;

        DebugViewState view;
        EXPECT_FALSE(ExecuteInstruction(*m, view));
        EXPECT_EQ(Differences(*m, *expected), "");
    }
}

TEST(DataTransfer, MovesLoadsAndStores) {
    // clang-format off
    RunCases({
        {"MOV B,C", {0x41}, {.C = 0x5C}, {}, {.B = 0x5C}, {}, 1, 4},
        {"MOV E,H", {0x5C}, {}, {}, {.E = 0x60}, {}, 1, 4},
        {"MOV B,B changes nothing", {0x40}, {}, {}, {}, {}, 1, 4},
        {"MOV A,M", {0x7E}, {}, {{0x6010, 0x42}}, {.A = 0x42}, {}, 2, 7},
        {"MOV M,A", {0x77}, {.A = 0x99}, {}, {}, {{0x6010, 0x99}}, 2, 7},
        {"MOV M,H", {0x74}, {}, {}, {}, {{0x6010, 0x60}}, 2, 7},
        {"MVI A", {0x3E, 0x05}, {}, {}, {.A = 0x05}, {}, 2, 7},
        {"MVI L", {0x2E, 0xF0}, {}, {}, {.L = 0xF0}, {}, 2, 7},
        {"MVI M", {0x36, 0xAB}, {}, {}, {}, {{0x6010, 0xAB}}, 3, 10},
        {"LXI B", {0x01, 0x34, 0x12}, {}, {}, {.B = 0x12, .C = 0x34}, {}, 3, 10},
        {"LXI D", {0x11, 0x34, 0x12}, {}, {}, {.D = 0x12, .E = 0x34}, {}, 3, 10},
        {"LXI H", {0x21, 0xCD, 0xAB}, {}, {}, {.H = 0xAB, .L = 0xCD}, {}, 3, 10},
        {"LXI SP", {0x31, 0xCD, 0xAB}, {}, {}, {.SP = 0xABCD}, {}, 3, 10},
        {"LDA", {0x3A, 0x00, 0x70}, {}, {{0x7000, 0x5E}}, {.A = 0x5E}, {}, 4, 13},
        {"STA", {0x32, 0x00, 0x70}, {}, {}, {}, {{0x7000, 0x0A}}, 4, 13},
        {"LHLD", {0x2A, 0x00, 0x70}, {}, {{0x7000, 0x34}, {0x7001, 0x12}}, {.H = 0x12, .L = 0x34}, {}, 5, 16},
        {"SHLD", {0x22, 0x00, 0x70}, {}, {}, {}, {{0x7000, 0x10}, {0x7001, 0x60}}, 5, 16},
        {"LHLD FFFF takes H from 0000", {0x2A, 0xFF, 0xFF}, {}, {{0xFFFF, 0x11}, {0x0000, 0x22}},
         {.H = 0x22, .L = 0x11}, {}, 5, 16},
        {"SHLD FFFF puts H at 0000", {0x22, 0xFF, 0xFF}, {}, {}, {}, {{0xFFFF, 0x10}, {0x0000, 0x60}}, 5, 16},
        {"LDAX B", {0x0A}, {.B = 0x70, .C = 0x01}, {{0x7001, 0x77}}, {.A = 0x77}, {}, 2, 7},
        {"LDAX D", {0x1A}, {.D = 0x70, .E = 0x02}, {{0x7002, 0x88}}, {.A = 0x88}, {}, 2, 7},
        {"STAX B", {0x02}, {.B = 0x70, .C = 0x01}, {}, {}, {{0x7001, 0x0A}}, 2, 7},
        {"STAX D", {0x12}, {.D = 0x70, .E = 0x02}, {}, {}, {{0x7002, 0x0A}}, 2, 7},
        {"XCHG", {0xEB}, {}, {}, {.D = 0x60, .E = 0x10, .H = 0x0D, .L = 0x0E}, {}, 1, 4},
        {"SPHL", {0xF9}, {}, {}, {.SP = 0x6010}, {}, 1, 6},
    });
    // clang-format on
}

// Every MOV and MVI: the register field codes B C D E H L M A, each target and source
// holding its own value, so a crossed wire in any of the 63 + 8 forms shows.
TEST(DataTransfer, EveryMovAndMviUsesItsRegisterFields) {
    auto m = NewMachine();
    auto expected = NewMachine();
    auto field = [](MachineState& s, int code) -> std::uint8_t& {
        std::uint8_t* regs[8] = {&s.B, &s.C, &s.D, &s.E, &s.H, &s.L, nullptr, &s.A};
        return code == 6 ? s.memory[Pair16(s.H, s.L)].value : *regs[code];
    };
    for (int opcode = 0x40; opcode <= 0x7F; ++opcode) {
        if (opcode == 0x76) continue;
        SCOPED_TRACE(opcode);
        Base(*m);
        Load(*m, kOrigin, {static_cast<std::uint8_t>(opcode)});
        WriteMemory(*m, 0x6010, 0x6E);
        *expected = *m;
        const std::uint8_t value = field(*expected, opcode & 7);
        field(*expected, (opcode >> 3) & 7) = value;
        expected->PC = kOrigin + 1;
        const bool withM = (opcode & 7) == 6 || ((opcode >> 3) & 7) == 6;
        expected->machineCycles += withM ? 2 : 1;
        expected->tStates += withM ? 7 : 4;
        DebugViewState view;
        ExecuteInstruction(*m, view);
        EXPECT_EQ(Differences(*m, *expected), "");
    }
    for (int code = 0; code < 8; ++code) {
        SCOPED_TRACE(code);
        Base(*m);
        Load(*m, kOrigin, {static_cast<std::uint8_t>(0x06 | code << 3), 0xA7});
        *expected = *m;
        field(*expected, code) = 0xA7;
        expected->PC = kOrigin + 2;
        expected->machineCycles += code == 6 ? 3 : 2;
        expected->tStates += code == 6 ? 10 : 7;
        DebugViewState view;
        ExecuteInstruction(*m, view);
        EXPECT_EQ(Differences(*m, *expected), "");
    }
}

TEST(Arithmetic, CarryBorrowAndAuxiliaryCarry) {
    // clang-format off
    RunCases({
        {"ADD B 80+80", {0x80}, {.A = 0x80, .B = 0x80}, {}, {.A = 0x00, .S = 0, .Z = 1, .AC = 0, .P = 1, .CY = 1}, {}, 1, 4},
        {"ADD C low-digit carry", {0x81}, {.A = 0x2E, .C = 0x03}, {}, {.A = 0x31, .AC = 1, .P = 0}, {}, 1, 4},
        {"ADD M", {0x86}, {.A = 0x70}, {{0x6010, 0x20}}, {.A = 0x90, .S = 1, .P = 1}, {}, 2, 7},
        {"ADD A doubles", {0x87}, {.A = 0x88}, {}, {.A = 0x10, .AC = 1, .P = 0, .CY = 1}, {}, 1, 4},
        {"ADC B: 0F plus carry adds 10 with no AC", {0x88}, {.A = 0x01, .B = 0x0F, .CY = 1}, {},
         {.A = 0x11, .AC = 0, .P = 1, .CY = 0}, {}, 1, 4},
        {"ADC B: FF plus carry adds nothing to the low digit", {0x88}, {.A = 0x0F, .B = 0xFF, .CY = 1}, {},
         {.A = 0x0F, .AC = 0, .P = 1, .CY = 1}, {}, 1, 4},
        {"ADC M", {0x8E}, {.A = 0x08, .CY = 1}, {{0x6010, 0x07}}, {.A = 0x10, .AC = 1, .CY = 0}, {}, 2, 7},
        {"SUB B borrow from the low digit", {0x90}, {.A = 0x10, .B = 0x01}, {}, {.A = 0x0F, .AC = 1, .P = 1}, {}, 1, 4},
        {"SUB A clears", {0x97}, {.A = 0x3C, .S = 1, .AC = 1, .CY = 1}, {}, {.A = 0, .S = 0, .Z = 1, .AC = 0, .P = 1, .CY = 0}, {}, 1, 4},
        {"SUB B borrow", {0x90}, {.A = 0x02, .B = 0x03}, {}, {.A = 0xFF, .S = 1, .AC = 1, .P = 1, .CY = 1}, {}, 1, 4},
        {"SBB B 0-FF-1", {0x98}, {.A = 0x00, .B = 0xFF, .CY = 1}, {}, {.A = 0x00, .S = 0, .Z = 1, .AC = 0, .P = 1, .CY = 1}, {}, 1, 4},
        {"SBB M: 0F plus borrow takes nothing from the low digit", {0x9E}, {.A = 0x20, .CY = 1}, {{0x6010, 0x0F}},
         {.A = 0x10, .AC = 0, .CY = 0}, {}, 2, 7},
        {"CMP B equal", {0xB8}, {.A = 0x42, .B = 0x42, .CY = 1}, {}, {.Z = 1, .P = 1, .CY = 0}, {}, 1, 4},
        {"CMP B smaller", {0xB8}, {.A = 0x10, .B = 0x20}, {}, {.S = 1, .P = 1, .CY = 1}, {}, 1, 4},
        {"CMP M", {0xBE}, {.A = 0x05}, {{0x6010, 0x06}}, {.S = 1, .AC = 1, .P = 1, .CY = 1}, {}, 2, 7},
        {"ADI", {0xC6, 0x01}, {.A = 0xFF}, {}, {.A = 0x00, .Z = 1, .AC = 1, .P = 1, .CY = 1}, {}, 2, 7},
        {"ACI", {0xCE, 0x00}, {.A = 0x7F, .CY = 1}, {}, {.A = 0x80, .S = 1, .AC = 1, .P = 0, .CY = 0}, {}, 2, 7},
        {"SUI", {0xD6, 0x01}, {.A = 0x00}, {}, {.A = 0xFF, .S = 1, .AC = 1, .P = 1, .CY = 1}, {}, 2, 7},
        {"SBI", {0xDE, 0x00}, {.A = 0x00, .CY = 1}, {}, {.A = 0xFF, .S = 1, .AC = 1, .P = 1, .CY = 1}, {}, 2, 7},
        {"CPI", {0xFE, 0x0A}, {}, {}, {.Z = 1, .P = 1}, {}, 2, 7},
    });
    // clang-format on
}

TEST(Logic, AndOrExclusiveOrSetTheirFixedCarries) {
    // clang-format off
    RunCases({
        {"ANA B sets AC", {0xA0}, {.A = 0xF0, .B = 0x0F, .CY = 1}, {}, {.A = 0, .Z = 1, .AC = 1, .P = 1, .CY = 0}, {}, 1, 4},
        {"ANA M", {0xA6}, {.A = 0xFF}, {{0x6010, 0x83}}, {.A = 0x83, .S = 1, .AC = 1, .P = 0}, {}, 2, 7},
        {"XRA A", {0xAF}, {.A = 0x5A, .AC = 1, .CY = 1}, {}, {.A = 0, .Z = 1, .AC = 0, .P = 1, .CY = 0}, {}, 1, 4},
        {"XRA M", {0xAE}, {.A = 0x0F}, {{0x6010, 0x01}}, {.A = 0x0E, .P = 0}, {}, 2, 7},
        {"ORA B", {0xB0}, {.A = 0x80, .B = 0x01, .AC = 1, .CY = 1}, {}, {.A = 0x81, .S = 1, .AC = 0, .P = 1, .CY = 0}, {}, 1, 4},
        {"ORA A as a flag test", {0xB7}, {.A = 0x07, .Z = 1, .CY = 1}, {}, {.Z = 0, .P = 0, .CY = 0}, {}, 1, 4},
        {"ANI", {0xE6, 0x0F}, {.A = 0x3C}, {}, {.A = 0x0C, .AC = 1, .P = 1}, {}, 2, 7},
        {"XRI", {0xEE, 0xFF}, {.A = 0x0F}, {}, {.A = 0xF0, .S = 1, .P = 1}, {}, 2, 7},
        {"ORI", {0xF6, 0x00}, {.A = 0x00, .AC = 1, .CY = 1}, {}, {.Z = 1, .AC = 0, .P = 1, .CY = 0}, {}, 2, 7},
    });
    // clang-format on
}

TEST(IncrementDecrement, RegistersPairsAndMemory) {
    // clang-format off
    RunCases({
        {"INR B wraps and keeps CY", {0x04}, {.B = 0xFF, .CY = 1}, {}, {.B = 0x00, .S = 0, .Z = 1, .AC = 1, .P = 1}, {}, 1, 4},
        {"INR A", {0x3C}, {.A = 0x7F}, {}, {.A = 0x80, .S = 1, .AC = 1, .P = 0}, {}, 1, 4},
        {"DCR B wraps", {0x05}, {.B = 0x00}, {}, {.B = 0xFF, .S = 1, .AC = 1, .P = 1}, {}, 1, 4},
        {"DCR C to zero keeps CY clear", {0x0D}, {.C = 0x01}, {}, {.C = 0x00, .Z = 1, .P = 1}, {}, 1, 4},
        {"INR M", {0x34}, {}, {{0x6010, 0x0F}}, {.AC = 1}, {{0x6010, 0x10}}, 3, 10},
        {"DCR M", {0x35}, {.CY = 1}, {{0x6010, 0x10}}, {.AC = 1, .P = 1}, {{0x6010, 0x0F}}, 3, 10},
        {"INX B wraps", {0x03}, {.B = 0xFF, .C = 0xFF}, {}, {.B = 0, .C = 0}, {}, 1, 6},
        {"INX D carries into D", {0x13}, {.D = 0x12, .E = 0xFF}, {}, {.D = 0x13, .E = 0x00}, {}, 1, 6},
        {"INX H", {0x23}, {}, {}, {.L = 0x11}, {}, 1, 6},
        {"INX SP at FFFF", {0x33}, {.SP = 0xFFFF}, {}, {.SP = 0x0000}, {}, 1, 6},
        {"DCX B", {0x0B}, {.B = 0x01, .C = 0x00}, {}, {.B = 0x00, .C = 0xFF}, {}, 1, 6},
        {"DCX H wraps, no Z", {0x2B}, {.H = 0, .L = 0}, {}, {.H = 0xFF, .L = 0xFF}, {}, 1, 6},
        {"DCX D", {0x1B}, {}, {}, {.E = 0x0D}, {}, 1, 6},
        {"DCX SP at 0000", {0x3B}, {.SP = 0x0000}, {}, {.SP = 0xFFFF}, {}, 1, 6},
        {"DAD H 8000 carries", {0x29}, {.H = 0x80, .L = 0x00}, {}, {.H = 0, .L = 0, .CY = 1}, {}, 3, 10},
        {"DAD B clears CY, keeps Z", {0x09}, {.B = 0x11, .C = 0x11, .H = 0x12, .L = 0x34, .Z = 1, .CY = 1}, {},
         {.H = 0x23, .L = 0x45, .CY = 0}, {}, 3, 10},
        {"DAD D", {0x19}, {.D = 0xFF, .E = 0xFF, .H = 0x00, .L = 0x01}, {}, {.H = 0, .L = 0, .CY = 1}, {}, 3, 10},
        {"DAD SP", {0x39}, {.SP = 0x1000}, {}, {.H = 0x70}, {}, 3, 10},
    });
    // clang-format on
}

TEST(Rotates, DecimalAdjustAndCarryInstructions) {
    // clang-format off
    RunCases({
        {"RLC", {0x07}, {.A = 0x80}, {}, {.A = 0x01, .CY = 1}, {}, 1, 4},
        {"RRC", {0x0F}, {.A = 0x01}, {}, {.A = 0x80, .CY = 1}, {}, 1, 4},
        {"RAL 5A with CY", {0x17}, {.A = 0x5A, .CY = 1}, {}, {.A = 0xB5, .CY = 0}, {}, 1, 4},
        {"RAR 5A with CY", {0x1F}, {.A = 0x5A, .CY = 1}, {}, {.A = 0xAD, .CY = 0}, {}, 1, 4},
        {"RAL leaves S Z AC P", {0x17}, {.A = 0x80, .S = 1, .Z = 1, .AC = 1, .P = 1}, {}, {.A = 0x00, .CY = 1}, {}, 1, 4},
        {"DAA 9A", {0x27}, {.A = 0x9A}, {}, {.A = 0x00, .Z = 1, .P = 1, .CY = 1}, {}, 1, 4},
        {"DAA 5A keeps the carry", {0x27}, {.A = 0x5A, .CY = 1}, {}, {.A = 0xC0, .S = 1, .P = 1, .CY = 1}, {}, 1, 4},
        {"DAA after 09+08 (AC)", {0x27}, {.A = 0x11, .AC = 1}, {}, {.A = 0x17, .AC = 0, .P = 1}, {}, 1, 4},
        {"DAA on a decimal value", {0x27}, {.A = 0x42}, {}, {.P = 1}, {}, 1, 4},
        {"DAA FF", {0x27}, {.A = 0xFF}, {}, {.A = 0x65, .P = 1, .CY = 1}, {}, 1, 4},
        {"CMA keeps the flags", {0x2F}, {.A = 0x5A, .S = 1, .AC = 1, .CY = 1}, {}, {.A = 0xA5}, {}, 1, 4},
        {"STC", {0x37}, {}, {}, {.CY = 1}, {}, 1, 4},
        {"CMC", {0x3F}, {.CY = 1}, {}, {.CY = 0}, {}, 1, 4},
    });
    // clang-format on
}

TEST(Stack, PushPopCallReturnAndExchange) {
    // clang-format off
    RunCases({
        {"PUSH B", {0xC5}, {.B = 0x12, .C = 0x34}, {}, {.SP = 0x7FFE}, {{0x7FFF, 0x12}, {0x7FFE, 0x34}}, 3, 12},
        {"PUSH D", {0xD5}, {}, {}, {.SP = 0x7FFE}, {{0x7FFF, 0x0D}, {0x7FFE, 0x0E}}, 3, 12},
        {"PUSH H", {0xE5}, {}, {}, {.SP = 0x7FFE}, {{0x7FFF, 0x60}, {0x7FFE, 0x10}}, 3, 12},
        {"PUSH PSW all flags", {0xF5}, {.A = 0x77, .S = 1, .Z = 1, .AC = 1, .P = 1, .CY = 1}, {},
         {.SP = 0x7FFE}, {{0x7FFF, 0x77}, {0x7FFE, 0xD5}}, 3, 12},
        {"PUSH PSW only CY", {0xF5}, {.CY = 1}, {}, {.SP = 0x7FFE}, {{0x7FFF, 0x0A}, {0x7FFE, 0x01}}, 3, 12},
        {"PUSH at 0001 wraps low byte to FFFF", {0xC5}, {.SP = 0x0001}, {}, {.SP = 0xFFFF},
         {{0x0000, 0x0B}, {0xFFFF, 0x0C}}, 3, 12},
        {"PUSH at 0000 wraps both", {0xC5}, {.SP = 0x0000}, {}, {.SP = 0xFFFE}, {{0xFFFF, 0x0B}, {0xFFFE, 0x0C}}, 3, 12},
        {"POP B", {0xC1}, {}, {{0x8000, 0x34}, {0x8001, 0x12}}, {.B = 0x12, .C = 0x34, .SP = 0x8002}, {}, 3, 10},
        {"POP D", {0xD1}, {}, {{0x8000, 0x34}, {0x8001, 0x12}}, {.D = 0x12, .E = 0x34, .SP = 0x8002}, {}, 3, 10},
        {"POP H", {0xE1}, {}, {{0x8000, 0x34}, {0x8001, 0x12}}, {.H = 0x12, .L = 0x34, .SP = 0x8002}, {}, 3, 10},
        {"POP PSW 11", {0xF1}, {.S = 1, .Z = 1, .P = 1}, {{0x8000, 0x11}, {0x8001, 0x22}},
         {.A = 0x22, .SP = 0x8002, .S = 0, .Z = 0, .AC = 1, .P = 0, .CY = 1}, {}, 3, 10},
        {"POP PSW FF ignores the unused bits", {0xF1}, {}, {{0x8000, 0xFF}, {0x8001, 0x00}},
         {.A = 0x00, .SP = 0x8002, .S = 1, .Z = 1, .AC = 1, .P = 1, .CY = 1}, {}, 3, 10},
        {"POP at FFFF takes the high byte from 0000", {0xC1}, {.SP = 0xFFFF}, {{0xFFFF, 0x34}, {0x0000, 0x12}},
         {.B = 0x12, .C = 0x34, .SP = 0x0001}, {}, 3, 10},
        {"CALL at 2000", {0xCD, 0x00, 0x50}, {.PC = 0x2000}, {}, {.SP = 0x7FFE, .PC = 0x5000},
         {{0x7FFF, 0x20}, {0x7FFE, 0x03}}, 5, 18},
        {"CALL at FFFE returns to 0001", {0xCD, 0x00, 0x50}, {.PC = 0xFFFE}, {}, {.SP = 0x7FFE, .PC = 0x5000},
         {{0x7FFF, 0x00}, {0x7FFE, 0x01}}, 5, 18},
        // The push lands on the operand; the target was read before it.
        {"CALL with the stack over its own operand", {0xCD, 0x00, 0x50}, {.SP = 0x4003}, {},
         {.SP = 0x4001, .PC = 0x5000}, {{0x4002, 0x40}, {0x4001, 0x03}}, 5, 18},
        {"CZ taken", {0xCC, 0x00, 0x50}, {.Z = 1}, {}, {.SP = 0x7FFE, .PC = 0x5000}, {{0x7FFF, 0x40}, {0x7FFE, 0x03}}, 5, 18},
        {"CZ not taken", {0xCC, 0x00, 0x50}, {}, {}, {}, {}, 2, 9},
        {"CPE taken", {0xEC, 0x00, 0x50}, {.P = 1}, {}, {.SP = 0x7FFE, .PC = 0x5000}, {{0x7FFF, 0x40}, {0x7FFE, 0x03}}, 5, 18},
        {"RET", {0xC9}, {}, {{0x8000, 0x03}, {0x8001, 0x20}}, {.SP = 0x8002, .PC = 0x2003}, {}, 3, 10},
        {"RET at FFFF", {0xC9}, {.SP = 0xFFFF}, {{0xFFFF, 0x03}, {0x0000, 0x20}}, {.SP = 0x0001, .PC = 0x2003}, {}, 3, 10},
        {"RNZ with Z not taken", {0xC0}, {.Z = 1}, {{0x8000, 0x03}, {0x8001, 0x20}}, {}, {}, 1, 6},
        {"RZ taken", {0xC8}, {.Z = 1}, {{0x8000, 0x03}, {0x8001, 0x20}}, {.SP = 0x8002, .PC = 0x2003}, {}, 3, 12},
        {"RM taken", {0xF8}, {.S = 1}, {{0x8000, 0x03}, {0x8001, 0x20}}, {.SP = 0x8002, .PC = 0x2003}, {}, 3, 12},
        {"XTHL", {0xE3}, {}, {{0x8000, 0x34}, {0x8001, 0x12}}, {.H = 0x12, .L = 0x34}, {{0x8000, 0x10}, {0x8001, 0x60}}, 5, 16},
        {"XTHL at FFFF", {0xE3}, {.SP = 0xFFFF}, {{0xFFFF, 0x34}, {0x0000, 0x12}}, {.H = 0x12, .L = 0x34},
         {{0xFFFF, 0x10}, {0x0000, 0x60}}, 5, 16},
    });
    // clang-format on
}

TEST(Branches, JumpsTakenAndNot) {
    RunCases({
        {"JMP", {0xC3, 0x34, 0x12}, {}, {}, {.PC = 0x1234}, {}, 3, 10},
        {"JNZ not taken", {0xC2, 0x34, 0x12}, {.Z = 1}, {}, {}, {}, 2, 7},
        {"JNZ taken", {0xC2, 0x34, 0x12}, {}, {}, {.PC = 0x1234}, {}, 3, 10},
        {"JC taken", {0xDA, 0x34, 0x12}, {.CY = 1}, {}, {.PC = 0x1234}, {}, 3, 10},
        {"JPO not taken", {0xE2, 0x34, 0x12}, {.P = 1}, {}, {}, {}, 2, 7},
        {"JP taken", {0xF2, 0x34, 0x12}, {}, {}, {.PC = 0x1234}, {}, 3, 10},
        {"PCHL", {0xE9}, {}, {}, {.PC = 0x6010}, {}, 1, 6},
        {"RST 1 at 2000 only moves PC", {0xCF}, {.PC = 0x2000}, {}, {}, {}, 0, 0},
        {"RST 7", {0xFF}, {}, {}, {}, {}, 0, 0},
        {"EI", {0xFB}, {}, {}, {}, {}, 1, 4},
        {"DI", {0xF3}, {}, {}, {}, {}, 1, 4},
        {"SIM", {0x30}, {.Z = 1}, {}, {}, {}, 1, 4},
        {"RIM after reset: the three masks set", {0x20}, {.A = 0xFF, .CY = 1}, {}, {.A = 0x07}, {}, 1, 4},
    });
}

// Operand bytes and the next PC wrap past the top of memory.
TEST(Wrapping, OperandsBeyondFFFFComeFrom0000) {
    RunCases({
        {"MVI A at FFFF", {0x3E, 0x42}, {.PC = 0xFFFF}, {}, {.A = 0x42}, {}, 2, 7},
        {"LXI B at FFFE", {0x01, 0x34, 0x12}, {.PC = 0xFFFE}, {}, {.B = 0x12, .C = 0x34}, {}, 3, 10},
        {"JMP at FFFF", {0xC3, 0x34, 0x12}, {.PC = 0xFFFF}, {}, {.PC = 0x1234}, {}, 3, 10},
        {"NOP at FFFF", {0x00}, {.PC = 0xFFFF}, {}, {.PC = 0x0000}, {}, 1, 4},
        {"JZ not taken at FFFE", {0xCA, 0x34, 0x12}, {.PC = 0xFFFE}, {}, {.PC = 0x0001}, {}, 2, 7},
        {"HL at FFFF: MOV A,M", {0x7E}, {.H = 0xFF, .L = 0xFF}, {{0xFFFF, 0x5F}}, {.A = 0x5F}, {}, 2, 7},
    });
}

TEST(InputOutput, PortsAndTheAccessMark) {
    auto m = NewMachine();
    Base(*m);
    Load(*m, kOrigin, {0xDB, 0x07, 0xD3, 0xFF});
    m->ports[7] = 0x99;
    DebugViewState view;
    EXPECT_FALSE(ExecuteInstruction(*m, view));
    EXPECT_EQ(m->A, 0x99);
    EXPECT_TRUE(view.portsAccessed);
    view.portsAccessed = false;
    EXPECT_FALSE(ExecuteInstruction(*m, view));
    EXPECT_EQ(m->ports[0xFF], 0x99);
    EXPECT_TRUE(view.portsAccessed);
    EXPECT_EQ(m->PC, kOrigin + 4);
    EXPECT_EQ(m->machineCycles, 1000 + 6);
    EXPECT_EQ(m->tStates, 4000 + 20);
}

TEST(StackPointerLoad, OnlyLxiSpMovesTheStackWindow) {
    auto m = NewMachine();
    Base(*m);
    Load(*m, kOrigin, {0x21, 0x00, 0x90, 0x31, 0x00, 0x90, 0xF9});
    DebugViewState view;
    ExecuteInstruction(*m, view);  // LXI H
    EXPECT_FALSE(view.stackPointerLoaded);
    EXPECT_EQ(view.stackStart, DebugViewState{}.stackStart);
    ExecuteInstruction(*m, view);  // LXI SP
    EXPECT_TRUE(view.stackPointerLoaded);
    EXPECT_EQ(view.stackStart, 0x9000);
    view.stackPointerLoaded = false;
    m->H = 0x12;
    ExecuteInstruction(*m, view);  // SPHL moves SP, not the window
    EXPECT_EQ(m->SP, 0x1200);
    EXPECT_FALSE(view.stackPointerLoaded);
    EXPECT_EQ(view.stackStart, 0x9000);
}

// A state where every register, flag, counter, port and the memory around PC is non-zero.
void Busy(MachineState& m, std::uint16_t pc, std::uint8_t opcode) {
    Base(m);
    UnpackFlags(m, 0xD5);
    m.ports[0x10] = 0x77;
    for (int i = -4; i < 8; ++i)
        WriteMemory(m, static_cast<std::uint16_t>(pc + i), static_cast<std::uint8_t>(0x21 + i));
    Load(m, pc, {opcode});
    SetBreakpointMark(m, pc, true);
}

TEST(UndefinedOpcodes, InertOnesChangeNothingAtAll) {
    auto m = NewMachine();
    auto before = NewMachine();
    for (std::uint8_t opcode : std::initializer_list<std::uint8_t>{0xCB, 0xD9, 0xDD, 0xED, 0xFD}) {
        SCOPED_TRACE(int{opcode});
        Busy(*m, 0xFFFF, opcode);
        *before = *m;
        DebugViewState view;
        view.stackPointerLoaded = true;
        view.portsAccessed = true;
        const DebugViewState viewBefore = view;
        EXPECT_FALSE(ExecuteInstruction(*m, view));
        EXPECT_FALSE(ExecuteInstruction(*m, view));  // and again: it is still there
        EXPECT_EQ(Differences(*m, *before), "");
        EXPECT_EQ(Differences(view, viewBefore), "");
    }
}

// 08 10 18 28 38 are their twins in every respect: same state after, same counts.
TEST(UndefinedOpcodes, AliasedOnesRunAsTheirTwins) {
    auto alias = NewMachine();
    auto twin = NewMachine();
    const std::pair<std::uint8_t, std::uint8_t> pairs[] = {
        {0x08, 0x09}, {0x10, 0x11}, {0x18, 0x19}, {0x28, 0x29}, {0x38, 0x39}};
    for (auto [undefinedOp, definedOp] : pairs) {
        for (std::uint16_t hl : std::initializer_list<std::uint16_t>{0x6010, 0xF000}) {
            SCOPED_TRACE(int{undefinedOp});
            Busy(*alias, kOrigin, undefinedOp);
            alias->H = static_cast<std::uint8_t>(hl >> 8);
            alias->SP = 0x9234;
            alias->CY = 0;
            Busy(*twin, kOrigin, definedOp);
            twin->H = static_cast<std::uint8_t>(hl >> 8);
            twin->SP = 0x9234;
            twin->CY = 0;
            DebugViewState aliasView, twinView;
            ExecuteInstruction(*alias, aliasView);
            ExecuteInstruction(*twin, twinView);
            WriteMemory(*alias, kOrigin, definedOp);  // the one byte that must differ
            EXPECT_EQ(Differences(*alias, *twin), "");
            EXPECT_EQ(Differences(aliasView, twinView), "");
        }
    }
}

TEST(Halt, AdvancesCountsAndReturnsTrueAndNothingElse) {
    auto m = NewMachine();
    auto expected = NewMachine();
    Busy(*m, 0xFFFF, 0x76);
    *expected = *m;
    expected->PC = 0x0000;
    expected->machineCycles += 2;
    expected->tStates += 5;
    DebugViewState view;
    const DebugViewState viewBefore = view;
    EXPECT_TRUE(ExecuteInstruction(*m, view));
    EXPECT_EQ(Differences(*m, *expected), "");
    EXPECT_EQ(Differences(view, viewBefore), "");
}

// The process-wide overload works on Machine() and DebugView().
TEST(Halt, TheProcessWideOverloadRunsTheSharedMachine) {
    MachineState& shared = Machine();
    ClearMachine(shared, 0x3000);
    Load(shared, 0x3000, {0x3E, 0x05, 0x76});
    EXPECT_FALSE(ExecuteInstruction());
    EXPECT_TRUE(ExecuteInstruction());
    EXPECT_EQ(shared.A, 0x05);
    EXPECT_EQ(shared.PC, 0x3003);
    EXPECT_EQ(shared.machineCycles, 4);
    EXPECT_EQ(shared.tStates, 12);
    ClearMachine(shared, 0x3000);
}

// Multi-byte packed BCD addition, low byte first: the decimal carry of one byte's DAA must
// reach the next byte's ADC.
//   LXI H,6000 / LXI D,6010 / MVI C,n / XRA A
//   loop: LDAX D / ADC M / DAA / MOV M,A / INX H / INX D / DCR C / JNZ loop
//   MVI A,0 / ACI 0 / MOV M,A / HLT
TEST(Programs, MultiByteDecimalAdditionCarriesAcrossBytes) {
    struct Case {
        std::uint32_t a, b;
        int bytes;
        std::uint32_t sum;
    };  // sum includes the carry byte
    // clang-format off
    const Case cases[] = {
        {0x4598, 0x3787, 2, 0x008385},
        {0x9999, 0x0001, 2, 0x010000},
        {0x456789, 0x987654, 3, 0x01444443},
        {0x999999, 0x000001, 3, 0x01000000},
        {0x190919, 0x280928, 3, 0x00471847},
    };
    // clang-format on
    auto m = NewMachine();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes == 2 ? "two bytes" : "three bytes");
        ClearMachine(*m, 0x3000);
        Load(*m, 0x3000, {0x21, 0x00, 0x60, 0x11, 0x10, 0x60, 0x0E, static_cast<std::uint8_t>(c.bytes),
                          0xAF, 0x1A, 0x8E, 0x27, 0x77, 0x23, 0x13, 0x0D,
                          0xC2, 0x09, 0x30, 0x3E, 0x00, 0xCE, 0x00, 0x77,
                          0x76});
        for (int i = 0; i < c.bytes; ++i) {
            WriteMemory(*m, static_cast<std::uint16_t>(0x6000 + i), static_cast<std::uint8_t>(c.a >> 8 * i));
            WriteMemory(*m, static_cast<std::uint16_t>(0x6010 + i), static_cast<std::uint8_t>(c.b >> 8 * i));
        }
        DebugViewState view;
        int steps = 1;
        while (!ExecuteInstruction(*m, view) && steps < 1000) ++steps;
        std::uint32_t sum = 0;
        for (int i = 0; i <= c.bytes; ++i)
            sum |= std::uint32_t{ReadMemory(*m, static_cast<std::uint16_t>(0x6000 + i))} << 8 * i;
        EXPECT_EQ(sum, c.sum) << std::hex << sum;
        EXPECT_EQ(steps, 4 + 8 * c.bytes + 4);
        // 31 T-states before the loop, 51 per repeated pass, 48 for the last, 26 after.
        EXPECT_EQ(m->tStates, 31 + 51 * (c.bytes - 1) + 48 + 26);
        EXPECT_EQ(m->machineCycles, 9 + 13 * (c.bytes - 1) + 12 + 8);
        EXPECT_EQ(m->PC, 0x3019);
    }
}

}  // namespace
}  // namespace tarnek::test
