// The listing side of getting a program ready to run: the unresolved-label report and the
// steps of the first run that touch the listing and memory.
#pragma once

#include <optional>
#include <string>

#include "listing/ProgramListing.h"
#include "machine/MachineState.h"

namespace tarnek {

// Resolves the labels; the report text when some label operand found no label.
std::optional<std::string> UnresolvedLabelReport(ProgramListing& listing);

// Appends a closing "HLT " at the insertion point unless the line before it is already HLT.
// An insertion still open is closed first, so the lines after it keep contiguous addresses;
// labels are resolved again so that a label on the entry row names the new HLT.
// Returns true when a line was added.
bool AppendClosingHalt(ProgramListing& listing);

// What the runner and the first Execute do to the listing and machine: closing HLT,
// LoadImage, ClearFlags, ClearRegisters.
void PrepareImage(ProgramListing& listing, MachineState& machine);

}  // namespace tarnek
