#include "execution/ProgramReset.h"

#include <mutex>

#include "debugwin/DebugViewState.h"
#include "execution/ExecutionState.h"
#include "execution/MachineLock.h"
#include "execution/RunDisplay.h"
#include "execution/RunThread.h"
#include "history/Changes.h"
#include "history/ExecutionHistory.h"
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
        History().Clear();
        Changes().Clear();
    }
    ResetExecutionState(Execution());
    RunDisplay().scrollFrozen = false;
    ResetDebugViewState(DebugView());
    ResetListingRows(ListingRowCounts());
}

}  // namespace tarnek
