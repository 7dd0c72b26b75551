// SPDX-License-Identifier: MIT
// Editing by clicks in the listing, and the Edit, View and Options commands around it.
#include "PadFixture.h"
#include "debugwin/DebugViewState.h"
#include "execution/Breakpoints.h"
#include "execution/ExecutionState.h"
#include "execution/RunDisplay.h"
#include "machine/MachineState.h"
#include "ui/resources/CommandIds.h"

namespace tarnek::test {
namespace {

using Bytes = std::array<std::uint8_t, 3>;
using platform::Reply;

class ListingEditingTest : public PadTest {
protected:
    // Click the Label cell of `row` and give the label `name`.
    void LabelRow(int row, const QString& name) {
        AnswerLabel(name);
        ClickCell(1, row);
    }
    void AnswerAddDelete(int radio) {
        user->ExpectDialog(kIddAddDelete, [radio](QDialog& d) {
            platform::PressButton(&d, radio);
            platform::PressButton(&d, platform::kIdOk);
        });
    }
    static void Load() {
        LoadImage(Listing(), Machine());
        Breakpoints::Reload(Listing(), Machine());
        Execution().imageLoaded = true;
        Execution().preparePending = false;
    }
};

const QString kDuplicate = QStringLiteral("\tDuplicate Label ! \nPlease Enter a New Label");
const QString kPresent = QStringLiteral("Label Already Present ! Overite ?");
const QString kAbort = QStringLiteral("This will Abort Current Code Execution.\n\tContinue ?");

TEST_F(ListingEditingTest, LabelsBeforeAndAfterTheirUse) {
    LabelRow(0, QStringLiteral("TOP"));  // the entry row: the line the pad builds next
    EXPECT_EQ(Line(0).label, "TOP");
    Mnemonic("NOP");
    AnswerLabel(QStringLiteral("TOP"));
    Mnemonic("JMP");
    EXPECT_EQ(Line(1).bytes, (Bytes{0xC3, 0x00, 0x30}));
    AnswerLabel(QStringLiteral("END"));
    Mnemonic("JMP");
    EXPECT_EQ(Line(2).bytes, (Bytes{0xC3, 0x00, 0x00}));  // END is not there yet
    Mnemonic("HLT");
    LabelRow(3, QStringLiteral("END"));
    EXPECT_EQ(Line(3).label, "END");
    EXPECT_EQ(Line(2).bytes, (Bytes{0xC3, 0x07, 0x30}));
    EXPECT_EQ(Listing().codeLabelCount, 2);
}

TEST_F(ListingEditingTest, DuplicateLabelsAreRefusedAcrossCodeAndData) {
    EnterHalt();
    LabelRow(0, QStringLiteral("ONE"));
    // No to the overwrite question: no dialog, nothing changes.
    user->ExpectMessage(kPresent, Reply::No);
    ClickCell(1, 0);
    // Yes, then the same name: a duplicate, nothing stored.
    user->ExpectMessage(kPresent, Reply::Yes);
    AnswerLabel(QStringLiteral("ONE"));
    user->ExpectMessage(kDuplicate);
    ClickCell(1, 0);
    EXPECT_EQ(Line(0).label, "ONE");
    EXPECT_EQ(Listing().codeLabelCount, 1);
    // A label of the entry row may not reuse it either.
    AnswerLabel(QStringLiteral("ONE"));
    user->ExpectMessage(kDuplicate);
    ClickCell(1, 1);
    EXPECT_EQ(Line(1).label, "");
    // Nor may a data label; a new name goes in.
    Dispatch(cmd::kDataEntry);
    AnswerLabel(QStringLiteral("ONE"));
    user->ExpectMessage(kDuplicate);
    ClickCell(1, 0);
    EXPECT_EQ(Listing().dataLabelCount, 0);
    LabelRow(0, QStringLiteral("TWO"));
    EXPECT_EQ(Listing().dataLines[0].label, "TWO");
    EXPECT_EQ(Listing().dataLabelCount, 1);
    // Replacing a code label keeps its entry.
    Dispatch(cmd::kCodeEntry);
    user->ExpectMessage(kPresent, Reply::Yes);
    LabelRow(0, QStringLiteral("NEW"));
    EXPECT_EQ(Line(0).label, "NEW");
    EXPECT_EQ(Listing().codeLabelCount, 1);
}

TEST_F(ListingEditingTest, AFullLabelTableRefusesTheLabelWithAMessage) {
    for (int i = 0; i < kMaxLabelEntries; ++i) {
        Listing().codeLabels[i] = LabelEntry{"L" + std::to_string(i), static_cast<std::uint16_t>(100 + i)};
    }
    Listing().codeLabelCount = kMaxLabelEntries;
    AnswerLabel(QStringLiteral("MORE"));
    user->ExpectMessage(QString::fromUtf8(RefusalMessage(EditRefusal::LabelTableFull).data()));
    ClickCell(1, 0);
    EXPECT_EQ(Listing().codeLabelCount, kMaxLabelEntries);
    EXPECT_EQ(Line(0).label, "");
}

TEST_F(ListingEditingTest, TheStartAddressChangesOnlyWhileTheListingIsEmpty) {
    user->ExpectDialog(kIddStartAddress, [](QDialog& d) {
        auto& dialog = static_cast<platform::TemplateDialog&>(d);
        EXPECT_EQ(dialog.windowTitle(), "Starting Address");
        EXPECT_EQ(dialog.ControlText(kIdcStartAddressText), "3000");
        EXPECT_EQ(dialog.ControlText(kIdcStartAddressPrefix), "0x");
        EXPECT_EQ(dialog.Control(platform::kIdCancel), nullptr);
        platform::TypeInto(&d, kIdcStartAddressText, QStringLiteral("2a00f"));
        platform::PressButton(&d, platform::kIdOk);
    });
    ClickCell(2, 0);
    EXPECT_EQ(Listing().codeStart, 0x2A00);
    EXPECT_EQ(Listing().codeNext, 0x2A00);
    EXPECT_EQ(DebugView().memoryStart, 0x2A00);
    // Escape (the script leaves it open) changes nothing.
    user->ExpectDialog(kIddStartAddress, {});
    ClickCell(2, 0);
    EXPECT_EQ(Listing().codeStart, 0x2A00);
    Mnemonic("NOP");
    EXPECT_EQ(Line(0).address, 0x2A00);
    ClickCell(2, 0);  // a line exists: nothing opens
    EXPECT_EQ(user->Transcript().size(), 2);
    // The entry row after it asks where a run of its own starts (listed as "ORG 003C").
    user->ExpectDialog(kIddStartAddress, [](QDialog& d) {
        EXPECT_EQ(static_cast<platform::TemplateDialog&>(d).ControlText(kIdcStartAddressText), "2A01");
        platform::TypeInto(&d, kIdcStartAddressText, QStringLiteral("003C"));
        platform::PressButton(&d, platform::kIdOk);
    });
    ClickCell(2, 1);
    EXPECT_EQ(user->Transcript().size(), 3);
    Mnemonic("NOP");
    EXPECT_EQ(Line(1).address, 0x003C);
    EXPECT_TRUE(Line(1).origin);
    // The data listing has its own start.
    Dispatch(cmd::kDataEntry);
    user->ExpectDialog(kIddStartAddress, [](QDialog& d) {
        EXPECT_EQ(static_cast<platform::TemplateDialog&>(d).ControlText(kIdcStartAddressText), "6000");
        platform::TypeInto(&d, kIdcStartAddressText, QStringLiteral("7000"));
        platform::PressButton(&d, platform::kIdOk);
    });
    ClickCell(2, 0);
    EXPECT_EQ(Listing().dataStart, 0x7000);
    EXPECT_EQ(Listing().dataNext, 0x7000);
    EXPECT_EQ(Listing().codeStart, 0x2A00);
}

TEST_F(ListingEditingTest, AClickExactlyOnAGridLineDoesNothing) {
    EnterHalt();
    EnterHalt();
    const ColumnLayout& c = View()->Columns();
    const int labelX = (c.cells[1].left + c.cells[1].right) / 2;
    const int breakX = (c.cells[0].left + c.cells[0].right) / 2;
    ClickListingAt(QPoint(labelX, kRowHeight));        // the rule between rows 0 and 1
    ClickListingAt(QPoint(c.cells[1].left, 10));       // the left edge of the Label column
    ClickListingAt(QPoint(c.cells[1].right - 1, 10));  // the rule drawn at its right
    ClickListingAt(QPoint(breakX, 2 * kRowHeight));
    ClickListingAt(QPoint(c.cells[3].right - 1, 10));
    EXPECT_TRUE(user->Transcript().isEmpty());
    EXPECT_EQ(Line(0).breakpoint, 0);
    EXPECT_EQ(Line(1).breakpoint, 0);
    // One pixel inside works.
    ClickListingAt(QPoint(breakX, kRowHeight + 1));
    EXPECT_EQ(Line(1).breakpoint, 1);
}

TEST_F(ListingEditingTest, BreakpointsWhileLoadedReachMemoryAndAreDrawnAtOnce) {
    Mnemonic("NOP");
    Mnemonic("MVI");
    Register("A");
    Digits("01");
    ClickCell(0, 0);  // not loaded: the listing only
    EXPECT_EQ(Line(0).breakpoint, 1);
    EXPECT_FALSE(HasBreakpoint(Machine(), 0x3000));
    Load();
    EXPECT_TRUE(HasBreakpoint(Machine(), 0x3000));
    ClickCell(0, 1);
    EXPECT_EQ(Line(1).breakpoint, 1);
    EXPECT_TRUE(HasBreakpoint(Machine(), 0x3001));
    const CellRect& mark = View()->Columns().cells[0];
    const QImage shot = View()->viewport()->grab().toImage();
    EXPECT_EQ(shot.pixelColor((mark.left + mark.right) / 2, kRowHeight + 10), QColor(255, 0, 0));
    ClickCell(0, 0);
    EXPECT_EQ(Line(0).breakpoint, 0);
    EXPECT_FALSE(HasBreakpoint(Machine(), 0x3000));
    // The entry row has no line to mark; the edits of the listing are locked meanwhile.
    ClickCell(0, 2);
    EXPECT_EQ(Line(2).breakpoint, 0);
    ClickCell(1, 0);
    ClickCell(3, 0);
    ClickCell(2, 0);
    EXPECT_TRUE(user->Transcript().isEmpty());
}

TEST_F(ListingEditingTest, DeleteAndAddBeforeAndTheLockOfInsertMode) {
    Mnemonic("NOP");
    Mnemonic("HLT");
    Mnemonic("RET");
    AnswerAddDelete(kIdcDeleteThis);
    ClickCell(3, 1);
    ASSERT_EQ(Listing().codeCount, 2);
    EXPECT_EQ(Line(1).mnemonic, "RET ");
    EXPECT_EQ(Line(1).address, 0x3001);
    AnswerAddDelete(kIdcAddBefore);
    ClickCell(3, 1);
    EXPECT_TRUE(Listing().insertMode);
    platform::Commands().UpdatePass();
    EXPECT_FALSE(platform::Commands().Action(cmd::kUndoLastInstruction)->isEnabled());
    EXPECT_FALSE(platform::Commands().Action(cmd::kUndoLastLabel)->isEnabled());
    EXPECT_FALSE(platform::Commands().Action(cmd::kDataEntry)->isEnabled());
    ClickCell(3, 0);  // no dialog in insert mode
    ClickCell(4, 2);
    EXPECT_TRUE(user->Transcript().size() == 2);
    Mnemonic("EI");
    EXPECT_FALSE(Listing().insertMode);
    EXPECT_EQ(Line(1).mnemonic, "EI ");
    EXPECT_EQ(Line(2).mnemonic, "RET ");
    EXPECT_EQ(Line(2).address, 0x3002);
    platform::Commands().UpdatePass();
    EXPECT_TRUE(platform::Commands().Action(cmd::kUndoLastInstruction)->isEnabled());
}

TEST_F(ListingEditingTest, AHalfEnteredInstructionCannotBeOverwrittenByAnInsertion) {
    Mnemonic("NOP");
    Mnemonic("HLT");
    Mnemonic("MVI");
    Register("B");
    user->ExpectDialog(kIddAddDelete, [](QDialog& d) {
        QWidget* add = static_cast<platform::TemplateDialog&>(d).Control(kIdcAddBefore);
        EXPECT_FALSE(add->isEnabled());
        platform::PressButton(&d, kIdcAddBefore);  // greyed: stays on Delete
        platform::PressButton(&d, platform::kIdOk);
    });
    ClickCell(3, 0);
    EXPECT_FALSE(Listing().insertMode);
    ASSERT_EQ(Listing().codeCount, 1);
    EXPECT_EQ(Line(0).mnemonic, "HLT ");
    EXPECT_EQ(Line(1).mnemonic, "MVI B ");  // still being entered
    Digits("7F");
    ASSERT_EQ(Listing().codeCount, 2);
    EXPECT_EQ(Line(1).mnemonic, "MVI B 7F");
    EXPECT_EQ(Line(1).address, 0x3001);
    EXPECT_EQ(Line(1).bytes, (Bytes{0x06, 0x7F, 0}));
}

TEST_F(ListingEditingTest, AFullListingRefusesAnInsertion) {
    EnterHalt();
    Listing().codeCount = Listing().codeCursor = kMaxListingLines;
    AnswerAddDelete(kIdcAddBefore);
    user->ExpectMessage(QString::fromUtf8(RefusalMessage(EditRefusal::ListingFull).data()));
    ClickCell(3, 0);
    EXPECT_FALSE(Listing().insertMode);
    EXPECT_EQ(Listing().codeCount, kMaxListingLines);
    EXPECT_EQ(Line(0).mnemonic, "HLT ");
}

TEST_F(ListingEditingTest, UndoCommandsAndTheirEnabling) {
    Mnemonic("NOP");
    LabelRow(0, QStringLiteral("A1"));
    Mnemonic("MVI");
    Dispatch(cmd::kUndoLastInstruction);  // drops the half-entered MVI
    EXPECT_EQ(Listing().codeCount, 1);
    EXPECT_TRUE(Listing().entryComplete);
    EXPECT_TRUE(Enabled(MnemonicId("MOV")));
    EXPECT_EQ(Line(1).mnemonic, "");
    Dispatch(cmd::kUndoLastLabel);
    EXPECT_EQ(Line(0).label, "");
    Dispatch(cmd::kUndoLastInstruction);
    EXPECT_EQ(Listing().codeCount, 0);
    Mnemonic("HLT");
    Load();
    platform::Commands().UpdatePass();
    EXPECT_FALSE(platform::Commands().Action(cmd::kUndoLastInstruction)->isEnabled());
    EXPECT_FALSE(platform::Commands().Action(cmd::kUndoLastLabel)->isEnabled());
    EXPECT_TRUE(platform::Commands().Action(cmd::kDataEntry)->isEnabled());
}

TEST_F(ListingEditingTest, APartEntryBlocksTheSwitchBetweenCodeAndData) {
    Mnemonic("MVI");
    platform::Commands().UpdatePass();
    EXPECT_FALSE(platform::Commands().Action(cmd::kDataEntry)->isEnabled());
    EXPECT_FALSE(platform::Commands().Action(cmd::kCodeEntry)->isEnabled());
    Register("A");
    Digits("00");
    platform::Commands().UpdatePass();
    EXPECT_TRUE(platform::Commands().Action(cmd::kDataEntry)->isEnabled());
    QTest::keyClick(View(), Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(Listing().codeEntry);
    EXPECT_EQ(Caption(), "Data Entry Window - [Sim1.sim]");
    EXPECT_TRUE(Enabled(DigitId(0xC)));
}

TEST_F(ListingEditingTest, ThePadCommandStopsAndResetsFirst) {
    Mnemonic("HLT");
    Machine().PC = 0x1234;
    Machine().machineCycles = 7;
    Machine().tStates = 20;
    Dispatch(cmd::kMnemonicPad);  // nothing loaded: no question, yet the machine is reset
    EXPECT_FALSE(PadDlg()->isVisible());
    EXPECT_EQ(Machine().PC, 0x3000);
    EXPECT_EQ(Machine().machineCycles, 0);
    EXPECT_EQ(Machine().tStates, 0);
    EXPECT_TRUE(user->Transcript().isEmpty());

    Load();
    user->ExpectMessage(kAbort, Reply::No);
    Dispatch(cmd::kMnemonicPad);
    EXPECT_TRUE(Execution().imageLoaded);
    EXPECT_FALSE(PadDlg()->isVisible());

    View()->DebugWindows().OpenStartDebugWindows();  // as the first run left them
    ASSERT_TRUE(View()->DebugWindows().Registers().IsOpen());
    Machine().PC = 0x3001;
    Execution().halted = true;
    user->ExpectMessage(kAbort, Reply::Yes);
    Dispatch(cmd::kMnemonicPad);
    EXPECT_FALSE(Execution().imageLoaded);
    EXPECT_TRUE(Execution().preparePending);
    EXPECT_FALSE(Execution().halted);
    EXPECT_EQ(Machine().PC, 0x3000);
    EXPECT_TRUE(PadDlg()->isVisible());
    EXPECT_TRUE(DebugView().padVisible);
    // Showing the pad closes the debug windows.
    EXPECT_FALSE(View()->DebugWindows().Registers().IsOpen() || View()->DebugWindows().Memory().IsOpen());
    EXPECT_FALSE(DebugView().registersVisible || DebugView().memoryVisible);
    EXPECT_TRUE(platform::Commands().Action(cmd::kMnemonicPad)->isChecked());
}

TEST_F(ListingEditingTest, TheFreezeOptionNamesItsNextClick) {
    EXPECT_EQ(platform::Commands().Action(cmd::kFreeze)->text(), "&Freeze Child Window");
    Dispatch(cmd::kFreeze);
    EXPECT_TRUE(RunDisplay().scrollFrozen);
    EXPECT_EQ(platform::Commands().Action(cmd::kFreeze)->text(), "De&Freeze Child Window");
    // New starts the program afresh, freeze included.
    user->ExpectMessage("Save Current File", Reply::No);
    EnterHalt();
    Dispatch(cmd::kNew);
    EXPECT_FALSE(RunDisplay().scrollFrozen);
}

}  // namespace
}  // namespace tarnek::test
