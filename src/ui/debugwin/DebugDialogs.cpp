// SPDX-License-Identifier: MIT
#include "ui/debugwin/DebugDialogs.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "debugwin/DumpText.h"
#include "ui/listing/EditingDialogs.h"
#include "ui/platform/ModalRunner.h"
#include "ui/resources/DebugTemplates.h"

namespace tarnek {

using platform::TemplateDialog;

namespace {

// The dialog's result for "Next Address", the button's own number.
constexpr int kNextAddressResult = res::kIdcNextAddress;

QString Q(const std::string& text) { return QString::fromStdString(text); }
std::string S(const TemplateDialog& dialog, int id) { return dialog.ControlText(id).toStdString(); }

bool Accepted(TemplateDialog& dialog) { return platform::Modal().RunDialog(dialog) == QDialog::Accepted; }

}  // namespace

std::optional<int> CDisplayStyleDlg::Ask(int style, QWidget* parent) {
    TemplateDialog dialog(res::kIddDisplayStyle, parent);
    const bool hex = HexadecimalSelected(style);
    dialog.ControlAs<QRadioButton>(hex ? res::kIdcHexadecimal : res::kIdcDecimal)->setChecked(true);
    if (!Accepted(dialog)) return std::nullopt;
    return StyleFromChoice(dialog.ControlAs<QRadioButton>(res::kIdcHexadecimal)->isChecked());
}

namespace {

struct RegisterField {
    int id;
    std::string ModifyRegistersFields::*text;
};
constexpr RegisterField kRegisterFields[] = {
    {res::kIdcModA, &ModifyRegistersFields::A},   {res::kIdcModFlags, &ModifyRegistersFields::F},
    {res::kIdcModB, &ModifyRegistersFields::B},   {res::kIdcModC, &ModifyRegistersFields::C},
    {res::kIdcModD, &ModifyRegistersFields::D},   {res::kIdcModE, &ModifyRegistersFields::E},
    {res::kIdcModH, &ModifyRegistersFields::H},   {res::kIdcModL, &ModifyRegistersFields::L},
    {res::kIdcModPC, &ModifyRegistersFields::PC}, {res::kIdcModSP, &ModifyRegistersFields::SP},
};

}  // namespace

std::optional<ModifyRegistersFields> CModifyRegistersDlg::Ask(const ModifyRegistersFields& preset, QWidget* parent) {
    TemplateDialog dialog(res::kIddModifyRegisters, parent);
    for (const RegisterField& f : kRegisterFields) dialog.SetControlText(f.id, Q(preset.*f.text));
    if (!Accepted(dialog)) return std::nullopt;
    ModifyRegistersFields typed;
    for (const RegisterField& f : kRegisterFields) typed.*f.text = S(dialog, f.id);
    return typed;
}

std::optional<FillMemoryFields> CFillMemoryDlg::Ask(QWidget* parent) {
    TemplateDialog dialog(res::kIddFillMemory, parent);
    if (!Accepted(dialog)) return std::nullopt;
    return FillMemoryFields{S(dialog, res::kIdcFillFrom), S(dialog, res::kIdcFillTo), S(dialog, res::kIdcFillContents)};
}

std::optional<CopyBlockFields> CCopyLocationDlg::Ask(QWidget* parent) {
    TemplateDialog dialog(res::kIddCopyLocation, parent);
    if (!Accepted(dialog)) return std::nullopt;
    return CopyBlockFields{S(dialog, res::kIdcCopyFrom), S(dialog, res::kIdcCopyTo), S(dialog, res::kIdcCopyDest)};
}

std::optional<FillIoFields> CFillIODlg::Ask(QWidget* parent) {
    TemplateDialog dialog(res::kIddFillIo, parent);
    if (!Accepted(dialog)) return std::nullopt;
    return FillIoFields{S(dialog, res::kIdcCellAddress), S(dialog, res::kIdcCellContents)};
}

CModifyMemoryDlg::CModifyMemoryDlg(QWidget* parent) : TemplateDialog(res::kIddModifyMemory, parent) {
    // "Next Address" ends the dialog as OK does, with its own result.
    if (auto* next = ControlAs<QPushButton>(res::kIdcNextAddress)) {
        connect(next, &QPushButton::clicked, this, [this] { done(kNextAddressResult); });
    }
}

std::optional<CModifyMemoryDlg::Button> CModifyMemoryDlg::Ask(ModifyMemoryEntry& entry) {
    reopened_ = entry.reopened();
    SetControlText(res::kIdcCellAddress, Q(entry.address));
    SetControlText(res::kIdcCellContents, Q(entry.contents));
    const int result = platform::Modal().RunDialog(*this);
    entry.address = S(*this, res::kIdcCellAddress);
    entry.contents = S(*this, res::kIdcCellContents);
    switch (result) {
        case QDialog::Accepted: return Button::Ok;
        case kNextAddressResult: return Button::NextAddress;
        default: return std::nullopt;
    }
}

void CModifyMemoryDlg::showEvent(QShowEvent* event) {
    TemplateDialog::showEvent(event);
    // On a later round the student types the next cell's contents straight over the last.
    QLineEdit* field = ControlAs<QLineEdit>(reopened_ ? res::kIdcCellContents : res::kIdcCellAddress);
    if (!field) return;
    field->setFocus(Qt::OtherFocusReason);
    if (reopened_) field->selectAll();
}

}  // namespace tarnek
