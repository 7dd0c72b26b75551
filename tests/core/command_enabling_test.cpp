// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "execution/CommandEnabling.h"
#include "execution/ExecutionState.h"
#include "listing/ProgramListing.h"

namespace tarnek::test {
namespace {

struct Flags {
    bool execute = false, step = false, go = false, paused = false, halted = false;
};
struct Enabled {
    bool execute, step, go, pause, reset;
    bool operator==(const Enabled&) const = default;
};
void PrintTo(const Enabled& e, std::ostream* os) {
    *os << "Execute " << e.execute << ", Step " << e.step << ", Go " << e.go << ", Pause " << e.pause << ", Reset "
        << e.reset;
}

struct EnablingCase {
    const char* state;
    Flags flags;
    Enabled enabled;
};

class CommandEnabling : public ::testing::TestWithParam<EnablingCase> {};

TEST_P(CommandEnabling, FollowsTheCommandState) {
    ExecutionState ex;
    const Flags& f = GetParam().flags;
    ex.executeActive = f.execute;
    ex.stepActive = f.step;
    ex.goActive = f.go;
    ex.paused = f.paused;
    ex.halted = f.halted;
    const Enabled actual{CanExecute(ex), CanStepExecute(ex), CanStepThrough(ex), CanPause(ex), CanReset(ex)};
    EXPECT_EQ(actual, GetParam().enabled);
}

// Each row: the flags set, then whether Execute, Step Execute, Go, Pause and Reset are enabled.
INSTANTIATE_TEST_SUITE_P(
    States, CommandEnabling,
    ::testing::Values(
        EnablingCase{"Idle", {}, {true, true, false, false, false}},
        // Reset ends a run that is going on, so it is there during one.
        EnablingCase{"Executing", {.execute = true}, {false, false, false, true, true}},
        EnablingCase{"Going", {.go = true}, {false, false, false, true, true}},
        EnablingCase{"Stepping", {.step = true}, {false, true, true, false, true}},
        EnablingCase{"Stopped", {.paused = true}, {false, true, true, false, true}},
        // Halted, Execute runs the program again from a reset.
        EnablingCase{"HaltedAfterRun", {.paused = true, .halted = true}, {true, true, false, false, true}},
        EnablingCase{"HaltedWhileStepping", {.step = true, .halted = true}, {true, true, false, false, true}},
        // The run thread is still in its delay after the HLT.
        EnablingCase{"ExecutingHalted", {.execute = true, .halted = true}, {false, false, false, false, true}},
        EnablingCase{"GoingHalted", {.go = true, .halted = true}, {false, false, false, false, true}},
        // halted stands apart from the command flags.
        EnablingCase{"IdleHalted", {.halted = true}, {true, true, false, false, true}}),
    [](const auto& testInfo) { return std::string(testInfo.param.state); });

TEST(RemoveAllBreakpointsEnabling, FollowsTheBreakpointsSetAndCleared) {
    ProgramListing listing;
    EXPECT_FALSE(CanRemoveAllBreakpoints(listing));
    listing.codeCount = listing.codeCursor = 2;
    SetBreakpoint(listing, 1, true);
    EXPECT_TRUE(CanRemoveAllBreakpoints(listing));
    SetBreakpoint(listing, 1, true);  // twice is once
    SetBreakpoint(listing, 1, false);
    EXPECT_FALSE(CanRemoveAllBreakpoints(listing));
    SetBreakpoint(listing, 1, false);
    EXPECT_EQ(listing.breakpointCount, 0);
}

TEST(UndoEnabling, NeedsNeitherAnOpenInsertionNorALoadedProgram) {
    struct Case {
        bool insertMode, imageLoaded, enabled;
    };
    for (const Case c :
         {Case{false, false, true}, Case{true, false, false}, Case{false, true, false}, Case{true, true, false}}) {
        ProgramListing listing;
        ExecutionState ex;
        listing.insertMode = c.insertMode;
        ex.imageLoaded = c.imageLoaded;
        EXPECT_EQ(CanUndo(listing, ex), c.enabled) << c.insertMode << c.imageLoaded;
    }
}

}  // namespace
}  // namespace tarnek::test
