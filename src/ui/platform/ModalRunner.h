// SPDX-License-Identifier: MIT
// Every message box, modal dialog and file dialog of the program passes through one runner.
// The application runs them for real; a test installs a scripted user instead.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "ui/platform/MessageBox.h"

class QDialog;
class QMessageBox;

namespace tarnek::platform {

struct FileDialogRequest {
    enum class Kind { Open, Save };
    Kind kind = Kind::Open;
    QString caption;
    QString initialName;    // Save: the name offered
    QString defaultSuffix;  // appended when the typed name has none
    QStringList nameFilters;
};

class ModalRunner {
public:
    virtual ~ModalRunner() = default;
    // The box is built, captioned and given its buttons; the runner shows it and answers.
    virtual Reply RunMessageBox(QMessageBox& box, Buttons buttons);
    // QDialog::exec's result: QDialog::Accepted or Rejected.
    virtual int RunDialog(QDialog& dialog);
    // A chosen path, or nothing when cancelled.
    virtual std::optional<QString> RunFileDialog(const FileDialogRequest& request, QWidget* parent);
};

// The runner in place; the real one unless a test installed another.
ModalRunner& Modal();
// Installs a runner (not owned); nullptr goes back to the real one.
void InstallModalRunner(ModalRunner* runner);

// File dialogs with the filter and suffix rules of the program.
std::optional<QString> AskFile(const FileDialogRequest& request, QWidget* parent = nullptr);

// "A (*.a)|*.a|B (*.*)|*.*||" as Qt name filters: the descriptions, which name their patterns.
QStringList NameFiltersOf(std::string_view windowsFilter);

}  // namespace tarnek::platform
