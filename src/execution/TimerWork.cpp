// SPDX-License-Identifier: MIT
#include "execution/TimerWork.h"

namespace tarnek {

bool TimerHasWork(const ExecutionState& execution, const RunDisplayState& display, const ProgramListing& listing,
                  bool runThreadRunning) {
    if (runThreadRunning || listing.redrawRequested) return true;
    const bool halted = execution.halted;
    const bool paused = execution.paused;
    if ((execution.executeActive || execution.goActive) && !halted && !paused) return true;
    if (execution.imageLoaded && halted && !paused && !display.haltRefreshDone) return true;
    if (paused && !display.pauseRefreshDone) return true;
    return false;
}

}  // namespace tarnek
