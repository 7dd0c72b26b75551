#include "program/ProgramReset.h"

#include <mutex>

#include "debugwin/DebugViewState.h"
#include "execution/ExecutionState.h"
#include "machine/MachineLock.h"
#include "execution/RunDisplay.h"
#include "execution/RunThread.h"
#include "listing/ListingGeometry.h"
#include "listing/ProgramListing.h"
#include "machine/MachineState.h"

namespace tarnek {

void ResetProgram() {
    // A run still going would carry on over the cleared machine.
    RunThread().Finish();
    ProgramListing& listing = Listing();
    ResetListing(listing);
    {
        std::lock_guard guard(MachineLock());
        ClearMachine(Machine(), listing.codeStart);
    }
    ResetExecutionState(Execution());
    RunDisplay().scrollFrozen = false;
    ResetDebugViewState(DebugView());
    ResetListingRows(ListingRowCounts());
}

}  // namespace tarnek
