// SPDX-License-Identifier: MIT
// Where the Memory Dump opens: at what the program works on, not at a fixed address. The
// dump shows 4K from its start, and a program at 3000 keeps its data at 6000 as a rule, so
// opening at the code would leave the bytes a student watches out of reach.
#pragma once

#include <cstdint>

#include "listing/ProgramListing.h"

namespace tarnek {

// The first row the Memory Dump shows for `listing`: its data lines when it has any; else
// the lowest address outside the program that an instruction names as data (LDA, STA,
// LHLD, SHLD, or a pair loaded by LXI B, D or H) unless the dump shows it from the
// program's start as well; else the program's start; each rounded down to its row. An
// empty listing keeps `current`.
std::uint16_t MemoryDumpOpening(const ProgramListing& listing, std::uint16_t current);

}  // namespace tarnek
