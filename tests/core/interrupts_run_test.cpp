// SPDX-License-Identifier: MIT
// A program waiting in HLT on the real run thread: it sleeps rather than ends, wakes when a
// line is raised under the machine lock, and still stops when asked.
#include <gtest/gtest.h>

#include <mutex>
#include <thread>

#include "execution_support.h"
#include "machine/Interrupts.h"

namespace tarnek::test {
namespace {

using namespace std::chrono_literals;
using test::ReadMachine;

class WaitingRunTest : public test::ExecutionTest {
protected:
    void SetUp() override {
        ExecutionTest::SetUp();
        Machine().options.haltWaits = true;
        // MVI A,08; SIM; EI; HLT; MVI B,01; HLT, and at 002C: MVI C,55; RET (IE stays off).
        test::EnterCode(Listing(), "MVI A 08", {0x3E, 0x08});
        test::EnterCode(Listing(), "SIM ", {0x30});
        test::EnterCode(Listing(), "EI ", {0xFB});
        test::EnterCode(Listing(), "HLT ", {0x76});
        test::EnterCode(Listing(), "MVI B 01", {0x06, 0x01});
        test::EnterCode(Listing(), "HLT ", {0x76});
        WriteMemory(Machine(), 0x2C, 0x0E);
        WriteMemory(Machine(), 0x2D, 0x55);
        WriteMemory(Machine(), 0x2E, 0xC9);
    }
    void TearDown() override {
        Machine().options.haltWaits = false;
        ExecutionTest::TearDown();
    }
    static bool WaitUntilWaiting() {
        const auto end = std::chrono::steady_clock::now() + 10s;
        while (std::chrono::steady_clock::now() < end) {
            if (ReadMachine().interrupts.halted) return true;
            std::this_thread::sleep_for(1ms);
        }
        return false;
    }
};

TEST_F(WaitingRunTest, WaitsInHltUntilAnInterruptThenRunsOnToTheEnd) {
    Execute(host);
    ASSERT_TRUE(WaitUntilWaiting());
    std::this_thread::sleep_for(20ms);
    EXPECT_TRUE(RunThread().Running());
    EXPECT_EQ(host.Count("run: "), 0);
    EXPECT_EQ(ReadMachine().PC, 0x3005);
    {
        std::lock_guard hold(MachineLock());
        RaiseInterrupt(Machine().interrupts, InterruptLine::Rst55);
    }
    ASSERT_TRUE(host.WaitForRunMessages(1));
    AwaitRunEnd();
    EXPECT_EQ(host.Count("run: Execution Completed"), 1);
    const MachineState m = ReadMachine();
    EXPECT_EQ(m.C, 0x55);
    EXPECT_EQ(m.B, 0x01);
    EXPECT_EQ(m.PC, 0x3008);
    // MVI 2/7, SIM, EI, HLT 2/5, acknowledge 3/12, MVI C 2/7, RET 3/10, MVI B 2/7, HLT 2/5.
    EXPECT_EQ(m.machineCycles, 2 + 1 + 1 + 2 + 3 + 2 + 3 + 2 + 2);
    EXPECT_EQ(m.tStates, 7 + 4 + 4 + 5 + 12 + 7 + 10 + 7 + 5);
}

TEST_F(WaitingRunTest, PauseEndsAWaitingRun) {
    Execute(host);
    ASSERT_TRUE(WaitUntilWaiting());
    PauseExecution();
    ASSERT_TRUE(host.WaitForRunMessages(1));
    AwaitRunEnd();
    EXPECT_EQ(host.Count("run: Execution Stopped By User"), 1);
    EXPECT_FALSE(Execution().halted);
}

}  // namespace
}  // namespace tarnek::test
