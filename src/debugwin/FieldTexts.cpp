// SPDX-License-Identifier: MIT
#include "debugwin/FieldTexts.h"

#include <cstdio>

#include "machine/Clock.h"

#include "machine/NumberText.h"

namespace tarnek {

std::string FlagBitsText(std::uint8_t flags) {
    std::string bits(8, '0');
    for (int bit = 0; bit < 8; ++bit) {
        if (flags & (0x80 >> bit)) bits[static_cast<std::size_t>(bit)] = '1';
    }
    return bits;
}

RegisterTexts RegistersWindowTexts(const MachineState& m) {
    const std::uint8_t flags = PackFlags(m);
    RegisterTexts t;
    t.A = FormatHex(m.A, 2);
    t.F = FormatHex(flags, 2);
    t.B = FormatHex(m.B, 2);
    t.C = FormatHex(m.C, 2);
    t.D = FormatHex(m.D, 2);
    t.E = FormatHex(m.E, 2);
    t.H = FormatHex(m.H, 2);
    t.L = FormatHex(m.L, 2);
    t.PC = FormatHex(m.PC, 4);
    t.SP = FormatHex(m.SP, 4);
    t.flagBits = FlagBitsText(flags);
    return t;
}

CyclesTexts CyclesWindowTexts(const MachineState& m) {
    return {std::to_string(m.machineCycles), std::to_string(m.tStates), SimulatedTimeText(m.tStates)};
}

std::string SimulatedTimeText(std::uint64_t tStates) {
    const double seconds = static_cast<double>(tStates) / kClockHz;
    char text[48];
    if (seconds >= 1.0) {
        std::snprintf(text, sizeof text, "%.3f s", seconds);
    } else if (seconds >= 1e-3) {
        std::snprintf(text, sizeof text, "%.3f ms", seconds * 1e3);
    } else {
        std::snprintf(text, sizeof text, "%.3f \xC2\xB5s", seconds * 1e6);
    }
    return text;
}

}  // namespace tarnek
