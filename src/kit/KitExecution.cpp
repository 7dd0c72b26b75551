// SPDX-License-Identifier: MIT
#include "kit/KitExecution.h"

#include "execution/ExecutionControl.h"
#include "execution/RunThread.h"

namespace tarnek {

void ExecutionKitRunner::Go(std::uint16_t address) { RunFromKit(host_, address); }
bool ExecutionKitRunner::Step(std::uint16_t address) { return StepFromKit(host_, address); }
void ExecutionKitRunner::Stop() { PauseExecution(); }
bool ExecutionKitRunner::Running() const { return RunThread().Running(); }

}  // namespace tarnek
