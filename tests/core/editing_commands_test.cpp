// SPDX-License-Identifier: MIT
// Editing by clicks in the listing and the Edit and View commands, with a host that records
// every question and answers from a script: which click counts where, the label checks,
// opening and deleting lines, breakpoints on a loaded program, the pad command.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "../support/ProgramEntry.h"
#include "debugwin/DebugViewState.h"
#include "execution/ExecutionState.h"
#include "execution/RunDisplay.h"
#include "execution_support.h"
#include "listing/ListingGeometry.h"
#include "listing/ProgramListing.h"
#include "machine/MachineState.h"
#include "program/EditingCommands.h"
#include "program/ProgramReset.h"

namespace tarnek::test {
namespace {

using test::EnterCode;
using test::EnterData;

struct ScriptedEditingHost : EditingHost {
    std::vector<std::string> calls;
    std::deque<std::optional<std::string>> texts;  // start addresses and labels, in order
    std::deque<bool> yesNo;
    std::optional<AddOrDelete> choice;
    bool offeredAdd = false;

    std::optional<std::string> Next(const std::string& what) {
        calls.push_back(what);
        if (texts.empty()) {
            ADD_FAILURE() << "unexpected " << what;
            return std::nullopt;
        }
        auto t = texts.front();
        texts.pop_front();
        return t;
    }
    std::optional<std::string> AskStartAddress(std::string preset) override { return Next("start " + preset); }
    std::optional<std::string> AskLabel() override { return Next("label"); }
    std::optional<AddOrDelete> AskAddOrDelete(std::string lineText, bool canAdd) override {
        calls.push_back("add/delete " + lineText);
        offeredAdd = canAdd;
        return choice;
    }
    bool AskYesNo(std::string_view text) override {
        calls.push_back("ask " + std::string(text));
        if (yesNo.empty()) return false;
        const bool a = yesNo.front();
        yesNo.pop_front();
        return a;
    }
    void ShowMessage(std::string_view text) override { calls.push_back("message " + std::string(text)); }
    void RepaintListing() override { calls.push_back("repaint"); }
    void RepaintRowNow(int row) override { calls.push_back("row " + std::to_string(row)); }
    void UpdateCommands() override { calls.push_back("commands"); }
    void ShowPad() override {
        calls.push_back("show pad");
        DebugView().padVisible = true;
    }
    void HidePad() override {
        calls.push_back("hide pad");
        DebugView().padVisible = false;
    }
    void RenewPadIfShown() override { calls.push_back("renew pad"); }
    void ResetPadToIdle() override { calls.push_back("pad idle"); }
};

// Breakpoint 0-10, label 10-30, address 30-60, mnemonic 60-100, first opcode 100-120, then on.
ColumnLayout TestColumns() {
    ColumnLayout c;
    const int edges[] = {0, 10, 30, 60, 100, 120, 140, 160, 180};
    for (int i = 0; i < kHeaderCells; ++i) c.cells[i] = CellRect{edges[i], 0, edges[i + 1], kRowHeight};
    return c;
}

class EditingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgram();
        Listing().codeEntry = true;
        DebugView().padVisible = false;
    }
    void TearDown() override {
        ResetProgram();
        Listing().codeEntry = true;
    }
    // A click in the middle of a column's cell on a listing row.
    void Click(int column, int row) {
        const CellRect& c = columns.cells[column];
        ClickListing((c.left + c.right) / 2, row * kRowHeight + kRowHeight / 2, columns, host);
    }

    ColumnLayout columns = TestColumns();
    ScriptedEditingHost host;
};

TEST_F(EditingTest, ClicksOnGridLinesAndOutsideTheCellsDoNothing) {
    // The row rule, the left and right cell edges, the rule one pixel left of the right edge.
    const int labelMiddle = 20;
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{
             {labelMiddle, 0}, {labelMiddle, kRowHeight}, {10, 5}, {30, 5}, {29, 5}, {200, 5}}) {
        ClickListing(x, y, columns, host);
        EXPECT_TRUE(host.calls.empty()) << x << "," << y;
    }
}

TEST_F(EditingTest, OnlyTheEntryRowOfAnEmptyListingTakesAStartAddress) {
    host.texts = {"2050"};
    Click(2, 0);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"start 3000", "repaint"}));
    EXPECT_EQ(Listing().codeStart, 0x2050);
    EXPECT_EQ(Listing().codeNext, 0x2050);
    EXPECT_EQ(DebugView().memoryStart, 0x2050);  // the dump follows the program

    EnterCode(Listing(), "NOP ", {0x00});
    host.calls.clear();
    Click(2, 0);  // a line exists now
    Click(2, 1);
    EXPECT_TRUE(host.calls.empty());

    // The data listing has its own start; the dump stays where the code is.
    Listing().codeEntry = false;
    host.texts = {"7000"};
    Click(2, 0);
    EXPECT_EQ(Listing().dataStart, 0x7000);
    EXPECT_EQ(DebugView().memoryStart, 0x2050);
}

