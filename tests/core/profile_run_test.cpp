// SPDX-License-Identifier: MIT
// The process-wide profile through execution control, as the windows use it: counted by
// the run thread while some use has it on, taken back by Step Back, counted afresh by the
// next Execute, and not counted at all once every use is off. T-states from the 8085
// manual: MVI r 7, DCR r 4, JNZ 10 taken and 7 not, HLT 5.
#include <gtest/gtest.h>

#include <mutex>

#include "execution_support.h"
#include "history/ExecutionHistory.h"
#include "profile/ExecutionProfile.h"

namespace tarnek::test {
namespace {

class ProfileRunTest : public ExecutionTest {
protected:
    void SetUp() override {
        ExecutionTest::SetUp();
        EnterCode(Listing(), "MVI B 05", {0x06, 0x05});
        EnterCode(Listing(), "DCR B ", {0x05});
        EnterCode(Listing(), "JNZ 3002", {0xC2, 0x02, 0x30});
        EnterCode(Listing(), "HLT ", {0x76});
    }
    void TearDown() override {
        for (const ProfileUse use : {ProfileUse::CostColumn, ProfileUse::CallStackView, ProfileUse::Summary})
            SetProfiling(use, false);
        ExecutionTest::TearDown();
    }
    void Run() {
        Execute(host);
        AwaitRunEnd();
    }
    // {count, T-states} of 3002 (DCR B) and 3003 (JNZ), read under the lock.
    std::array<std::uint64_t, 4> Loop() {
        std::lock_guard guard(MachineLock());
        const ExecutionProfile& p = RunProfile();
        return {p.CostAt(0x3002).count, p.CostAt(0x3002).tStates, p.CostAt(0x3003).count, p.CostAt(0x3003).tStates};
    }
};

using Costs = std::array<std::uint64_t, 4>;

TEST_F(ProfileRunTest, CountedWhileOnTakenBackAndCountedAfreshByExecute) {
    SetProfiling(ProfileUse::CostColumn, true);
    Run();
    EXPECT_EQ(Loop(), (Costs{5, 20, 5, 47}));
    ASSERT_TRUE(StepBack(host));  // HLT
    ASSERT_TRUE(StepBack(host));  // the JNZ that fell through
    EXPECT_EQ(Loop(), (Costs{5, 20, 4, 40}));
    Run();  // Execute starts the program afresh: counts from nothing, not on top
    EXPECT_EQ(Loop(), (Costs{5, 20, 5, 47}));
    {
        std::lock_guard guard(MachineLock());
        EXPECT_EQ(RunProfile().Summary(Listing()).tStates, 7u + 20 + 47 + 5);  // the machine counts on since Reset
        EXPECT_EQ(RunProfile().Summary(Listing()).codeBytes, 7u);
    }
}

TEST_F(ProfileRunTest, CountsOnlyWhileSomeUseWantsIt) {
    SetProfiling(ProfileUse::CallStackView, true);
    SetProfiling(ProfileUse::CostColumn, true);
    SetProfiling(ProfileUse::CallStackView, false);
    EXPECT_TRUE(ProfilingOn());
    Run();
    EXPECT_EQ(Loop(), (Costs{5, 20, 5, 47}));
    SetProfiling(ProfileUse::CostColumn, false);
    EXPECT_FALSE(ProfilingOn());
    EXPECT_EQ(History().AttachedProfile(), nullptr);
    Run();  // unprofiled: the counts of the last profiled run stay as they were
    EXPECT_EQ(Loop(), (Costs{5, 20, 5, 47}));
    SetProfiling(ProfileUse::Summary, true);  // on again: counting from nothing
    EXPECT_EQ(Loop(), (Costs{0, 0, 0, 0}));
}

}  // namespace
}  // namespace tarnek::test
