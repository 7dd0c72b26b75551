// SPDX-License-Identifier: MIT
// The execution flags shared by the user-interface thread and the run thread.
#pragma once

#include <atomic>
#include <cstdint>

namespace tarnek {

struct ExecutionState {
    std::atomic<bool> preparePending{true};
    std::atomic<bool> imageLoaded{false};
    std::atomic<bool> halted{false};
    std::atomic<bool> stopRequested{false};
    std::atomic<bool> resumePastBreakpoint{false};
    std::atomic<bool> executeActive{false};
    std::atomic<bool> stepActive{false};
    std::atomic<bool> goActive{false};
    std::atomic<bool> paused{false};
    std::atomic<bool> scrollOnce{false};
    // The run about to start (or running) is a Run to Line: it stops where PC reaches
    // runToAddress, as at a breakpoint. Set only while no run thread runs.
    std::atomic<bool> runToLine{false};
    std::atomic<std::uint16_t> runToAddress{0};
};

ExecutionState& Execution();

// Back to the start values: everything false but preparePending.
void ResetExecutionState(ExecutionState& state);

}  // namespace tarnek
