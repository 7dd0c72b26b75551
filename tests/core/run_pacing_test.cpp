// SPDX-License-Identifier: MIT
// The pacing rule of the run loop: how many instructions each batch may run and how long the
// run thread waits first, at each of the three speeds. Times are the clock's own arithmetic
// (3.072 MHz: 3072 T-states are one millisecond); nothing here sleeps.
#include <gtest/gtest.h>

#include "execution/RunPacing.h"

namespace tarnek::test {
namespace {

using namespace std::chrono_literals;
using Clock = RunPacing::Clock;

BatchResult Ran(std::uint32_t executed, bool waiting = false) {
    BatchResult batch;
    batch.executed = executed;
    batch.waiting = waiting;
    return batch;
}

class RunPacingTest : public ::testing::Test {
protected:
    RunDisplayState display;
    RunPacing pacing{display};
    const Clock::time_point t0 = Clock::now();
};

TEST_F(RunPacingTest, FullSpeedRunsLongBatchesWithoutWaiting) {
    display.instructionDelay = 0.0;
    for (int i = 0; i < 3; ++i) {
        const RunPacing::Step step = pacing.Next(t0);
        EXPECT_EQ(step.instructions, RunPacing::kFullSpeedBatch);
        EXPECT_EQ(step.wait, 0ns);
        pacing.Ran(Ran(RunPacing::kFullSpeedBatch), 4 * RunPacing::kFullSpeedBatch);
    }
}

TEST_F(RunPacingTest, ASlowDelayRunsOneInstructionAtATimeOnTheWallClock) {
    display.instructionDelay = 2.5;
    RunPacing::Step step = pacing.Next(t0);
    EXPECT_EQ(step.instructions, 1u);
    EXPECT_EQ(step.wait, 0ns) << "the first instruction runs at once";
    pacing.Ran(Ran(1), 4);
    step = pacing.Next(t0 + 500us);
    EXPECT_EQ(step.wait, 2ms) << "due 2.5 ms after the first, fraction and all";
    pacing.Waited();
    step = pacing.Next(t0 + 2500us);
    EXPECT_EQ(step.wait, 0ns);
    EXPECT_EQ(step.instructions, 1u);

    // One a second: the wait is cut into pieces, each followed by a look at the speed.
    display.instructionDelay = 1000.0;
    pacing.Ran(Ran(1), 4);
    step = pacing.Next(t0 + 3ms);
    EXPECT_EQ(step.instructions, 1u) << "a new speed counts from now";
    EXPECT_EQ(step.wait, 0ns);
    pacing.Ran(Ran(1), 4);
    EXPECT_EQ(pacing.Next(t0 + 3ms).wait, RunPacing::kLongestWait);
    pacing.Waited();
    EXPECT_EQ(pacing.Next(t0 + 963ms).wait, 40ms);
    // Moved to full speed in the middle of that second: the next batch goes at once.
    display.instructionDelay = 0.0;
    step = pacing.Next(t0 + 964ms);
    EXPECT_EQ(step.instructions, RunPacing::kFullSpeedBatch);
    EXPECT_EQ(step.wait, 0ns);
}

TEST_F(RunPacingTest, AFastDelayRunsWhatTheClockOwesInOneBatch) {
    // 0.01 ms: a hundred thousand instructions a second, far more than one sleep each allows.
    display.instructionDelay = 0.01;
    RunPacing::Step step = pacing.Next(t0);
    EXPECT_EQ(step.instructions, 1u);
    pacing.Ran(Ran(1), 4);
    EXPECT_EQ(pacing.Next(t0 + 5us).wait, 5us);
    pacing.Waited();
    // 2 ms later 200 are due (the one at 0 ran): instructions 1 to 200.
    step = pacing.Next(t0 + 2ms);
    EXPECT_EQ(step.wait, 0ns);
    EXPECT_EQ(step.instructions, 200u);
    pacing.Ran(Ran(200), 800);
    EXPECT_EQ(pacing.Next(t0 + 2ms).wait, 10us) << "the next is due 10 microseconds on";
    // A run held up far beyond its clock (a long refresh) counts afresh, without a burst.
    step = pacing.Next(t0 + 2s);
    EXPECT_EQ(step.instructions, 1u);
    EXPECT_EQ(step.wait, 0ns);
}

TEST_F(RunPacingTest, RealTimeWaitsWhileTheSimulatedClockIsAhead) {
    display.realTime = true;
    RunPacing::Step step = pacing.Next(t0);
    EXPECT_EQ(step.instructions, RealTimePacer::kBatchLimit);
    EXPECT_EQ(step.wait, 0ns);
    pacing.Ran(Ran(768), 3072 * 2);  // two milliseconds of the 8085's clock
    step = pacing.Next(t0 + 500us);
    EXPECT_EQ(step.wait, 1500us);
    step = pacing.Next(t0 + 2ms);
    EXPECT_EQ(step.wait, 0ns);
}

TEST_F(RunPacingTest, HaltWaitingForAnInterruptPausesAndOwesTheClockNothing) {
    display.realTime = true;
    pacing.Next(t0);
    pacing.Ran(Ran(1, true), 3072 * 10);  // the clock is 10 ms ahead now
    RunPacing::Step step = pacing.Next(t0);
    EXPECT_EQ(step.wait, RunPacing::kHaltWaitPause);
    pacing.Waited();
    step = pacing.Next(t0 + 1ms);
    EXPECT_EQ(step.wait, 0ns) << "the pacer counts afresh after the wait";

    display.realTime = false;
    display.instructionDelay = 0.0;
    pacing.Ran(Ran(1, true), 4);
    EXPECT_EQ(pacing.Next(t0).wait, RunPacing::kHaltWaitPause) << "no spinning at full speed either";
    display.instructionDelay = 20.0;
    EXPECT_EQ(pacing.Next(t0).wait, RunPacing::kHaltWaitPause) << "the wait owes the delay nothing either";
}

}  // namespace
}  // namespace tarnek::test
