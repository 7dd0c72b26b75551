// SPDX-License-Identifier: MIT
// What the Timing Diagram window shows: the cycles of the instruction last executed (worked
// out from the machine before it, which the execution history gives back), of the one at the
// arrow before it runs, or of any listing line with the machine as it is; and the line of
// text above the diagram that names them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "history/ExecutionHistory.h"
#include "listing/ProgramListing.h"
#include "machine/MachineState.h"
#include "timing/MachineCycles.h"

namespace tarnek {

struct TimingContent {
    // An acknowledge's cycles first when the step took an interrupt, then the instruction's.
    // Empty when there is nothing to show.
    std::vector<InstructionCycles> entries;
    // "Last executed: 3000 MVI A,32: A 00→32; 2 M-cycles: OF MR, 7 T"
    std::string header;
};

// The step that `history` recorded last, as `m` (the machine it recorded) followed it.
// Called under the machine lock.
TimingContent TimingOfLastStep(const MachineState& m, const ExecutionHistory& history);
// What the next Step Execute puts on the bus: a pending acknowledge, then the instruction.
TimingContent TimingOfNextStep(const MachineState& m);
// The instruction at `address` run from the machine as it is, but with PC there.
TimingContent TimingOfInstructionAt(const MachineState& m, std::uint16_t address);
// Every code line of the listing so, in listing order: a handout of the program.
std::vector<InstructionCycles> TimingOfListing(const MachineState& m, const ProgramListing& listing);

}  // namespace tarnek
