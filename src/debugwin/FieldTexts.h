// SPDX-License-Identifier: MIT
// The texts of the two windows without a list: Registers and M/c Cycles & T-States.
#pragma once

#include <string>

#include "machine/MachineState.h"

namespace tarnek {

// The Registers window's eleven read-only fields. Default-constructed, every text is
// empty: what a window shows before its first refresh pass.
struct RegisterTexts {
    std::string A, F, B, C, D, E, H, L;  // two hex digits each; F is the packed flag byte
    std::string PC, SP;                  // four hex digits
    std::string flagBits;                // F as eight 0/1 digits, bit 7 first
    bool operator==(const RegisterTexts&) const = default;
};

// The caption under the flag bits, one letter over each bit that carries a flag.
inline constexpr const char* kFlagBitsCaption = "SZ_A_P_C";

RegisterTexts RegistersWindowTexts(const MachineState& m);

// F as eight binary digits, zeros included (0x44 gives 01000100).
std::string FlagBitsText(std::uint8_t flags);

struct CyclesTexts {
    std::string machineCycles;
    std::string tStates;
    std::string simulatedTime;  // the T-states as time at 3.072 MHz
    bool operator==(const CyclesTexts&) const = default;
};

// Both counters in plain signed decimal, no padding or separators.
CyclesTexts CyclesWindowTexts(const MachineState& m);

// Simulated time of a T-state count at 3.072 MHz: seconds, ms or µs with three decimals
// ("1.000 s", "2.279 µs").
std::string SimulatedTimeText(std::uint64_t tStates);

}  // namespace tarnek
