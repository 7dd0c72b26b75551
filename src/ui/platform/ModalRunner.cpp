// SPDX-License-Identifier: MIT
#include "ui/platform/ModalRunner.h"

#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>

namespace tarnek::platform {
namespace {

ModalRunner* installed = nullptr;

}  // namespace

Reply ModalRunner::RunMessageBox(QMessageBox& box, Buttons buttons) {
    const int result = box.exec();
    switch (static_cast<QMessageBox::StandardButton>(result)) {
        case QMessageBox::Yes: return Reply::Yes;
        case QMessageBox::No: return Reply::No;
        case QMessageBox::Ok: return Reply::Ok;
        default:
            // Escape or the close box: the box's cancelling answer.
            return buttons == Buttons::YesNo ? Reply::No : buttons == Buttons::Ok ? Reply::Ok : Reply::Cancel;
    }
}

int ModalRunner::RunDialog(QDialog& dialog) { return dialog.exec(); }

std::optional<QString> ModalRunner::RunFileDialog(const FileDialogRequest& request, QWidget* parent) {
    QFileDialog dialog(parent, request.caption);
    const bool save = request.kind == FileDialogRequest::Kind::Save;
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // The program asks about overwriting itself, in its own words.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setOption(QFileDialog::ReadOnly, false);
    dialog.setNameFilters(request.nameFilters);
    dialog.setDefaultSuffix(request.defaultSuffix);
    if (!request.initialName.isEmpty()) dialog.selectFile(request.initialName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().first();
}

ModalRunner& Modal() {
    static ModalRunner real;
    return installed ? *installed : real;
}

void InstallModalRunner(ModalRunner* runner) { installed = runner; }

std::optional<QString> AskFile(const FileDialogRequest& request, QWidget* parent) {
    return Modal().RunFileDialog(request, parent);
}

QStringList NameFiltersOf(std::string_view windowsFilter) {
    const QStringList parts = ToQString(windowsFilter).split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty()) break;
        filters << parts[i];
    }
    return filters;
}

}  // namespace tarnek::platform
