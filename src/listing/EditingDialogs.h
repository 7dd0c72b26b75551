// The small modal dialogs of listing editing: Label Entry (also the pad's label operand),
// Starting Address (also the memory and stack windows' start row) and Add or Delete
// Instructions. Each holds only the text it exchanges with its controls.
#pragma once

#include <optional>
#include <string>

#include "platform/DialogTemplate.h"

namespace tarnek {

inline constexpr int kIddLabelEntry = 137;
inline constexpr int kIdcLabelPrompt = 1000;
inline constexpr int kIdcLabelText = 1001;

inline constexpr int kIddStartAddress = 139;
inline constexpr int kIdcStartAddressPrompt = 1006;
inline constexpr int kIdcStartAddressText = 1007;
inline constexpr int kIdcStartAddressPrefix = 1036;

inline constexpr int kIddAddDelete = 140;
inline constexpr int kIdcAddDeleteOption = 1008;
inline constexpr int kIdcAddDeleteCaption = 1009;
inline constexpr int kIdcAddDeleteLine = 1010;
inline constexpr int kIdcAddBefore = 1011;
inline constexpr int kIdcDeleteThis = 1012;

// The templates of the three dialogs (once; later calls do nothing).
void RegisterEditingTemplates();

// Label Entry (137): opened empty; OK keeps the dialog open while the text holds a character
// the program file could not store, and says why.
class CLabelEntryDlg : public platform::CTemplateDialog {
    Q_OBJECT
public:
    explicit CLabelEntryDlg(QWidget* parent = nullptr);
    // The typed text exactly as typed (an empty text included); nothing on Cancel.
    static std::optional<std::string> Ask(QWidget* parent);

    void accept() override;
};

// Starting Address (139): OK only; Esc and the close box cancel.
class CStartAddressDlg : public platform::CTemplateDialog {
    Q_OBJECT
public:
    explicit CStartAddressDlg(QWidget* parent = nullptr);
    // The typed text, preset with `preset`; nothing when cancelled.
    static std::optional<std::string> Ask(const std::string& preset, QWidget* parent);
};

// Add or Delete Instructions (140).
class CAddDeleteDlg : public platform::CTemplateDialog {
    Q_OBJECT
public:
    enum class Choice { Delete = 0, AddBefore = 1 };
    explicit CAddDeleteDlg(QWidget* parent = nullptr);
    // `lineText` is shown as the instruction; with `canAdd` false the add option is greyed.
    static std::optional<Choice> Ask(const std::string& lineText, bool canAdd, QWidget* parent);
};

}  // namespace tarnek
