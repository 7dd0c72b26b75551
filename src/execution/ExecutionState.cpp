// SPDX-License-Identifier: MIT
#include "execution/ExecutionState.h"

namespace tarnek {

void ResetExecutionState(ExecutionState& state) {
    state.preparePending = true;
    state.imageLoaded = false;
    state.halted = false;
    state.stopRequested = false;
    state.resumePastBreakpoint = false;
    state.executeActive = false;
    state.stepActive = false;
    state.goActive = false;
    state.paused = false;
    state.scrollOnce = false;
    state.runToLine = false;
    state.runToAddress = 0;
}

}  // namespace tarnek
