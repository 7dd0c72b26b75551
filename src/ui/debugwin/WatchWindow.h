// SPDX-License-Identifier: MIT
// The Watch window (View > Watch): memory bytes and registers the student pinned by name,
// each in hex, decimal, signed, binary and ASCII, bold and coloured when the last step,
// stop or Step Back changed it, like the other debug windows' values. A value is edited in
// place in any of its columns and written as Modify writes. Opened and closed like the
// other debug windows (never with the Mnemonic Pad, closed with the others); the list of
// watches lives as long as the view.
#pragma once

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <vector>

#include "debugwin/WatchList.h"

class QComboBox;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

namespace tarnek {

class PadOrDebugWindows;

inline constexpr int kWatchAddDialogId = 170;

class WatchDialog : public QDialog {
    Q_OBJECT
public:
    explicit WatchDialog(QWidget* parent);
    QTableWidget* Table() const { return table_; }
    QPushButton* AddButton() const { return add_; }
    QPushButton* RemoveButton() const { return remove_; }

private:
    QTableWidget* table_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* remove_ = nullptr;
};

// "Add Watch": an editable list of names, the program's data labels first.
class WatchAddDialog : public QDialog {
    Q_OBJECT
public:
    WatchAddDialog(const std::vector<std::string>& offered, QWidget* parent);
    QComboBox* NameBox() const { return name_; }
    // Runs the dialog until a target that parses is typed or the student cancels; a wrong
    // one is told in a message and the dialog stays open with the text.
    static std::optional<WatchEntry> Ask(QWidget* parent);

private:
    QComboBox* name_ = nullptr;
};

class WatchWindow : public QObject {
    Q_OBJECT
public:
    WatchWindow(QWidget* view, QWidget* frame, PadOrDebugWindows& screens, QObject* parent);
    ~WatchWindow() override;

    bool IsOpen() const { return dialog_ != nullptr; }
    WatchDialog* Dialog() const { return dialog_; }
    const std::vector<WatchEntry>& Entries() const { return entries_; }

    void Toggle();
    void Open();
    void Close();
    // Reads every watched value (under the machine lock) and shows it with its mark.
    void Refresh();

    // Pins a watch (a second of the same target is not added); shown at once when open.
    void AddEntry(const WatchEntry& entry);
    void RemoveEntry(int row);
    void OnAdd();
    void OnRemove();

signals:
    // The student wrote a value: every other window shows it at once.
    void Modified();

private:
    void ShowRows();
    void OnItemChanged(QTableWidgetItem* item);

    QWidget* view_;
    QWidget* frame_;
    PadOrDebugWindows& screens_;
    QPointer<WatchDialog> dialog_;
    std::vector<WatchEntry> entries_;
    bool filling_ = false;  // the window writes its own texts: no edit to act on
};

}  // namespace tarnek
