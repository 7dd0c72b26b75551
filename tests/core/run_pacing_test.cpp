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

TEST_F(RunPacingTest, ADelayRunsOneInstructionThenSleepsItsWholeMilliseconds) {
    display.instructionDelay = 2.5;
    RunPacing::Step step = pacing.Next(t0);
    EXPECT_EQ(step.instructions, 1u);
    EXPECT_EQ(step.wait, 0ns) << "the first instruction runs at once";
    pacing.Ran(Ran(1), 4);
    step = pacing.Next(t0);
    EXPECT_EQ(step.wait, 2ms) << "the fraction is dropped";
    pacing.Waited();
    step = pacing.Next(t0);
    EXPECT_EQ(step.wait, 0ns) << "one sleep per instruction";
    EXPECT_EQ(step.instructions, 1u);

    // A speed command during the run counts from the next instruction on.
    pacing.Ran(Ran(1), 4);
    display.instructionDelay = 0.5;
    step = pacing.Next(t0);
    EXPECT_EQ(step.instructions, RunPacing::kFullSpeedBatch);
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
    EXPECT_EQ(pacing.Next(t0).wait, 20ms) << "the delay is the longer pause";
}

}  // namespace
}  // namespace tarnek::test
