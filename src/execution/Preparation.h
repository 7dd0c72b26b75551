// SPDX-License-Identifier: MIT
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

// For the application's report: a line "did you mean LOOP?" for each unresolved label
// operand that matches an entered label but for the case of its letters; empty when none.
std::string LabelCaseHints(ProgramListing& listing);

// An insertion opened by "Add Instruction before" and left open (in either listing) is
// closed: the opened line goes and the lines after it get back their places and addresses,
// so the program runs as it was before. Returns true when one was open.
bool CloseOpenInsertion(ProgramListing& listing);

// Closes an open insertion, then appends a closing "HLT " at the end of the code listing
// unless its last line is already HLT. An instruction half entered on the pad gives way to it.
// Returns true when a line was added.
bool AppendClosingHalt(ProgramListing& listing);

// What the runner and the first Execute do to the listing and machine: closing HLT,
// LoadImage with the breakpoint marks, ClearFlags, ClearRegisters.
void PrepareImage(ProgramListing& listing, MachineState& machine);

}  // namespace tarnek
