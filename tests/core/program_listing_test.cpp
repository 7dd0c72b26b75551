// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/ProgramEntry.h"
#include "listing/ProgramListing.h"
#include "machine/MachineState.h"

namespace tarnek::test {
namespace {

using test::EnterCode;
using test::EnterData;
using test::InsertCode;
using test::InsertData;
using test::OperandOf;

constexpr std::uint8_t kNop = 0x00, kHlt = 0x76, kMviA = 0x3E, kInrA = 0x3C, kJmp = 0xC3, kJz = 0xCA;

class ListingTest : public ::testing::Test {
protected:
    ProgramListing l;

    std::vector<std::uint16_t> CodeAddresses() const {
        std::vector<std::uint16_t> out;
        for (int i = 0; i < l.codeCount; ++i) out.push_back(l.codeLines[i].address);
        return out;
    }
    std::vector<std::uint16_t> DataAddresses() const {
        std::vector<std::uint16_t> out;
        for (int i = 0; i < l.dataCount; ++i) out.push_back(l.dataLines[i].address);
        return out;
    }
    void EnterNops(int n) {
        for (int i = 0; i < n; ++i) EnterCode(l, "NOP ", {kNop});
    }
    void SwitchToData() { l.codeEntry = false; }
};

using Addresses = std::vector<std::uint16_t>;

TEST_F(ListingTest, ResetEmptiesEverythingButTheWindowChoice) {
    EnterCode(l, "MVI A 05", {kMviA, 0x05});
    EnterCode(l, "JMP LOOP", {kJmp, 0, 0});
    ASSERT_FALSE(SetLabel(l, 0, "LOOP"));
    EnterCode(l, "INR A ", {kInrA});  // the row being entered, half done
    test::BeginCodeLine(l, "MVI A");
    SwitchToData();
    EnterData(l, 0x12);
    ASSERT_FALSE(SetLabel(l, 0, "ARR"));
    l.insertMode = l.redrawRequested = true;
    l.codeStart = 0x1000;

    ResetListing(l);

    EXPECT_EQ(l.codeStart, 0x3000);
    EXPECT_EQ(l.dataStart, 0x6000);
    EXPECT_EQ(l.codeNext, 0x3000);
    EXPECT_EQ(l.dataNext, 0x6000);
    EXPECT_EQ(l.codeCount + l.codeCursor + l.dataCount + l.dataCursor, 0);
    EXPECT_EQ(l.codeLabelCount + l.dataLabelCount + l.refCount + l.resolvedCount, 0);
    EXPECT_TRUE(l.entryComplete);
    EXPECT_FALSE(l.insertMode);
    EXPECT_FALSE(l.redrawRequested);
    EXPECT_FALSE(l.codeEntry) << "the window choice is not part of the program";
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(l.codeLines[i].length, 0) << i;
        EXPECT_EQ(l.codeLines[i].address, 0) << i;
        EXPECT_TRUE(l.codeLines[i].mnemonic.empty()) << i;
        EXPECT_TRUE(l.codeLines[i].label.empty()) << i;
        EXPECT_EQ(l.codeLines[i].bytes, (std::array<std::uint8_t, 3>{})) << i;
        EXPECT_TRUE(l.dataLines[i].label.empty()) << i;
        EXPECT_EQ(l.dataLines[i].value, 0) << i;
    }
    EXPECT_TRUE(l.codeLabels[0].name.empty());
    EXPECT_EQ(l.codeLabels[0].line, kFreeLabelLine);
    EXPECT_EQ(l.references[0].line, kFreeLabelLine);
    EXPECT_EQ(l.dataLabels[0].line, kFreeLabelLine);
}

TEST_F(ListingTest, EnteredLinesGetContiguousAddresses) {
    EnterCode(l, "MVI A 05", {kMviA, 0x05});
    EnterCode(l, "HLT ", {kHlt});
    EXPECT_EQ(CodeAddresses(), (Addresses{0x3000, 0x3002}));
    EXPECT_EQ(l.codeNext, 0x3003);
    SwitchToData();
    EnterData(l, 0x12);
    EnterData(l, 0xAB);
    EXPECT_EQ(DataAddresses(), (Addresses{0x6000, 0x6001}));
    EXPECT_EQ(l.dataNext, 0x6002);
}

// --- resolution -------------------------------------------------------------------------

TEST_F(ListingTest, ForwardReferenceIsZeroUntilItsLabelIsEntered) {
    EnterCode(l, "JMP DONE", {kJmp, 0, 0});  // 0x3000
    EnterCode(l, "NOP ", {kNop});            // 0x3003
    EnterCode(l, "HLT ", {kHlt});            // 0x3004
    EXPECT_EQ(l.codeLines[0].bytes, (std::array<std::uint8_t, 3>{kJmp, 0, 0}));
    EXPECT_EQ(l.codeLines[0].mnemonic, "JMP DONE");
    EXPECT_EQ(l.references[0].line, 0);

    ASSERT_FALSE(SetLabel(l, 2, "DONE"));
    EXPECT_EQ(l.codeLines[0].bytes, (std::array<std::uint8_t, 3>{kJmp, 0x04, 0x30}));
    EXPECT_EQ(l.codeLines[2].label, "DONE");
    EXPECT_EQ(l.resolvedCount, 1);
    EXPECT_TRUE(l.redrawRequested);
}

TEST_F(ListingTest, DataLabelsResolveToTheirByteAddress) {
    SwitchToData();
    EnterData(l, 1);
    EnterData(l, 2);
    ASSERT_FALSE(SetLabel(l, 1, "TWO"));
    l.codeEntry = true;
    EnterCode(l, "JMP TWO", {kJmp, 0, 0});
    EXPECT_EQ(OperandOf(l, 0), 0x6001);
    EXPECT_EQ(l.resolvedCount, 1);
}

TEST_F(ListingTest, EveryMatchCountsAndTheLastOneWins) {
    // The pad never enters a name twice, but a file can hold it; the scans do not stop.
    EnterCode(l, "JMP X", {kJmp, 0, 0});
    EnterNops(2);
    l.codeLabels[0] = {"X", 1};
    l.codeLabels[1] = {"X", 2};
    l.codeLabelCount = 2;
    l.dataLabels[0] = {"X", 0};
    l.dataLabelCount = 1;
    l.dataLines[0].address = 0x6000;
    l.dataCount = l.dataCursor = 1;
    const ResolveResult result = ResolveLabels(l);
    EXPECT_EQ(result.resolvedCount, 3);
    EXPECT_TRUE(result.unresolved.empty());
    EXPECT_EQ(OperandOf(l, 0), 0x6000) << "data labels are scanned after code labels";
}

TEST_F(ListingTest, MissingLabelsAreListedInTableOrderAndZeroed) {
    EnterCode(l, "JMP A1", {kJmp, 0, 0});
    EnterCode(l, "JMP B2", {kJmp, 0, 0});
    EnterCode(l, "JZ A1", {kJz, 0, 0});
    ASSERT_FALSE(SetLabel(l, 1, "B2"));
    ASSERT_EQ(OperandOf(l, 1), 0x3003);
    // An operand resolved through a label that has gone must not keep the old address.
    l.codeLines[0].bytes[1] = 0x99;
    l.codeLabels[0].name = "B3";
    const ResolveResult result = ResolveLabels(l);
    EXPECT_EQ(result.resolvedCount, 0);
    EXPECT_EQ(result.unresolved, (std::vector<int>{0, 1, 2}));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(OperandOf(l, i), 0) << i;
    EXPECT_EQ(l.codeLines[0].bytes[0], kJmp);
}

TEST_F(ListingTest, LabelOnTheRowBeingEnteredGivesThatRowsAddress) {
    EnterCode(l, "JMP END", {kJmp, 0, 0});
    ASSERT_FALSE(SetLabel(l, 1, "END"));  // the entry row
    EXPECT_EQ(l.resolvedCount, 1);
    test::BeginCodeLine(l, "HLT");  // the pad now gives the row its address
    ResolveLabels(l);
    EXPECT_EQ(OperandOf(l, 0), 0x3003);
}

TEST_F(ListingTest, EntriesPointingPastTheListingMatchNothing) {
    EnterCode(l, "JMP FAR", {kJmp, 0, 0});
    EnterNops(1);
    struct Case {
        const char* what;
        std::uint16_t labelLine;
        std::uint16_t refLine;
        bool resolved;
    };
    const Case cases[] = {
        {"label on a line", 1, 0, true},
        {"label on the entry row", 2, 0, true},
        {"label past the entry row", 3, 0, false},
        {"label far away", 40000, 0, false},
        {"reference past the entry row", 1, 3, false},
        {"reference at the top of the index range", 1, 0xFFFE, false},
    };
    for (const Case& c : cases) {
        l.codeLabels[0] = {"FAR", c.labelLine};
        l.codeLabelCount = 1;
        l.references[0] = {"FAR", c.refLine};
        const ResolveResult result = ResolveLabels(l);
        EXPECT_EQ(result.resolvedCount, c.resolved ? 1 : 0) << c.what;
        EXPECT_EQ(result.unresolved.size(), c.resolved ? 0u : 1u) << c.what;
    }
    // A data label past the data listing is no match either.
    l.codeLabelCount = 0;
    l.references[0] = {"FAR", 0};
    l.dataLabels[0] = {"FAR", 0};
    l.dataLabelCount = 1;
    EXPECT_EQ(ResolveLabels(l).unresolved.size(), 0u) << "line 0 is the data entry row";
    l.dataLabels[0].line = 1;
    EXPECT_EQ(ResolveLabels(l).unresolved.size(), 1u);
}

// --- references and labels ----------------------------------------------------------------

TEST_F(ListingTest, AddReferenceRecordsTheLineBeingEntered) {
    EnterNops(3);
    test::BeginCodeLine(l, "CALL SUB");
    ASSERT_FALSE(AddReference(l, "SUB"));
    EXPECT_EQ(l.refCount, 1);
    EXPECT_EQ(l.references[0].name, "SUB");
    EXPECT_EQ(l.references[0].line, 3);
}

TEST_F(ListingTest, TablesRefuseThe51stEntry) {
    EnterNops(60);
    for (int i = 0; i < kMaxLabelEntries; ++i) {
        ASSERT_FALSE(SetLabel(l, i, "L" + std::to_string(i))) << i;
        ASSERT_FALSE(AddReference(l, "L0")) << i;
    }
    EXPECT_EQ(SetLabel(l, 55, "ONEMORE"), EditRefusal::LabelTableFull);
    EXPECT_TRUE(l.codeLines[55].label.empty());
    EXPECT_EQ(AddReference(l, "L1"), EditRefusal::ReferenceTableFull);
    EXPECT_EQ(l.codeLabelCount, kMaxLabelEntries);
    EXPECT_EQ(l.refCount, kMaxLabelEntries);
    // Replacing a name in a full table still works.
    EXPECT_FALSE(SetLabel(l, 3, "NEW", 3));
    EXPECT_EQ(l.codeLabels[3].name, "NEW");

    SwitchToData();
    for (int i = 0; i < 51; ++i) EnterData(l, 0);
    for (int i = 0; i < kMaxLabelEntries; ++i) ASSERT_FALSE(SetLabel(l, i, "D" + std::to_string(i)));
    EXPECT_EQ(SetLabel(l, 50, "D50"), EditRefusal::LabelTableFull);
    for (EditRefusal r : {EditRefusal::ListingFull, EditRefusal::LabelTableFull, EditRefusal::ReferenceTableFull,
                          EditRefusal::LabelHasSeparator})
        EXPECT_FALSE(RefusalMessage(r).empty());
}

TEST_F(ListingTest, NamesTheFileCannotHoldAreRefused) {
    EnterNops(1);
    for (const char* name : {"A:B", ":", "A\nB", "AB\r"}) {
        EXPECT_EQ(SetLabel(l, 0, name), EditRefusal::LabelHasSeparator) << name;
        EXPECT_EQ(AddReference(l, name), EditRefusal::LabelHasSeparator) << name;
    }
    EXPECT_EQ(l.codeLabelCount + l.refCount, 0);
    EXPECT_TRUE(l.codeLines[0].label.empty());
    ASSERT_FALSE(SetLabel(l, 0, "OK"));
    EXPECT_EQ(SetLabel(l, 0, "BAD:", 0), EditRefusal::LabelHasSeparator);
    EXPECT_EQ(l.codeLabels[0].name, "OK");
    EXPECT_TRUE(IsStorableLabel("L O.O_P"));
}

TEST_F(ListingTest, ReplacingALabelKeepsItsEntryAndLine) {
    EnterCode(l, "JMP NEW", {kJmp, 0, 0});
    EnterNops(2);
    ASSERT_FALSE(SetLabel(l, 1, "FIRST"));
    ASSERT_FALSE(SetLabel(l, 2, "OLD"));
    ASSERT_EQ(l.resolvedCount, 0);

    ASSERT_FALSE(SetLabel(l, 2, "NEW", 1));
    EXPECT_EQ(l.codeLabelCount, 2);
    EXPECT_EQ(l.codeLabels[1].name, "NEW");
    EXPECT_EQ(l.codeLabels[1].line, 2);
    EXPECT_EQ(l.codeLines[2].label, "NEW");
    EXPECT_EQ(OperandOf(l, 0), 0x3004) << "the replacement resolves at once";
    EXPECT_EQ(FindLabelEntry(l, true, "NEW"), 1);
    EXPECT_EQ(FindLabelEntry(l, true, "OLD"), std::nullopt);
    EXPECT_EQ(FindLabelEntryOfLine(l, 2), 1);
    EXPECT_EQ(FindLabelEntryOfLine(l, 0), std::nullopt);
}

// --- insert ------------------------------------------------------------------------------

TEST_F(ListingTest, InsertBeforeLineZeroMovesTheRestByTheNewLength) {
    EnterNops(2);
    InsertLine(l, 0);
    l.insertMode = true;
    EXPECT_EQ(CodeAddresses(), (Addresses{0x3000, 0x3003, 0x3004})) << "provisional: the longest instruction";
    EXPECT_EQ(l.codeNext, 0x3005);
    EXPECT_EQ(l.codeCursor, 0);
    EXPECT_EQ(l.codeCount, 3);
    EXPECT_TRUE(l.codeLines[0].mnemonic.empty());
    EnterCode(l, "MVI A 05", {kMviA, 0x05});
    EXPECT_EQ(CodeAddresses(), (Addresses{0x3000, 0x3002, 0x3003}));
    EXPECT_EQ(l.codeNext, 0x3004);
    EXPECT_EQ(l.codeCursor, 3);
    EXPECT_FALSE(l.insertMode);
}

TEST_F(ListingTest, InsertedOneByteLineTakesThePlaceOfTheLineItOpensBefore) {
    EnterNops(3);
    InsertCode(l, 2, "INR A ", {kInrA});
    EXPECT_EQ(CodeAddresses(), (Addresses{0x3000, 0x3001, 0x3002, 0x3003}));
    EXPECT_EQ(l.codeLines[2].mnemonic, "INR A ");
    EXPECT_EQ(l.codeNext, 0x3004);
}

TEST_F(ListingTest, LabelsAndOperandsFollowTheirLinesThroughAnInsert) {
    EnterCode(l, "JMP TARGET", {kJmp, 0, 0});  // line 0
    EnterNops(2);                              // lines 1, 2
    ASSERT_FALSE(SetLabel(l, 2, "TARGET"));
    ASSERT_EQ(OperandOf(l, 0), 0x3004);

    InsertCode(l, 1, "MVI A 07", {kMviA, 0x07});
    EXPECT_EQ(l.codeLabels[0].line, 3);
    EXPECT_EQ(l.codeLines[3].label, "TARGET");
    EXPECT_EQ(l.references[0].line, 0) << "the reference sits before the insertion point";
    EXPECT_EQ(OperandOf(l, 0), 0x3006);

    InsertCode(l, 0, "NOP ", {kNop});
    EXPECT_EQ(l.references[0].line, 1);
    EXPECT_EQ(l.codeLabels[0].line, 4);
    EXPECT_EQ(OperandOf(l, 1), 0x3007);
}

TEST_F(ListingTest, InsertKeepsTheLabelStandingOnTheEntryRow) {
    EnterCode(l, "JMP NEXT", {kJmp, 0, 0});
    ASSERT_FALSE(SetLabel(l, 1, "NEXT"));  // labels the line about to be entered
    InsertCode(l, 0, "NOP ", {kNop});
    EXPECT_EQ(l.codeLabels[0].line, 2);
    EXPECT_EQ(l.codeLines[2].label, "NEXT");
    EnterCode(l, "HLT ", {kHlt});
    ResolveLabels(l);
    EXPECT_EQ(l.codeLines[2].label, "NEXT");
    EXPECT_EQ(OperandOf(l, 1), 0x3004);

    SwitchToData();
    EnterData(l, 1);
    ASSERT_FALSE(SetLabel(l, 1, "DNEXT"));
    InsertData(l, 0, 2);
    EXPECT_EQ(l.dataLabels[0].line, 2);
    EXPECT_EQ(l.dataLines[2].label, "DNEXT");
}

TEST_F(ListingTest, DataInsertShiftsAddressesAndLabels) {
    SwitchToData();
    EnterData(l, 0xA0);
    EnterData(l, 0xA1);
    ASSERT_FALSE(SetLabel(l, 1, "SECOND"));
    InsertLine(l, 1);
    l.insertMode = true;
    EXPECT_EQ(DataAddresses(), (Addresses{0x6000, 0x6001, 0x6002}));
    EXPECT_EQ(l.dataNext, 0x6003);
    EXPECT_EQ(l.dataCursor, 1);
    EXPECT_EQ(l.dataLabels[0].line, 2);
    EXPECT_EQ(l.dataLines[2].label, "SECOND");
    EnterData(l, 0xB0);
    EXPECT_EQ(l.dataLines[1].address, 0x6001);
    EXPECT_EQ(l.dataLines[1].value, 0xB0);
    EXPECT_EQ(l.dataCursor, 3);
    EXPECT_EQ(l.dataNext, 0x6003);

    InsertData(l, 0, 0xC0);
    EXPECT_EQ(DataAddresses(), (Addresses{0x6000, 0x6001, 0x6002, 0x6003}));
    EXPECT_EQ(l.dataLabels[0].line, 3);
}

TEST_F(ListingTest, InsertIsRefusedInAFullListing) {
    l.codeCount = l.codeCursor = kMaxListingLines;
    EXPECT_FALSE(CanAddLine(l));
    EXPECT_EQ(InsertLine(l, 0), EditRefusal::ListingFull);
    EXPECT_EQ(l.codeCount, kMaxListingLines);
    EXPECT_EQ(l.codeCursor, kMaxListingLines);
    l.codeCount = l.codeCursor = kMaxListingLines - 1;
    EXPECT_TRUE(CanAddLine(l));
    EXPECT_FALSE(InsertLine(l, 0));
    EXPECT_EQ(l.codeCount, kMaxListingLines);

    SwitchToData();
    l.dataCount = l.dataCursor = kMaxListingLines;
    EXPECT_EQ(InsertLine(l, 5), EditRefusal::ListingFull);
}

// --- delete ------------------------------------------------------------------------------

TEST_F(ListingTest, DeletingTheFirstOfThreeLines) {
    EnterNops(3);
    ASSERT_FALSE(SetLabel(l, 0, "GONE"));
    ASSERT_FALSE(SetLabel(l, 1, "KEPT"));
    DeleteLine(l, 0);
    EXPECT_EQ(CodeAddresses(), (Addresses{0x3000, 0x3001}));
    EXPECT_EQ(l.codeNext, 0x3002);
    EXPECT_EQ(l.codeCursor, 2);
    EXPECT_EQ(l.codeLabelCount, 1);
    EXPECT_EQ(l.codeLabels[0].name, "KEPT");
    EXPECT_EQ(l.codeLabels[0].line, 0);
    EXPECT_EQ(l.codeLines[0].label, "KEPT");
    EXPECT_EQ(FindLabelEntry(l, true, "GONE"), std::nullopt);
    EXPECT_TRUE(l.codeLines[2].mnemonic.empty()) << "the old last slot is the entry row again";
}

TEST_F(ListingTest, DeletingAnInstructionDropsItsLabelOperand) {
    EnterCode(l, "MVI A 05", {kMviA, 0x05});    // 0x3000
    EnterCode(l, "JMP MISSING", {kJmp, 0, 0});  // 0x3002
    EnterCode(l, "JZ END", {kJz, 0, 0});        // 0x3005
    EnterCode(l, "HLT ", {kHlt});               // 0x3008
    ASSERT_FALSE(SetLabel(l, 3, "END"));
    DeleteLine(l, 1);
    ResolveLabels(l);
    EXPECT_EQ(CodeAddresses(), (Addresses{0x3000, 0x3002, 0x3005}));
    EXPECT_EQ(l.codeNext, 0x3006);
    ASSERT_EQ(l.refCount, 1);
    EXPECT_EQ(l.references[0].name, "END");
    EXPECT_EQ(l.references[0].line, 1);
    EXPECT_EQ(l.codeLabels[0].line, 2);
    EXPECT_EQ(OperandOf(l, 1), 0x3005);
    EXPECT_EQ(l.resolvedCount, 1);
}

TEST_F(ListingTest, EntryMovingIntoARemovedPlaceIsOnlyShifted) {
    // Two operands on one line only come from a file; the walk removes the first only.
    EnterNops(4);
    l.references[0] = {"P", 1};
    l.references[1] = {"Q", 1};
    l.references[2] = {"R", 3};
    l.refCount = 3;
    DeleteLine(l, 1);
    ASSERT_EQ(l.refCount, 2);
    EXPECT_EQ(l.references[0].name, "Q");
    EXPECT_EQ(l.references[0].line, 1);
    EXPECT_EQ(l.references[1].line, 2);
    EXPECT_EQ(l.references[2].line, kFreeLabelLine);
}

TEST_F(ListingTest, DeletingADataByte) {
    SwitchToData();
    for (std::uint8_t v : std::initializer_list<std::uint8_t>{1, 2, 3}) EnterData(l, v);
    ASSERT_FALSE(SetLabel(l, 1, "MID"));
    ASSERT_FALSE(SetLabel(l, 2, "LAST"));
    DeleteLine(l, 1);
    EXPECT_EQ(DataAddresses(), (Addresses{0x6000, 0x6001}));
    EXPECT_EQ(l.dataLines[1].value, 3);
    EXPECT_EQ(l.dataNext, 0x6002);
    EXPECT_EQ(l.dataLabelCount, 1);
    EXPECT_EQ(l.dataLabels[0].name, "LAST");
    EXPECT_EQ(l.dataLabels[0].line, 1);
}

// --- undo --------------------------------------------------------------------------------

TEST_F(ListingTest, UndoRemovesTheLastCompleteLineWithItsLabels) {
    EnterCode(l, "MVI A 05", {kMviA, 0x05});
    EnterCode(l, "JMP TOP", {kJmp, 0, 0});
    ASSERT_FALSE(SetLabel(l, 1, "HERE"));
    ASSERT_FALSE(SetLabel(l, 2, "ROW"));  // on the entry row
    UndoLastLine(l);
    EXPECT_EQ(l.codeCount, 1);
    EXPECT_EQ(l.codeCursor, 1);
    EXPECT_EQ(l.codeNext, 0x3002);
    EXPECT_TRUE(l.codeLines[1].mnemonic.empty());
    EXPECT_EQ(l.codeLines[1].length, 0);
    EXPECT_EQ(l.refCount, 0);
    ASSERT_EQ(l.codeLabelCount, 1);
    EXPECT_EQ(l.codeLabels[0].name, "ROW");
    EXPECT_EQ(l.codeLabels[0].line, 1) << "a label on the entry row stays on the entry row";
    EXPECT_EQ(l.codeLines[1].label, "ROW") << "and its text goes with it";
    EXPECT_TRUE(l.codeLines[2].label.empty());
    UndoLastLine(l);
    EXPECT_EQ(l.codeCount, 0);
    EXPECT_EQ(l.codeNext, 0x3000);
    ASSERT_EQ(l.codeLabelCount, 1);
    EXPECT_EQ(l.codeLabels[0].line, 0);
    EXPECT_EQ(l.codeLines[0].label, "ROW");
    EnterCode(l, "HLT ", {kHlt});
    EXPECT_EQ(l.codeLines[0].label, "ROW");
    EXPECT_TRUE(l.codeLines[1].label.empty());
}

TEST_F(ListingTest, UndoOfADataByteCarriesTheEntryRowLabel) {
    SwitchToData();
    EnterData(l, 0x11);
    ASSERT_FALSE(SetLabel(l, 1, "NEXT"));
    UndoLastLine(l);
    EXPECT_EQ(l.dataLabels[0].line, 0);
    EXPECT_EQ(l.dataLines[0].label, "NEXT");
    EXPECT_TRUE(l.dataLines[1].label.empty());
}

TEST_F(ListingTest, UndoOfAHalfEnteredLineKeepsTheLinesAndCodeNext) {
    EnterNops(2);
    test::BeginCodeLine(l, "JMP");
    ASSERT_FALSE(AddReference(l, "LATER"));
    ASSERT_FALSE(SetLabel(l, 2, "PART"));
    UndoLastLine(l);
    EXPECT_EQ(l.codeCount, 2);
    EXPECT_EQ(l.codeNext, 0x3002);
    EXPECT_TRUE(l.entryComplete);
    EXPECT_TRUE(l.codeLines[2].mnemonic.empty());
    EXPECT_EQ(l.codeLines[2].length, 0);
    EXPECT_EQ(l.refCount, 0);
    EXPECT_EQ(l.codeLabelCount, 0);
}

TEST_F(ListingTest, UndoOnAnEmptyListingOnlyEmptiesTheEntryRow) {
    test::BeginCodeLine(l, "MVI A");
    UndoLastLine(l);
    EXPECT_EQ(l.codeCount, 0);
    EXPECT_EQ(l.codeNext, 0x3000);
    EXPECT_TRUE(l.codeLines[0].mnemonic.empty());
    UndoLastLine(l);
    EXPECT_EQ(l.codeCursor, 0);
    EXPECT_EQ(l.codeNext, 0x3000);
}

TEST_F(ListingTest, UndoOfADataByte) {
    SwitchToData();
    EnterData(l, 0x11);
    EnterData(l, 0x22);
    ASSERT_FALSE(SetLabel(l, 1, "B"));
    UndoLastLine(l);
    EXPECT_EQ(l.dataCount, 1);
    EXPECT_EQ(l.dataNext, 0x6001);
    EXPECT_EQ(l.dataLines[1].address, 0);
    EXPECT_EQ(l.dataLines[1].value, 0);
    EXPECT_TRUE(l.dataLines[1].label.empty());
    EXPECT_EQ(l.dataLabelCount, 0);
    // A first digit typed for the next byte: only that goes.
    l.entryComplete = false;
    UndoLastLine(l);
    EXPECT_EQ(l.dataCount, 1);
    EXPECT_EQ(l.dataNext, 0x6001);
}

TEST_F(ListingTest, UndoLastLabelTakesTheNewestLabelWhereverItIs) {
    EnterCode(l, "JMP B", {kJmp, 0, 0});
    EnterNops(3);
    ASSERT_FALSE(SetLabel(l, 3, "A"));
    ASSERT_FALSE(SetLabel(l, 1, "B"));
    ASSERT_EQ(OperandOf(l, 0), 0x3003);
    UndoLastLabel(l);
    EXPECT_EQ(l.codeLabelCount, 1);
    EXPECT_TRUE(l.codeLines[1].label.empty());
    EXPECT_EQ(l.codeLines[3].label, "A");
    EXPECT_TRUE(l.codeLabels[1].name.empty());
    EXPECT_EQ(l.codeLabels[1].line, kFreeLabelLine);
    EXPECT_EQ(OperandOf(l, 0), 0x3003) << "no resolution pass until the next edit";
    EXPECT_EQ(ResolveLabels(l).unresolved, (std::vector<int>{0}));
    UndoLastLabel(l);
    UndoLastLabel(l);  // nothing left: no effect
    EXPECT_EQ(l.codeLabelCount, 0);
    EXPECT_TRUE(l.codeLines[3].label.empty());

    SwitchToData();
    EnterData(l, 1);
    ASSERT_FALSE(SetLabel(l, 0, "D"));
    UndoLastLabel(l);
    EXPECT_EQ(l.dataLabelCount, 0);
    EXPECT_TRUE(l.dataLines[0].label.empty());
}

// --- image -------------------------------------------------------------------------------

TEST_F(ListingTest, LoadImageWritesInstructionBytesAndLeavesTheMarks) {
    EnterCode(l, "LXI H 2050", {0x21, 0x50, 0x20});
    EnterCode(l, "MVI A 05", {kMviA, 0x05});
    EnterCode(l, "HLT ", {kHlt});
    SetBreakpoint(l, 0, true);
    l.codeLines[2].bytes[1] = 0xEE;  // meaningless past the length: not copied
    SwitchToData();
    EnterData(l, 0x5A);
    MachineState m;
    m.memory[0x3003].breakpoint = 1;  // the marks are Breakpoints::Reload's
    m.memory[0x3006].value = 0x42;
    LoadImage(l, m);
    const std::uint8_t want[] = {0x21, 0x50, 0x20, kMviA, 0x05, kHlt, 0x42};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(m.memory[0x3000 + i].value, want[i]) << i;
    EXPECT_EQ(m.memory[0x3000].breakpoint, 0);
    EXPECT_EQ(m.memory[0x3003].breakpoint, 1);
    EXPECT_EQ(m.memory[0x6000].value, 0x5A);
}

TEST_F(ListingTest, LoadImageWrapsAtTheTopOfMemory) {
    l.codeStart = l.codeNext = 0xFFFE;
    EnterCode(l, "NOP ", {kNop});
    EnterCode(l, "LXI H 1234", {0x21, 0x34, 0x12});
    EXPECT_EQ(l.codeNext, 0x0002);
    SwitchToData();
    l.dataNext = 0xFFFF;
    EnterData(l, 0xD1);
    EnterData(l, 0xD2);
    MachineState m;
    LoadImage(l, m);
    EXPECT_EQ(m.memory[0xFFFF].value, 0xD1);
    EXPECT_EQ(m.memory[0x0000].value, 0xD2) << "data written after the code wins";
    EXPECT_EQ(m.memory[0x0001].value, 0x12);
    EXPECT_EQ(m.memory[0xFFFE].value, kNop);
}

TEST_F(ListingTest, LoadImageStopsAtTheCursor) {
    EnterNops(2);
    EnterCode(l, "HLT ", {kHlt});
    InsertLine(l, 1);  // lines from the opened one on are not part of the program yet
    l.insertMode = true;
    MachineState m;
    m.memory[0x3001].value = 0xAA;
    LoadImage(l, m);
    EXPECT_EQ(m.memory[0x3000].value, kNop);
    EXPECT_EQ(m.memory[0x3001].value, 0xAA);
    EXPECT_EQ(m.memory[0x3005].value, 0);
}

}  // namespace
}  // namespace tarnek::test

