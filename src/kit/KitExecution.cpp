// SPDX-License-Identifier: MIT
#include "kit/KitExecution.h"

#include "execution/ExecutionControl.h"
#include "execution/ExecutionState.h"
#include "execution/RunThread.h"

namespace tarnek {

bool ExecutionKitRunner::Go(std::uint16_t address) { return RunFromKit(host_, address); }
bool ExecutionKitRunner::Step(std::uint16_t address) { return StepFromKit(host_, address); }
void ExecutionKitRunner::Stop() { PauseExecution(); }
// The run's mode, not only the thread: the thread may still be winding down when the
// closing refresh reads the display, and that refresh must show the stop.
bool ExecutionKitRunner::Running() const {
    const ExecutionState& ex = Execution();
    return RunThread().Running() && (ex.executeActive || ex.goActive);
}

}  // namespace tarnek
