// SPDX-License-Identifier: MIT
// The run-mode transitions: each leaves exactly its own flag set, whatever was set before,
// and touches nothing else of the execution state.
#include <gtest/gtest.h>

#include "execution/ExecutionState.h"

namespace tarnek::test {
namespace {

struct Mode {
    bool execute, step, go, paused;
    bool operator==(const Mode&) const = default;
};

Mode ModeOf(const ExecutionState& ex) { return {ex.executeActive, ex.stepActive, ex.goActive, ex.paused}; }

struct TransitionCase {
    const char* name;
    void (*enter)(ExecutionState&);
    Mode after;
};

TEST(RunModeTransitions, LeaveOnlyTheirOwnFlagFromAnyMode) {
    const TransitionCase cases[] = {
        {"Stepping", EnterStepping, {false, true, false, false}},
        {"Executing", EnterExecuting, {true, false, false, false}},
        {"Going", EnterGoing, {false, false, true, false}},
        {"Paused", EnterPaused, {false, false, false, true}},
        {"None", LeaveRunModes, {false, false, false, false}},
    };
    for (const TransitionCase& c : cases) {
        for (const TransitionCase& from : cases) {
            SCOPED_TRACE(std::string(from.name) + " -> " + c.name);
            ExecutionState ex;
            from.enter(ex);
            ex.halted = true;
            ex.stopRequested = true;
            ex.scrollOnce = true;
            c.enter(ex);
            EXPECT_EQ(ModeOf(ex), c.after);
            EXPECT_TRUE(ex.halted && ex.stopRequested && ex.scrollOnce) << "only the mode changes";
        }
    }
}

}  // namespace
}  // namespace tarnek::test
