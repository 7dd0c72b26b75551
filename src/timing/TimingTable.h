// SPDX-License-Identifier: MIT
// A timing diagram as a table, one row a T-state: what a screen reader reads out instead of
// the drawing, and what a printed answer sheet could list. Levels are "1", "0", "Z"
// (tri-state) and "X" (don't care); a bus cell is the hexadecimal byte on it, its address
// half or data byte, or "Z" or "X".
#pragma once

#include <string>
#include <vector>

#include "timing/MachineCycles.h"

namespace tarnek {

// "Cycle", "T-state", "CLK", "ALE", "A15-A8", "AD7-AD0", "IO/M", "S1", "S0", "RD", "WR".
const std::vector<std::string>& TimingTableColumns();

// Every T-state of every cycle of `cycles`, in bus order. The cycle cell names the cycle as
// the drawing labels it ("M1 Opcode Fetch"); CLK is "1 0" in each T-state (high, then low),
// ALE "1" in the T1 of a cycle that sends an address.
std::vector<std::vector<std::string>> TimingTableRows(const InstructionCycles& cycles);

}  // namespace tarnek
