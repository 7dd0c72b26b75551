// SPDX-License-Identifier: MIT
// The Mnemonic Pad and the debug windows take turns on the screen: while the pad is shown
// no debug window is open, and opening one takes the pad away. One object per main window
// decides which of the two is up, and it alone writes padVisible.
#pragma once

#include <vector>

class QWidget;

namespace tarnek {

// What the owner needs of the pad; CMnemonicPadDlg implements it.
class PadWindow {
public:
    virtual QWidget* Widget() = 0;
    virtual void ResetToIdle() = 0;

protected:
    ~PadWindow() = default;
};

// The debug windows of one listing view, as the owner closes them.
class DebugWindowSet {
public:
    virtual void CloseAll() = 0;
    virtual bool AnyOpen() const = 0;

protected:
    ~DebugWindowSet() = default;
};

class PadOrDebugWindows {
public:
    PadOrDebugWindows() = default;
    PadOrDebugWindows(const PadOrDebugWindows&) = delete;
    PadOrDebugWindows& operator=(const PadOrDebugWindows&) = delete;

    // The frame's pad, once it exists; it starts as the one on screen.
    void AttachPad(PadWindow& pad);
    // A view's debug windows join while the view lives.
    void AddDebugWindows(DebugWindowSet& windows);
    void RemoveDebugWindows(DebugWindowSet& windows);

    PadWindow* Pad() const { return pad_; }

    // The pad on screen; every debug window closes.
    void ShowPad();
    // The pad off screen: a debug window is opening, a program is being prepared, or the
    // user closed the pad.
    void HidePad();
    // A debug window or the trainer opens: the pad goes, unless both are kept on screen.
    void DebugWindowOpening();
    // Options > "Keep debug windows while editing": the pad and the debug windows share the
    // screen, laid out side by side, instead of taking turns. Off unless chosen.
    bool KeepDebugWindows() const { return keepDebugWindows_; }
    void SetKeepDebugWindows(bool keep);
    // New: a fresh pad in place of the debug windows, or the pad on screen shown anew.
    void ShowPadForNewProgram();
    // The pad on screen is hidden and shown again, so its keys follow the entry mode.
    void RenewPadIfShown();
    void ResetPadToIdle();

private:
    // The one place that puts one side up and the other down.
    void Put(bool padOnScreen);

    // Pad and debug windows on screen together: side by side, none over another.
    void LayOutTogether();

    PadWindow* pad_ = nullptr;
    std::vector<DebugWindowSet*> windows_;
    bool keepDebugWindows_ = false;
};

}  // namespace tarnek
