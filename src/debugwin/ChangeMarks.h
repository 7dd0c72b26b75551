// SPDX-License-Identifier: MIT
// Which fields and dump rows the debug windows mark as changed, and what a screen reader
// hears for a marked one. The marks follow the change record of the last step, stop or
// Step Back; during a run there are none.
#pragma once

#include <string>
#include <string_view>

#include "history/Changes.h"

namespace tarnek {

// The Registers window's fields in the order of RegisterTexts.
struct RegisterMarks {
    bool A = false, F = false, B = false, C = false, D = false, E = false, H = false, L = false;
    bool PC = false, SP = false, flagBits = false;
    std::string flags;  // the flags that changed, "Z, P"; empty when none did
};
RegisterMarks RegistersWindowMarks(const ChangeRecord& changes);

// "A 05 changed": the field's label, its value, and the word a reader needs, since the
// colour and the bold face are not heard. `detail` (the flags) follows after a colon.
std::string ChangedFieldName(std::string_view label, std::string_view value, std::string_view detail = {});

// A dump row with changed cells: rows start at `rowStart` and hold `cells` cells going up
// (memory, I/O) or down (stack) from it.
bool RowChanged(const ChangeRecord& changes, std::uint16_t rowStart, int cells, bool downwards, bool ports);
// The changed cells of such a row, bit i for cell i (rows hold at most 32 cells).
std::uint32_t ChangedCells(const ChangeRecord& changes, std::uint16_t rowStart, int cells, bool downwards, bool ports);
// The row text followed by "; changed: 7FFE 34" naming each changed cell and its new value.
std::string ChangedRowName(const std::string& rowText, const ChangeRecord& changes, std::uint16_t rowStart, int cells,
                           bool downwards, bool ports);

}  // namespace tarnek
