#include "execution/ProgramReset.h"

#include "debugwin/DebugViewState.h"
#include "execution/ExecutionState.h"
#include "execution/RunDisplay.h"
#include "listing/ListingGeometry.h"
#include "listing/ProgramListing.h"
#include "machine/MachineState.h"

namespace tarnek {

void ResetProgram() {
    ProgramListing& listing = Listing();
    ResetListing(listing);
    ClearMachine(Machine(), listing.codeStart);
    ResetExecutionState(Execution());
    RunDisplay().scrollFrozen = false;
    ResetDebugViewState(DebugView());
    ResetListingRows(ListingRowCounts());
}

}  // namespace tarnek
