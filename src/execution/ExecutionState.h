// The execution flags shared by the user-interface thread and the run thread.
#pragma once

#include <atomic>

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
};

ExecutionState& Execution();

// Back to the start values: everything false but preparePending.
void ResetExecutionState(ExecutionState& state);

}  // namespace tarnek
