// SPDX-License-Identifier: MIT
#include "program/ProgramReset.h"

#include <mutex>

#include "program/ProgramRecords.h"

namespace tarnek {

void ResetProgram() {
    ProgramRecords& records = Records();
    // A run still going would carry on over the cleared machine.
    records.runThread.Finish();
    ResetListing(records.listing);
    {
        std::lock_guard guard(records.machineLock);
        // The bench belongs to the program: Open brings back the one last used with it.
        records.labBench.Remove(records.machine);
        ClearMachine(records.machine, records.listing.codeStart);
        ForgetHistory(records.history, records.changes);
        records.profile.Start(records.machine);
    }
    ResetListingRows(records.listingRows);
    ResetExecutionState(records.execution);
    ResetDebugViewState(records.debugView);
    ResetRunDisplay(records.runDisplay);
}

}  // namespace tarnek
