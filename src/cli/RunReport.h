// SPDX-License-Identifier: MIT
// What tarnek-run prints: the JSON summary of the machine and the trace lines.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "cli/RunOptions.h"
#include "machine/MachineState.h"

namespace tarnek::cli {

// Writes the machine after a run as one JSON object and a line feed. Dumps are written one
// at a time, so thousands of large ones never stand in memory together. False when `out`
// reported a write error. `extra` writes further members (",\"name\":...") before the
// closing brace and returns false when it failed.
bool WriteMachineReport(std::FILE* out, const MachineState& machine, bool halted, std::uint64_t steps,
                        const RunOptions& options, const std::function<bool(std::FILE*)>& extra = {});

// One line for the instruction that started at `address`, with the machine after it.
std::string TraceLine(const MachineState& machine, std::uint16_t address);

}  // namespace tarnek::cli
