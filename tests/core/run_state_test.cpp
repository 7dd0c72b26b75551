// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "execution/RealTimePacer.h"
#include "execution/RunState.h"

namespace tarnek::test {
namespace {

struct StatusCase {
    const char* name;
    bool loaded, running, halted, paused, stepping, breakpointAtPc;
    RunPhase phase;
    std::uint16_t address;  // for PC 3005
};

// What the status bar says follows one reading of the flags, the run thread and PC.
TEST(RunStatus, NamesWhatTheMachineIsDoingAndWhere) {
    const StatusCase cases[] = {
        {"NothingLoaded", false, false, false, false, false, false, RunPhase::Entering, 0x3005},
        {"LoadedAfterReset", true, false, false, false, false, false, RunPhase::Ready, 0x3005},
        {"Running", true, true, false, false, false, false, RunPhase::Running, 0x3005},
        // Told to pause but still finishing its instruction: still running.
        {"PausingNotYetStopped", true, true, false, true, false, false, RunPhase::Running, 0x3005},
        {"Paused", true, false, false, true, false, false, RunPhase::Paused, 0x3005},
        {"AtBreakpoint", true, false, false, true, false, true, RunPhase::AtBreakpoint, 0x3005},
        // PC has moved past the one-byte HLT: the stop is named at the HLT.
        {"HaltedByARun", true, false, true, true, false, false, RunPhase::Halted, 0x3004},
        {"HaltedByAStep", true, false, true, false, true, false, RunPhase::Halted, 0x3004},
        {"Stepping", true, false, false, false, true, false, RunPhase::Stepped, 0x3005},
    };
    for (const StatusCase& c : cases) {
        ExecutionState ex;
        ex.imageLoaded = c.loaded;
        ex.halted = c.halted;
        ex.paused = c.paused;
        ex.stepActive = c.stepping;
        const RunStatus status = CurrentRunStatus(ex, c.running, 0x3005, c.breakpointAtPc);
        EXPECT_EQ(status.phase, c.phase) << c.name;
        if (c.phase != RunPhase::Entering && c.phase != RunPhase::Running) {
            EXPECT_EQ(status.address, c.address) << c.name;
        }
    }
}

TEST(RunStatus, TextsNameTheStopTheAddressAndTheSpeed) {
    const RunSpeed slow{false, 100.0, 9.8};
    const RunSpeed full{false, 0.0, 312.45e6};
    const RunSpeed real{true, 100.0, 131072};
    EXPECT_EQ(RunStatusText({RunPhase::Entering, 0}, slow), "Entering the program");
    EXPECT_EQ(RunStatusText({RunPhase::Ready, 0x3000}, slow), "Ready at 3000");
    EXPECT_EQ(RunStatusText({RunPhase::Stepped, 0x3002}, slow), "Stepped to 3002");
    EXPECT_EQ(RunStatusText({RunPhase::Paused, 0x300A}, slow), "Paused at 300A");
    EXPECT_EQ(RunStatusText({RunPhase::AtBreakpoint, 0x3004}, slow), "Stopped at breakpoint at 3004");
    EXPECT_EQ(RunStatusText({RunPhase::Halted, 0xFFFF}, slow), "Halted at FFFF (HLT)");
    EXPECT_EQ(RunStatusText({RunPhase::Running, 0}, slow), "Running, 100 ms per instruction");
    EXPECT_EQ(RunStatusText({RunPhase::Running, 0}, full), "Running at full speed: 312.4 million instructions/s");
    EXPECT_EQ(RunStatusText({RunPhase::Running, 0}, RunSpeed{false, 0.0, 0.0}), "Running at full speed");
    EXPECT_EQ(RunStatusText({RunPhase::Running, 0}, real), "Running in real time (3.072 MHz): 131072 instructions/s");
    EXPECT_EQ(RunStatusText({RunPhase::Waiting, 0x0059}, full), "Waiting for an interrupt at HLT (0059)");
    EXPECT_EQ(RunStatusText({RunPhase::PausedInHlt, 0x0059}, slow), "Paused at HLT (0059)");
    EXPECT_EQ(RunStatusText({RunPhase::ReachedLine, 0x300D}, slow), "Reached 300D");
    EXPECT_EQ(RunStatusText({RunPhase::SteppedBack, 0x3002}, slow), "Stepped back to 3002");
}

TEST(RunStatus, TheWaitInHltTheLineReachedAndAStepBackSayWhatHappened) {
    ExecutionState ex;
    ex.imageLoaded = true;
    // Running, PC past the HLT at 0059 that waits: the HLT is named, not the address after it.
    RunStatus s = CurrentRunStatus(ex, true, 0x005A, false, true);
    EXPECT_EQ(s.phase, RunPhase::Waiting);
    EXPECT_EQ(s.address, 0x0059);
    EnterPaused(ex);
    s = CurrentRunStatus(ex, false, 0x005A, false, true);
    EXPECT_EQ(s.phase, RunPhase::PausedInHlt);
    EXPECT_EQ(s.address, 0x0059);
    ex.reachedLine = true;
    EXPECT_EQ(CurrentRunStatus(ex, false, 0x300D, true).phase, RunPhase::ReachedLine);
    // Any new run mode forgets the reason of the last stop.
    EnterStepping(ex);
    EXPECT_FALSE(ex.reachedLine);
    EXPECT_EQ(CurrentRunStatus(ex, false, 0x3002, false).phase, RunPhase::Stepped);
    ex.steppedBack = true;
    EXPECT_EQ(CurrentRunStatus(ex, false, 0x3002, false).phase, RunPhase::SteppedBack);
}

TEST(RunStatus, RateIsAveragedOverHalfASecondOrMore) {
    using namespace std::chrono_literals;
    RateMeter meter;
    const auto t0 = RateMeter::Clock::time_point{} + 10s;
    EXPECT_EQ(meter.Update(1000, t0), 0.0);
    EXPECT_EQ(meter.Update(2000, t0 + 100ms), 0.0);  // too short a window to tell
    EXPECT_DOUBLE_EQ(meter.Update(6000, t0 + 500ms), 10000.0);
    EXPECT_DOUBLE_EQ(meter.Update(7000, t0 + 600ms), 10000.0);  // kept until the next window
    EXPECT_DOUBLE_EQ(meter.Update(16000, t0 + 1500ms), 10000.0);
    meter.Restart();
    EXPECT_EQ(meter.Update(16000, t0 + 2s), 0.0);
}

// 3072 T-states are one millisecond of the 8085's clock.
TEST(RealTimePacer, WaitsUntilTheWallClockCatchesUpAndForgivesALongHold) {
    using namespace std::chrono_literals;
    RealTimePacer pacer;
    const auto t0 = RealTimePacer::Clock::time_point{} + 5s;
    pacer.Start(t0);
    EXPECT_EQ(pacer.WaitBefore(t0), 0ns);
    pacer.Advance(3072);
    EXPECT_EQ(pacer.WaitBefore(t0), 1ms);
    EXPECT_EQ(pacer.WaitBefore(t0 + 400us), 600us);
    pacer.Advance(3072 * 9);
    EXPECT_EQ(pacer.WaitBefore(t0 + 10ms), 0ns);
    EXPECT_EQ(pacer.WaitBefore(t0 + 30ms), -20ms);  // behind: run on without waiting
    // Held back far longer (a dialog, a stopped machine): counting starts again from now.
    EXPECT_EQ(pacer.WaitBefore(t0 + 200ms), 0ns);
    pacer.Advance(3072 * 2);
    EXPECT_EQ(pacer.WaitBefore(t0 + 200ms), 2ms);
    // One batch cannot run more than a millisecond of the fastest instructions.
    EXPECT_EQ(RealTimePacer::kBatchLimit * 4, 3072u);
}

}  // namespace
}  // namespace tarnek::test
