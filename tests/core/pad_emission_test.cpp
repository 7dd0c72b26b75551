// SPDX-License-Identifier: MIT
// What a finished instruction or data byte does to the listing: bytes, addresses, opened
// lines of insert mode, label operands, and keeping the entry row on screen.
#include "pad_fixture.h"

namespace tarnek::test {
namespace {

using Emission = PadFixture;

TEST_F(Emission, TheFirstProgramOfEveryStudent) {
    Type("MVI r:A 0 5");
    EXPECT_EQ(listing.codeCount, 1);
    Type("HLT");
    EXPECT_EQ(Line(0).address, 0x3000);
    EXPECT_EQ(Line(0).mnemonic, "MVI A 05");
    EXPECT_EQ(Bytes(0), (std::vector<int>{0x3E, 0x05}));
    EXPECT_EQ(Line(1).address, 0x3002);
    EXPECT_EQ(Line(1).mnemonic, "HLT ");
    EXPECT_EQ(Bytes(1), std::vector<int>{0x76});
    EXPECT_EQ(listing.codeCount, 2);
    EXPECT_EQ(listing.codeCursor, 2);
    EXPECT_EQ(listing.codeNext, 0x3003);
    EXPECT_TRUE(listing.entryComplete);
    EXPECT_EQ(pad.numberAccumulator, 0);
    EXPECT_EQ(host.erasingRepaints, 0);
}

TEST_F(Emission, TheLineGrowsOnScreenWithEveryClick) {
    Type("MVI");
    EXPECT_EQ(Line(0).mnemonic, "MVI ");
    EXPECT_EQ(Line(0).length, 2);
    EXPECT_EQ(Line(0).address, 0x3000);
    const int before = host.repaints;
    Type("r:M");
    EXPECT_EQ(Line(0).mnemonic, "MVI M ");
    EXPECT_GT(host.repaints, before);
    Type("3");
    EXPECT_EQ(Line(0).mnemonic, "MVI M 3");
    EXPECT_EQ(listing.codeCount, 0);
    Type("F");
    EXPECT_EQ(Line(0).mnemonic, "MVI M 3F");
    EXPECT_EQ(Bytes(0), (std::vector<int>{0x36, 0x3F}));
}

TEST_F(Emission, AddressesWrapAtTheTopOfMemory) {
    listing.codeStart = listing.codeNext = 0xFFFF;
    Type("LXI r:SP 2 7 F F");
    EXPECT_EQ(Line(0).address, 0xFFFF);
    EXPECT_EQ(Bytes(0), (std::vector<int>{0x31, 0xFF, 0x27}));
    EXPECT_EQ(listing.codeNext, 0x0002);
}

TEST_F(Emission, StartAddressChangedWhileTheFirstLineIsEntered) {
    Type("MVI r:A");
    listing.codeStart = listing.codeNext = 0x4000;  // the Starting Address dialog
    Type("0 1 NOP");
    EXPECT_EQ(Line(0).address, 0x4000);
    EXPECT_EQ(Line(1).address, 0x4002);
    EXPECT_EQ(listing.codeNext, 0x4003);
}

TEST_F(Emission, JumpToALabelEnteredLater) {
    host.labelAnswers = {"END"};
    Type("JMP NOP HLT");
    EXPECT_EQ(Bytes(0), (std::vector<int>{0xC3, 0x00, 0x00}));
    ASSERT_FALSE(SetLabel(listing, 2, "END"));
    EXPECT_EQ(Bytes(0), (std::vector<int>{0xC3, 0x04, 0x30}));
}

TEST_F(Emission, InsertingBeforeTheFirstLineMovesTheRestByTheRealLength) {
    Type("NOP HLT");
    ASSERT_FALSE(InsertLine(listing, 0));
    listing.insertMode = true;
    Type("MVI r:A 1");
    // While it is entered the opened line carries the provisional end of the program and
    // the rest wait 3 bytes further; completing it puts everything in place.
    EXPECT_EQ(Line(0).address, 0x3005);
    EXPECT_EQ(Line(1).address, 0x3003);
    EXPECT_TRUE(listing.insertMode);
    Type("2");
    EXPECT_FALSE(listing.insertMode);
    EXPECT_EQ(Bytes(0), (std::vector<int>{0x3E, 0x12}));
    const int addresses[] = {0x3000, 0x3002, 0x3003};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Line(i).address, addresses[i]) << i;
    EXPECT_EQ(Line(2).mnemonic, "HLT ");
    EXPECT_EQ(listing.codeCount, 3);
    EXPECT_EQ(listing.codeCursor, 3);
    EXPECT_EQ(listing.codeNext, 0x3004);
    EXPECT_EQ(host.erasingRepaints, 1);
}

TEST_F(Emission, InsertingBeforeTheThirdOfThreeOneByteLines) {
    Type("NOP NOP NOP");
    ASSERT_FALSE(InsertLine(listing, 2));
    listing.insertMode = true;
    Type("HLT");
    EXPECT_EQ(Line(2).address, 0x3002);
    EXPECT_EQ(Line(2).mnemonic, "HLT ");
    EXPECT_EQ(Line(3).address, 0x3003);
    EXPECT_EQ(Line(3).mnemonic, "NOP ");
    EXPECT_EQ(listing.codeNext, 0x3004);
}

TEST_F(Emission, CompletingAnOpenedLineResolvesTheLabelsBehindIt) {
    host.labelAnswers = {"BACK"};
    Type("NOP HLT JMP");
    ASSERT_FALSE(SetLabel(listing, 1, "BACK"));
    EXPECT_EQ(Bytes(2), (std::vector<int>{0xC3, 0x01, 0x30}));
    ASSERT_FALSE(InsertLine(listing, 0));
    listing.insertMode = true;
    ResolveLabels(listing);
    Type("ADI 0 1");
    EXPECT_EQ(Line(2).address, 0x3003);
    EXPECT_EQ(Bytes(3), (std::vector<int>{0xC3, 0x03, 0x30}));
}

TEST_F(Emission, DataByteOnAnOpenedLine) {
    listing.codeEntry = false;
    pad.OnShown(false);
    Type("1 1 2 2");
    ASSERT_FALSE(InsertLine(listing, 1));
    listing.insertMode = true;
    Type("3 3");
    EXPECT_FALSE(listing.insertMode);
    const std::pair<int, int> expected[] = {{0x6000, 0x11}, {0x6001, 0x33}, {0x6002, 0x22}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(listing.dataLines[i].address, expected[i].first) << i;
        EXPECT_EQ(listing.dataLines[i].value, expected[i].second) << i;
    }
    EXPECT_EQ(listing.dataCursor, 3);
    EXPECT_EQ(listing.dataNext, 0x6003);
    EXPECT_EQ(host.erasingRepaints, 1);
}

TEST(EntryRowScroll, ScrollsOnlyWhenTheEntryRowRunsPastTheBottom) {
    struct Case {
        int n;
        bool insertMode;
        int scrollY;
        int visibleLines;
        std::optional<int> target;
    };
    // clang-format off
    const Case cases[] = {
        {29, false, 0, 29, std::nullopt},  // the last visible row
        {30, false, 0, 29, 560},           // one past: it becomes the third row
        {30, true, 0, 29, std::nullopt},   // never while an opened line is entered
        {57, false, 560, 29, std::nullopt},  // scrolled once: rows 28 to 57
        {58, false, 560, 29, 1120},
        {19, false, 0, 19, std::nullopt},  // the 800 x 600 screen
        {20, false, 0, 19, 360},
        {1, false, 0, 0, 0},               // never above the top
        {kMaxListingLines, false, 0, 29, 20 * (kMaxListingLines - 2)},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(EntryRowScrollTarget(c.n, c.insertMode, c.scrollY, c.visibleLines), c.target)
            << c.n << " " << c.insertMode << " " << c.scrollY << " " << c.visibleLines;
}

TEST_F(Emission, TheListingFollowsTheEntryRow) {
    for (int i = 0; i < 29; ++i) Type("NOP");
    EXPECT_TRUE(host.scrolls.empty());
    Type("NOP");
    EXPECT_EQ(host.scrolls, std::vector<int>{560});
    Type("NOP");
    EXPECT_EQ(host.scrolls, std::vector<int>{560});

    // Data entry follows the data listing's own row count.
    host.scrolls.clear();
    host.scrollY = 0;
    listing.codeEntry = false;
    pad.OnShown(false);
    for (int i = 0; i < 29; ++i) Type("0 0");
    EXPECT_TRUE(host.scrolls.empty());
    Type("0");
    EXPECT_TRUE(host.scrolls.empty());
    Type("0");
    EXPECT_EQ(host.scrolls, std::vector<int>{560});
}

TEST_F(Emission, NoScrollWhileAnOpenedLineIsEntered) {
    for (int i = 0; i < 40; ++i) Type("NOP");
    host.scrolls.clear();
    host.scrollY = 0;  // the student scrolled back to the top to click line 3
    ASSERT_FALSE(InsertLine(listing, 3));
    listing.insertMode = true;
    Type("MVI r:B 4");
    EXPECT_TRUE(host.scrolls.empty());
    // Once it is complete, the next line to be entered is the end of the listing again.
    Type("2");
    EXPECT_EQ(host.scrolls, std::vector<int>{20 * 39});
}

}  // namespace
}  // namespace tarnek::test
