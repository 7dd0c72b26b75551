// SPDX-License-Identifier: MIT
#include "program/ProgramRecords.h"

namespace tarnek {

ProgramRecords& Records() {
    static ProgramRecords records;
    return records;
}

MachineMutex& MachineLock() { return Records().machineLock; }
MachineState& Machine() { return Records().machine; }
ProgramListing& Listing() { return Records().listing; }
ListingRows& ListingRowCounts() { return Records().listingRows; }
ExecutionState& Execution() { return Records().execution; }
DebugViewState& DebugView() { return Records().debugView; }
RunDisplayState& RunDisplay() { return Records().runDisplay; }
ExecutionHistory& History() { return Records().history; }
ChangeTracker& Changes() { return Records().changes; }
RunThreadOwner& RunThread() { return Records().runThread; }

}  // namespace tarnek
