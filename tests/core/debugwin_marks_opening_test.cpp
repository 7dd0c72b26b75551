// SPDX-License-Identifier: MIT
// Where the Memory Dump opens for a program, and which cells of a dump row carry the mark.
#include <gtest/gtest.h>

#include <array>

#include "debugwin/ChangeMarks.h"
#include "debugwin/DumpOpening.h"
#include "listing/ProgramListing.h"

namespace tarnek {
namespace {

void Add(ProgramListing& l, std::uint16_t address, std::uint8_t length, std::array<std::uint8_t, 3> bytes) {
    CodeLine& line = l.codeLines[l.codeCount];
    line.address = address;
    line.length = length;
    line.bytes = bytes;
    ++l.codeCount;
    l.codeNext = static_cast<std::uint16_t>(address + length);
}

TEST(MemoryDumpOpening, AtTheDataTheProgramNamesOrAtItsStart) {
    struct Case {
        const char* what;
        std::array<std::uint8_t, 3> instruction;
        std::uint16_t expected;
    };
    // The program: 3000 the instruction, 3003 HLT. The dump shows 4K from its start.
    const Case cases[] = {
        {"STA 6010 opens at the row of 6010", {0x32, 0x10, 0x60}, 0x6010},
        {"LDA 6005 rounds down to its row", {0x3A, 0x05, 0x60}, 0x6000},
        {"LXI H 7123 is a pointer to data", {0x21, 0x23, 0x71}, 0x7120},
        {"STA 3040 is in sight from the program's start", {0x32, 0x40, 0x30}, 0x3000},
        {"LXI SP names no data", {0x31, 0x00, 0x70}, 0x3000},
        {"JMP names code, not data", {0xC3, 0x00, 0x60}, 0x3000},
        {"LXI H 3000 points into the program", {0x21, 0x00, 0x30}, 0x3000},
    };
    for (const Case& c : cases) {
        ProgramListing l;
        Add(l, 0x3000, 3, c.instruction);
        Add(l, 0x3003, 1, {0x76, 0, 0});
        EXPECT_EQ(MemoryDumpOpening(l, 0x3000), c.expected) << c.what;
    }
}

TEST(MemoryDumpOpening, DataLinesComeFirstAndAnEmptyListingKeepsTheDumpWhereItIs) {
    ProgramListing l;
    EXPECT_EQ(MemoryDumpOpening(l, 0x4560), 0x4560);
    Add(l, 0x2005, 3, {0x32, 0x00, 0x80});  // STA 8000
    Add(l, 0x2008, 3, {0x3A, 0x00, 0x70});  // LDA 7000: the lowest
    EXPECT_EQ(MemoryDumpOpening(l, 0x3000), 0x7000);
    l.dataLines[0].address = 0x6003;
    l.dataCount = 1;
    EXPECT_EQ(MemoryDumpOpening(l, 0x3000), 0x6000);
}

TEST(ChangedCells, OnlyTheChangedCellsOfARowGoingUpOrDown) {
    ChangeRecord changes;
    changes.memory = {{0x6010, 0x00, 0x0F}, {0x6013, 0x01, 0x02}, {0x6020, 0x00, 0x01}};
    changes.ports = {{0x05, 0x00, 0x11}};
    // Memory row 6010: cells 0 and 3; row 6000 none; row 6020 cell 0.
    EXPECT_EQ(ChangedCells(changes, 0x6010, 16, false, false), 0b1001u);
    EXPECT_EQ(ChangedCells(changes, 0x6000, 16, false, false), 0u);
    EXPECT_EQ(ChangedCells(changes, 0x6020, 16, false, false), 1u);
    // A stack row from 6013 down: 6013 is cell 0, 6010 cell 3.
    EXPECT_EQ(ChangedCells(changes, 0x6013, 8, true, false), 0b1001u);
    // Port 05 in the I/O row from 04: cell 1; memory changes never mark a port.
    EXPECT_EQ(ChangedCells(changes, 0x04, 4, false, true), 0b10u);
    EXPECT_EQ(ChangedCells(changes, 0x10, 4, false, true), 0u);
    EXPECT_TRUE(RowChanged(changes, 0x6010, 16, false, false));
    EXPECT_FALSE(RowChanged(changes, 0x6030, 16, false, false));
}

}  // namespace
}  // namespace tarnek
