// SPDX-License-Identifier: MIT
// The texts a screen reader reads for each listing row, against what the view draws there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/ProgramEntry.h"
#include "listing/ListingRowText.h"
#include "listing/ProgramListing.h"

namespace tarnek::test {
namespace {

using test::EnterCode;
using test::EnterData;

std::vector<std::string> Rows(const ProgramListing& l) {
    std::vector<std::string> rows;
    for (int i = 0; i < TextRowCount(l); ++i) rows.push_back(RowText(l, i));
    return rows;
}

TEST(ListingRowText, CodeRowsReadTheirCellsInColumnOrder) {
    ProgramListing l;
    EnterCode(l, "MVI A 05", {0x3E, 0x05});
    EnterCode(l, "LXI H 2050", {0x21, 0x50, 0x20});
    EnterCode(l, "MOV A B ", {0x78});  // the pad leaves a blank after a register operand
    EnterCode(l, "JNZ LOOP", {0xC2, 0, 0});
    ASSERT_FALSE(SetLabel(l, 3, "LOOP"));  // the jump to itself
    EnterCode(l, "HLT ", {0x76});
    EXPECT_EQ(Rows(l), (std::vector<std::string>{"3000 MVI A 05 3E 05", "3002 LXI H 2050 21 50 20", "3005 MOV A B 78",
                                                 "LOOP 3006 JNZ LOOP C2 06 30", "3009 HLT 76", "300A"}));
}

TEST(ListingRowText, TheEntryRowShowsWhatThePadHasBuiltSoFar) {
    struct Case {
        const char* label;
        const char* mnemonic;
        std::uint16_t next;
        const char* expected;
    };
    const Case cases[] = {
        {"", "", 0x3000, "3000"},
        {"", "MVI A ", 0x3000, "3000 MVI A"},
        {"START", "", 0x3000, "START 3000"},
        {"", "JMP ", 0x3100, "3100 JMP"},
    };
    for (const Case& c : cases) {
        ProgramListing l;
        l.codeNext = c.next;
        l.codeLines[0].label = c.label;
        l.codeLines[0].mnemonic = c.mnemonic;
        l.codeLines[0].bytes = {0x3E, 0, 0};  // bytes of an unfinished line are not shown
        ASSERT_EQ(TextRowCount(l), 1);
        EXPECT_EQ(RowText(l, 0), c.expected) << c.mnemonic;
    }
}

TEST(ListingRowText, DataRowsReadLabelAddressAndValue) {
    ProgramListing l;
    l.codeEntry = false;
    EnterData(l, 0x12);
    EnterData(l, 0x00);
    l.dataLines[1].label = "TAB";
    EXPECT_EQ(Rows(l), (std::vector<std::string>{"6000 12", "TAB 6001 00", "6002"}));
    // The first digit typed into the entry row shows alone, unless it is 0.
    l.dataLines[2].value = 0xA;
    EXPECT_EQ(RowText(l, 2), "6002 A");
    l.dataLines[2].value = 0;
    EXPECT_EQ(RowText(l, 2), "6002");
}

TEST(ListingRowText, AFullListingHasNoEntryRowAndRowsOutsideAreEmpty) {
    ProgramListing l;
    l.codeCount = static_cast<std::uint16_t>(l.codeLines.size());
    EXPECT_EQ(TextRowCount(l), static_cast<int>(l.codeLines.size()));
    EXPECT_EQ(RowText(l, -1), "");
    EXPECT_EQ(RowText(l, TextRowCount(l)), "");
}

TEST(ListingRowText, BreakpointsAndTheArrowBelongToLoadedCodeLinesOnly) {
    ProgramListing l;
    EnterCode(l, "NOP ", {0x00});
    EnterCode(l, "HLT ", {0x76});
    l.codeLines[1].breakpoint = 1;
    l.codeLines[2].breakpoint = 1;  // a stale mark in the entry slot is not drawn
    EXPECT_FALSE(RowHasBreakpoint(l, 0));
    EXPECT_TRUE(RowHasBreakpoint(l, 1));
    EXPECT_FALSE(RowHasBreakpoint(l, 2));

    struct Case {
        bool loaded;
        bool code;
        int markedLine;
        int row;
        bool marked;
    };
    const Case cases[] =
        {
            {true, true, 1, 0, true},   {true, true, 2, 1, true},   {true, true, 2, 0, false},
            {false, true, 1, 0, false}, {true, false, 1, 0, false}, {true, true, 0, 0, false},
            {true, true, 3, 2, false},  // past the last line: the entry row never carries the arrow
        };
    for (const Case& c : cases) {
        l.codeEntry = c.code;
        EXPECT_EQ(RowIsMarked(l, c.loaded, c.markedLine, c.row), c.marked)
            << c.loaded << c.code << " line " << c.markedLine << " row " << c.row;
    }
    l.codeEntry = false;
    EXPECT_FALSE(RowHasBreakpoint(l, 1));
}

}  // namespace
}  // namespace tarnek::test
