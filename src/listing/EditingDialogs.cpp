#include "listing/EditingDialogs.h"

#include <QLineEdit>
#include <QRadioButton>

#include "entry/PadModel.h"
#include "listing/ProgramListing.h"
#include "platform/MessageBox.h"
#include "platform/ModalRunner.h"

namespace tarnek {

using platform::ControlKind;
using platform::kIdCancel;
using platform::kIdOk;

void RegisterEditingTemplates() {
    static bool done = false;
    if (done) return;
    done = true;
    platform::RegisterDialogTemplate(platform::DialogTemplate{
        kIddLabelEntry,
        "Label Entry",
        "MS Sans Serif",
        8,
        QSize(139, 55),
        {
            {ControlKind::Static, kIdcLabelPrompt, "Enter The Label", QRect(10, 9, 60, 9)},
            {ControlKind::Edit, kIdcLabelText, "", QRect(75, 7, 54, 13), static_cast<int>(kMaxLabelLength)},
            {ControlKind::DefaultButton, kIdOk, "OK", QRect(18, 32, 45, 14)},
            {ControlKind::Button, kIdCancel, "Cancel", QRect(76, 32, 45, 14)},
        },
    });
    platform::RegisterDialogTemplate(platform::DialogTemplate{
        kIddStartAddress,
        "Starting Address",
        "MS Sans Serif",
        8,
        QSize(150, 55),
        {
            {ControlKind::Static, kIdcStartAddressPrompt, "Enter The New Address", QRect(10, 9, 80, 9)},
            {ControlKind::Static, kIdcStartAddressPrefix, "0x", QRect(94, 9, 10, 9)},
            {ControlKind::Edit, kIdcStartAddressText, "", QRect(105, 7, 35, 13), 4, true},
            {ControlKind::DefaultButton, kIdOk, "OK", QRect(52, 32, 45, 14)},
        },
    });
    platform::RegisterDialogTemplate(platform::DialogTemplate{
        kIddAddDelete,
        "Add or Delete Instructions ",
        "MS Sans Serif",
        8,
        QSize(180, 96),
        {
            {ControlKind::Static, kIdcAddDeleteCaption, "Instruction : ", QRect(10, 9, 48, 9)},
            {ControlKind::Static, kIdcAddDeleteLine, "", QRect(60, 9, 110, 9)},
            {ControlKind::Static, kIdcAddDeleteOption, "Select Your Option :", QRect(10, 25, 100, 9)},
            {ControlKind::Radio, kIdcDeleteThis, "Delete this Instruction", QRect(20, 38, 140, 11)},
            {ControlKind::Radio, kIdcAddBefore, "Add Instruction before ", QRect(20, 51, 140, 11)},
            {ControlKind::DefaultButton, kIdOk, "OK", QRect(35, 73, 45, 14)},
            {ControlKind::Button, kIdCancel, "Cancel", QRect(100, 73, 45, 14)},
        },
    });
}

CLabelEntryDlg::CLabelEntryDlg(QWidget* parent)
    : CTemplateDialog((RegisterEditingTemplates(), kIddLabelEntry), parent) {}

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
    CTemplateDialog::accept();
}

CStartAddressDlg::CStartAddressDlg(QWidget* parent)
    : CTemplateDialog((RegisterEditingTemplates(), kIddStartAddress), parent) {}

std::optional<std::string> CStartAddressDlg::Ask(const std::string& preset, QWidget* parent) {
    CStartAddressDlg dialog(parent);
    dialog.SetControlText(kIdcStartAddressText, QString::fromStdString(preset));
    if (auto* edit = dialog.ControlAs<QLineEdit>(kIdcStartAddressText)) edit->selectAll();
    if (platform::Modal().RunDialog(dialog) != QDialog::Accepted) return std::nullopt;
    return dialog.ControlText(kIdcStartAddressText).toStdString();
}

CAddDeleteDlg::CAddDeleteDlg(QWidget* parent)
    : CTemplateDialog((RegisterEditingTemplates(), kIddAddDelete), parent) {
    if (auto* remove = ControlAs<QRadioButton>(kIdcDeleteThis)) remove->setChecked(true);
}

std::optional<CAddDeleteDlg::Choice> CAddDeleteDlg::Ask(const std::string& lineText, bool canAdd, QWidget* parent) {
    CAddDeleteDlg dialog(parent);
    dialog.SetControlText(kIdcAddDeleteLine, QString::fromStdString(lineText));
    if (QWidget* add = dialog.Control(kIdcAddBefore)) add->setEnabled(canAdd);
    if (platform::Modal().RunDialog(dialog) != QDialog::Accepted) return std::nullopt;
    const auto* add = dialog.ControlAs<QRadioButton>(kIdcAddBefore);
    return add && add->isChecked() && add->isEnabled() ? Choice::AddBefore : Choice::Delete;
}

}  // namespace tarnek
