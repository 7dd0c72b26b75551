// SPDX-License-Identifier: MIT
// The process-wide records as one program leaves them and the next finds them: ResetProgram
// returns each to its start, whatever the last program, run or test did to it.
#include <gtest/gtest.h>

#include "program/ProgramRecords.h"
#include "program/ProgramReset.h"

namespace tarnek::test {
namespace {

TEST(ProgramRecords, ResetProgramReturnsEveryRecordToItsStart) {
    ProgramRecords& r = Records();
    // What a finished session leaves behind.
    r.listing.codeStart = r.listing.codeNext = 0x2000;
    r.listing.codeCount = r.listing.codeCursor = 3;
    r.listing.insertMode = true;
    r.machine.PC = 0x1234;
    r.machine.A = 0x55;
    r.machine.tStates = 99;
    r.listingRows.code = 500;
    r.execution.imageLoaded = true;
    r.execution.halted = true;
    r.execution.preparePending = false;
    r.execution.paused = true;
    r.debugView.memoryStart = 0x8000;
    r.debugView.portsAccessed = true;
    r.runDisplay.scrollFrozen = true;
    r.runDisplay.haltRefreshDone = true;
    r.runDisplay.pauseRefreshDone = true;

    ResetProgram();

    EXPECT_EQ(r.listing.codeStart, 0x3000);
    EXPECT_EQ(r.listing.dataStart, 0x6000);
    EXPECT_EQ(r.listing.codeCount, 0);
    EXPECT_FALSE(r.listing.insertMode);
    EXPECT_EQ(r.machine.PC, 0x3000);  // at the code start
    EXPECT_EQ(r.machine.A, 0);
    EXPECT_EQ(r.machine.tStates, 0);
    EXPECT_EQ(r.listingRows.code, ListingRows{}.code);
    EXPECT_FALSE(r.execution.imageLoaded || r.execution.halted || r.execution.paused);
    EXPECT_TRUE(r.execution.preparePending);
    EXPECT_EQ(r.debugView.memoryStart, 0x3000);
    EXPECT_FALSE(r.debugView.portsAccessed);
    // The next program's first halt and first pause get their refresh.
    EXPECT_FALSE(r.runDisplay.scrollFrozen);
    EXPECT_FALSE(r.runDisplay.haltRefreshDone);
    EXPECT_FALSE(r.runDisplay.pauseRefreshDone);
}

TEST(ProgramRecords, TheAccessorsReachTheOneObject) {
    ProgramRecords& r = Records();
    EXPECT_EQ(&Machine(), &r.machine);
    EXPECT_EQ(&Listing(), &r.listing);
    EXPECT_EQ(&ListingRowCounts(), &r.listingRows);
    EXPECT_EQ(&Execution(), &r.execution);
    EXPECT_EQ(&DebugView(), &r.debugView);
    EXPECT_EQ(&RunDisplay(), &r.runDisplay);
    EXPECT_EQ(&MachineLock(), &r.machineLock);
    EXPECT_EQ(&RunThread(), &r.runThread);
}

}  // namespace
}  // namespace tarnek::test
