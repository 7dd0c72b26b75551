// SPDX-License-Identifier: MIT
// Editing the program by clicking in the listing, and the Edit, View and Options commands
// that go with it: which click counts, the start address, labels and their duplicate check,
// adding or deleting a line, breakpoints (under the machine lock while a program runs), the
// two undo commands, code or data entry and the Mnemonic Pad command. The listing window
// asks its questions and draws through an EditingHost.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "execution/ExecutionHost.h"
#include "listing/ListingGeometry.h"

namespace tarnek {

inline constexpr std::string_view kLabelPresent = "Label Already Present ! Overite ?";
inline constexpr std::string_view kDuplicateLabel = "\tDuplicate Label ! \nPlease Enter a New Label";

// Replace: the next instruction entered on the pad takes the line's place, its labels and
// breakpoint kept.
enum class AddOrDelete { Delete, AddBefore, Replace };

struct EditingHost {
    // The Starting Address dialog preset with the current start; the text on OK.
    virtual std::optional<std::string> AskStartAddress(std::string preset) = 0;
    // The Label Entry dialog; the text exactly as typed, nothing on Cancel.
    virtual std::optional<std::string> AskLabel() = 0;
    // Add or Delete Instructions for `lineText`; with `canAdd` false only Delete is offered
    // (no line can be opened while one is half entered, for Add as for Replace).
    virtual std::optional<AddOrDelete> AskAddOrDelete(std::string lineText, bool canAdd) = 0;
    virtual bool AskYesNo(std::string_view text) = 0;
    virtual void ShowMessage(std::string_view text) = 0;
    virtual void RepaintListing() = 0;
    // Draws one row (0 for the first line) at once, where it is in view.
    virtual void RepaintRowNow(int row) = 0;
    // Menus and toolbar follow the edit now rather than at the next tick.
    virtual void UpdateCommands() = 0;
    // The pad's owner: on screen (closing the debug windows), off screen, renewed, idle.
    virtual void ShowPad() = 0;
    virtual void HidePad() = 0;
    virtual void RenewPadIfShown() = 0;
    virtual void ResetPadToIdle() = 0;
    virtual ~EditingHost() = default;
};

// A left-button release at (x, y) in listing coordinates, y from the listing's top.
void ClickListing(int x, int y, const ColumnLayout& columns, EditingHost& host);

// The enabling rules: the undo commands while the listing may be edited, the entry modes
// while no line is half-entered or opened.
bool CanUndo();
bool CanSwitchEntryMode();

void UndoLastInstruction(EditingHost& host);
void UndoLastLabel(EditingHost& host);
void SwitchToCodeEntry(EditingHost& host);
void SwitchToDataEntry(EditingHost& host);
// The Mnemonic Pad command: stops and resets the program first (asking before a loaded one
// is unloaded), then shows the pad or hides it.
void ToggleMnemonicPad(EditingHost& host, ExecutionHost& execution);

}  // namespace tarnek
