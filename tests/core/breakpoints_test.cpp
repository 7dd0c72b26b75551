// SPDX-License-Identifier: MIT
// One owner keeps a breakpoint on its listing line and on the memory cell of the line's first
// byte in step: set and cleared together once the program is loaded, only on the line before,
// and copied onto the cells when the program is loaded.
#include <gtest/gtest.h>

#include <memory>

#include "../support/ProgramEntry.h"
#include "execution/Breakpoints.h"

namespace tarnek::test {
namespace {

using test::EnterCode;

class BreakpointsTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnterCode(listing, "LXI H 2050", {0x21, 0x50, 0x20});
        EnterCode(listing, "MVI A 05", {0x3E, 0x05});
        EnterCode(listing, "HLT ", {0x76});
    }
    ProgramListing listing;
    std::unique_ptr<MachineState> machine = std::make_unique<MachineState>();
    MachineMutex lock;
    ExecutionState execution;
    Breakpoints breakpoints{listing, *machine, lock, execution};
};

TEST_F(BreakpointsTest, BeforeLoadingOnlyTheLineIsMarkedAndTheLoadCopiesIt) {
    breakpoints.Toggle(1);
    EXPECT_EQ(listing.codeLines[1].breakpoint, 1);
    EXPECT_EQ(listing.breakpointCount, 1);
    EXPECT_FALSE(HasBreakpoint(*machine, 0x3003));

    machine->memory[0x3005].breakpoint = 1;  // left from an earlier load of a line now clear
    machine->memory[0x3004].breakpoint = 1;  // an operand cell: no line starts there
    Breakpoints::Reload(listing, *machine);
    EXPECT_FALSE(HasBreakpoint(*machine, 0x3000));
    EXPECT_TRUE(HasBreakpoint(*machine, 0x3003)) << "the line's first byte";
    EXPECT_TRUE(HasBreakpoint(*machine, 0x3004)) << "cells no line starts at keep their marks";
    EXPECT_FALSE(HasBreakpoint(*machine, 0x3005)) << "a cleared line clears its cell";
}

TEST_F(BreakpointsTest, ALoadedProgramTakesEveryChangeAtOnce) {
    execution.imageLoaded = true;
    breakpoints.Toggle(0);
    breakpoints.Set(2, true);
    breakpoints.Set(2, true);  // twice is once
    EXPECT_EQ(listing.breakpointCount, 2);
    EXPECT_TRUE(HasBreakpoint(*machine, 0x3000));
    EXPECT_TRUE(HasBreakpoint(*machine, 0x3005));
    breakpoints.Toggle(0);
    EXPECT_EQ(listing.codeLines[0].breakpoint, 0);
    EXPECT_FALSE(HasBreakpoint(*machine, 0x3000));

    breakpoints.Set(1, true);
    breakpoints.ClearAll();
    EXPECT_EQ(listing.breakpointCount, 0);
    for (int line = 0; line < 3; ++line) {
        EXPECT_EQ(listing.codeLines[line].breakpoint, 0) << line;
        EXPECT_FALSE(HasBreakpoint(*machine, listing.codeLines[line].address)) << line;
    }
}

TEST_F(BreakpointsTest, LinesOutsideTheListingAreIgnored) {
    execution.imageLoaded = true;
    breakpoints.Toggle(-1);
    breakpoints.Set(kMaxListingLines + 1, true);
    EXPECT_EQ(listing.breakpointCount, 0);
}

}  // namespace
}  // namespace tarnek::test
