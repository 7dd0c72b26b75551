// SPDX-License-Identifier: MIT
// The process-wide records of the program live together: the machine and its lock, the
// listing and its grown row counts, the execution flags, the debug view state, the run
// display and the run thread. They are made together at the first use of any of them and
// go together at exit in the reverse of the order below, so the run thread is joined
// before anything it reads is gone. Machine(), Listing(), Execution(), DebugView(),
// RunDisplay(), ListingRowCounts(), MachineLock(), RunProfile(), History(), Changes() and RunThread()
// reach them.
#pragma once

#include "debugwin/DebugViewState.h"
#include "execution/ExecutionState.h"
#include "execution/LabBench.h"
#include "execution/RunDisplay.h"
#include "execution/RunThread.h"
#include "history/Changes.h"
#include "history/ExecutionHistory.h"
#include "listing/ListingGeometry.h"
#include "listing/ProgramListing.h"
#include "machine/MachineLock.h"
#include "machine/MachineState.h"

namespace tarnek {

struct ProgramRecords {
    MachineMutex machineLock;
    MachineState machine;
    ProgramListing listing;
    ListingRows listingRows;
    ExecutionState execution;
    DebugViewState debugView;
    RunDisplayState runDisplay;
    // Per-line cost and the call stack; counted only while attached to the history.
    ExecutionProfile profile;
    // What Step Back undoes and what the last step changed; the run thread records into them.
    ExecutionHistory history;
    ChangeTracker changes;
    // The lab bench on the machine's bus, if any; the run thread drives it.
    LabBenchHolder labBench;
    // Last, so it is destroyed first: a run still going ends before the records it uses.
    RunThreadOwner runThread;
};

// The one object; ResetProgram (program/ProgramReset.h) returns every record in it to its
// start, in the order above.
ProgramRecords& Records();

}  // namespace tarnek
