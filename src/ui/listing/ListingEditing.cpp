// SPDX-License-Identifier: MIT
#include "ui/listing/ListingEditing.h"

#include "debugwin/DebugViewState.h"
#include "ui/listing/EditingDialogs.h"
#include "ui/listing/ListingSurface.h"
#include "ui/platform/Commands.h"
#include "ui/platform/MessageBox.h"
#include "ui/resources/CommandIds.h"
#include "ui/shell/PadOrDebugWindows.h"

namespace tarnek {

using platform::Buttons;
using platform::Reply;

ListingEditing::ListingEditing(QWidget* view, ListingSurface& listing, PadOrDebugWindows& screens,
                               ExecutionHost& execution)
    : view_(view), listing_(listing), screens_(screens), execution_(execution) {
    using platform::CommandState;
    using platform::RouteLevel;
    auto& table = platform::Commands();
    const auto editable = [](CommandState& s) { s.enabled = CanUndo(); };
    const auto switchable = [](CommandState& s) { s.enabled = CanSwitchEntryMode(); };
    table.Register(
        cmd::kUndoLastInstruction, view, RouteLevel::View, [this] { UndoLastInstruction(*this); }, editable);
    table.Register(
        cmd::kUndoLastLabel, view, RouteLevel::View, [this] { UndoLastLabel(*this); }, editable);
    table.Register(
        cmd::kCodeEntry, view, RouteLevel::View, [this] { SwitchToCodeEntry(*this); }, switchable);
    table.Register(
        cmd::kDataEntry, view, RouteLevel::View, [this] { SwitchToDataEntry(*this); }, switchable);
    table.Register(
        cmd::kMnemonicPad, view, RouteLevel::View, [this] { ToggleMnemonicPad(*this, execution_); },
        [](CommandState& s) { s.checked = DebugView().padVisible; });
}

void ListingEditing::OnClick(QPoint point) { ClickListing(point.x(), point.y(), listing_.Columns(), *this); }

std::optional<std::string> ListingEditing::AskStartAddress(std::string preset) {
    return CStartAddressDlg::Ask(preset, view_);
}

std::optional<std::string> ListingEditing::AskLabel() { return CLabelEntryDlg::Ask(view_); }

std::optional<AddOrDelete> ListingEditing::AskAddOrDelete(std::string lineText, bool canAdd) {
    const std::optional<CAddDeleteDlg::Choice> choice = CAddDeleteDlg::Ask(lineText, canAdd, view_);
    if (!choice) return std::nullopt;
    switch (*choice) {
        case CAddDeleteDlg::Choice::AddBefore: return AddOrDelete::AddBefore;
        case CAddDeleteDlg::Choice::Replace: return AddOrDelete::Replace;
        case CAddDeleteDlg::Choice::Delete: break;
    }
    return AddOrDelete::Delete;
}

bool ListingEditing::AskYesNo(std::string_view text) {
    return platform::MessageBox(text, Buttons::YesNo, view_) == Reply::Yes;
}

void ListingEditing::ShowMessage(std::string_view text) { platform::MessageBox(text, Buttons::Ok, view_); }

void ListingEditing::RepaintListing() { listing_.Repaint(); }
void ListingEditing::RepaintRowNow(int row) { listing_.RepaintRow(row, true); }
void ListingEditing::UpdateCommands() { platform::Commands().UpdatePass(); }
void ListingEditing::ShowPad() { screens_.ShowPad(); }
void ListingEditing::HidePad() { screens_.HidePad(); }
void ListingEditing::RenewPadIfShown() { screens_.RenewPadIfShown(); }
void ListingEditing::ResetPadToIdle() { screens_.ResetPadToIdle(); }

}  // namespace tarnek
