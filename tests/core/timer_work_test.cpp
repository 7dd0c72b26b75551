// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "execution/ExecutionControl.h"
#include "execution/RunThread.h"
#include "execution/TimerWork.h"
#include "execution_support.h"

namespace tarnek::test {
namespace {

struct TimerCase {
    const char* name;
    bool loaded, executing, going, stepping, halted, paused, haltShown, pauseShown, threadRunning, redraw;
    bool work;
};

class TimerWorkTest : public ::testing::TestWithParam<TimerCase> {};

TEST_P(TimerWorkTest, TheTimerRunsOnlyWhileThereIsSomethingToShow) {
    const TimerCase& c = GetParam();
    ExecutionState ex;
    ex.imageLoaded = c.loaded;
    ex.executeActive = c.executing;
    ex.goActive = c.going;
    ex.stepActive = c.stepping;
    ex.halted = c.halted;
    ex.paused = c.paused;
    RunDisplayState display;
    display.haltRefreshDone = c.haltShown;
    display.pauseRefreshDone = c.pauseShown;
    ProgramListing listing;
    listing.redrawRequested = c.redraw;
    EXPECT_EQ(TimerHasWork(ex, display, listing, c.threadRunning), c.work);
}

// clang-format off
//                                 loaded exec   go     step   halted paused hShown pShown thread redraw work
INSTANTIATE_TEST_SUITE_P(States, TimerWorkTest, ::testing::Values(
    TimerCase{"NothingLoaded",      false, false, false, false, false, false, false, false, false, false, false},
    TimerCase{"BetweenSteps",       true,  false, false, true,  false, false, false, false, false, false, false},
    TimerCase{"Executing",          true,  true,  false, false, false, false, false, false, true,  false, true},
    TimerCase{"GoingAfterItsThread",true,  false, true,  false, false, false, false, false, false, false, true},
    TimerCase{"HaltNotYetShown",    true,  true,  false, false, true,  false, false, false, false, false, true},
    TimerCase{"HaltShown",          true,  true,  false, false, true,  false, true,  false, false, false, false},
    TimerCase{"PauseNotYetShown",   true,  false, false, false, false, true,  false, false, false, false, true},
    TimerCase{"PauseShown",         true,  false, false, false, false, true,  false, true,  false, false, false},
    TimerCase{"ThreadStillEnding",  true,  false, false, false, false, true,  false, true,  true,  false, true},
    TimerCase{"RedrawAsked",        false, false, false, false, false, false, false, false, false, true,  true}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });
// clang-format on

using FastRunTest = test::ExecutionTest;

// The last run's halt was shown; a new run that halts before the timer ever sees it running
// still gets its own closing refresh, so the windows show where it stopped.
TEST_F(FastRunTest, ARunThatHaltsBeforeAnyTickStillGetsItsClosingRefresh) {
    test::EnterCode(Listing(), "MVI A 05", {0x3E, 0x05});
    test::EnterCode(Listing(), "HLT ", {0x76});
    for (int run = 0; run < 2; ++run) {
        RunDisplay().haltRefreshDone = true;  // what the previous run left
        Execute(host);
        AwaitRunEnd();
        EXPECT_TRUE(TimerHasWork(Execution(), RunDisplay(), Listing(), RunThread().Running())) << run;
        EXPECT_TRUE(TimerStep().updateDebugWindows) << run;
        EXPECT_FALSE(TimerHasWork(Execution(), RunDisplay(), Listing(), RunThread().Running())) << run;
        ResetExecution(host);
    }
}

}  // namespace
}  // namespace tarnek::test
