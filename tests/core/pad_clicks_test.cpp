// SPDX-License-Identifier: MIT
// The pad's click rules: which buttons each step offers, what each click writes into the
// line being entered, the label operand and the refusals.
#include <set>

#include "pad_fixture.h"

namespace tarnek::test {
namespace {

using Pad = PadFixture;

TEST(PadControls, HundredControlsAndOnlyTheMnemonicsAtStart) {
    const auto ids = PadControlIds();
    EXPECT_EQ(ids.size(), 100u);
    EXPECT_EQ(std::set<int>(ids.begin(), ids.end()).size(), 100u);
    int enabled = 0;
    for (int id : ids) enabled += IsPadControlEnabled(PadGroups{}, id);
    EXPECT_EQ(enabled, 59);
    EXPECT_FALSE(IsPadControlEnabled(PadGroups{}, 9999));
    EXPECT_EQ(PadControlTip(1010), "Load 8-bit in Reg (or Mem)");
    EXPECT_EQ(PadControlTip(1131), "Special Function Register PSW for Push and Pop");
    EXPECT_EQ(PadControlTip(kFrameRegisters), "");
}

TEST(PadControls, FramesFollowTheirButtons) {
    struct Case {
        const char* what;
        bool PadGroups::*group;
        bool registers, numbers, conditions;
    };
    const Case cases[] = {
        {"mnemonics", &PadGroups::mnemonics, false, false, false},
        {"regsACEL", &PadGroups::regsACEL, true, false, false},
        {"regsBDH", &PadGroups::regsBDH, true, false, false},
        {"regsBD", &PadGroups::regsBD, true, false, false},
        {"regM", &PadGroups::regM, true, false, false},
        {"regSP", &PadGroups::regSP, true, false, false},
        {"digitsLow", &PadGroups::digitsLow, false, true, false},
        {"digitsHigh", &PadGroups::digitsHigh, false, false, false},
        {"conditions", &PadGroups::conditions, false, false, true},
        {"pairs", &PadGroups::pairs, false, false, false},
    };
    for (const Case& c : cases) {
        PadGroups g;
        g.mnemonics = false;
        g.*c.group = true;
        EXPECT_EQ(IsPadControlEnabled(g, kFrameRegisters), c.registers) << c.what;
        EXPECT_EQ(IsPadControlEnabled(g, kFrameNumbers), c.numbers) << c.what;
        EXPECT_EQ(IsPadControlEnabled(g, kFrameConditions), c.conditions) << c.what;
        EXPECT_FALSE(IsPadControlEnabled(g, kFrameStackPairs)) << c.what;
    }
}

TEST_F(Pad, EachMnemonicOffersItsFirstOperand) {
    struct Case {
        const char* mnemonic;
        const char* offered;
    };
    // clang-format off
    const Case cases[] = {
        {"MOV", "r:A B C D E H L M"},   {"MVI", "r:A B C D E H L M"},
        {"ADD", "r:A B C D E H L M"},   {"LXI", "r:B D H SP"},
        {"INX", "r:B D H SP"},          {"LDAX", "r:B D"},
        {"STAX", "r:B D"},              {"LDA", "d:0123456789ABCDEF"},
        {"OUT", "d:0123456789ABCDEF"},  {"Jx", "c:NZ NC PO P Z C PE M"},
        {"Rx", "c:NZ NC PO P Z C PE M"}, {"RST", "d:01234567"},
        {"PUSH", "p:B D H PSW"},
    };
    // clang-format on
    for (const Case& c : cases) {
        pad.ResetToIdle();
        Type(c.mnemonic);
        EXPECT_EQ(Offered(), c.offered) << c.mnemonic;
        EXPECT_FALSE(listing.entryComplete) << c.mnemonic;
        EXPECT_EQ(host.applied, groups) << c.mnemonic;
    }
    pad.ResetToIdle();
    Type("PUSH");
    EXPECT_FALSE(pad.IsEnabled(kFrameStackPairs));
    EXPECT_FALSE(pad.IsEnabled(kFrameRegisters));
}

TEST_F(Pad, MovWithMAsDestinationDoesNotOfferMAgain) {
    Type("MOV r:M");
    EXPECT_EQ(Offered(), "r:A B C D E H L");
    EXPECT_EQ(Line(0).mnemonic, "MOV M ");
    Type("r:M");  // a disabled button cannot be pressed
    EXPECT_EQ(Line(0).mnemonic, "MOV M ");
    Type("r:B");
    EXPECT_EQ(Line(0).mnemonic, "MOV M B ");
    EXPECT_EQ(pad.instructionKey, 6192);
    EXPECT_EQ(Bytes(0), std::vector<int>{0x70});
    EXPECT_EQ(Offered(), "mnemonics");
    EXPECT_TRUE(listing.entryComplete);
}

TEST_F(Pad, DisabledControlsDoNothing) {
    for (const char* word : {"r:A", "r:SP", "0", "F", "c:Z", "p:PSW"}) {
        Click(ControlId(word));
        EXPECT_EQ(Line(0).mnemonic, "") << word;
    }
    Click(kFrameNumbers);
    Click(9999);
    EXPECT_EQ(host.repaints, 0);
    EXPECT_TRUE(listing.entryComplete);
    Type("ADD r:SP");  // SP is no 8-bit register
    EXPECT_EQ(Line(0).mnemonic, "ADD ");
}

TEST_F(Pad, RestartTakesOneDigitFromZeroToSeven) {
    Type("RST 8 F");
    EXPECT_EQ(Line(0).mnemonic, "RST ");
    Type("3");
    EXPECT_EQ(Line(0).mnemonic, "RST 3");
    EXPECT_EQ(pad.instructionKey, 4730);
    EXPECT_EQ(Bytes(0), std::vector<int>{0xDF});
    EXPECT_EQ(Offered(), "mnemonics");
}

TEST_F(Pad, DigitsLeftOverFromAnUndoneInstructionDoNotReachTheNext) {
    Type("MVI r:A 7");
    UndoLastLine(listing);
    pad.ResetToIdle();
    EXPECT_EQ(Offered(), "mnemonics");
    Type("RST 3");
    EXPECT_EQ(Bytes(0), std::vector<int>{0xDF});
    EXPECT_EQ(Line(0).address, 0x3000);
    EXPECT_EQ(listing.codeNext, 0x3001);
}

TEST_F(Pad, ConditionalReturnCompletesAfterItsCondition) {
    Type("Rx c:Z");
    EXPECT_EQ(host.labelsAsked, 0);
    EXPECT_EQ(Line(0).mnemonic, "RZ ");
    EXPECT_EQ(Bytes(0), std::vector<int>{0xC8});
    EXPECT_EQ(listing.codeNext, 0x3001);
}

TEST_F(Pad, PairOperandsCompleteAndLeaveNoRegisterEnabled) {
    Type("LDAX r:D");
    EXPECT_EQ(Bytes(0), std::vector<int>{0x1A});
    EXPECT_EQ(Offered(), "mnemonics");
    EXPECT_FALSE(pad.IsEnabled(kFrameRegisters));
    Type("PUSH p:PSW");
    EXPECT_EQ(Line(1).mnemonic, "PUSH PSW ");
    EXPECT_EQ(Bytes(1), std::vector<int>{0xF5});
}

TEST_F(Pad, JumpAsksForTheLabelBeforeAnyDigit) {
    host.labelAnswers = {"LOOP"};
    Type("NOP");
    ASSERT_FALSE(SetLabel(listing, 0, "LOOP"));
    Type("JMP");
    EXPECT_EQ(host.labelsAsked, 1);
    EXPECT_EQ(Line(1).mnemonic, "JMP LOOP");
    EXPECT_EQ(Bytes(1), (std::vector<int>{0xC3, 0x00, 0x30}));
    EXPECT_EQ(listing.refCount, 1);
    EXPECT_EQ(listing.references[0].name, "LOOP");
    EXPECT_EQ(listing.references[0].line, 1);
    EXPECT_EQ(listing.codeNext, 0x3004);
    EXPECT_EQ(Offered(), "mnemonics");
}

TEST_F(Pad, CancelledLabelLeadsToFourDigits) {
    struct Case {
        const char* clicks;
        const char* text;
        std::vector<int> bytes;
    };
    const Case cases[] = {
        {"JMP", "JMP 2050", {0xC3, 0x50, 0x20}},
        {"CALL", "CALL 2050", {0xCD, 0x50, 0x20}},
        {"Jx c:Z", "JZ 2050", {0xCA, 0x50, 0x20}},
        {"Cx c:PO", "CPO 2050", {0xE4, 0x50, 0x20}},
    };
    for (const Case& c : cases) {
        ResetListing(listing);
        pad.ResetToIdle();
        host.labelsAsked = 0;
        Type(c.clicks);
        EXPECT_EQ(host.labelsAsked, 1) << c.clicks;
        EXPECT_EQ(Offered(), "d:0123456789ABCDEF") << c.clicks;
        Type("2 0 5");
        EXPECT_FALSE(listing.entryComplete) << c.clicks;
        Type("0");
        EXPECT_EQ(Line(0).mnemonic, c.text);
        EXPECT_EQ(Bytes(0), c.bytes) << c.clicks;
        EXPECT_EQ(listing.refCount, 0) << c.clicks;
        EXPECT_EQ(listing.codeNext, 0x3003) << c.clicks;
    }
}

TEST_F(Pad, ConditionalJumpTakesALabelAfterItsCondition) {
    host.labelAnswers = {"loop"};
    Type("Jx");
    EXPECT_EQ(host.labelsAsked, 0);
    Type("c:Z");
    EXPECT_EQ(host.labelsAsked, 1);
    EXPECT_EQ(Line(0).mnemonic, "JZ loop");  // case kept
    EXPECT_EQ(Bytes(0), (std::vector<int>{0xCA, 0x00, 0x00}));
    EXPECT_TRUE(listing.entryComplete);
}

TEST_F(Pad, AnEmptyLabelIsAccepted) {
    host.labelAnswers = {""};
    Type("CALL");
    EXPECT_EQ(Line(0).mnemonic, "CALL ");
    EXPECT_EQ(listing.refCount, 1);
    EXPECT_TRUE(listing.entryComplete);
}

// A label with ":" could not be saved: the student is told once and asked again, and the
// line gets nothing of the refused text.
TEST_F(Pad, LabelWithSeparatorIsRefusedAndAskedAgain) {
    host.labelAnswers = {"A:B", "LOOP"};
    Type("JMP");
    EXPECT_EQ(host.labelsAsked, 2);
    EXPECT_EQ(host.messages, std::vector<std::string>{std::string(RefusalMessage(EditRefusal::LabelHasSeparator))});
    EXPECT_EQ(Line(0).mnemonic, "JMP LOOP");
    EXPECT_EQ(listing.refCount, 1);
    EXPECT_EQ(listing.references[0].name, "LOOP");

    ResetListing(listing);
    pad.ResetToIdle();
    host.messages.clear();
    host.labelAnswers = {":"};  // then Cancel
    Type("Jx c:NZ");
    EXPECT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(Line(0).mnemonic, "JNZ ");
    EXPECT_EQ(listing.refCount, 0);
    EXPECT_EQ(Offered(), "d:0123456789ABCDEF");
    Type("0 0 4 2");
    EXPECT_EQ(Bytes(0), (std::vector<int>{0xC2, 0x42, 0x00}));
}

TEST_F(Pad, FullReferenceTableLeavesTheAddressToBeTyped) {
    listing.refCount = kMaxLabelEntries;  // entries naming no line resolve to nothing
    host.labelAnswers = {"LOOP"};
    Type("JMP");
    EXPECT_EQ(host.messages, std::vector<std::string>{std::string(RefusalMessage(EditRefusal::ReferenceTableFull))});
    EXPECT_EQ(Line(0).mnemonic, "JMP ");
    EXPECT_EQ(listing.refCount, kMaxLabelEntries);
    Type("2 0 5 0");
    EXPECT_EQ(Bytes(0), (std::vector<int>{0xC3, 0x50, 0x20}));
}

TEST_F(Pad, FullListingRefusesTheNextLineAndKeepsThePadIdle) {
    listing.codeCount = listing.codeCursor = kMaxListingLines - 1;
    Type("NOP");
    EXPECT_EQ(listing.codeCount, kMaxListingLines);
    EXPECT_TRUE(host.messages.empty());

    Type("MVI");
    EXPECT_EQ(host.messages, std::vector<std::string>{std::string(RefusalMessage(EditRefusal::ListingFull))});
    EXPECT_EQ(Line(kMaxListingLines).mnemonic, "");
    EXPECT_EQ(listing.codeCount, kMaxListingLines);
    EXPECT_TRUE(listing.entryComplete);
    EXPECT_EQ(Offered(), "mnemonics");
    EXPECT_EQ(Line(kMaxListingLines - 1).mnemonic, "NOP ");

    listing.codeEntry = false;
    listing.dataCount = listing.dataCursor = kMaxListingLines;
    pad.OnShown(false);
    host.messages.clear();
    Type("3");
    EXPECT_EQ(host.messages.size(), 1u);
    EXPECT_FALSE(pad.firstDigitTyped);
    EXPECT_TRUE(listing.entryComplete);
    EXPECT_EQ(listing.dataLines[kMaxListingLines].value, 0);
}

TEST_F(Pad, LineOpenedInAFullListingCanStillBeEntered) {
    listing.codeCount = listing.codeCursor = kMaxListingLines - 1;
    ASSERT_FALSE(InsertLine(listing, 5));
    listing.insertMode = true;
    EXPECT_EQ(listing.codeCount, kMaxListingLines);
    Type("HLT");
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(Line(5).mnemonic, "HLT ");
    EXPECT_FALSE(listing.insertMode);
}

TEST_F(Pad, HidingAndShowingKeepsAHalfEnteredInstruction) {
    Type("LXI r:H 2 0");
    pad.OnShown(true);  // hidden
    pad.OnShown(true);  // shown again
    EXPECT_EQ(Offered(), "d:0123456789ABCDEF");
    EXPECT_EQ(host.applied, groups);
    Type("5 0");
    EXPECT_EQ(Line(0).mnemonic, "LXI H 2050");
    EXPECT_EQ(Bytes(0), (std::vector<int>{0x21, 0x50, 0x20}));
}

TEST_F(Pad, DataEntryTakesTwoDigitsPerByte) {
    listing.codeEntry = false;
    pad.OnShown(false);
    EXPECT_EQ(Offered(), "d:0123456789ABCDEF");
    Type("3");
    EXPECT_EQ(listing.dataLines[0].value, 0x03);
    EXPECT_FALSE(listing.entryComplete);
    EXPECT_EQ(listing.dataCount, 0);
    EXPECT_EQ(Line(0).mnemonic, "");
    pad.OnShown(false);  // hide and show between the digits
    pad.OnShown(false);
    EXPECT_EQ(Offered(), "d:0123456789ABCDEF");
    Type("F");
    EXPECT_TRUE(listing.entryComplete);
    Type("1 2 A B");
    EXPECT_EQ(Offered(), "d:0123456789ABCDEF");
    EXPECT_EQ(listing.dataCount, 3);
    const std::pair<int, int> expected[] = {{0x6000, 0x3F}, {0x6001, 0x12}, {0x6002, 0xAB}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(listing.dataLines[i].address, expected[i].first) << i;
        EXPECT_EQ(listing.dataLines[i].value, expected[i].second) << i;
    }
    EXPECT_EQ(listing.dataNext, 0x6003);
    EXPECT_EQ(listing.codeCount, 0);
}

TEST_F(Pad, UndoAfterTheFirstDataDigitStartsANewByte) {
    listing.codeEntry = false;
    pad.OnShown(false);
    Type("1 2 7");
    UndoLastLine(listing);
    pad.ResetToIdle();
    EXPECT_FALSE(pad.firstDigitTyped);
    EXPECT_EQ(pad.numberAccumulator, 0);
    EXPECT_EQ(Offered(), "d:0123456789ABCDEF");
    Type("4 5");
    EXPECT_EQ(listing.dataCount, 2);
    EXPECT_EQ(listing.dataLines[1].value, 0x45);
    EXPECT_EQ(listing.dataLines[1].address, 0x6001);
}

TEST_F(Pad, SwitchingBackToCodeEntryOffersTheMnemonics) {
    listing.codeEntry = false;
    pad.OnShown(false);
    Type("9 9");
    listing.codeEntry = true;
    pad.ResetToIdle();
    EXPECT_EQ(Offered(), "mnemonics");
    Type("INR r:A");
    EXPECT_EQ(Bytes(0), std::vector<int>{0x3C});
}

}  // namespace
}  // namespace tarnek::test
