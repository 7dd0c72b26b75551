// SPDX-License-Identifier: MIT
// The Mnemonic Pad on screen: built from template 136, driven by real clicks on its buttons.
#include <QGroupBox>
#include <QHelpEvent>
#include <QToolTip>
#include <set>

#include "PadFixture.h"
#include "debugwin/DebugViewState.h"
#include "display/DisplaySettings.h"
#include "ui/platform/Fonts.h"
#include "ui/resources/CommandIds.h"
namespace tarnek::test {
namespace {

using Bytes = std::array<std::uint8_t, 3>;

TEST_F(PadTest, TheOverviewProgramBecomesTwoLinesAt3000And3002) {
    ASSERT_TRUE(PadDlg()->isVisible());
    EXPECT_TRUE(DebugView().padVisible);
    Mnemonic("MVI");
    Register("A");
    Digits("05");
    Mnemonic("HLT");
    ASSERT_EQ(Listing().codeCount, 2);
    EXPECT_EQ(Line(0).address, 0x3000);
    EXPECT_EQ(Line(0).mnemonic, "MVI A 05");
    EXPECT_EQ(Line(0).length, 2);
    EXPECT_EQ(Line(0).bytes[0], 0x3E);
    EXPECT_EQ(Line(0).bytes[1], 0x05);
    EXPECT_EQ(Line(1).address, 0x3002);
    EXPECT_EQ(Line(1).mnemonic, "HLT ");
    EXPECT_EQ(Line(1).bytes[0], 0x76);
    EXPECT_EQ(Listing().codeNext, 0x3003);
    EXPECT_TRUE(Listing().entryComplete);
    EXPECT_TRUE(Enabled(MnemonicId("MOV")));
}

TEST_F(PadTest, MovFromMCannotTakeMAgain) {
    Mnemonic("MOV");
    EXPECT_FALSE(Enabled(MnemonicId("MVI")));
    Register("M");
    EXPECT_FALSE(Enabled(RegisterId("M")));
    for (const char* r : {"A", "B", "C", "D", "E", "H", "L"}) EXPECT_TRUE(Enabled(RegisterId(r))) << r;
    EXPECT_FALSE(Enabled(RegisterId("SP")));
    Register("M");  // a click on the greyed button does nothing
    EXPECT_EQ(Listing().codeLines[0].mnemonic, "MOV M ");
    Register("B");
    EXPECT_EQ(Line(0).mnemonic, "MOV M B ");
    EXPECT_EQ(Line(0).bytes[0], 0x70);
    EXPECT_FALSE(Enabled(RegisterId("B")));
}

TEST_F(PadTest, RestartTakesOneDigitFromZeroToSeven) {
    Mnemonic("RST");
    for (int d = 0; d < 16; ++d) EXPECT_EQ(Enabled(DigitId(d)), d < 8) << d;
    EXPECT_TRUE(Enabled(kFrameNumbers));
    Digits("9");  // greyed
    EXPECT_EQ(Listing().codeCount, 0);
    Digits("3");
    ASSERT_EQ(Listing().codeCount, 1);
    EXPECT_EQ(Line(0).mnemonic, "RST 3");
    EXPECT_EQ(Line(0).bytes[0], 0xDF);
}

TEST_F(PadTest, JumpAsksForALabelBeforeAnyDigit) {
    AnswerLabel(QStringLiteral("LOOP"));
    Mnemonic("JMP");
    ASSERT_EQ(Listing().codeCount, 1);
    EXPECT_EQ(Line(0).mnemonic, "JMP LOOP");
    EXPECT_EQ(Line(0).bytes, (Bytes{0xC3, 0x00, 0x00}));  // LOOP is not entered yet
    EXPECT_EQ(Listing().refCount, 1);

    AnswerLabel(std::nullopt);
    Mnemonic("CALL");
    EXPECT_EQ(Listing().codeCount, 1);
    EXPECT_FALSE(Enabled(MnemonicId("HLT")));
    for (int d = 0; d < 16; ++d) EXPECT_TRUE(Enabled(DigitId(d))) << d;
    Digits("2050");
    ASSERT_EQ(Listing().codeCount, 2);
    EXPECT_EQ(Line(1).mnemonic, "CALL 2050");
    EXPECT_EQ(Line(1).bytes, (Bytes{0xCD, 0x50, 0x20}));
}

TEST_F(PadTest, ConditionalJumpCancelledThenTyped) {
    Mnemonic("Jx");
    for (const char* c : {"NZ", "NC", "PO", "P", "Z", "C", "PE", "M"}) EXPECT_TRUE(Enabled(ConditionId(c))) << c;
    EXPECT_TRUE(Enabled(kFrameConditions));
    AnswerLabel(std::nullopt);
    Condition("Z");
    EXPECT_FALSE(Enabled(kFrameConditions));
    Digits("205");
    EXPECT_EQ(Listing().codeCount, 0);
    Digits("0");
    ASSERT_EQ(Listing().codeCount, 1);
    EXPECT_EQ(Line(0).mnemonic, "JZ 2050");
    EXPECT_EQ(Line(0).bytes, (Bytes{0xCA, 0x50, 0x20}));
}

TEST_F(PadTest, ALabelWithAColonIsRefusedInTheDialogItself) {
    user->ExpectDialog(kIddLabelEntry, [this](QDialog& d) {
        platform::TypeInto(&d, kIdcLabelText, QStringLiteral("A:B"));
        platform::PressButton(&d, platform::kIdOk);
        EXPECT_TRUE(d.isVisible());  // still open for a correction
        EXPECT_EQ(user->Transcript().last(),
                  "message: A label cannot contain \":\" or a line break,\n"
                  "because the program file could not hold it. -> OK");
    });
    user->ExpectMessage(QString::fromUtf8(RefusalMessage(EditRefusal::LabelHasSeparator).data()));
    Mnemonic("JMP");
    // The script left the dialog open, so it was cancelled: the address is typed instead.
    EXPECT_EQ(Listing().refCount, 0);
    EXPECT_EQ(user->Transcript().size(), 2);
    EXPECT_TRUE(Enabled(DigitId(0xA)));
}

TEST_F(PadTest, TheLabelFieldTakesFiveCharacters) {
    user->ExpectDialog(kIddLabelEntry, [](QDialog& d) {
        platform::TypeInto(&d, kIdcLabelText, QStringLiteral("ABCDEFG"));
        EXPECT_EQ(d.findChild<QLineEdit*>(QStringLiteral("1001"))->text(), "ABCDE");
        EXPECT_EQ(d.windowTitle(), "Label Entry");
        platform::PressButton(&d, platform::kIdOk);
    });
    Mnemonic("JMP");
    EXPECT_EQ(Line(0).mnemonic, "JMP ABCDE");
}

TEST_F(PadTest, DataEntryTakesTwoDigitsPerByte) {
    Dispatch(cmd::kDataEntry);
    ASSERT_FALSE(Listing().codeEntry);
    EXPECT_FALSE(Enabled(MnemonicId("MOV")));
    Digits("3");
    EXPECT_EQ(Listing().dataLines[0].value, 0x03);
    EXPECT_EQ(Listing().dataCount, 0);
    EXPECT_FALSE(Listing().entryComplete);
    EXPECT_FALSE(Enabled(MnemonicId("HLT")));
    Digits("F");
    EXPECT_EQ(Listing().dataCount, 1);
    EXPECT_EQ(Listing().dataLines[0].address, 0x6000);
    EXPECT_EQ(Listing().dataLines[0].value, 0x3F);
    EXPECT_EQ(Listing().dataNext, 0x6001);
    // Back to code entry: the pad offers the mnemonics again.
    Dispatch(cmd::kCodeEntry);
    EXPECT_TRUE(Listing().codeEntry);
    EXPECT_TRUE(Enabled(MnemonicId("MOV")));
    EXPECT_FALSE(Enabled(DigitId(3)));
}

TEST_F(PadTest, HidingInTheMiddleOfLxiKeepsTheDigits) {
    Mnemonic("LXI");
    Register("H");
    Digits("20");
    QTest::keyClick(View(), Qt::Key_M, Qt::ControlModifier);
    EXPECT_FALSE(PadDlg()->isVisible());
    EXPECT_FALSE(DebugView().padVisible);
    EXPECT_FALSE(platform::Commands().Action(cmd::kMnemonicPad)->isChecked());
    QTest::keyClick(View(), Qt::Key_M, Qt::ControlModifier);
    EXPECT_TRUE(PadDlg()->isVisible());
    EXPECT_TRUE(platform::Commands().Action(cmd::kMnemonicPad)->isChecked());
    EXPECT_TRUE(Enabled(DigitId(5)));
    EXPECT_FALSE(Enabled(MnemonicId("MOV")));
    Digits("50");
    ASSERT_EQ(Listing().codeCount, 1);
    EXPECT_EQ(Line(0).mnemonic, "LXI H 2050");
    EXPECT_EQ(Line(0).bytes, (Bytes{0x21, 0x50, 0x20}));
}

TEST_F(PadTest, EscapeAndTheCloseBoxHideThePadAndKeepItsState) {
    Mnemonic("MVI");
    QTest::keyClick(PadDlg(), Qt::Key_Escape);
    EXPECT_FALSE(PadDlg()->isVisible());
    EXPECT_FALSE(DebugView().padVisible);
    Dispatch(cmd::kMnemonicPad);
    EXPECT_TRUE(PadDlg()->isVisible());
    EXPECT_TRUE(Enabled(RegisterId("A")));
    PadDlg()->close();
    EXPECT_FALSE(PadDlg()->isVisible());
    EXPECT_FALSE(DebugView().padVisible);
}

TEST_F(PadTest, FramesFollowTheirButtons) {
    for (int frame : {kFrameRegisters, kFrameNumbers, kFrameConditions, kFrameStackPairs})
        EXPECT_FALSE(Enabled(frame)) << frame;
    Mnemonic("PUSH");
    EXPECT_TRUE(Enabled(PairId("PSW")));
    EXPECT_FALSE(Enabled(kFrameStackPairs));
    EXPECT_FALSE(Enabled(kFrameRegisters));
    Pair("PSW");
    EXPECT_EQ(Line(0).bytes[0], 0xF5);
    Mnemonic("LDAX");
    EXPECT_TRUE(Enabled(kFrameRegisters));
    EXPECT_TRUE(Enabled(RegisterId("B")));
    EXPECT_TRUE(Enabled(RegisterId("D")));
    EXPECT_FALSE(Enabled(RegisterId("H")));
    EXPECT_FALSE(Enabled(RegisterId("A")));
    Register("D");
    EXPECT_EQ(Line(1).bytes[0], 0x1A);
    EXPECT_FALSE(Enabled(RegisterId("B")));
    EXPECT_FALSE(Enabled(RegisterId("D")));
    EXPECT_FALSE(Enabled(kFrameRegisters));
}

TEST_F(PadTest, TheWindowIsTemplate136InThePadFont) {
    CMnemonicPadDlg* pad = PadDlg();
    EXPECT_EQ(pad->windowTitle(), "Mnemonic Pad");
    EXPECT_EQ(pad->parentWidget(), Frame());
    EXPECT_TRUE(pad->windowFlags() & Qt::Tool);
    const QFont font = platform::PointFont(Display().padFontFace, Display().padFontSize * 10);
    EXPECT_EQ(pad->font(), font);
    const QSize base = platform::DialogBaseUnits(font);
    EXPECT_EQ(pad->size(), platform::DialogUnitsToPixels(QRect(0, 0, 273, 289), base).size());
    // 59 mnemonics, 37 operand keys and 4 frames.
    EXPECT_EQ(pad->findChildren<QPushButton*>().size(), 96);
    EXPECT_EQ(pad->findChildren<QGroupBox*>().size(), 4);
    EXPECT_TRUE(Button(MnemonicId("HLT"))->isDefault());
    const QRect mov = Button(MnemonicId("MOV"))->geometry();
    EXPECT_EQ(mov.size(), platform::DialogUnitsToPixels(QRect(0, 0, 24, 11), base).size());
    EXPECT_EQ(Button(MnemonicId("LHLD"))->height(), platform::DialogUnitsToPixels(QRect(0, 0, 24, 12), base).height());
    // 0 spans 1 2 3 and lines up under 1.
    EXPECT_EQ(Button(DigitId(0))->x(), Button(DigitId(1))->x());
    EXPECT_EQ(Button(DigitId(0))->geometry().right(), Button(DigitId(3))->geometry().right());
    // Every button lies inside the window; every operand key inside its frame.
    // Keys inside a frame are its children, so their rectangles are taken in the pad's terms.
    const auto inPad = [&](const QWidget* w) { return QRect(w->mapTo(pad, QPoint(0, 0)), w->size()); };
    for (QPushButton* b : pad->findChildren<QPushButton*>())
        EXPECT_TRUE(pad->rect().contains(inPad(b))) << b->text().toStdString();
    const auto inside = [&](int frame, std::span<const OperandButton> keys) {
        const QRect box = inPad(platform::FindControl(pad, frame));
        for (const OperandButton& k : keys) {
            EXPECT_TRUE(box.contains(inPad(Button(k.buttonId)))) << k.label;
            EXPECT_EQ(Button(k.buttonId)->parentWidget(), platform::FindControl(pad, frame)) << k.label;
        }
    };
    inside(kFrameRegisters, RegisterButtons());
    inside(kFrameNumbers, DigitButtons());
    inside(kFrameConditions, ConditionButtons());
    inside(kFrameStackPairs, PairButtons());
    // (270, 30) dialog units from the client origin, under the menu bar.
    const QPoint offset = platform::DialogUnitsToPixels(QRect(270, 30, 0, 0), base).topLeft();
    EXPECT_EQ(pad->geometry().topLeft(), Frame()->mapToGlobal(QPoint(0, Frame()->menuWidget()->height())) + offset);
}

TEST_F(PadTest, TipsHaveTheirTextsAndTheOptionSilencesThem) {
    std::set<QString> tips;
    for (int id : PadControlIds()) {
        if (id == kFrameRegisters || id == kFrameNumbers || id == kFrameConditions || id == kFrameStackPairs) continue;
        EXPECT_EQ(Button(id)->toolTip().toStdString(), PadControlTip(id)) << id;
        tips.insert(QString::number(id));
    }
    EXPECT_EQ(tips.size(), 96u);
    EXPECT_EQ(Button(RegisterId("M"))->toolTip(), "M Ptr");
    EXPECT_EQ(Button(PairId("PSW"))->toolTip(), "Special Function Register PSW for Push and Pop");

    QPushButton* mov = Button(MnemonicId("MOV"));
    const auto hover = [&] {
        QToolTip::hideText();  // the tip fades out after a moment
        for (int i = 0; i < 200 && QToolTip::isVisible(); ++i) QTest::qWait(10);
        const QPoint at = mov->rect().center();
        QHelpEvent event(QEvent::ToolTip, at, mov->mapToGlobal(at));
        QApplication::sendEvent(mov, &event);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    EXPECT_EQ(hover(), "Move from Reg Rs (or Mem) to Rd (or Mem)");
    EXPECT_EQ(platform::Commands().Action(cmd::kTips)->text(), "Hide &Tips on Mnemonic Pad");
    Dispatch(cmd::kTips);
    EXPECT_FALSE(Pad().padTips);
    EXPECT_EQ(platform::Commands().Action(cmd::kTips)->text(), "Show &Tips on Mnemonic Pad");
    EXPECT_EQ(hover(), "");
    Dispatch(cmd::kTips);  // on again, at once
    EXPECT_EQ(hover(), "Move from Reg Rs (or Mem) to Rd (or Mem)");
    QToolTip::hideText();
}

TEST_F(PadTest, TheEntryRowScrollsToTheThirdVisibleRowAtRowThirty) {
    ASSERT_EQ(Display().visibleLines, 29);
    for (int i = 0; i < 29; ++i) Mnemonic("NOP");
    EXPECT_EQ(View()->ScrollPosition(), 0);
    Mnemonic("NOP");  // the entry row becomes row 30
    EXPECT_EQ(View()->ScrollPosition(), 20 * 28);
    Mnemonic("NOP");
    EXPECT_EQ(View()->ScrollPosition(), 20 * 28);
}

TEST_F(PadTest, NothingScrollsWhileAnOpenedLineIsEntered) {
    for (int i = 0; i < 40; ++i) EnterHalt();
    View()->ScrollToTop();
    user->ExpectDialog(kIddAddDelete, [](QDialog& d) {
        platform::PressButton(&d, kIdcAddBefore);
        platform::PressButton(&d, platform::kIdOk);
    });
    ClickCell(3, 1);
    ASSERT_TRUE(Listing().insertMode);
    Mnemonic("MVI");
    Register("B");
    Digits("0");
    EXPECT_EQ(View()->ScrollPosition(), 0);
    Digits("1");
    EXPECT_FALSE(Listing().insertMode);
    EXPECT_EQ(Line(1).mnemonic, "MVI B 01");
    EXPECT_EQ(Line(2).address, 0x3003);
}

TEST_F(PadTest, AnOpenedLineBeforeATwoByteFirstLineTakesItsAddress) {
    Mnemonic("MVI");
    Register("A");
    Digits("05");
    Mnemonic("HLT");
    user->ExpectDialog(kIddAddDelete, [](QDialog& d) {
        auto* c = static_cast<platform::TemplateDialog*>(&d);
        EXPECT_EQ(c->ControlText(kIdcAddDeleteLine), "3000 MVI A 05");
        EXPECT_TRUE(c->ControlAs<QRadioButton>(kIdcDeleteThis)->isChecked());
        platform::PressButton(&d, kIdcAddBefore);
        platform::PressButton(&d, platform::kIdOk);
    });
    ClickCell(4, 0);
    ASSERT_TRUE(Listing().insertMode);
    Mnemonic("NOP");
    EXPECT_FALSE(Listing().insertMode);
    ASSERT_EQ(Listing().codeCount, 3);
    EXPECT_EQ(Line(0).mnemonic, "NOP ");
    EXPECT_EQ(Line(0).address, 0x3000);
    EXPECT_EQ(Line(1).address, 0x3001);
    EXPECT_EQ(Line(2).address, 0x3003);
    EXPECT_EQ(Listing().codeNext, 0x3004);
}

TEST_F(PadTest, AFullListingRefusesTheNextInstructionAndKeepsTheProgram) {
    EnterHalt();
    Listing().codeCount = Listing().codeCursor = kMaxListingLines;
    user->ExpectMessage(QString::fromUtf8(RefusalMessage(EditRefusal::ListingFull).data()));
    Mnemonic("MVI");
    EXPECT_EQ(Listing().codeCount, kMaxListingLines);
    EXPECT_TRUE(Listing().entryComplete);
    EXPECT_TRUE(Enabled(MnemonicId("MVI")));
    EXPECT_EQ(Line(0).mnemonic, "HLT ");
}

// Every key of the instruction table, typed on the pad: text, length and bytes as the table says.
TEST_F(PadTest, EveryInstructionKeyTypedByClicks) {
    std::uint16_t address = 0x3000;
    int line = 0;
    for (const InstructionKeyEntry& entry : InstructionKeys()) {
        SCOPED_TRACE(entry.key);
        const MnemonicInfo* m = MnemonicByNumber(entry.key / 100);
        ASSERT_NE(m, nullptr);
        const int first = entry.key / 10 % 10;
        const int second = entry.key % 10;
        std::string typed;
        using F = OperandForm;
        if (m->form == F::WordOrLabel) AnswerLabel(std::nullopt);
        if (m->form == F::ConditionWordOrLabel) AnswerLabel(std::nullopt);
        Mnemonic(m->label);
        switch (m->form) {
            case F::RegisterRegister:
                Click(RegisterButtons()[first - 1].buttonId);
                Click(RegisterButtons()[second - 1].buttonId);
                break;
            case F::RegisterByte:
                Click(RegisterButtons()[first - 1].buttonId);
                typed = "5A";
                break;
            case F::PairWord:
                Click(RegisterButtons()[first - 1].buttonId);
                typed = "3CF1";
                break;
            case F::PairBD:
            case F::Register:
            case F::Pair: Click(RegisterButtons()[first - 1].buttonId); break;
            case F::Word:
            case F::WordOrLabel: typed = "3CF1"; break;
            case F::Byte: typed = "5A"; break;
            case F::ConditionWordOrLabel:
                Click(ConditionButtons()[first - 1].buttonId);
                typed = "3CF1";
                break;
            case F::Condition: Click(ConditionButtons()[first - 1].buttonId); break;
            case F::RestartNumber: Click(DigitId(first)); break;
            case F::StackPair: Click(PairButtons()[first - 1].buttonId); break;
            case F::None: break;
        }
        Digits(typed);
        ASSERT_EQ(Listing().codeCount, line + 1);
        const CodeLine& l = Line(line);
        EXPECT_EQ(l.mnemonic, entry.text + typed);
        EXPECT_EQ(l.length, entry.length);
        EXPECT_EQ(l.address, address);
        const Bytes expected = entry.length == 3   ? Bytes{entry.opcode, 0xF1, 0x3C}
                               : entry.length == 2 ? Bytes{entry.opcode, 0x5A, 0}
                                                   : Bytes{entry.opcode, 0, 0};
        EXPECT_EQ(l.bytes, expected);
        EXPECT_TRUE(Enabled(MnemonicId("MOV")));
        address = static_cast<std::uint16_t>(address + entry.length);
        ++line;
    }
    EXPECT_EQ(line, 246);
    EXPECT_EQ(Listing().codeNext, address);
}

}  // namespace
}  // namespace tarnek::test
