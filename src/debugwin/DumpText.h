// SPDX-License-Identifier: MIT
// The three dump lists (memory, stack, I/O): where each row starts, what its text reads,
// and the two small dialogs they share (Display Style, Address Range).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "debugwin/DebugViewState.h"
#include "machine/MachineState.h"

namespace tarnek {

enum class DumpKind { Memory, Stack, Io };

struct DumpGeometry {
    int rows;
    int cellsPerRow;
    int addressDigits;  // digits of the row address after "0x"
};

inline constexpr DumpGeometry GeometryOf(DumpKind kind) {
    switch (kind) {
        case DumpKind::Memory: return {256, 16, 4};
        case DumpKind::Stack: return {512, 8, 4};
        case DumpKind::Io: return {64, 4, 2};
    }
    return {0, 0, 0};
}

inline constexpr int kHexadecimalStyle = 0;
inline constexpr int kDecimalStyle = 1;

// The view settings a dump is drawn from.
int DumpStyle(const DebugViewState& view, DumpKind kind);
void SetDumpStyle(DebugViewState& view, DumpKind kind, int style);
std::uint16_t DumpStart(const DebugViewState& view, DumpKind kind);

// Address of the first cell of row k: memory counts up 16 a row, the stack down 8 a row,
// both modulo 65536; I/O counts up 4 a row over the 256 ports.
std::uint16_t DumpRowStart(const DebugViewState& view, DumpKind kind, int row);

// Address (or port) of cell `cell` of row k; stack rows read downwards.
std::uint16_t DumpCellAddress(const DebugViewState& view, DumpKind kind, int row, int cell);

// The text of one row, the same for the first fill, a full rebuild and a single-row rebuild.
std::string DumpRowText(const MachineState& m, const DebugViewState& view, DumpKind kind, int row);

// Every row in order: what opening the window and every full rebuild show.
std::vector<std::string> DumpTexts(const MachineState& m, const DebugViewState& view, DumpKind kind);

// Display Style dialog: whether "Hexadecimal" starts selected, and the style OK stores.
inline bool HexadecimalSelected(int style) { return style == kHexadecimalStyle; }
inline int StyleFromChoice(bool hexadecimalSelected) { return hexadecimalSelected ? kHexadecimalStyle : kDecimalStyle; }

// Address Range prompt: the field starts with the window's start in upper-case hex without
// leading zeros (3000, FFFF, 0); OK makes the field the new start of the memory or stack dump.
std::string AddressRangePreset(std::uint16_t start);
void ApplyAddressRange(DebugViewState& view, DumpKind kind, std::string_view field);

}  // namespace tarnek
