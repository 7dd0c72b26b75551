// SPDX-License-Identifier: MIT
#include "execution/CommandEnabling.h"

#include "history/ExecutionHistory.h"

namespace tarnek {

bool CanExecute(const ExecutionState& ex) {
    // After HLT, Execute runs the program again from a reset, with one key.
    if (ex.halted && !(ex.executeActive || ex.goActive)) return true;
    return !(ex.executeActive || ex.stepActive || ex.goActive || ex.paused);
}

bool CanStepExecute(const ExecutionState& ex) { return !(ex.executeActive || ex.goActive); }

bool CanStepThrough(const ExecutionState& ex) { return (ex.paused || ex.stepActive) && !ex.halted; }

bool CanStepBack(const ExecutionState& ex) {
    return ex.imageLoaded && !(ex.executeActive || ex.goActive) && History().PublishedSize() > 0;
}

bool CanRunToLine(const ExecutionState& ex) { return CanExecute(ex) || (CanStepThrough(ex) && ex.imageLoaded); }

bool CanPause(const ExecutionState& ex) { return (ex.executeActive || ex.goActive) && !ex.halted; }

// A running program can be reset too: Reset ends the run first.
bool CanReset(const ExecutionState& ex) {
    return ex.paused || ex.stepActive || ex.halted || ex.executeActive || ex.goActive;
}

bool CanRemoveAllBreakpoints(const ProgramListing& listing) { return HasBreakpoints(listing); }

bool CanUndo(const ProgramListing& listing, const ExecutionState& ex) {
    return !(listing.insertMode || ex.imageLoaded);
}

}  // namespace tarnek
