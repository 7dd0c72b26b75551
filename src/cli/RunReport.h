// What tarnek-run prints: the JSON summary of the machine and the trace lines.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "cli/RunOptions.h"
#include "machine/MachineState.h"

namespace tarnek::cli {

// Writes the machine after a run as one JSON object and a line feed. Dumps are written one
// at a time, so thousands of large ones never stand in memory together. False when `out`
// reported a write error.
// `tail` (members with their leading comma, e.g. the lab bench's) goes before the closing brace.
bool WriteMachineReport(std::FILE* out, const MachineState& machine, bool halted, std::uint64_t steps,
                        const RunOptions& options, const std::string& tail = {});

// One line for the instruction that started at `address`, with the machine after it.
std::string TraceLine(const MachineState& machine, std::uint16_t address);

}  // namespace tarnek::cli
