// SPDX-License-Identifier: MIT
// The flag rules, checked exhaustively against a reference written one rule at a time:
// every accumulator and operand value with either carry for the immediate ALU forms, every
// value for INR/DCR, every accumulator for the rotates; DAA against the decimal sums it
// exists to produce.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>

#include "InterpreterHarness.h"

namespace tarnek::test {
namespace {

using test::NewMachine;

struct Outcome {
    std::uint8_t A, S, Z, AC, P, CY;
};

std::uint8_t Parity(std::uint8_t r) { return std::popcount(r) % 2 == 0 ? 1 : 0; }

// S, Z and P from a result, AC and CY given.
Outcome WithResult(std::uint8_t r, int ac, int cy) {
    return {r,
            static_cast<std::uint8_t>(r >> 7),
            static_cast<std::uint8_t>(r == 0 ? 1 : 0),
            static_cast<std::uint8_t>(ac),
            Parity(r),
            static_cast<std::uint8_t>(cy)};
}

enum class Alu { ADD, ADC, SUB, SBB, ANA, XRA, ORA, CMP };

Outcome Reference(Alu op, int a, int v, int c) {
    switch (op) {
        case Alu::ADD: return WithResult(static_cast<std::uint8_t>(a + v), (a % 16) + (v % 16) > 15, a + v > 255);
        case Alu::ADC:
            return WithResult(static_cast<std::uint8_t>(a + v + c), (a % 16) + ((v + c) % 16) > 15, a + v + c > 255);
        case Alu::SUB:
        case Alu::CMP: {
            Outcome o = WithResult(static_cast<std::uint8_t>(a - v), (a % 16) < (v % 16), a < v);
            if (op == Alu::CMP) o.A = static_cast<std::uint8_t>(a);
            return o;
        }
        case Alu::SBB: return WithResult(static_cast<std::uint8_t>(a - v - c), (a % 16) < ((v + c) % 16), a < v + c);
        case Alu::ANA: return WithResult(static_cast<std::uint8_t>(a & v), 1, 0);
        case Alu::XRA: return WithResult(static_cast<std::uint8_t>(a ^ v), 0, 0);
        case Alu::ORA: return WithResult(static_cast<std::uint8_t>(a | v), 0, 0);
    }
    return {};
}

Outcome Observed(const MachineState& m) { return {m.A, m.S, m.Z, m.AC, m.P, m.CY}; }

std::string Describe(const Outcome& o) {
    char text[64];
    std::snprintf(text, sizeof text, "A=%02X S%d Z%d AC%d P%d CY%d", o.A, o.S, o.Z, o.AC, o.P, o.CY);
    return text;
}

bool Same(const Outcome& x, const Outcome& y) {
    return x.A == y.A && x.S == y.S && x.Z == y.Z && x.AC == y.AC && x.P == y.P && x.CY == y.CY;
}

// Collects mismatches so that a broken rule reports a few telling cases, not a million.
struct Mismatches {
    int count = 0;
    std::string first;
    void Check(const Outcome& got, const Outcome& want, const std::string& what) {
        if (Same(got, want)) return;
        if (++count <= 8) first += what + ": got " + Describe(got) + ", want " + Describe(want) + "\n";
    }
};

// The flags the instruction must overwrite start opposite to a rotating pattern, so a rule
// that forgets to write one is caught as often as one that computes it wrongly.
void ScrambleFlags(MachineState& m, int seed) {
    m.S = seed & 1;
    m.Z = (seed >> 1) & 1;
    m.AC = (seed >> 2) & 1;
    m.P = (seed >> 3) & 1;
}

TEST(FlagRules, ImmediateAluFormsMatchTheReferenceForEveryOperand) {
    struct Form {
        const char* name;
        std::uint8_t opcode;
        Alu op;
    };
    // clang-format off
    const Form forms[] = {
        {"ADI", 0xC6, Alu::ADD}, {"ACI", 0xCE, Alu::ADC}, {"SUI", 0xD6, Alu::SUB},
        {"SBI", 0xDE, Alu::SBB}, {"ANI", 0xE6, Alu::ANA}, {"XRI", 0xEE, Alu::XRA},
        {"ORI", 0xF6, Alu::ORA}, {"CPI", 0xFE, Alu::CMP},
    };
    // clang-format on
    auto m = NewMachine();
    DebugViewState view;
    for (const Form& form : forms) {
        Mismatches bad;
        int otherFaults = 0;
        WriteMemory(*m, 0x4000, form.opcode);
        for (int a = 0; a < 256; ++a) {
            for (int v = 0; v < 256; ++v) {
                for (int c = 0; c < 2; ++c) {
                    WriteMemory(*m, 0x4001, static_cast<std::uint8_t>(v));
                    m->PC = 0x4000;
                    m->A = static_cast<std::uint8_t>(a);
                    m->CY = static_cast<std::uint8_t>(c);
                    ScrambleFlags(*m, a + v + c);
                    m->machineCycles = m->tStates = 0;
                    ExecuteInstruction(*m, view);
                    char what[48];
                    std::snprintf(what, sizeof what, "%s A=%02X v=%02X CY=%d", form.name, a, v, c);
                    bad.Check(Observed(*m), Reference(form.op, a, v, c), what);
                    if (m->PC != 0x4002 || m->machineCycles != 2 || m->tStates != 7) ++otherFaults;
                }
            }
        }
        EXPECT_EQ(bad.count, 0) << bad.first;
        EXPECT_EQ(otherFaults, 0) << form.name;
    }
}

// The register forms share the rules; what can go wrong is which operand they pick.
TEST(FlagRules, RegisterAluFormsTakeTheOperandOfTheirField) {
    auto m = NewMachine();
    DebugViewState view;
    Mismatches bad;
    for (int opcode = 0x80; opcode <= 0xBF; ++opcode) {
        for (int c = 0; c < 2; ++c) {
            ClearMachine(*m, 0);
            m->A = 0x3A;
            m->B = 0x01;
            m->C = 0x0F;
            m->D = 0x80;
            m->E = 0xC7;
            m->H = 0x62;
            m->L = 0xFF;
            WriteMemory(*m, 0x62FF, 0x9D);
            m->CY = static_cast<std::uint8_t>(c);
            WriteMemory(*m, 0x4000, static_cast<std::uint8_t>(opcode));
            m->PC = 0x4000;
            const std::uint8_t operands[8] = {0x01, 0x0F, 0x80, 0xC7, 0x62, 0xFF, 0x9D, 0x3A};
            const int v = operands[opcode & 7];
            ExecuteInstruction(*m, view);
            char what[32];
            std::snprintf(what, sizeof what, "opcode %02X CY=%d", opcode, c);
            bad.Check(Observed(*m), Reference(static_cast<Alu>((opcode >> 3) & 7), 0x3A, v, c), what);
            EXPECT_EQ(m->B, 0x01);
            EXPECT_EQ(m->C, 0x0F);
            EXPECT_EQ(m->D, 0x80);
            EXPECT_EQ(m->E, 0xC7);
            EXPECT_EQ(m->H, 0x62);
            EXPECT_EQ(m->L, 0xFF);
            EXPECT_EQ(ReadMemory(*m, 0x62FF), 0x9D);
        }
    }
    EXPECT_EQ(bad.count, 0) << bad.first;
}

TEST(FlagRules, IncrementAndDecrementEveryValueOfEveryOperand) {
    auto m = NewMachine();
    DebugViewState view;
    Mismatches bad;
    for (int field = 0; field < 8; ++field) {
        for (int decrement = 0; decrement < 2; ++decrement) {
            const std::uint8_t opcode = static_cast<std::uint8_t>(0x04 | field << 3 | decrement);
            for (int v = 0; v < 256; ++v) {
                for (int c = 0; c < 2; ++c) {
                    ClearMachine(*m, 0);
                    m->B = 0xB0;
                    m->C = 0xC0;
                    m->D = 0xD0;
                    m->E = 0xE0;
                    m->H = 0x70;
                    m->L = 0x70;
                    m->A = 0xA0;
                    std::uint8_t* target[8] = {&m->B, &m->C, &m->D, &m->E, &m->H, &m->L, nullptr, &m->A};
                    // M lives at 7070; H and L as targets change the address, which is fine.
                    if (target[field])
                        *target[field] = static_cast<std::uint8_t>(v);
                    else
                        WriteMemory(*m, 0x7070, static_cast<std::uint8_t>(v));
                    m->CY = static_cast<std::uint8_t>(c);
                    ScrambleFlags(*m, v + c);
                    WriteMemory(*m, 0x4000, opcode);
                    m->PC = 0x4000;
                    ExecuteInstruction(*m, view);

                    const int result = decrement ? v - 1 : v + 1;
                    const int ac = decrement ? v % 16 == 0 : v % 16 == 15;
                    Outcome want = WithResult(static_cast<std::uint8_t>(result), ac, c);
                    Outcome got = Observed(*m);
                    got.A = target[field] ? *target[field] : ReadMemory(*m, 0x7070);
                    char what[40];
                    std::snprintf(what, sizeof what, "opcode %02X v=%02X CY=%d", opcode, v, c);
                    bad.Check(got, want, what);
                    // Every register but the target keeps its value.
                    const std::uint8_t keep[8] = {0xB0, 0xC0, 0xD0, 0xE0, 0x70, 0x70, 0, 0xA0};
                    for (int other = 0; other < 8; ++other)
                        if (other != field && other != 6 && *target[other] != keep[other]) ++bad.count;
                }
            }
        }
    }
    EXPECT_EQ(bad.count, 0) << bad.first;
}

// DAA's purpose, worked without its rules: after adding two packed decimal numbers (and a
// carry), DAA leaves their decimal sum, its hundreds in CY. Every pair of two-digit numbers;
// S, Z and P follow the adjusted value. Inputs no decimal addition leaves are the hand-worked
// rows of interpreter_test.
TEST(FlagRules, DecimalAdjustMakesEveryTwoDigitSumDecimal) {
    auto m = NewMachine();
    DebugViewState view;
    Mismatches bad;
    WriteMemory(*m, 0x4000, 0x88);  // ADC B
    WriteMemory(*m, 0x4001, 0x27);  // DAA
    const auto packed = [](int n) { return static_cast<std::uint8_t>(n / 10 * 16 + n % 10); };
    for (int x = 0; x < 100; ++x) {
        for (int y = 0; y < 100; ++y) {
            for (int carry = 0; carry < 2; ++carry) {
                m->PC = 0x4000;
                m->A = packed(x);
                m->B = packed(y);
                m->CY = static_cast<std::uint8_t>(carry);
                ExecuteInstruction(*m, view);
                ExecuteInstruction(*m, view);
                const int sum = x + y + carry;
                const std::uint8_t a = packed(sum % 100);
                // AC after DAA is the hand-worked rows' to check.
                const Outcome want = WithResult(a, m->AC, sum >= 100);
                char what[48];
                std::snprintf(what, sizeof what, "%02d + %02d + %d", x, y, carry);
                bad.Check(Observed(*m), want, what);
            }
        }
    }
    EXPECT_EQ(bad.count, 0) << bad.first;
}

// The rotates and the single-flag instructions touch CY (or A) only; S, Z, AC and P stay.
TEST(FlagRules, RotatesAndCarryInstructionsForEveryAccumulator) {
    struct Form {
        const char* name;
        std::uint8_t opcode;
        Outcome (*rule)(int a, Outcome keep);
    };
    // clang-format off
    const Form forms[] = {
        {"RLC", 0x07, [](int a, Outcome o) { o.A = static_cast<std::uint8_t>(a << 1 | a >> 7); o.CY = static_cast<std::uint8_t>(a >> 7); return o; }},
        {"RRC", 0x0F, [](int a, Outcome o) { o.A = static_cast<std::uint8_t>(a >> 1 | a << 7); o.CY = a & 1; return o; }},
        {"RAL", 0x17, [](int a, Outcome o) { o.A = static_cast<std::uint8_t>(a << 1 | o.CY); o.CY = static_cast<std::uint8_t>(a >> 7); return o; }},
        {"RAR", 0x1F, [](int a, Outcome o) { o.A = static_cast<std::uint8_t>(a >> 1 | o.CY << 7); o.CY = a & 1; return o; }},
        {"CMA", 0x2F, [](int a, Outcome o) { o.A = static_cast<std::uint8_t>(~a); return o; }},
        {"STC", 0x37, [](int, Outcome o) { o.CY = 1; return o; }},
        {"CMC", 0x3F, [](int, Outcome o) { o.CY = 1 - o.CY; return o; }},
    };
    // clang-format on
    auto m = NewMachine();
    DebugViewState view;
    for (const Form& form : forms) {
        Mismatches bad;
        WriteMemory(*m, 0x4000, form.opcode);
        for (int a = 0; a < 256; ++a) {
            for (int flags : {0x00, 0x01, 0xD4, 0xD5, 0x50, 0x85}) {
                m->PC = 0x4000;
                m->A = static_cast<std::uint8_t>(a);
                UnpackFlags(*m, static_cast<std::uint8_t>(flags));
                const Outcome before = Observed(*m);
                ExecuteInstruction(*m, view);
                char what[40];
                std::snprintf(what, sizeof what, "%s A=%02X flags=%02X", form.name, a, flags);
                bad.Check(Observed(*m), form.rule(a, before), what);
            }
        }
        EXPECT_EQ(bad.count, 0) << bad.first;
    }
}

}  // namespace
}  // namespace tarnek::test
