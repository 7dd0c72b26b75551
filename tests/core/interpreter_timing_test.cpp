// SPDX-License-Identifier: MIT
// Every one of the 256 opcodes: how far PC moves, the machine cycles and T-states it adds
// (taken and not taken for the conditional families), what it returns, which flags and
// debug-view fields it may touch. The table is written family by family, as the 8085
// manual lists them, so that a slip in the interpreter's own 16x16 table shows up here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "InterpreterHarness.h"

namespace tarnek::test {
namespace {

using test::Differences;
using test::Load;
using test::NewMachine;

enum class Flow { Next, Jump, Call, Return, ToHL, Stay };

struct Row {
    const char* family;
    std::vector<int> opcodes;
    int length;  // PC advance when the instruction falls through; 0 for the inert opcodes
    int m, t;    // for conditional families the not-taken counts
    Flow flow = Flow::Next;
    bool conditional = false;
    int takenM = 0, takenT = 0;
    bool setsFlags = false;
};

std::vector<int> Range(int first, int last) {
    std::vector<int> out;
    for (int op = first; op <= last; ++op) out.push_back(op);
    return out;
}
std::vector<int> Without(std::vector<int> ops, const std::vector<int>& drop) {
    std::erase_if(ops, [&](int op) { return std::find(drop.begin(), drop.end(), op) != drop.end(); });
    return ops;
}

const std::vector<int> kMovWithM = {0x46, 0x4E, 0x56, 0x5E, 0x66, 0x6E, 0x7E, 0x70, 0x71, 0x72, 0x73, 0x74, 0x75, 0x77};
const std::vector<int> kAluWithM = {0x86, 0x8E, 0x96, 0x9E, 0xA6, 0xAE, 0xB6, 0xBE};

const std::vector<Row>& Rows() {
    // clang-format off
    static const std::vector<Row> rows = {
        {"NOP", {0x00}, 1, 1, 4},
        {"MOV r,r", Without(Range(0x40, 0x7F), [] { auto d = kMovWithM; d.push_back(0x76); return d; }()), 1, 1, 4},
        {"MOV with M", kMovWithM, 1, 2, 7},
        {"MVI r", {0x06, 0x0E, 0x16, 0x1E, 0x26, 0x2E, 0x3E}, 2, 2, 7},
        {"MVI M", {0x36}, 2, 3, 10},
        {"LXI (10 as LXI D)", {0x01, 0x11, 0x21, 0x31, 0x10}, 3, 3, 10},
        {"LDA STA", {0x3A, 0x32}, 3, 4, 13},
        {"LHLD SHLD", {0x2A, 0x22}, 3, 5, 16},
        {"LDAX STAX", {0x0A, 0x1A, 0x02, 0x12}, 1, 2, 7},
        {"XCHG", {0xEB}, 1, 1, 4},
        {"ALU r", Without(Range(0x80, 0xBF), kAluWithM), 1, 1, 4, Flow::Next, false, 0, 0, true},
        {"ALU M", kAluWithM, 1, 2, 7, Flow::Next, false, 0, 0, true},
        {"ALU immediate", {0xC6, 0xCE, 0xD6, 0xDE, 0xE6, 0xEE, 0xF6, 0xFE}, 2, 2, 7, Flow::Next, false, 0, 0, true},
        {"INR DCR r", {0x04, 0x0C, 0x14, 0x1C, 0x24, 0x2C, 0x3C, 0x05, 0x0D, 0x15, 0x1D, 0x25, 0x2D, 0x3D},
         1, 1, 4, Flow::Next, false, 0, 0, true},
        {"INR DCR M", {0x34, 0x35}, 1, 3, 10, Flow::Next, false, 0, 0, true},
        {"INX DCX", {0x03, 0x13, 0x23, 0x33, 0x0B, 0x1B, 0x2B, 0x3B}, 1, 1, 6},
        {"DAD (08 18 28 38 alike)", {0x09, 0x19, 0x29, 0x39, 0x08, 0x18, 0x28, 0x38}, 1, 3, 10,
         Flow::Next, false, 0, 0, true},
        {"DAA rotates STC CMC", {0x27, 0x07, 0x0F, 0x17, 0x1F, 0x37, 0x3F}, 1, 1, 4, Flow::Next, false, 0, 0, true},
        {"CMA EI DI RIM SIM", {0x2F, 0xFB, 0xF3, 0x20, 0x30}, 1, 1, 4},
        {"JMP", {0xC3}, 3, 3, 10, Flow::Jump},
        {"Jcond", {0xC2, 0xCA, 0xD2, 0xDA, 0xE2, 0xEA, 0xF2, 0xFA}, 3, 2, 7, Flow::Jump, true, 3, 10},
        {"CALL", {0xCD}, 3, 5, 18, Flow::Call},
        {"Ccond", {0xC4, 0xCC, 0xD4, 0xDC, 0xE4, 0xEC, 0xF4, 0xFC}, 3, 2, 9, Flow::Call, true, 5, 18},
        {"RET", {0xC9}, 1, 3, 10, Flow::Return},
        {"Rcond", {0xC0, 0xC8, 0xD0, 0xD8, 0xE0, 0xE8, 0xF0, 0xF8}, 1, 1, 6, Flow::Return, true, 3, 12},
        {"PCHL", {0xE9}, 1, 1, 6, Flow::ToHL},
        {"SPHL", {0xF9}, 1, 1, 6},
        {"PUSH", {0xC5, 0xD5, 0xE5, 0xF5}, 1, 3, 12},
        {"POP", {0xC1, 0xD1, 0xE1}, 1, 3, 10},
        {"POP PSW", {0xF1}, 1, 3, 10, Flow::Next, false, 0, 0, true},
        {"XTHL", {0xE3}, 1, 5, 16},
        {"IN OUT", {0xDB, 0xD3}, 2, 3, 10},
        {"RST", {0xC7, 0xCF, 0xD7, 0xDF, 0xE7, 0xEF, 0xF7, 0xFF}, 1, 0, 0},
        {"HLT", {0x76}, 1, 2, 5},
        {"inert", {0xCB, 0xD9, 0xDD, 0xED, 0xFD}, 0, 0, 0, Flow::Stay},
    };
    // clang-format on
    return rows;
}

// Condition field of Jcond/Ccond/Rcond in opcode order: NZ Z NC C PO PE P M.
bool ConditionHolds(int opcode, const MachineState& m) {
    switch ((opcode >> 3) & 7) {
        case 0: return m.Z == 0;
        case 1: return m.Z == 1;
        case 2: return m.CY == 0;
        case 3: return m.CY == 1;
        case 4: return m.P == 0;
        case 5: return m.P == 1;
        case 6: return m.S == 0;
        default: return m.S == 1;
    }
}

TEST(OpcodeTable, NamesEveryOpcodeExactlyOnce) {
    int seen[256] = {};
    for (const Row& row : Rows())
        for (int op : row.opcodes) ++seen[op];
    for (int op = 0; op < 256; ++op) EXPECT_EQ(seen[op], 1) << "opcode " << std::hex << op;
}

constexpr std::uint16_t kOrigin = 0x4000;

// One opcode from a known state: operand bytes 34 12, HL = 5000, SP = 8000 holding the
// return address 5678. Run with every flag clear, every flag set and each flag alone, so
// each condition is met and missed, and one that tests the wrong flag is caught.
TEST(OpcodeTable, EveryOpcodeMovesPcAndCountsAsListed) {
    auto m = NewMachine();
    auto before = NewMachine();
    for (const Row& row : Rows()) {
        for (int op : row.opcodes) {
            for (std::uint8_t flags : std::initializer_list<std::uint8_t>{0x00, 0xD5, 0x80, 0x40, 0x10, 0x04, 0x01}) {
                ClearMachine(*m, 0);
                Load(*m, kOrigin, {static_cast<std::uint8_t>(op), 0x34, 0x12});
                m->B = 0x20;
                m->C = 0x10;
                m->D = 0x21;
                m->E = 0x20;
                m->H = 0x50;
                m->L = 0x00;
                m->A = 0x3C;
                m->SP = 0x8000;
                WriteWord(*m, 0x8000, 0x5678);
                UnpackFlags(*m, flags);
                m->machineCycles = 100;
                m->tStates = 1000;
                *before = *m;
                DebugViewState view;
                const DebugViewState viewBefore = view;

                const bool taken = !row.conditional || ConditionHolds(op, *before);
                const bool returned = ExecuteInstruction(*m, view);

                char label[64];
                std::snprintf(label, sizeof label, "%s: opcode %02X, flags %02X", row.family, op, flags);
                SCOPED_TRACE(label);
                std::uint16_t pc = static_cast<std::uint16_t>(kOrigin + row.length);
                if (taken) {
                    switch (row.flow) {
                        case Flow::Jump:
                        case Flow::Call: pc = 0x1234; break;
                        case Flow::Return: pc = 0x5678; break;
                        case Flow::ToHL: pc = 0x5000; break;
                        case Flow::Stay: pc = kOrigin; break;
                        case Flow::Next: break;
                    }
                }
                EXPECT_EQ(m->PC, pc);
                const int cycles = row.conditional && taken ? row.takenM : row.m;
                const int states = row.conditional && taken ? row.takenT : row.t;
                EXPECT_EQ(m->machineCycles - before->machineCycles, cycles);
                EXPECT_EQ(m->tStates - before->tStates, states);
                EXPECT_EQ(returned, op == 0x76);
                if (!row.setsFlags) {
                    EXPECT_EQ(PackFlags(*m), flags);
                }
                for (std::uint8_t flag : {m->S, m->Z, m->AC, m->P, m->CY}) EXPECT_LE(flag, 1);

                DebugViewState expectedView = viewBefore;
                if (op == 0x31) {
                    expectedView.stackStart = 0x1234;
                    expectedView.stackPointerLoaded = true;
                }
                if (op == 0xDB || op == 0xD3) expectedView.portsAccessed = true;
                EXPECT_EQ(Differences(view, expectedView), "");
            }
        }
    }
}

// TimingOf is what the execution control and the cycles window can ask about an opcode
// without running it; it must agree with what execution adds.
TEST(OpcodeTable, TimingOfGivesTheNotTakenCounts) {
    for (const Row& row : Rows()) {
        for (int op : row.opcodes) {
            const OpcodeTiming& timing = TimingOf(static_cast<std::uint8_t>(op));
            EXPECT_EQ(timing.machineCycles, row.m) << std::hex << op;
            EXPECT_EQ(timing.tStates, row.t) << std::hex << op;
            if (row.flow != Flow::Stay) {
                EXPECT_EQ(timing.length, row.length) << std::hex << op;
            }
        }
    }
}

}  // namespace
}  // namespace tarnek::test
