// SPDX-License-Identifier: MIT
// The small modal dialogs of listing editing: Label Entry (also the pad's label operand),
// Starting Address (also the memory and stack windows' start row) and Add or Delete
// Instructions. Each holds only the text it exchanges with its controls.
#pragma once

#include <optional>
#include <string>

#include "ui/platform/DialogTemplate.h"
#include "ui/resources/DialogTemplates.h"

namespace tarnek {

// The numbers, as the pad and the tests know them; the templates are in resources/.
using res::kIdcAddBefore;
using res::kIdcAddDeleteCaption;
using res::kIdcAddDeleteLine;
using res::kIdcAddDeleteOption;
using res::kIdcDeleteThis;
using res::kIdcLabelPrompt;
using res::kIdcLabelText;
using res::kIdcReplaceThis;
using res::kIdcStartAddressPrefix;
using res::kIdcStartAddressPrompt;
using res::kIdcStartAddressText;
using res::kIddAddDelete;
using res::kIddLabelEntry;
using res::kIddStartAddress;

// Label Entry (137): opened empty; OK keeps the dialog open while the text holds a character
// the program file could not store, and says why.
class CLabelEntryDlg : public platform::TemplateDialog {
    Q_OBJECT
public:
    explicit CLabelEntryDlg(QWidget* parent = nullptr);
    // The typed text exactly as typed (an empty text included); nothing on Cancel.
    static std::optional<std::string> Ask(QWidget* parent);

    void accept() override;
};

// Starting Address (139): OK only; Esc and the close box cancel.
class CStartAddressDlg : public platform::TemplateDialog {
    Q_OBJECT
public:
    explicit CStartAddressDlg(QWidget* parent = nullptr);
    // The typed text, preset with `preset`; nothing when cancelled.
    static std::optional<std::string> Ask(const std::string& preset, QWidget* parent);
};

// Line Comment (165): preset with the line's comment; OK keeps the dialog open while the text
// holds what a program file cannot keep (a control character, more than 50 bytes), and says why.
class CCommentDlg : public platform::TemplateDialog {
    Q_OBJECT
public:
    explicit CCommentDlg(QWidget* parent = nullptr);
    // The comment as kept (blanks around it gone; empty for none); nothing on Cancel.
    static std::optional<std::string> Ask(const std::string& lineText, const std::string& comment, QWidget* parent);

    void accept() override;

private:
    std::string kept_;
};

// Add or Delete Instructions (140).
class CAddDeleteDlg : public platform::TemplateDialog {
    Q_OBJECT
public:
    enum class Choice { Delete = 0, AddBefore = 1, Replace = 2 };
    explicit CAddDeleteDlg(QWidget* parent = nullptr);
    // `lineText` is shown as the instruction; with `canAdd` false the add option is greyed.
    static std::optional<Choice> Ask(const std::string& lineText, bool canAdd, QWidget* parent);
};

}  // namespace tarnek
