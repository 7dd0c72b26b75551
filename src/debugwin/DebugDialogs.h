// The modal dialogs of the debug windows and of the Modify menu. Each runs through the modal
// runner and hands back the texts as typed; what they do to the machine is ModifyOperations'.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "debugwin/ModifyOperations.h"
#include "platform/DialogTemplate.h"

class QWidget;

namespace tarnek {

// Display Style (143), opened with the radio button of `style` selected: the style OK
// stores, nothing on Cancel.
std::optional<int> AskDisplayStyle(int style, QWidget* parent);

// Starting Address (139) as the dump windows' Address Range asks it: the field preset to
// `start` without leading zeros; the typed text on OK, nothing on Esc or the close box.
std::optional<std::string> AskStartAddress(std::uint16_t start, QWidget* parent);

// Modify Registers (133), preset from the machine: the ten texts on OK.
std::optional<ModifyRegistersFields> AskModifyRegisters(const ModifyRegistersFields& preset, QWidget* parent);

// Fill Memory Locations (135), Copy Location (149), Fill I/O (148): all fields start empty.
std::optional<FillMemoryFields> AskFillMemory(QWidget* parent);
std::optional<CopyBlockFields> AskCopyBlock(QWidget* parent);
std::optional<FillIoFields> AskFillIo(QWidget* parent);

// Modify Memory Location (134). One object serves the whole cell-by-cell loop, so the texts
// carry over from one round to the next.
class CModifyMemoryDlg : public platform::CTemplateDialog {
    Q_OBJECT
public:
    enum Result { kCancelled = 0, kOk = 1, kNext = 4 };

    explicit CModifyMemoryDlg(QWidget* parent);

    // Shows the entry's texts, runs the dialog and takes the typed texts back into `entry`
    // (also on Cancel, where nobody reads them).
    Result Run(ModifyMemoryEntry& entry);

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool reopened_ = false;
};

}  // namespace tarnek
