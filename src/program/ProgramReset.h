// SPDX-License-Identifier: MIT
// Clearing the whole program: listing, machine, execution flags and debug view together.
#pragma once

namespace tarnek {

// Returns the process-wide program to its start: an empty listing at 0x3000/0x6000, a
// cleared machine with PC at the code start, the grown row counts, the execution flags, the
// debug view's start addresses and the run display (Freeze and the refresh-once flags), in
// the order program/ProgramRecords lists them. A run still going is ended first. Start-up, New, Open, Close
// and a new listing view run it.
void ResetProgram();

}  // namespace tarnek
