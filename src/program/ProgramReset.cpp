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
        ClearMachine(records.machine, records.listing.codeStart);
        ForgetHistory(records.history, records.changes);
    }
    ResetListingRows(records.listingRows);
    ResetExecutionState(records.execution);
    ResetDebugViewState(records.debugView);
    ResetRunDisplay(records.runDisplay);
}

}  // namespace tarnek
