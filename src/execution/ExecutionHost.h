// SPDX-License-Identifier: MIT
// How execution control reaches the screen. CSimulatorView implements it; tests use a fake
// that records every call and answers from a script.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tarnek {

// The only call the run thread makes. It may come from the run thread at any moment, so an
// implementation hands the text over to the user-interface thread (a queued call) and returns
// at once: it must never wait for the user-interface thread, which may itself be waiting for
// the run thread to end.
struct RunMessageSink {
    // The run's closing OK box ("Execution Completed", the stop message).
    virtual void PostRunMessage(std::string text) = 0;
    // The same words without a box: a note in the status bar (Options > "Show Execution
    // Completed" off). A host without a status bar shows nothing.
    virtual void PostRunNote(std::string /*text*/) {}
    virtual ~RunMessageSink() = default;
};

// Everything else is called on the user-interface thread only, and never while the machine
// lock is held, so an implementation may take MachineLock() itself (the refresh pass does).
struct ExecutionHost : RunMessageSink {
    // A modal OK box with the application title.
    virtual void ShowMessage(std::string_view text) = 0;
    // A modal Yes/No box; true for Yes.
    virtual bool AskYesNo(std::string_view text) = 0;
    // The "Get Execution Address" dialog with its field preset; the text on OK, nothing on
    // Cancel or Esc (then the run is not started).
    virtual std::optional<std::string> AskExecutionAddress(std::string preset) = 0;
    // The File Save command (Save As for an untitled program). False when the user cancelled
    // the Save As or declined to overwrite; a failed write has shown its message and is true.
    virtual bool SaveProgram() = 0;
    // Memory Dump, Stack, Registers and M/c Cycles & T-States, in that order, each only if closed.
    virtual void OpenStartDebugWindows() = 0;
    // Hides the Mnemonic Pad; padVisible is clear afterwards.
    virtual void HidePad() = 0;
    // The refresh pass UpdateDebugWindows.
    virtual void UpdateDebugWindows() = 0;
    // The status bar's run state as it is now: called as a run starts, so "Running" shows at
    // once rather than at the timer's next tick, up to 100 ms later. A host without a status
    // bar shows nothing.
    virtual void ShowRunState() {}
    // Invalidates the whole listing, erasing the background when asked.
    virtual void RepaintListing(bool erase) = 0;
    // Makes the application's main window the active window.
    virtual void ActivateMainWindow() = 0;
};

}  // namespace tarnek
