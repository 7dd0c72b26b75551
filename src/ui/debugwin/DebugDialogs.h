// SPDX-License-Identifier: MIT
// The modal dialogs of the debug windows and of the Modify menu. Each runs through the modal
// runner and hands back the texts as typed; what they do to the machine is ModifyOperations'.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "debugwin/ModifyOperations.h"
#include "ui/platform/DialogTemplate.h"

class QWidget;

namespace tarnek {

// Each dialog is asked through Ask(...): its answer as typed on OK, nothing on Cancel, Esc or
// the close box. What the answers do to the machine is ModifyOperations'.

// Display Style (143), opened with the radio button of `style` selected: the style OK stores.
class CDisplayStyleDlg {
public:
    static std::optional<int> Ask(int style, QWidget* parent);
};

// Modify Registers (133), preset from the machine: the ten texts.
class CModifyRegistersDlg {
public:
    static std::optional<ModifyRegistersFields> Ask(const ModifyRegistersFields& preset, QWidget* parent);
};

// Fill Memory Locations (135), Copy Location (149), Fill I/O (148): all fields start empty.
class CFillMemoryDlg {
public:
    static std::optional<FillMemoryFields> Ask(QWidget* parent);
};
class CCopyLocationDlg {
public:
    static std::optional<CopyBlockFields> Ask(QWidget* parent);
};
class CFillIODlg {
public:
    static std::optional<FillIoFields> Ask(QWidget* parent);
};

// Modify Memory Location (134). One object serves the whole cell-by-cell loop, so the texts
// carry over from one round to the next.
class CModifyMemoryDlg : public platform::TemplateDialog {
    Q_OBJECT
public:
    enum class Button { Ok, NextAddress };

    explicit CModifyMemoryDlg(QWidget* parent);

    // Shows the entry's texts, runs the dialog and takes the typed texts back into `entry`
    // (also on Cancel, where nobody reads them): the button that ended it, nothing on Cancel.
    std::optional<Button> Ask(ModifyMemoryEntry& entry);

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool reopened_ = false;
};

}  // namespace tarnek
