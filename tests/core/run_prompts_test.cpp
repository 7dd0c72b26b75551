// SPDX-License-Identifier: MIT
// Options > "Ask for the start address on every run" and "Show Execution Completed": a lab
// that turns them off runs a program again and again without a modal box, from its first line.
#include <gtest/gtest.h>

#include "execution/RunPrompts.h"
#include "execution_support.h"

namespace tarnek::test {
namespace {

struct PromptCase {
    const char* name;
    bool ask;
    bool show;
};

class LabOptions : public ExecutionTest, public ::testing::WithParamInterface<PromptCase> {
protected:
    void SetUp() override {
        ExecutionTest::SetUp();
        tarnek::RunPrompts().askStartAddress = GetParam().ask;
        tarnek::RunPrompts().showExecutionCompleted = GetParam().show;
        // MVI A,05 / INR A / HLT from 2000: the first line is not the default 3000.
        Listing().codeNext = 0x2000;
        test::EnterCode(Listing(), "MVI A 05", {0x3E, 0x05});
        test::EnterCode(Listing(), "INR A ", {0x3C});
        test::EnterCode(Listing(), "HLT ", {0x76});
    }
    void TearDown() override {
        tarnek::RunPrompts().askStartAddress = true;
        tarnek::RunPrompts().showExecutionCompleted = true;
        ExecutionTest::TearDown();
    }
    void ExpectOneRunSaid(int asked) {
        EXPECT_EQ(host.Count("address 2000"), asked);
        EXPECT_EQ(host.Count("address"), asked) << "no other start offered";
        const int box = host.Count("run: Execution Completed") + host.Count("message: Execution Completed");
        EXPECT_EQ(box, GetParam().show ? 1 : 0);
        EXPECT_EQ(host.Count("note: Execution Completed"), GetParam().show ? 0 : 1);
    }
};

TEST_P(LabOptions, ExecuteAsksAndTellsAsTheOptionsSayAndRunsFromTheFirstLine) {
    Execute(host);
    ASSERT_TRUE(host.WaitForRunMessages(1));
    AwaitRunEnd();
    EXPECT_EQ(ReadMachine().A, 0x06);
    ExpectOneRunSaid(GetParam().ask ? 1 : 0);

    // Again after the halt (Execute resets and runs again): the same words once more.
    host.Clear();
    Execute(host);
    ASSERT_TRUE(host.WaitForRunMessages(1));
    AwaitRunEnd();
    EXPECT_EQ(ReadMachine().A, 0x06);
    ExpectOneRunSaid(GetParam().ask ? 1 : 0);
}

TEST_P(LabOptions, StepExecuteAsksOnlyAtTheFirstStepAndTellsAtTheHlt) {
    for (int i = 0; i < 3; ++i) StepExecute(host);
    const MachineState m = ReadMachine();
    EXPECT_EQ(m.A, 0x06);
    EXPECT_TRUE(Execution().halted);
    ExpectOneRunSaid(GetParam().ask ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Options, LabOptions,
                         ::testing::Values(PromptCase{"AskAndShow", true, true}, PromptCase{"AskOnly", true, false},
                                           PromptCase{"ShowOnly", false, true}, PromptCase{"Neither", false, false}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
}  // namespace tarnek::test
