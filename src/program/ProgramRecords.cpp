// SPDX-License-Identifier: MIT
#include "program/ProgramRecords.h"

namespace tarnek {

namespace {

// The label standing on the code line at `address`, for the explanation of a jump there.
std::string CodeLabelAt(const ProgramListing& l, std::uint16_t address) {
    for (int i = 0; i < l.codeLabelCount; ++i) {
        const LabelEntry& entry = l.codeLabels[static_cast<std::size_t>(i)];
        if (entry.line < l.codeCount && l.codeLines[entry.line].address == address) return entry.name;
    }
    return {};
}

}  // namespace

ProgramRecords& Records() {
    static ProgramRecords records;
    static const bool named = [] {
        SetJumpLabelNamer([](std::uint16_t address) { return CodeLabelAt(Records().listing, address); });
        return true;
    }();
    (void)named;
    return records;
}

MachineMutex& MachineLock() { return Records().machineLock; }
MachineState& Machine() { return Records().machine; }
ProgramListing& Listing() { return Records().listing; }
ListingRows& ListingRowCounts() { return Records().listingRows; }
ExecutionState& Execution() { return Records().execution; }
DebugViewState& DebugView() { return Records().debugView; }
RunDisplayState& RunDisplay() { return Records().runDisplay; }
ExecutionProfile& RunProfile() { return Records().profile; }
ExecutionHistory& History() { return Records().history; }
ChangeTracker& Changes() { return Records().changes; }
RunThreadOwner& RunThread() { return Records().runThread; }
LabBenchHolder& LabBench() { return Records().labBench; }

}  // namespace tarnek
