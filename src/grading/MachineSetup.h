// SPDX-License-Identifier: MIT
// How a machine is set up before a run and how long the run may go: what the runner's
// options and a grading case both describe, applied the same way by both.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/MachineState.h"

namespace tarnek::grading {

inline constexpr std::uint64_t kDefaultMaxSteps = 1000000;

struct RegisterSetting {
    std::string name;  // A B C D E H L F SP PC
    std::uint16_t value = 0;
};
struct MemorySetting {
    std::uint16_t address = 0;
    std::vector<std::uint8_t> bytes;
};
struct PortSetting {
    std::uint8_t port = 0;
    std::uint8_t value = 0;
};

// Applied after the program is loaded, in this order: start address, registers, memory,
// ports; so a PC set among the registers wins over the start address.
struct MachineSetup {
    std::optional<std::uint16_t> start;
    std::vector<RegisterSetting> registers;
    std::vector<MemorySetting> memory;
    std::vector<PortSetting> ports;
};

void ApplySetup(const MachineSetup& setup, std::uint16_t defaultStart, MachineState& m);

// Hexadecimal without prefix, either case, at most `max`; nothing for any other text.
std::optional<std::uint32_t> ParseHexValue(std::string_view text, std::uint32_t max);
// Decimal digits only, at most `max`.
std::optional<std::uint64_t> ParseDecimalValue(std::string_view text, std::uint64_t max);
// Byte values separated by `separators` (blanks or commas), at least one.
std::optional<std::vector<std::uint8_t>> ParseHexBytes(std::string_view text, std::string_view separators);

// The register names a setting or an expectation may use, upper case; true for a byte register.
bool IsRegisterName(std::string_view upperName, bool* isByte = nullptr);

// The register's or flag's value in the machine (A..L, F packed, SP, PC, S Z AC P CY).
std::optional<std::uint16_t> RegisterValue(const MachineState& m, std::string_view upperName);

}  // namespace tarnek::grading
