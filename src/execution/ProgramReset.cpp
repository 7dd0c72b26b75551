#include "execution/ProgramReset.h"

#include "debugwin/DebugViewState.h"
#include "execution/ExecutionState.h"
#include "listing/ListingGeometry.h"
#include "listing/ProgramListing.h"
#include "machine/MachineState.h"

namespace tarnek {

void ResetProgram() {
    ProgramListing& listing = Listing();
    ResetListing(listing);
    ClearMachine(Machine(), listing.codeStart);
    ResetExecutionState(Execution());
    ResetDebugViewState(DebugView());
    ResetListingRows(ListingRowCounts());
}

}  // namespace tarnek
