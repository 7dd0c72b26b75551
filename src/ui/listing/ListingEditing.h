// SPDX-License-Identifier: MIT
// The Edit, View and Options commands of one listing view and its clicks, on the rules of
// program/EditingCommands: this registers the commands and answers the rules' questions
// with the editing dialogs, the listing surface and the pad's owner.
#pragma once

#include <QPoint>

#include "program/EditingCommands.h"

class QWidget;

namespace tarnek {

class ListingSurface;
class PadOrDebugWindows;

class ListingEditing : private EditingHost {
public:
    // Registers the commands on `view`, which forwards its clicks here and parents the
    // dialogs; `execution` stops a run before the pad command toggles the pad.
    ListingEditing(QWidget* view, ListingSurface& listing, PadOrDebugWindows& screens, ExecutionHost& execution);

    // A left-button release at a point in listing coordinates.
    void OnClick(QPoint point);

private:
    // EditingHost
    std::optional<std::string> AskStartAddress(std::string preset) override;
    std::optional<std::string> AskLabel() override;
    std::optional<AddOrDelete> AskAddOrDelete(std::string lineText, bool canAdd) override;
    bool AskYesNo(std::string_view text) override;
    void ShowMessage(std::string_view text) override;
    void RepaintListing() override;
    void RepaintRowNow(int row) override;
    void UpdateCommands() override;
    void ShowPad() override;
    void HidePad() override;
    void RenewPadIfShown() override;
    void ResetPadToIdle() override;

    QWidget* view_;
    ListingSurface& listing_;
    PadOrDebugWindows& screens_;
    ExecutionHost& execution_;
};

}  // namespace tarnek
