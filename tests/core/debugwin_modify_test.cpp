// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <memory>

#include "debugwin/ModifyOperations.h"
#include "machine/MachineState.h"

namespace tarnek::test {
namespace {

class ModifyTest : public ::testing::Test {
protected:
    std::unique_ptr<MachineState> machine = std::make_unique<MachineState>();
    MachineState& m = *machine;
    DebugViewState view;

    void Pattern(std::uint16_t from, int count) {
        for (int i = 0; i < count; ++i) {
            WriteMemory(m, static_cast<std::uint16_t>(from + i), static_cast<std::uint8_t>(0xA0 + i));
        }
    }
};

TEST_F(ModifyTest, RegistersPresetAndOkRoundTrip) {
    m.A = 0x3C;
    m.B = 0x01;
    m.C = 0xFF;
    m.D = 0x0A;
    m.E = 0xE0;
    m.H = 0x21;
    m.L = 0x07;
    m.PC = 0x3005;
    m.SP = 0x00F0;
    m.S = 1;
    m.AC = 1;
    m.P = 1;
    m.CY = 1;
    const ModifyRegistersFields preset = ModifyRegistersPreset(m);
    EXPECT_EQ(preset, (ModifyRegistersFields{"3C", "95", "01", "FF", "0A", "E0", "21", "07", "3005", "00F0"}));
    auto copy = std::make_unique<MachineState>();
    ApplyModifyRegisters(*copy, preset);
    EXPECT_EQ(ModifyRegistersPreset(*copy), preset);
    EXPECT_EQ(copy->S + copy->Z + copy->AC + copy->P + copy->CY, 4);
}

TEST_F(ModifyTest, RegistersOkReadsEveryFieldAsTyped) {
    m.A = 0x77;
    ModifyRegistersFields f = ModifyRegistersPreset(m);
    f.A = "";    // an emptied field stores 0
    f.F = "3F";  // bits 5, 3 and 1 are dropped
    f.B = "zz";  // parses past 0xFF; the byte keeps the low 8 bits
    f.C = "ab";
    f.PC = "ffff";
    f.SP = "12345";  // longer than the field can hold: its four characters
    ApplyModifyRegisters(m, f);
    EXPECT_EQ(m.A, 0x00);
    EXPECT_EQ(m.S, 0);
    EXPECT_EQ(m.Z, 0);
    EXPECT_EQ(m.AC, 1);
    EXPECT_EQ(m.P, 1);
    EXPECT_EQ(m.CY, 1);
    EXPECT_EQ(m.B, 0xEA);
    EXPECT_EQ(m.C, 0xAB);
    EXPECT_EQ(m.PC, 0xFFFF);
    EXPECT_EQ(m.SP, 0x1234);
}

struct FillCase {
    const char *from, *to, *contents;
    std::uint16_t first, last;  // cells that must hold the value; first > last: none
    std::uint8_t value;
};

TEST_F(ModifyTest, FillWritesTheInclusiveRangeOnly) {
    // clang-format off
    const FillCase cases[] = {
        {"3000", "300F", "FF", 0x3000, 0x300F, 0xFF},
        {"3000", "3000", "5", 0x3000, 0x3000, 0x05},
        {"FFFE", "FFFF", "1", 0xFFFE, 0xFFFF, 0x01},
        {"3010", "3000", "FF", 1, 0, 0},  // reversed: ignored silently
        {"0", "FFFF", "AA", 0x0000, 0xFFFF, 0xAA},
    };
    // clang-format on
    for (const FillCase& c : cases) {
        ClearMachine(m, 0x3000);
        WriteMemory(m, 0x2FFF, 0x11);
        WriteMemory(m, 0x3010, 0x11);
        FillMemoryFromMenu(m, {c.from, c.to, c.contents});
        int changed = 0;
        for (unsigned a = 0; a < 0x10000; ++a) {
            const bool inside = c.first <= c.last && a >= c.first && a <= c.last;
            const std::uint8_t was = (a == 0x2FFF || a == 0x3010) ? 0x11 : 0x00;
            const std::uint8_t now = ReadMemory(m, static_cast<std::uint16_t>(a));
            ASSERT_EQ(now, inside ? c.value : was) << c.from << ".." << c.to << " at " << a;
            changed += now != was;
        }
        EXPECT_EQ(changed == 0, c.first > c.last || c.value == 0) << c.from;
    }
}

TEST_F(ModifyTest, OnlyTheWindowsFillMarksMemoryEdited) {
    FillMemoryFromMenu(m, {"3000", "300F", "FF"});
    EXPECT_FALSE(view.memoryEdited);
    FillMemoryFromWindow(m, view, {"3010", "3000", "FF"});  // reversed still rebuilds and marks
    EXPECT_TRUE(view.memoryEdited);
    SetBreakpointMark(m, 0x3001, true);
    FillMemoryFromWindow(m, view, {"3000", "3001", "00"});
    EXPECT_TRUE(HasBreakpoint(m, 0x3001));  // fills touch values, never breakpoint marks
}

TEST_F(ModifyTest, WindowSingleEntryStepsThroughAddresses) {
    ModifyMemoryEntry entry(EntrySource::MemoryWindow);
    EXPECT_FALSE(entry.reopened());
    entry.address = "3000";
    entry.contents = "11";
    const ModifyMemoryEntry::Outcome next{true, true, true};
    EXPECT_EQ(entry.PressNextAddress(m, view), next);
    entry.contents = "22";
    EXPECT_EQ(entry.PressNextAddress(m, view), next);
    entry.contents = "33";
    EXPECT_EQ(entry.PressNextAddress(m, view), next);
    EXPECT_EQ(ReadMemory(m, 0x3000), 0x11);
    EXPECT_EQ(ReadMemory(m, 0x3001), 0x22);
    EXPECT_EQ(ReadMemory(m, 0x3002), 0x33);
    EXPECT_EQ(ReadMemory(m, 0x3003), 0x00);
    EXPECT_EQ(entry.address, "3003");
    EXPECT_EQ(entry.contents, "33");
    EXPECT_TRUE(entry.reopened());
    EXPECT_TRUE(view.memoryEdited);

    EXPECT_EQ(entry.PressCancel(), ModifyMemoryEntry::Outcome{});
    EXPECT_EQ(ReadMemory(m, 0x3003), 0x00);
}

TEST_F(ModifyTest, WindowSingleEntryWrapsAndEndsOnOk) {
    ModifyMemoryEntry entry(EntrySource::MemoryWindow);
    entry.address = "ffff";
    entry.contents = "5A";
    entry.PressNextAddress(m, view);
    EXPECT_EQ(ReadMemory(m, 0xFFFF), 0x5A);
    EXPECT_EQ(entry.address, "0000");
    entry.contents = "1G";  // not checked: 16 + 23
    EXPECT_EQ(entry.PressOk(m, view), (ModifyMemoryEntry::Outcome{true, false, true}));
    EXPECT_EQ(ReadMemory(m, 0x0000), 0x27);
}

TEST_F(ModifyTest, MenuSingleEntryWritesOnlyOnOk) {
    ModifyMemoryEntry entry(EntrySource::ModifyMenu);
    entry.address = "3000";
    entry.contents = "11";
    EXPECT_EQ(entry.PressNextAddress(m, view), ModifyMemoryEntry::Outcome{});
    EXPECT_EQ(ReadMemory(m, 0x3000), 0x00);
    EXPECT_EQ(entry.address, "3000");
    EXPECT_FALSE(entry.reopened());

    ModifyMemoryEntry again(EntrySource::ModifyMenu);
    again.address = "3000";
    again.contents = "11";
    EXPECT_EQ(again.PressOk(m, view), (ModifyMemoryEntry::Outcome{true, false, false}));
    EXPECT_EQ(ReadMemory(m, 0x3000), 0x11);
    EXPECT_FALSE(view.memoryEdited);
}

TEST_F(ModifyTest, CopyIntoItsOwnTailRepeatsTheLeadingValue) {
    Pattern(0x3000, 5);
    EXPECT_EQ(CopyBlockFromWindow(m, {"3000", "3003", "3001"}), 4u);
    for (std::uint16_t a = 0x3000; a <= 0x3004; ++a) EXPECT_EQ(ReadMemory(m, a), 0xA0) << a;
    EXPECT_FALSE(view.memoryEdited);
}

TEST_F(ModifyTest, CopyDownwardsMovesTheBlock) {
    Pattern(0x3001, 4);
    EXPECT_EQ(CopyBlock(m, 0x3001, 0x3004, 0x3000), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(ReadMemory(m, static_cast<std::uint16_t>(0x3000 + i)), 0xA0 + i);
    EXPECT_EQ(ReadMemory(m, 0x3004), 0xA3);
}

TEST_F(ModifyTest, CopyStopsAtTheTopOfMemory) {
    Pattern(0x3000, 16);
    WriteMemory(m, 0x0000, 0x55);
    EXPECT_EQ(CopyBlock(m, 0x3000, 0x300F, 0xFFF8), 8u);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(ReadMemory(m, static_cast<std::uint16_t>(0xFFF8 + i)), 0xA0 + i);
    EXPECT_EQ(ReadMemory(m, 0x0000), 0x55);

    EXPECT_EQ(CopyBlock(m, 0xFFF8, 0xFFFF, 0x0000), 8u);  // a source up to FFFF is whole
    EXPECT_EQ(ReadMemory(m, 0x0007), 0xA7);
    EXPECT_EQ(CopyBlock(m, 0x0000, 0xFFFF, 0x0001), 0xFFFFu);
    EXPECT_EQ(CopyBlock(m, 0x0000, 0xFFFF, 0x0000), 0x10000u);
}

TEST_F(ModifyTest, ReversedCopyChangesNothing) {
    Pattern(0x3000, 16);
    EXPECT_EQ(CopyBlockFromWindow(m, {"300F", "3000", "4000"}), 0u);
    EXPECT_EQ(ReadMemory(m, 0x4000), 0x00);
}

TEST_F(ModifyTest, FillIoSetsOnePortByLowBytes) {
    FillIo(m, {"80", "3C"});
    EXPECT_EQ(m.ports[0x80], 0x3C);
    FillIo(m, {"zz", "ff"});  // 0x4EA: port 0xEA
    EXPECT_EQ(m.ports[0xEA], 0xFF);
    FillIo(m, {"", ""});
    EXPECT_EQ(m.ports[0x00], 0x00);
    EXPECT_FALSE(view.portsAccessed);
}

}  // namespace
}  // namespace tarnek::test
