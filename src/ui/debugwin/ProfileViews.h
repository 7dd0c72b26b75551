// SPDX-License-Identifier: MIT
// What the debugger shows from the run's profile: the Stack window's call view (its "Calls"
// button), the listing's cost column (View > Show Line Costs) and Build > Profile Summary.
// Each turns counting on only while it is wanted, so a run without them runs at full speed;
// what it shows is counted from the moment it was turned on (or the last Reset).
#pragma once

#include <QDialog>
#include <QListWidget>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <cstdint>
#include <string>

namespace tarnek {

inline constexpr int kProfileSummaryDialogId = 173;

// The call view inside the Stack window: a toggle button in the window's top row and, while
// it is on, a list under the dump that grows the window.
class CallStackPanel : public QObject {
    Q_OBJECT
public:
    CallStackPanel() = default;
    ~CallStackPanel() override;
    // The Stack window has just been built from its template.
    void Attach(QDialog* stackWindow);
    bool Shown() const { return shown_; }
    void SetShown(bool shown);
    QPushButton* Button() const { return button_; }
    QListWidget* List() const { return list_; }
    // Reads the calls and the stack under the machine lock and shows them.
    void Refresh();

private:
    void Lay();

    QPointer<QDialog> window_;
    QPointer<QPushButton> button_;
    QPointer<QListWidget> list_;
    QSize templateSize_;
    bool shown_ = false;
};

class ProfileSummaryDialog : public QDialog {
    Q_OBJECT
public:
    explicit ProfileSummaryDialog(QWidget* parent);
    QListWidget* Lines() const { return lines_; }
    // Build > Profile Summary: counting goes on from the first time it is asked for.
    static void Show(QWidget* parent);

private:
    QListWidget* lines_ = nullptr;
};

// The summary's lines, read under the machine lock.
QStringList ProfileSummaryLines();

// The cost column's text of the line at `address`: "12x 84T", empty for a line not run.
std::string LineCostText(std::uint16_t address);

}  // namespace tarnek
