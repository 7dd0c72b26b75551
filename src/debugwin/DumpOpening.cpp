// SPDX-License-Identifier: MIT
#include "debugwin/DumpOpening.h"

#include <optional>

#include "debugwin/DumpText.h"

namespace tarnek {
namespace {

constexpr std::uint16_t RowOf(std::uint16_t address) {
    constexpr int kCells = GeometryOf(DumpKind::Memory).cellsPerRow;
    return static_cast<std::uint16_t>(address - address % kCells);
}

// The opcodes whose 16-bit operand is a data address (or a pointer to data).
bool NamesData(std::uint8_t opcode) {
    switch (opcode) {
        case 0x32:  // STA
        case 0x3A:  // LDA
        case 0x22:  // SHLD
        case 0x2A:  // LHLD
        case 0x01:  // LXI B
        case 0x11:  // LXI D
        case 0x21:  // LXI H
            return true;
        default: return false;
    }
}

}  // namespace

std::uint16_t MemoryDumpOpening(const ProgramListing& listing, std::uint16_t current) {
    if (listing.dataCount > 0) return RowOf(listing.dataLines[0].address);
    if (listing.codeCount == 0) return current;
    const std::uint32_t codeBegin = listing.codeLines[0].address;
    const std::uint32_t codeEnd = listing.codeNext > codeBegin ? listing.codeNext : codeBegin + 1;
    std::optional<std::uint16_t> lowest;
    for (std::uint16_t i = 0; i < listing.codeCount; ++i) {
        const CodeLine& line = listing.codeLines[i];
        if (line.length != 3 || !NamesData(line.bytes[0])) continue;
        const auto operand = static_cast<std::uint16_t>(line.bytes[1] | (line.bytes[2] << 8));
        if (operand >= codeBegin && operand < codeEnd) continue;  // a pointer into the code
        if (!lowest || operand < *lowest) lowest = operand;
    }
    const std::uint16_t code = RowOf(listing.codeLines[0].address);
    // Data the dump shows from the program's start anyway: both in sight.
    constexpr std::uint32_t kShown = GeometryOf(DumpKind::Memory).rows * GeometryOf(DumpKind::Memory).cellsPerRow;
    if (!lowest || (*lowest >= code && *lowest < code + kShown)) return code;
    return RowOf(*lowest);
}

}  // namespace tarnek
