// SPDX-License-Identifier: MIT
// "Condition..." from the listing's context menu: the condition a breakpoint stops on,
// typed over registers, flags, memory, ports and the hit count ("A == 0 && CY",
// "[6010] > 80", "hits >= 10d"). A text that does not parse keeps the dialog open with the
// error and its column under the field, the caret put there; an empty one removes the
// condition. Setting a condition on a line without a breakpoint sets the breakpoint too.
#pragma once

#include <QDialog>
#include <cstdint>

class QLabel;
class QLineEdit;

namespace tarnek {

inline constexpr int kConditionDialogId = 172;

class ConditionDialog : public QDialog {
    Q_OBJECT
public:
    ConditionDialog(std::uint16_t address, QWidget* parent);
    QLineEdit* Field() const { return field_; }
    QLabel* Error() const { return error_; }

    // OK: the condition is set (or removed) and the dialog closes; a parse error keeps it open.
    void accept() override;

    // Runs the dialog for the breakpoint at `address`; true when the condition was changed.
    static bool Ask(std::uint16_t address, QWidget* parent);

private:
    std::uint16_t address_;
    QLineEdit* field_ = nullptr;
    QLabel* error_ = nullptr;
};

}  // namespace tarnek
