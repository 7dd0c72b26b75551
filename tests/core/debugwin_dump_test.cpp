// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "debugwin/DumpText.h"
#include "machine/MachineState.h"

namespace tarnek::test {
namespace {

class DumpTextTest : public ::testing::Test {
protected:
    std::unique_ptr<MachineState> machine = std::make_unique<MachineState>();
    MachineState& m = *machine;
    DebugViewState view;
};

TEST_F(DumpTextTest, MemoryRowInBothStyles) {
    const std::uint8_t bytes[] = {0x3E, 0x05, 0x76, 0xFF, 0x0A};
    for (int i = 0; i < 5; ++i) WriteMemory(m, static_cast<std::uint16_t>(0x3000 + i), bytes[i]);

    EXPECT_EQ(DumpRowText(m, view, DumpKind::Memory, 0),
              " 0x3000    0x3E  0x05  0x76  0xFF  0x0A  0x00  0x00  0x00"
              "  0x00  0x00  0x00  0x00  0x00  0x00  0x00  0x00");
    view.memoryStyle = kDecimalStyle;
    EXPECT_EQ(DumpRowText(m, view, DumpKind::Memory, 0),
              " 0x3000    062    005    118    255    010    000    000    000"
              "    000    000    000    000    000    000    000    000");
}

TEST_F(DumpTextTest, StackRowReadsDownwardsFromItsAddress) {
    for (int i = 0; i < 8; ++i)
        WriteMemory(m, static_cast<std::uint16_t>(0xFFFF - i), static_cast<std::uint8_t>(0xF0 + i));
    EXPECT_EQ(DumpRowText(m, view, DumpKind::Stack, 0), " 0xFFFF    0xF0  0xF1  0xF2  0xF3  0xF4  0xF5  0xF6  0xF7");
    view.stackStyle = kDecimalStyle;
    EXPECT_EQ(DumpRowText(m, view, DumpKind::Stack, 0),
              " 0xFFFF    240    241    242    243    244    245    246    247");
    EXPECT_EQ(DumpRowText(m, view, DumpKind::Stack, 1).substr(0, 7), " 0xFFF7");
}

TEST_F(DumpTextTest, IoRowHasTwoDigitPortNumbers) {
    m.ports[0xFC] = 0xFF;
    m.ports[0xFF] = 0x01;
    EXPECT_EQ(DumpRowText(m, view, DumpKind::Io, 63), " 0xFC    0xFF  0x00  0x00  0x01");
    view.portStyle = kDecimalStyle;
    EXPECT_EQ(DumpRowText(m, view, DumpKind::Io, 63), " 0xFC    255    000    000    001");
}

TEST_F(DumpTextTest, EachDumpKeepsItsOwnStyle) {
    view.memoryStyle = kDecimalStyle;
    EXPECT_EQ(DumpRowText(m, view, DumpKind::Stack, 0).substr(0, 13), " 0xFFFF    0x");
    EXPECT_EQ(DumpRowText(m, view, DumpKind::Io, 0).substr(0, 11), " 0x00    0x");
}

struct GeometryCase {
    DumpKind kind;
    std::uint16_t start;
    int row;
    std::uint16_t rowStart, firstCell, lastCell;
};

TEST_F(DumpTextTest, RowsWrapAroundTheAddressSpace) {
    const int lastCell[] = {15, 7, 3};
    const GeometryCase cases[] = {
        {DumpKind::Memory, 0x3000, 0, 0x3000, 0x3000, 0x300F},
        {DumpKind::Memory, 0x3000, 255, 0x3FF0, 0x3FF0, 0x3FFF},
        {DumpKind::Memory, 0xFF80, 7, 0xFFF0, 0xFFF0, 0xFFFF},
        {DumpKind::Memory, 0xFF80, 8, 0x0000, 0x0000, 0x000F},
        {DumpKind::Memory, 0xFFF8, 0, 0xFFF8, 0xFFF8, 0x0007},  // a row across the top
        {DumpKind::Stack, 0xFFFF, 0, 0xFFFF, 0xFFFF, 0xFFF8},
        {DumpKind::Stack, 0xFFFF, 511, 0xF007, 0xF007, 0xF000},
        {DumpKind::Stack, 0x2100, 0, 0x2100, 0x2100, 0x20F9},
        {DumpKind::Stack, 0x0003, 0, 0x0003, 0x0003, 0xFFFC},  // a row across the bottom
        {DumpKind::Stack, 0x0003, 1, 0xFFFB, 0xFFFB, 0xFFF4},
        {DumpKind::Io, 0, 1, 0x04, 0x04, 0x07},
        {DumpKind::Io, 0, 63, 0xFC, 0xFC, 0xFF},
    };
    for (const GeometryCase& c : cases) {
        DebugViewState v;
        v.memoryStart = v.stackStart = c.start;
        const int last = lastCell[static_cast<int>(c.kind)];
        EXPECT_EQ(DumpRowStart(v, c.kind, c.row), c.rowStart) << c.start << " row " << c.row;
        EXPECT_EQ(DumpCellAddress(v, c.kind, c.row, 0), c.firstCell) << c.start;
        EXPECT_EQ(DumpCellAddress(v, c.kind, c.row, last), c.lastCell) << c.start;
    }
}

TEST_F(DumpTextTest, MemoryDumpAtFF80ContinuesAtZero) {
    view.memoryStart = 0xFF80;
    WriteMemory(m, 0xFFFF, 0xAB);
    WriteMemory(m, 0x0000, 0xCD);
    const auto rows = DumpTexts(m, view, DumpKind::Memory);
    ASSERT_EQ(rows.size(), 256u);
    EXPECT_EQ(rows[0].substr(0, 7), " 0xFF80");
    EXPECT_EQ(rows[7].substr(rows[7].size() - 4), "0xAB");
    EXPECT_EQ(rows[8].substr(0, 15), " 0x0000    0xCD");
    EXPECT_EQ(rows[255].substr(0, 7), " 0x0F70");
}

TEST_F(DumpTextTest, FullTextsCoverEveryRowInOrder) {
    const DumpKind kinds[] = {DumpKind::Memory, DumpKind::Stack, DumpKind::Io};
    for (DumpKind kind : kinds) {
        for (int style : {kHexadecimalStyle, kDecimalStyle}) {
            SetDumpStyle(view, kind, style);
            const auto rows = DumpTexts(m, view, kind);
            ASSERT_EQ(rows.size(), static_cast<std::size_t>(GeometryOf(kind).rows));
            for (std::size_t k = 0; k < rows.size(); ++k) {
                ASSERT_EQ(rows[k], DumpRowText(m, view, kind, static_cast<int>(k)));
            }
        }
    }
}

TEST(DisplayStyle, DialogChoiceRoundTrips) {
    EXPECT_TRUE(HexadecimalSelected(kHexadecimalStyle));
    EXPECT_FALSE(HexadecimalSelected(kDecimalStyle));
    EXPECT_EQ(StyleFromChoice(true), kHexadecimalStyle);
    EXPECT_EQ(StyleFromChoice(false), kDecimalStyle);
}

TEST(AddressRange, PresetIsHexWithoutLeadingZeros) {
    // clang-format off
    const std::pair<std::uint16_t, const char*> cases[] = {
        {0x3000, "3000"}, {0xFFFF, "FFFF"}, {0x0000, "0"}, {0x000A, "A"},
        {0x0100, "100"},  {0x00F0, "F0"},   {0x2100, "2100"},
    };
    // clang-format on
    for (const auto& [start, text] : cases) EXPECT_EQ(AddressRangePreset(start), text);
}

TEST(AddressRange, FieldSetsTheStartOfItsOwnDump) {
    DebugViewState view;
    ApplyAddressRange(view, DumpKind::Stack, "21ff");
    EXPECT_EQ(view.stackStart, 0x21FF);
    EXPECT_EQ(view.memoryStart, 0x3000);
    ApplyAddressRange(view, DumpKind::Memory, "");
    EXPECT_EQ(view.memoryStart, 0x0000);
    ApplyAddressRange(view, DumpKind::Io, "80");
    EXPECT_EQ(view.portStart, 0);
    EXPECT_EQ(AddressRangePreset(view.stackStart), "21FF");
}

}  // namespace
}  // namespace tarnek::test
