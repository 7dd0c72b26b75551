// SPDX-License-Identifier: MIT
// Watchpoints from the windows: the Memory Dump's and the I/O Dump's context menus set one
// on the cell under the pointer, and Build > Watchpoints lists them all to add, remove,
// enable and disable. The list is the debug session's; a run picks up a change at its next
// batch.
#pragma once

#include <QDialog>
#include <cstdint>
#include <optional>

#include "debug/Watchpoints.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPoint;
class QPushButton;
class QWidget;

namespace tarnek {

inline constexpr int kWatchpointsDialogId = 171;

// Adds `watch` to the session; one on the same bytes or port already there takes its access
// and is enabled instead of a second being added. Takes the machine lock.
void SetWatchpoint(const Watchpoint& watch);

// The dump's context menu on `address` (a memory byte, or a port when `port`): "Watch
// Writes" and "Watch Reads and Writes", or "Watch Port Writes" and "Watch Port Reads".
// Returns the watchpoint set, if one was.
std::optional<Watchpoint> ShowDumpWatchMenu(QWidget* parent, const QPoint& globalPos, bool port, std::uint16_t address);

// Build > Watchpoints: modeless while it is open, one per main window.
class WatchpointsDialog : public QDialog {
    Q_OBJECT
public:
    explicit WatchpointsDialog(QWidget* parent);

    QListWidget* List() const { return list_; }
    QLineEdit* Field() const { return field_; }
    QLabel* Error() const { return error_; }
    QPushButton* AddButton() const { return add_; }
    QPushButton* RemoveButton() const { return remove_; }

    // The list as the session holds it now.
    void Reload();
    // The field's text added: "6010", "6010:4=rw", "port 01=r"; a wrong text is told under
    // the field, which keeps it. Returns whether one was added.
    bool AddTyped();
    void RemoveCurrent();

private:
    void OnItemChanged();

    QListWidget* list_ = nullptr;
    QLineEdit* field_ = nullptr;
    QLabel* error_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* remove_ = nullptr;
    bool filling_ = false;
};

}  // namespace tarnek
