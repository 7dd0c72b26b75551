// SPDX-License-Identifier: MIT
// A program keyed into memory (on the kit, say) as assembly text, so the assembly importer
// makes listing lines of it exactly as the pad would have.
#pragma once

#include <cstdint>
#include <string>

#include "machine/MachineState.h"

namespace tarnek {

// "ORG 2000H" and one statement an instruction from `from` to `to` inclusive ("MVI A, 05H",
// "JNZ 2005H"); a byte that is no instruction the pad can enter, or an instruction whose
// operands would run past `to`, becomes "DB xxH", so every byte of the range is kept.
std::string AssemblyFromMemory(const MachineState& m, std::uint16_t from, std::uint16_t to);

}  // namespace tarnek
