// SPDX-License-Identifier: MIT
// Every dialog template of the program and the numbers of its dialogs and controls: a table
// per dialog number with caption, font, size and controls in dialog units. The table is
// built once, at the first lookup; ui/platform/DialogTemplate turns an entry into a QDialog.
// The debug windows' numbers are in ui/resources/DebugTemplates.h.
#pragma once

#include <QRect>
#include <QSize>
#include <string_view>
#include <vector>

namespace tarnek::res {

// The standard control numbers of the OK and Cancel buttons.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdStatic = -1;  // a control nobody addresses

enum class ControlKind { Static, Edit, Button, DefaultButton, GroupBox, Radio, CheckBox, Slider, List, Icon };

struct ControlTemplate {
    ControlKind kind = ControlKind::Static;
    int id = kIdStatic;
    std::string_view text;
    QRect rect;              // dialog units
    int textLimit = 0;       // edit fields: at most this many characters (0: no limit)
    bool upperCase = false;  // edit fields: letters are typed in upper case
    // Statics: the number of the field this text names, where its place does not tell
    // (0: the field it stands left of or above, see TemplateDialog).
    int labelFor = 0;
    // Edit fields: only hexadecimal digits can be typed (or pasted), so nothing is stored
    // that the user did not type.
    bool hex = false;
};

struct DialogTemplate {
    int id = 0;
    std::string_view caption;
    std::string_view fontFace = "MS Sans Serif";
    int fontSize = 8;
    QSize size;  // dialog units
    std::vector<ControlTemplate> controls;
};

// About Simulator (100).
inline constexpr int kIddAbout = 100;
inline constexpr int kIdcAboutTitle = 1002;

// Mnemonic Pad (136): its buttons carry the numbers of entry/InstructionSet.
inline constexpr int kIddMnemonicPad = 136;

// Label Entry (137), also the pad's label operand.
inline constexpr int kIddLabelEntry = 137;
inline constexpr int kIdcLabelPrompt = 1000;
inline constexpr int kIdcLabelText = 1001;
inline constexpr int kIdcLabelLimit = 1002;  // ours: the label's limit, said in the dialog

// Starting Address (139): the listing's start address and the dump windows' Address Range.
inline constexpr int kIddStartAddress = 139;
inline constexpr int kIdcStartAddressPrompt = 1006;
inline constexpr int kIdcStartAddressText = 1007;
inline constexpr int kIdcStartAddressPrefix = 1036;

// Line Comment (165): the comment of one code or data line.
inline constexpr int kIddLineComment = 165;
inline constexpr int kIdcCommentLine = 1150;
inline constexpr int kIdcCommentText = 1151;
inline constexpr int kIdcCommentLimit = 1152;
inline constexpr int kIdcCommentPrompt = 1153;

// Add or Delete Instructions (140).
inline constexpr int kIddAddDelete = 140;
inline constexpr int kIdcAddDeleteOption = 1008;
inline constexpr int kIdcAddDeleteCaption = 1009;
inline constexpr int kIdcAddDeleteLine = 1010;
inline constexpr int kIdcAddBefore = 1011;
inline constexpr int kIdcDeleteThis = 1012;
inline constexpr int kIdcReplaceThis = 1096;  // ours: the next instruction entered takes the line's place

// Set Execution Speed (141) and Get Execution Address (150).
inline constexpr int kIddExecutionSpeed = 141;
inline constexpr int kIdcSpeedTrackbar = 1019;
inline constexpr int kIdcSpeedRealTime = 1020;  // ours: pace at the 8085's clock instead
inline constexpr int kIdcSpeedValue = 1170;     // ours: the speed the slider sets, in words
inline constexpr int kIddGetExecutionAddress = 150;
inline constexpr int kIdcExecutionAddress = 1083;

// The template with this number; nullptr for a number no dialog has.
const DialogTemplate* FindDialogTemplate(int id);
// Every template number, ascending.
std::vector<int> DialogTemplateIds();

}  // namespace tarnek::res
