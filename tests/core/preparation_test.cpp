// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/ProgramEntry.h"
#include "execution/Preparation.h"
#include "listing/ProgramFile.h"
#include "listing/ProgramListing.h"
#include "machine/MachineState.h"

namespace tarnek::test {
namespace {

using test::EnterCode;

constexpr std::uint8_t kNop = 0x00, kHlt = 0x76, kJmp = 0xC3, kJz = 0xCA;

class PreparationTest : public ::testing::Test {
protected:
    ProgramListing l;

    void EnterNops(int n) {
        for (int i = 0; i < n; ++i) EnterCode(l, "NOP ", {kNop});
    }
    std::vector<std::uint16_t> CodeAddresses() const {
        std::vector<std::uint16_t> out;
        for (int i = 0; i < l.codeCount; ++i) out.push_back(l.codeLines[i].address);
        return out;
    }
};

TEST_F(PreparationTest, ReportNamesEachMissingLabelWithItsLineAddress) {
    EnterNops(3);
    EnterCode(l, "JMP LOOP", {kJmp, 0, 0});  // 0x3003
    EnterNops(10);
    EnterCode(l, "JZ DONE", {kJz, 0, 0});  // 0x3010
    EnterCode(l, "HLT ", {kHlt});
    EXPECT_EQ(UnresolvedLabelReport(l),
              "2 Unresolved Labels Found!\n"
              "\nLabel: LOOP;\t Address: 3003\t "
              "\nLabel: DONE;\t Address: 3010\t "
              "\n\nCannot Continue Execution !");

    ASSERT_FALSE(SetLabel(l, 0, "LOOP"));
    EXPECT_EQ(UnresolvedLabelReport(l),
              "1 Unresolved Label Found!\n"
              "\nLabel: DONE;\t Address: 3010\t "
              "\n\nCannot Continue Execution !");

    ASSERT_FALSE(SetLabel(l, 15, "DONE"));
    EXPECT_EQ(UnresolvedLabelReport(l), std::nullopt);
    EXPECT_EQ(l.codeLines[14].bytes[1], 0x13) << "the check resolves the operands";
}

TEST_F(PreparationTest, ProgramWithoutReferencesHasNothingToReport) {
    EXPECT_EQ(UnresolvedLabelReport(l), std::nullopt);
    EnterNops(2);
    ASSERT_FALSE(SetLabel(l, 1, "UNUSED"));
    EXPECT_EQ(UnresolvedLabelReport(l), std::nullopt);
}

TEST_F(PreparationTest, LabelDefinedTwiceNeitherHidesNorInventsAMissingOne) {
    // Only a hand-edited file defines a name twice; every match counts in resolvedCount.
    EnterCode(l, "JMP TWICE", {kJmp, 0, 0});
    EnterCode(l, "JMP MISSING", {kJmp, 0, 0});
    EnterNops(2);
    l.codeLabels[0] = {"TWICE", 2};
    l.codeLabels[1] = {"TWICE", 3};
    l.codeLabelCount = 2;
    EXPECT_EQ(UnresolvedLabelReport(l),
              "1 Unresolved Label Found!\n\nLabel: MISSING;\t Address: 3003\t \n\nCannot Continue Execution !");
    l.refCount = 1;
    EXPECT_EQ(UnresolvedLabelReport(l), std::nullopt);
}

TEST_F(PreparationTest, ClosingHaltIsAppendedOnceAndOnlyWhenMissing) {
    struct Case {
        const char* what;
        int nops;
        bool endsInHalt;
        bool appended;
        std::uint16_t haltAddress;
    };
    const Case cases[] = {
        {"empty program", 0, false, true, 0x3000},
        {"no final HLT", 3, false, true, 0x3003},
        {"final HLT", 3, true, false, 0},
        {"only HLT", 0, true, false, 0},
    };
    for (const Case& c : cases) {
        ProgramListing p;
        for (int i = 0; i < c.nops; ++i) EnterCode(p, "NOP ", {kNop});
        if (c.endsInHalt) EnterCode(p, "HLT ", {kHlt});
        const int before = p.codeCount;
        EXPECT_EQ(AppendClosingHalt(p), c.appended) << c.what;
        EXPECT_FALSE(AppendClosingHalt(p)) << c.what << ": a second run adds nothing";
        ASSERT_EQ(p.codeCount, before + (c.appended ? 1 : 0)) << c.what;
        EXPECT_EQ(p.codeCursor, p.codeCount) << c.what;
        const CodeLine& last = p.codeLines[p.codeCount - 1];
        EXPECT_EQ(last.bytes[0], kHlt) << c.what;
        if (!c.appended) continue;
        EXPECT_EQ(last.length, 1) << c.what;
        EXPECT_EQ(last.mnemonic, "HLT ") << c.what;
        EXPECT_EQ(last.address, c.haltAddress) << c.what;
        EXPECT_EQ(p.codeNext, c.haltAddress + 1) << c.what;
    }
}

TEST_F(PreparationTest, LoadedEmptyFileHaltsAtAddressZero) {
    ASSERT_TRUE(ParseProgramText(WriteProgramText(l), l).loaded);
    ASSERT_TRUE(AppendClosingHalt(l));
    EXPECT_EQ(l.codeLines[0].address, 0);
    EXPECT_EQ(l.codeNext, 1);
}

TEST_F(PreparationTest, FullListingGetsNoClosingHalt) {
    l.codeCount = l.codeCursor = kMaxListingLines;
    EXPECT_FALSE(AppendClosingHalt(l));
    EXPECT_EQ(l.codeCount, kMaxListingLines);
    EXPECT_EQ(l.codeLines[kMaxListingLines].length, 0);
}

TEST_F(PreparationTest, OpenInsertionIsClosedBeforeTheCheck) {
    EnterNops(2);
    EnterCode(l, "HLT ", {kHlt});
    ASSERT_FALSE(SetLabel(l, 2, "END"));
    // "Add Instruction before" line 1, and a JMP to a label half entered on the opened line.
    ASSERT_FALSE(InsertLine(l, 1));
    l.insertMode = true;
    ResolveLabels(l);
    test::BeginCodeLine(l, "JMP END");
    ASSERT_FALSE(AddReference(l, "END"));
    ASSERT_EQ(l.codeCursor, 1);

    EXPECT_FALSE(AppendClosingHalt(l)) << "the program still ends in its HLT";
    EXPECT_EQ(CodeAddresses(), (std::vector<std::uint16_t>{0x3000, 0x3001, 0x3002}));
    EXPECT_EQ(l.codeCursor, 3);
    EXPECT_EQ(l.codeNext, 0x3003);
    EXPECT_FALSE(l.insertMode);
    EXPECT_EQ(l.refCount, 0) << "the opened line's operand went with it";
    EXPECT_EQ(l.codeLabels[0].line, 2);
    EXPECT_EQ(l.codeLines[2].label, "END");

    // Without a final HLT the halt goes after the last line, not at the insertion point.
    ProgramListing p;
    EnterCode(p, "NOP ", {kNop});
    EnterCode(p, "MVI A 05", {0x3E, 0x05});
    ASSERT_FALSE(InsertLine(p, 0));
    p.insertMode = true;
    ASSERT_TRUE(AppendClosingHalt(p));
    ASSERT_EQ(p.codeCount, 3);
    EXPECT_EQ(p.codeLines[1].address, 0x3001);
    EXPECT_EQ(p.codeLines[2].address, 0x3003);
    EXPECT_EQ(p.codeLines[2].bytes[0], kHlt);
}

TEST_F(PreparationTest, LabelOnTheEntryRowNamesTheClosingHalt) {
    EnterCode(l, "JZ END", {kJz, 0, 0});
    EnterNops(1);
    ASSERT_FALSE(SetLabel(l, 2, "END"));
    ASSERT_EQ(UnresolvedLabelReport(l), std::nullopt);
    ASSERT_TRUE(AppendClosingHalt(l));
    EXPECT_EQ(l.codeLines[2].label, "END");
    EXPECT_EQ(test::OperandOf(l, 0), 0x3004);
}

TEST_F(PreparationTest, PrepareImageLoadsAndClearsRegistersAndFlags) {
    EnterCode(l, "MVI A 05", {0x3E, 0x05});
    MachineState m;
    m.A = m.B = m.L = 0x11;
    m.SP = 0x2000;
    UnpackFlags(m, 0xFF);
    m.PC = 0x1234;
    m.tStates = 7;
    m.ports[3] = 9;
    PrepareImage(l, m);
    EXPECT_EQ(m.memory[0x3000].value, 0x3E);
    EXPECT_EQ(m.memory[0x3001].value, 0x05);
    EXPECT_EQ(m.memory[0x3002].value, kHlt);
    EXPECT_EQ(m.A + m.B + m.L + m.SP + PackFlags(m), 0);
    EXPECT_EQ(m.PC, 0x1234) << "the start address is asked for afterwards";
    EXPECT_EQ(m.tStates, 7);
    EXPECT_EQ(m.ports[3], 9);
}

}  // namespace
}  // namespace tarnek::test
