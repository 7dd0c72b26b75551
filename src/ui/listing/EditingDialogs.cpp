// SPDX-License-Identifier: MIT
#include "ui/listing/EditingDialogs.h"

#include <QLineEdit>
#include <QRadioButton>

#include "entry/PadModel.h"
#include "listing/ProgramListing.h"
#include "ui/platform/MessageBox.h"
#include "ui/platform/ModalRunner.h"

namespace tarnek {

CLabelEntryDlg::CLabelEntryDlg(QWidget* parent) : TemplateDialog(kIddLabelEntry, parent) {}

std::optional<std::string> CLabelEntryDlg::Ask(QWidget* parent) {
    CLabelEntryDlg dialog(parent);
    if (platform::Modal().RunDialog(dialog) != QDialog::Accepted) return std::nullopt;
    return dialog.ControlText(kIdcLabelText).toStdString();
}

void CLabelEntryDlg::accept() {
    if (!IsStorableLabel(ControlText(kIdcLabelText).toStdString())) {
        // Said here, while the text can still be corrected, rather than after the dialog.
        platform::MessageBox(RefusalMessage(EditRefusal::LabelHasSeparator), platform::Buttons::Ok, this);
        if (auto* edit = ControlAs<QLineEdit>(kIdcLabelText)) {
            edit->selectAll();
            edit->setFocus();
        }
        return;
    }
    TemplateDialog::accept();
}

CCommentDlg::CCommentDlg(QWidget* parent) : TemplateDialog(res::kIddLineComment, parent) {}

std::optional<std::string> CCommentDlg::Ask(const std::string& lineText, const std::string& comment, QWidget* parent) {
    CCommentDlg dialog(parent);
    dialog.SetControlText(res::kIdcCommentLine, QString::fromStdString(lineText));
    dialog.SetControlText(res::kIdcCommentText, QString::fromStdString(comment));
    if (auto* edit = dialog.ControlAs<QLineEdit>(res::kIdcCommentText)) edit->selectAll();
    if (platform::Modal().RunDialog(dialog) != QDialog::Accepted) return std::nullopt;
    return dialog.kept_;
}

void CCommentDlg::accept() {
    const CommentText checked = CheckedComment(ControlText(res::kIdcCommentText).toStdString());
    if (!checked.refusal.empty()) {
        // Said here, while the text can still be corrected.
        platform::MessageBox(checked.refusal, platform::Buttons::Ok, this);
        if (auto* edit = ControlAs<QLineEdit>(res::kIdcCommentText)) edit->setFocus();
        return;
    }
    kept_ = checked.text;
    TemplateDialog::accept();
}

CStartAddressDlg::CStartAddressDlg(QWidget* parent) : TemplateDialog(kIddStartAddress, parent) {}

std::optional<std::string> CStartAddressDlg::Ask(const std::string& preset, QWidget* parent) {
    CStartAddressDlg dialog(parent);
    dialog.SetControlText(kIdcStartAddressText, QString::fromStdString(preset));
    if (auto* edit = dialog.ControlAs<QLineEdit>(kIdcStartAddressText)) edit->selectAll();
    if (platform::Modal().RunDialog(dialog) != QDialog::Accepted) return std::nullopt;
    return dialog.ControlText(kIdcStartAddressText).toStdString();
}

CAddDeleteDlg::CAddDeleteDlg(QWidget* parent) : TemplateDialog(kIddAddDelete, parent) {
    if (auto* remove = ControlAs<QRadioButton>(kIdcDeleteThis)) remove->setChecked(true);
}

std::optional<CAddDeleteDlg::Choice> CAddDeleteDlg::Ask(const std::string& lineText, bool canAdd, QWidget* parent) {
    CAddDeleteDlg dialog(parent);
    dialog.SetControlText(kIdcAddDeleteLine, QString::fromStdString(lineText));
    for (int id : {kIdcAddBefore, kIdcReplaceThis})
        if (QWidget* option = dialog.Control(id)) option->setEnabled(canAdd);
    if (platform::Modal().RunDialog(dialog) != QDialog::Accepted) return std::nullopt;
    const auto chosen = [&](int id) {
        const auto* option = dialog.ControlAs<QRadioButton>(id);
        return option && option->isChecked() && option->isEnabled();
    };
    if (chosen(kIdcAddBefore)) return Choice::AddBefore;
    if (chosen(kIdcReplaceThis)) return Choice::Replace;
    return Choice::Delete;
}

}  // namespace tarnek