namespace tarnek::test {
namespace {

int ScannedBreakpoints(const ProgramListing& l) {
    int n = 0;
    const ProgramListing& lines = l;
    for (std::size_t i = 0; i < lines.codeLines.size(); ++i) n += lines.codeLines[i].breakpoint != 0;
    return n;
}

// Whatever edits a student makes, the count of set breakpoints is what a scan of every line
// finds: a deleted, undone or overwritten line takes its breakpoint with it.
TEST_F(ListingTest, TheBreakpointCountAgreesWithTheLinesThroughEveryEdit) {
    unsigned seed = 12345;
    const auto next = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % static_cast<unsigned>(n));
    };
    for (int step = 0; step < 3000; ++step) {
        const int count = l.codeCount;
        switch (next(count > 0 ? 7 : 2)) {
            case 0:
            case 1: EnterCode(l, "NOP ", {kNop}); break;
            case 2: SetBreakpoint(l, next(count), true); break;
            case 3: SetBreakpoint(l, next(count), false); break;
            case 4: InsertCode(l, next(count), "INR A ", {kInrA}); break;
            case 5: DeleteLine(l, next(count)); break;
            case 6: next(40) == 0 ? ResetListing(l) : UndoLastLine(l); break;
        }
        ASSERT_EQ(l.breakpointCount, ScannedBreakpoints(l)) << "step " << step;
        if (count > 40) ResetListing(l);
    }
}

}  // namespace
}  // namespace tarnek::test
