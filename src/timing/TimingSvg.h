// SPDX-License-Identifier: MIT
// A timing diagram as SVG text, drawn as textbooks draw them: one block per instruction,
// its machine cycles labelled "M1 Opcode Fetch", "M2 Memory Read", ..., the T-states
// numbered, CLK, ALE, A15-A8, AD7-AD0, IO/M, S1, S0, RD and WR as waveforms, the buses'
// values in hexadecimal, tri-state as a line half-way and "don't care" hatched.
#pragma once

#include <string>
#include <vector>

#include "timing/MachineCycles.h"

namespace tarnek {

// The heading of a block: "3000 MVI A 32", or "TRAP acknowledge at 3006".
std::string CyclesHeading(const InstructionCycles& cycles);

// One self-contained SVG document with a block for each entry, in order. Elements carry
// classes a reader can find them by: "instruction" (a block, data-pc), "cycle-label"
// (data-type, data-t), "tstate", "signal", "bus".
std::string TimingDiagramSvg(const std::vector<InstructionCycles>& entries);

}  // namespace tarnek
