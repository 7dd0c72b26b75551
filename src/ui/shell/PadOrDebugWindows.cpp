// SPDX-License-Identifier: MIT
#include "ui/shell/PadOrDebugWindows.h"

#include <QTimer>
#include <QWidget>
#include <algorithm>

#include "debugwin/DebugViewState.h"
#include "ui/platform/WindowPlacement.h"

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
    if (keepDebugWindows_) {
        LayOutTogether();
        return;
    }
    // Closing a window only clears its flag and hides it, so the pad is never held up.
    const std::vector<DebugWindowSet*> windows = windows_;
    for (DebugWindowSet* set : windows) set->CloseAll();
}

void PadOrDebugWindows::DebugWindowOpening() {
    if (!DebugView().padVisible) return;
    if (keepDebugWindows_) {
        // Once the window is on screen, so that it takes part in the layout.
        if (pad_) QTimer::singleShot(0, pad_->Widget(), [this] { LayOutTogether(); });
        return;
    }
    HidePad();
}

void PadOrDebugWindows::SetKeepDebugWindows(bool keep) {
    keepDebugWindows_ = keep;
    if (keep && DebugView().padVisible) LayOutTogether();
}

void PadOrDebugWindows::LayOutTogether() {
    if (!pad_ || !pad_->Widget()->isVisible()) return;
    const bool any =
        std::any_of(windows_.begin(), windows_.end(), [](const DebugWindowSet* s) { return s->AnyOpen(); });
    QWidget* owner = pad_->Widget()->parentWidget();
    if (any && owner) platform::ArrangeWindows(owner->window());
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
