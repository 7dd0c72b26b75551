// SPDX-License-Identifier: MIT
#include "ui/shell/PadOrDebugWindows.h"

#include <QWidget>
#include <algorithm>

#include "debugwin/DebugViewState.h"

namespace tarnek {

void PadOrDebugWindows::AttachPad(PadWindow& pad) {
    pad_ = &pad;
    // Shown with the main window: the pad is what a new program starts with.
    DebugView().padVisible = true;
}

void PadOrDebugWindows::AddDebugWindows(DebugWindowSet& windows) { windows_.push_back(&windows); }

void PadOrDebugWindows::RemoveDebugWindows(DebugWindowSet& windows) {
    windows_.erase(std::remove(windows_.begin(), windows_.end(), &windows), windows_.end());
}

void PadOrDebugWindows::Put(bool padOnScreen) {
    DebugView().padVisible = padOnScreen;
    if (!padOnScreen) {
        if (pad_) pad_->Widget()->hide();
        return;
    }
    if (pad_) pad_->Widget()->show();
    // Closing a window only clears its flag and hides it, so the pad is never held up.
    const std::vector<DebugWindowSet*> windows = windows_;
    for (DebugWindowSet* set : windows) set->CloseAll();
}

void PadOrDebugWindows::ShowPad() { Put(true); }

void PadOrDebugWindows::HidePad() { Put(false); }

void PadOrDebugWindows::ShowPadForNewProgram() {
    if (DebugView().padVisible) {
        RenewPadIfShown();
        ResetPadToIdle();
        return;
    }
    Put(true);
}

void PadOrDebugWindows::RenewPadIfShown() {
    if (!pad_ || !DebugView().padVisible) return;
    pad_->Widget()->hide();
    pad_->Widget()->show();
}

void PadOrDebugWindows::ResetPadToIdle() {
    if (pad_) pad_->ResetToIdle();
}

}  // namespace tarnek