TEST_F(EditingTest, ALabelNameIsUniqueAcrossCodeAndDataAndAPresentLabelIsReplacedOnlyOnYes) {
    EnterCode(Listing(), "NOP ", {0x00});
    EnterCode(Listing(), "NOP ", {0x00});
    Listing().codeEntry = false;
    EnterData(Listing(), 0x11);
    host.texts = {"TABLE"};
    Click(1, 0);
    ASSERT_TRUE(FindLabelEntryOfLine(Listing(), 0));
    Listing().codeEntry = true;

    host.calls.clear();
    host.texts = {"TABLE"};  // taken by the data listing
    Click(1, 1);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"label", "message " + std::string(kDuplicateLabel)}));
    EXPECT_FALSE(FindLabelEntryOfLine(Listing(), 1));

    host.calls.clear();
    host.texts = {"LOOP"};
    Click(1, 1);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"label", "row 1"}));

    // A second label for the same line asks first; No leaves the old one.
    host.calls.clear();
    host.yesNo = {false};
    Click(1, 1);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"ask " + std::string(kLabelPresent)}));
    host.calls.clear();
    host.yesNo = {true};
    host.texts = {"AGAIN"};
    Click(1, 1);
    EXPECT_EQ(host.calls.back(), "row 1");
    const int entry = *FindLabelEntryOfLine(Listing(), 1);
    EXPECT_EQ(Listing().codeLabels[entry].name, "AGAIN");

    // Below the entry row no label can go.
    host.calls.clear();
    Click(1, 3);
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(EditingTest, AddOpensALineInInsertModeAndDeleteRemovesIt) {
    EnterCode(Listing(), "MVI A 05", {0x3E, 0x05});
    EnterCode(Listing(), "HLT ", {0x76});
    host.choice = AddOrDelete::AddBefore;
    Click(3, 1);
    EXPECT_EQ(host.calls.front(), "add/delete 3002 HLT ");
    EXPECT_TRUE(host.offeredAdd);
    EXPECT_TRUE(Listing().insertMode);
    EXPECT_EQ(Listing().codeCount, 3);
    EXPECT_EQ(host.calls.back(), "commands");

    // In insert mode the mnemonic and opcode columns are closed to a second insertion.
    host.calls.clear();
    Click(3, 0);
    Click(4, 0);
    EXPECT_TRUE(host.calls.empty());
    EXPECT_FALSE(CanUndo());

    ResetProgram();
    EnterCode(Listing(), "MVI A 05", {0x3E, 0x05});
    EnterCode(Listing(), "HLT ", {0x76});
    host.calls.clear();
    host.choice = AddOrDelete::Delete;
    Click(4, 0);
    EXPECT_EQ(Listing().codeCount, 1);
    EXPECT_EQ(Listing().codeLines[0].mnemonic, "HLT ");
    EXPECT_EQ(Listing().codeLines[0].address, 0x3000);
}

TEST_F(EditingTest, AHalfEnteredLineOffersDeleteOnly) {
    EnterCode(Listing(), "NOP ", {0x00});
    test::BeginCodeLine(Listing(), "MVI A");
    host.choice = std::nullopt;
    Click(3, 0);
    EXPECT_FALSE(host.offeredAdd);
}

TEST_F(EditingTest, ALoadedProgramTakesBreakpointsOnlyAndItsMachineMarksFollow) {
    EnterCode(Listing(), "NOP ", {0x00});
    EnterCode(Listing(), "HLT ", {0x76});
    LoadImage(Listing(), Machine());
    Execution().imageLoaded = true;
    Click(1, 0);
    Click(2, 0);
    Click(3, 0);
    EXPECT_TRUE(host.calls.empty());  // no editing of a loaded program
    Click(0, 1);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"row 1", "commands"}));
    EXPECT_EQ(Listing().codeLines[1].breakpoint, 1);
    EXPECT_TRUE(HasBreakpoint(Machine(), 0x3001));
    Click(0, 1);
    EXPECT_FALSE(HasBreakpoint(Machine(), 0x3001));
    EXPECT_FALSE(CanUndo());

    // Not loaded, the mark waits in the listing for the next load; data lines take none.
    Execution().imageLoaded = false;
    Click(0, 0);
    EXPECT_EQ(Listing().codeLines[0].breakpoint, 1);
    EXPECT_FALSE(HasBreakpoint(Machine(), 0x3000));
    Listing().codeEntry = false;
    host.calls.clear();
    Click(0, 0);
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(EditingTest, EntryModesSwitchOnlyBetweenCompleteLines) {
    EXPECT_TRUE(CanSwitchEntryMode());
    SwitchToDataEntry(host);
    EXPECT_FALSE(Listing().codeEntry);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"repaint", "renew pad"}));
    host.calls.clear();
    SwitchToCodeEntry(host);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"repaint", "renew pad", "pad idle"}));

    test::BeginCodeLine(Listing(), "MVI A");
    EXPECT_FALSE(CanSwitchEntryMode());
    host.calls.clear();
    SwitchToDataEntry(host);
    EXPECT_TRUE(Listing().codeEntry);
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(EditingTest, ThePadCommandAsksBeforeUnloadingAndTogglesThePad) {
    test::FakeExecutionHost run;
    EnterCode(Listing(), "HLT ", {0x76});
    LoadImage(Listing(), Machine());
    Execution().imageLoaded = true;
    Execution().preparePending = false;
    run.yesNoAnswers.push_back(false);
    ToggleMnemonicPad(host, run);
    EXPECT_TRUE(Execution().imageLoaded);
    EXPECT_TRUE(host.calls.empty());

    run.yesNoAnswers.push_back(true);
    Machine().PC = 0x3001;
    ToggleMnemonicPad(host, run);
    EXPECT_FALSE(Execution().imageLoaded);
    EXPECT_TRUE(Execution().preparePending);
    EXPECT_EQ(test::ReadMachine().PC, 0x3000);
    EXPECT_EQ(host.calls, std::vector<std::string>{"show pad"});
    ToggleMnemonicPad(host, run);  // nothing loaded: no question
    EXPECT_EQ(host.calls.back(), "hide pad");
    EXPECT_FALSE(DebugView().padVisible);
}

}  // namespace
}  // namespace tarnek::test
