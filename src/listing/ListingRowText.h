// SPDX-License-Identifier: MIT
// What a row of the listing says when it is read rather than seen: the texts the view draws
// in that row, in column order. A screen reader reads the listing through these, so they
// must agree with the drawing cell for cell.
#pragma once

#include <string>

#include "listing/ProgramListing.h"

namespace tarnek {

// The rows that carry text in the listing on show: one per line, then the entry row that
// the pad is filling (absent only when the listing is full).
int TextRowCount(const ProgramListing& listing);

// The row's visible texts (label, address, mnemonic, opcode bytes or value) joined by single
// spaces; empty cells are left out and the mnemonic's trailing blanks trimmed.
std::string RowText(const ProgramListing& listing, int row);

// A code line with a breakpoint mark; the data listing and the entry row have none.
bool RowHasBreakpoint(const ProgramListing& listing, int row);

// The row under the green arrow: the view's marked line counts rows from 1 (0: none), and
// the arrow shows only on the code listing of a loaded program.
bool RowIsMarked(const ProgramListing& listing, bool imageLoaded, int markedLine, int row);

}  // namespace tarnek
