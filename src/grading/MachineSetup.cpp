// SPDX-License-Identifier: MIT
#include "grading/MachineSetup.h"

#include <algorithm>
#include <cctype>

namespace tarnek::grading {

void ApplySetup(const MachineSetup& setup, std::uint16_t defaultStart, MachineState& m) {
    m.PC = setup.start.value_or(defaultStart);
    for (const auto& reg : setup.registers) {
        const auto byte = static_cast<std::uint8_t>(reg.value);
        if (reg.name == "A")
            m.A = byte;
        else if (reg.name == "B")
            m.B = byte;
        else if (reg.name == "C")
            m.C = byte;
        else if (reg.name == "D")
            m.D = byte;
        else if (reg.name == "E")
            m.E = byte;
        else if (reg.name == "H")
            m.H = byte;
        else if (reg.name == "L")
            m.L = byte;
        else if (reg.name == "F")
            UnpackFlags(m, byte);
        else if (reg.name == "SP")
            m.SP = reg.value;
        else if (reg.name == "PC")
            m.PC = reg.value;
    }
    for (const auto& setting : setup.memory) {
        for (std::size_t i = 0; i < setting.bytes.size(); ++i)
            WriteMemory(m, static_cast<std::uint16_t>(setting.address + i), setting.bytes[i]);
    }
    for (const auto& port : setup.ports) m.ports[port.port] = port.value;
}

std::optional<std::uint32_t> ParseHexValue(std::string_view text, std::uint32_t max) {
    if (text.empty() || text.size() > 8) return std::nullopt;
    std::uint32_t value = 0;
    for (char c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
        const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::toupper(c) - 'A' + 10;
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    if (value > max) return std::nullopt;
    return value;
}

std::optional<std::uint64_t> ParseDecimalValue(std::string_view text, std::uint64_t max) {
    if (text.empty() || text.size() > 19) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (value > max) return std::nullopt;
    return value;
}

std::optional<std::vector<std::uint8_t>> ParseHexBytes(std::string_view text, std::string_view separators) {
    std::vector<std::uint8_t> bytes;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        const std::size_t end = std::min(text.find_first_of(separators, pos), text.size());
        const std::string_view piece = text.substr(pos, end - pos);
        // Blanks may repeat; a comma may not leave an empty byte.
        if (!piece.empty() || separators.find(',') != std::string_view::npos) {
            const auto byte = ParseHexValue(piece, 0xFF);
            if (!byte) return std::nullopt;
            bytes.push_back(static_cast<std::uint8_t>(*byte));
        }
        pos = end + 1;
    }
    if (bytes.empty()) return std::nullopt;
    return bytes;
}

bool IsRegisterName(std::string_view name, bool* isByte) {
    static constexpr std::string_view kBytes[] = {"A", "B", "C", "D", "E", "H", "L", "F"};
    const bool byte = std::find(std::begin(kBytes), std::end(kBytes), name) != std::end(kBytes);
    if (isByte) *isByte = byte;
    return byte || name == "SP" || name == "PC";
}

std::optional<std::uint16_t> RegisterValue(const MachineState& m, std::string_view name) {
    if (name == "A") return m.A;
    if (name == "B") return m.B;
    if (name == "C") return m.C;
    if (name == "D") return m.D;
    if (name == "E") return m.E;
    if (name == "H") return m.H;
    if (name == "L") return m.L;
    if (name == "F") return PackFlags(m);
    if (name == "SP") return m.SP;
    if (name == "PC") return m.PC;
    if (name == "S") return m.S;
    if (name == "Z") return m.Z;
    if (name == "AC") return m.AC;
    if (name == "P") return m.P;
    if (name == "CY") return m.CY;
    return std::nullopt;
}

}  // namespace tarnek::grading
