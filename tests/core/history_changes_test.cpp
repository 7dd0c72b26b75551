// SPDX-License-Identifier: MIT
// The change record and the explanation line of one instruction, worked by hand.
#include <gtest/gtest.h>

#include "InterpreterHarness.h"
#include "history/Changes.h"

namespace tarnek::test {
namespace {

struct ExplainCase {
    const char* name;
    std::uint16_t origin;
    std::vector<std::uint8_t> code;
    Regs before;
    std::string explanation;
    std::vector<MachineField> fields;  // exactly these changed
    std::vector<std::uint16_t> cells;  // exactly these memory cells changed
    std::vector<std::uint8_t> ports;   // exactly these ports changed
};

class Explanation : public ::testing::TestWithParam<ExplainCase> {};

TEST_P(Explanation, NamesWhatTheInstructionChangedAndItsCounts) {
    const ExplainCase& c = GetParam();
    auto m = NewMachine();
    DebugViewState view;
    ExecutionHistory history;
    ChangeTracker tracker;
    Load(*m, c.origin, c.code);
    Apply(*m, c.before);
    ExecuteRecorded(*m, view, history);
    tracker.AfterStep(*m, history);
    const ChangeRecord& r = tracker.Last();
    EXPECT_EQ(r.scope, ChangeRecord::Scope::Instruction);
    EXPECT_EQ(r.explanation, c.explanation);
    std::uint32_t expected = 0;
    for (MachineField f : c.fields) expected |= 1u << static_cast<int>(f);
    EXPECT_EQ(r.fields, expected);
    ASSERT_EQ(r.memory.size(), c.cells.size());
    for (std::size_t i = 0; i < c.cells.size(); ++i) {
        EXPECT_EQ(r.memory[i].address, c.cells[i]);
        EXPECT_TRUE(r.MemoryChanged(c.cells[i]));
    }
    ASSERT_EQ(r.ports.size(), c.ports.size());
    for (std::uint8_t port : c.ports) EXPECT_TRUE(r.PortChanged(port));
}

using F = MachineField;
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, Explanation,
    ::testing::Values(
        // 03 - 1 = 02: one bit set, so P goes 1 -> 0; Z goes 1 -> 0; S and AC stay 0.
        ExplainCase{"DcrC", 0x3002, {0x0D}, Regs{.C = 0x03, .Z = 1, .P = 1},
                    "3002 DCR C: C 03\u219202, Z 0, P 0; 1 M-cycle, 4 T", {F::C, F::PC, F::Z, F::P}, {}, {}},
        // High byte at SP-1, low byte at SP-2.
        ExplainCase{"PushB", 0x3000, {0xC5}, Regs{.B = 0x12, .C = 0x34, .SP = 0x8000},
                    "3000 PUSH B: SP 8000\u21927FFE, [7FFE] 00\u219234, [7FFF] 00\u219212; 3 M-cycles, 12 T",
                    {F::SP, F::PC}, {0x7FFE, 0x7FFF}, {}},
        ExplainCase{"Out", 0x3000, {0xD3, 0x01}, Regs{.A = 0x55},
                    "3000 OUT 01: port 01 00\u219255; 3 M-cycles, 10 T", {F::PC}, {}, {0x01}},
        // 80 + 80 = 100: A 00 with a carry; 00 is even, so P = 1.
        ExplainCase{"AddB", 0x3000, {0x80}, Regs{.A = 0x80, .B = 0x80},
                    "3000 ADD B: A 80\u219200, Z 1, P 1, CY 1; 1 M-cycle, 4 T", {F::A, F::PC, F::Z, F::P, F::CY}, {}, {}},
        // Taken: 3 M-cycles, 10 T; nothing but PC changes.
        ExplainCase{"JnzTaken", 0x3005, {0xC2, 0x00, 0x30}, Regs{.Z = 0},
                    "3005 JNZ 3000: jumped to 3000: Z = 0; 3 M-cycles, 10 T", {F::PC}, {}, {}},
        // MVI with the value already there changes nothing but PC.
        ExplainCase{"MviSameValue", 0x3000, {0x3E, 0x05}, Regs{.A = 0x05},
                    "3000 MVI A 05: no change; 2 M-cycles, 7 T", {F::PC}, {}, {}},
        ExplainCase{"Rst", 0x3000, {0xCF}, Regs{}, "3000 RST 1: no change; 0 M-cycles, 0 T", {F::PC}, {}, {}},
        // The store of the value already there (memory survives Reset): the store is named.
        // STA: 4 M-cycles, 13 T (OF MR MR MW).
        ExplainCase{"StaSameValue", 0x3000, {0x32, 0x10, 0x60}, Regs{.A = 0x00},
                    "3000 STA 6010: [6010] \u2190 00 (unchanged); 4 M-cycles, 13 T", {F::PC}, {}, {}},
        ExplainCase{"OutSameValue", 0x3000, {0xD3, 0x01}, Regs{.A = 0x00},
                    "3000 OUT 01: port 01 \u2190 00 (unchanged); 3 M-cycles, 10 T", {F::PC}, {}, {}},
        // Not taken: 2 M-cycles, 7 T, the flag that decided named.
        ExplainCase{"JnzNotTaken", 0x3005, {0xC2, 0x00, 0x30}, Regs{.Z = 1},
                    "3005 JNZ 3000: not taken: Z = 1; 2 M-cycles, 7 T", {F::PC}, {}, {}},
        // JC tests CY; JP tests S (taken on S = 0); JMP decides nothing.
        ExplainCase{"JcTaken", 0x3005, {0xDA, 0x00, 0x30}, Regs{.CY = 1},
                    "3005 JC 3000: jumped to 3000: CY = 1; 3 M-cycles, 10 T", {F::PC}, {}, {}},
        ExplainCase{"JpNotTaken", 0x3005, {0xF2, 0x00, 0x30}, Regs{.S = 1},
                    "3005 JP 3000: not taken: S = 1; 2 M-cycles, 7 T", {F::PC}, {}, {}},
        ExplainCase{"Jmp", 0x3005, {0xC3, 0x00, 0x30}, Regs{},
                    "3005 JMP 3000: jumped to 3000; 3 M-cycles, 10 T", {F::PC}, {}, {}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });
// clang-format on

TEST(ChangeTracker, StepBackRecordsWhatItPutBackAndTellsTheUndoneInstruction) {
    auto m = NewMachine();
    DebugViewState view;
    ExecutionHistory history;
    ChangeTracker tracker;
    Load(*m, 0x3002, {0x0D});
    Apply(*m, Regs{.C = 0x03, .Z = 1, .P = 1});
    ExecuteRecorded(*m, view, history);
    ASSERT_TRUE(tracker.StepBack(*m, view, history));
    const ChangeRecord& r = tracker.Last();
    EXPECT_EQ(r.scope, ChangeRecord::Scope::StepBack);
    EXPECT_EQ(r.explanation, "Stepped back over 3002 DCR C: C 02\u219203, Z 1, P 1");
    EXPECT_TRUE(r.Changed(MachineField::C));
    EXPECT_TRUE(r.Changed(MachineField::Z));
    EXPECT_FALSE(r.Changed(MachineField::S));
    EXPECT_FALSE(tracker.StepBack(*m, view, history));
}

TEST(ChangeTracker, ARunRecordsEverythingSinceItsStartAndExplainsItsLastInstruction) {
    auto m = NewMachine();
    DebugViewState view;
    ExecutionHistory history;
    ChangeTracker tracker;
    // MVI B,03 / loop: DCR B / STA 4000 / JNZ loop / HLT
    Load(*m, 0x3000, {0x06, 0x03, 0x05, 0x32, 0x00, 0x40, 0xC2, 0x02, 0x30, 0x76});
    tracker.BeginRun(*m, history);
    history.Run(*m, view, 100, {});
    tracker.AfterRun(*m, history);
    const ChangeRecord& r = tracker.Last();
    EXPECT_EQ(r.scope, ChangeRecord::Scope::Run);
    EXPECT_TRUE(r.Changed(MachineField::A) == false);
    EXPECT_TRUE(r.Changed(MachineField::PC));
    EXPECT_TRUE(r.Changed(MachineField::Z));  // the last DCR B reached 0
    EXPECT_TRUE(r.Changed(MachineField::P));
    EXPECT_FALSE(r.Changed(MachineField::B));  // 00 at the start, 00 at the end
    EXPECT_TRUE(r.memory.empty());             // STA stored A = 00 over 00
    EXPECT_EQ(r.explanation, "3009 HLT: no change; 2 M-cycles, 5 T");
}

}  // namespace
}  // namespace tarnek::test
