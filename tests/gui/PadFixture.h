// SPDX-License-Identifier: MIT
// The GUI fixture with hands for the Mnemonic Pad and the listing: click a pad button by its
// control number, click a listing cell, answer the Label Entry dialog.
#pragma once

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include "GuiFixture.h"
#include "entry/InstructionSet.h"
#include "ui/entry/MnemonicPadDlg.h"
#include "ui/listing/EditingDialogs.h"
#include "ui/platform/Commands.h"
#include "ui/platform/DialogTemplate.h"

namespace tarnek::test {

inline int MnemonicId(std::string_view label) {
    for (const MnemonicInfo& m : Mnemonics())
        if (m.label == label) return m.buttonId;
    ADD_FAILURE() << "no mnemonic " << label;
    return 0;
}
inline int OperandId(std::span<const OperandButton> buttons, std::string_view label) {
    for (const OperandButton& b : buttons)
        if (b.label == label) return b.buttonId;
    ADD_FAILURE() << "no operand " << label;
    return 0;
}
inline int RegisterId(std::string_view label) { return OperandId(RegisterButtons(), label); }
inline int ConditionId(std::string_view label) { return OperandId(ConditionButtons(), label); }
inline int PairId(std::string_view label) { return OperandId(PairButtons(), label); }
inline int DigitId(int value) { return DigitButtons()[value].buttonId; }

class PadTest : public GuiTest {
protected:
    CMnemonicPadDlg* PadDlg() const { return dynamic_cast<CMnemonicPadDlg*>(Frame()->MnemonicPad()); }
    QPushButton* Button(int id) const { return PadDlg()->Button(id); }
    bool Enabled(int id) const { return platform::IsControlEnabled(platform::FindControl(PadDlg(), id)); }

    // A real mouse click: a disabled button ignores it.
    void Click(int id) {
        QPushButton* button = Button(id);
        ASSERT_NE(button, nullptr) << id;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    void Mnemonic(std::string_view label) { Click(MnemonicId(label)); }
    void Register(std::string_view label) { Click(RegisterId(label)); }
    void Condition(std::string_view label) { Click(ConditionId(label)); }
    void Pair(std::string_view label) { Click(PairId(label)); }
    // Hex digits typed on the Numbers frame, e.g. "2050".
    void Digits(std::string_view hex) {
        for (char c : hex) Click(DigitId(c <= '9' ? c - '0' : c - 'A' + 10));
    }

    // The next Label Entry dialog gets `text` and OK, or Cancel when there is none.
    void AnswerLabel(std::optional<QString> text) {
        user->ExpectDialog(kIddLabelEntry, [text](QDialog& d) {
            if (!text) return;
            platform::TypeInto(&d, kIdcLabelText, *text);
            platform::PressButton(&d, platform::kIdOk);
        });
    }

    // A left click in the middle of a listing cell (row of the listing, not of the window).
    void ClickCell(int column, int row) {
        const CellRect& c = View()->Columns().cells[column];
        ClickListingAt(QPoint((c.left + c.right) / 2, row * kRowHeight + kRowHeight / 2));
    }
    void ClickListingAt(QPoint listingPoint) {
        QTest::mouseClick(View()->viewport(), Qt::LeftButton, {},
                          QPoint(listingPoint.x(), listingPoint.y() - View()->ScrollPosition()));
    }

    static const CodeLine& Line(int i) { return Listing().codeLines[i]; }
    static void Dispatch(int command) { platform::Commands().Dispatch(command); }
};

}  // namespace tarnek::test
