#include <gtest/gtest.h>

#include "execution/TimerWork.h"

namespace tarnek {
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
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarnek
