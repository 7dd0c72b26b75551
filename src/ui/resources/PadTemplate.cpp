// SPDX-License-Identifier: MIT
#include <algorithm>
#include <initializer_list>
#include <span>
#include <string_view>

#include <QtGlobal>

#include "entry/InstructionSet.h"
#include "entry/PadModel.h"
#include "ui/resources/TemplateParts.h"

namespace tarnek::res {
namespace {

constexpr QSize kPadSize(273, 289);

// The mnemonic buttons, top to bottom, left to right.
// clang-format off
constexpr std::string_view kMnemonicRows[15][5] = {
    {"MOV", "MVI", "LXI", "LDA", "STA"},  {"LHLD", "SHLD", "LDAX", "STAX", "XCHG"},
    {"ADD", "ADI", "ADC", "ACI"},         {"SUB", "SUI", "SBB", "SBI"},
    {"INR", "DCR", "INX", "DCX"},         {"DAD", "DAA"},
    {"ANA", "ANI", "XRA", "XRI"},         {"ORA", "ORI", "CMP", "CPI"},
    {"RLC", "RRC", "RAL", "RAR"},         {"CMA", "CMC", "STC"},
    {"JMP", "Jx", "CALL", "Cx"},          {"RET", "Rx", "PCHL", "RST"},
    {"PUSH", "POP", "XTHL", "SPHL"},      {"IN", "OUT", "EI", "DI"},
    {"HLT", "NOP", "RIM", "SIM"},
};
// clang-format on

// Left column: 24 x 11 buttons (the second row 24 x 12) on a 26 x 19 pitch.
constexpr int kMnemonicLeft = 7;
constexpr int kMnemonicTop = 7;
constexpr int kMnemonicPitchX = 26;
constexpr int kMnemonicPitchY = 19;

// Right column: four frames of the same width, their buttons centred in them.
constexpr int kFrameLeft = 143;
constexpr int kFrameWidth = 123;
constexpr int kFrameTitle = 11;  // from the frame's top to its first row of buttons
constexpr int kRowPitch = 18;    // 15 high buttons, 3 apart

const MnemonicInfo& MnemonicByLabel(std::string_view label) {
    for (const MnemonicInfo& m : Mnemonics())
        if (m.label == label) return m;
    return Mnemonics().front();  // every label of the rows is in the table
}

const OperandButton& ByLabel(std::span<const OperandButton> buttons, std::string_view label) {
    for (const OperandButton& b : buttons)
        if (b.label == label) return b;
    return buttons.front();
}

// One frame holding rows of equal buttons; `rows` name them by label.
void AddFrame(std::vector<ControlTemplate>& controls, int frameId, std::string_view title, int top,
              std::span<const OperandButton> buttons,
              std::initializer_list<std::initializer_list<std::string_view>> rows, QSize button, int pitchX) {
    int columns = 0;
    for (const auto& row : rows) columns = std::max(columns, static_cast<int>(row.size()));
    const int span = button.width() + (columns - 1) * pitchX;
    const int left = kFrameLeft + (kFrameWidth - span) / 2;
    const int height = kFrameTitle + static_cast<int>(rows.size()) * kRowPitch - 3 + 5;
    controls.push_back({ControlKind::GroupBox, frameId, title, QRect(kFrameLeft, top, kFrameWidth, height)});
    int y = top + kFrameTitle;
    for (const auto& row : rows) {
        int x = left;
        for (std::string_view label : row) {
            const OperandButton& b = ByLabel(buttons, label);
            controls.push_back(
                {ControlKind::Button, b.buttonId, b.label, QRect(x, y, button.width(), button.height())});
            x += pitchX;
        }
        y += kRowPitch;
    }
}

}  // namespace

DialogTemplate PadTemplate() {
    std::vector<ControlTemplate> controls;
    for (int row = 0; row < 15; ++row) {
        for (int col = 0; col < 5 && !kMnemonicRows[row][col].empty(); ++col) {
            const MnemonicInfo& m = MnemonicByLabel(kMnemonicRows[row][col]);
            const ControlKind kind = m.label == "HLT" ? ControlKind::DefaultButton : ControlKind::Button;
            controls.push_back({kind, m.buttonId, m.label,
                                QRect(kMnemonicLeft + col * kMnemonicPitchX, kMnemonicTop + row * kMnemonicPitchY, 24,
                                      row == 1 ? 12 : 11)});
        }
    }
    AddFrame(controls, kFrameRegisters, QT_TRANSLATE_NOOP("Dialogs", "Registers"), 4, RegisterButtons(),
             {{"A", "B", "C"}, {"D", "E", "H"}, {"L", "SP", "M"}}, QSize(17, 15), 20);
    // The 0 key is 52 wide under 1 2 3: added after the frame's rows.
    AddFrame(controls, kFrameNumbers, QT_TRANSLATE_NOOP("Dialogs", "Numbers"), 81, DigitButtons(),
             {{"7", "8", "9", "E", "F"}, {"4", "5", "6", "C", "D"}, {"1", "2", "3", "A", "B"}, {}}, QSize(16, 15), 18);
    {
        const ControlTemplate& one = *std::find_if(controls.begin(), controls.end(), [](const ControlTemplate& c) {
            return c.id == DigitButtons()[1].buttonId;
        });
        const OperandButton& zero = DigitButtons()[0];
        controls.push_back(
            {ControlKind::Button, zero.buttonId, zero.label, QRect(one.rect.x(), one.rect.y() + kRowPitch, 52, 15)});
    }
    AddFrame(controls, kFrameConditions, QT_TRANSLATE_NOOP("Dialogs", "Conditions"), 176, ConditionButtons(),
             {{"NZ", "NC", "PO", "P"}, {"Z", "C", "PE", "M"}}, QSize(22, 15), 25);
    AddFrame(controls, kFrameStackPairs, QT_TRANSLATE_NOOP("Dialogs", "SF Registers"), 235, PairButtons(),
             {{"B", "D", "H"}, {}}, QSize(17, 15), 20);
    {
        const ControlTemplate& b = *std::find_if(controls.begin(), controls.end(), [](const ControlTemplate& c) {
            return c.id == PairButtons()[0].buttonId;
        });
        const OperandButton& psw = PairButtons()[3];
        controls.push_back(
            {ControlKind::Button, psw.buttonId, psw.label, QRect(b.rect.x(), b.rect.y() + kRowPitch, 17 + 2 * 20, 15)});
    }
    return DialogTemplate{kIddMnemonicPad, QT_TRANSLATE_NOOP("Dialogs", "Mnemonic Pad"),
                          "MS Sans Serif", 8,
                          kPadSize,        std::move(controls)};
}

}  // namespace tarnek::res
