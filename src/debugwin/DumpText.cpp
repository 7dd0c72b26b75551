// SPDX-License-Identifier: MIT
#include "debugwin/DumpText.h"

#include "debugwin/DialogFields.h"

namespace tarnek {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// The same digits FormatHex/FormatDec give for these widths, without a temporary string:
// a full rebuild of the stack dump writes 4096 cells.
void AppendHex(std::string& out, unsigned value, int digits) {
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) {
        out.push_back(kHexDigits[(value >> shift) & 0xF]);
    }
}

void AppendDec3(std::string& out, unsigned byte) {
    out.push_back(static_cast<char>('0' + byte / 100));
    out.push_back(static_cast<char>('0' + byte / 10 % 10));
    out.push_back(static_cast<char>('0' + byte % 10));
}

std::uint8_t CellValue(const MachineState& m, DumpKind kind, std::uint16_t address) {
    return kind == DumpKind::Io ? m.ports[address & 0xFF] : ReadMemory(m, address);
}

}  // namespace

int DumpStyle(const DebugViewState& view, DumpKind kind) {
    switch (kind) {
        case DumpKind::Memory: return view.memoryStyle;
        case DumpKind::Stack: return view.stackStyle;
        case DumpKind::Io: return view.portStyle;
    }
    return kHexadecimalStyle;
}

void SetDumpStyle(DebugViewState& view, DumpKind kind, int style) {
    switch (kind) {
        case DumpKind::Memory: view.memoryStyle = style; break;
        case DumpKind::Stack: view.stackStyle = style; break;
        case DumpKind::Io: view.portStyle = style; break;
    }
}

std::uint16_t DumpStart(const DebugViewState& view, DumpKind kind) {
    switch (kind) {
        case DumpKind::Memory: return view.memoryStart;
        case DumpKind::Stack: return view.stackStart;
        case DumpKind::Io: return view.portStart;
    }
    return 0;
}

std::uint16_t DumpRowStart(const DebugViewState& view, DumpKind kind, int row) {
    const unsigned start = DumpStart(view, kind);
    const unsigned k = static_cast<unsigned>(row);
    switch (kind) {
        case DumpKind::Memory: return static_cast<std::uint16_t>(start + 16 * k);
        case DumpKind::Stack: return static_cast<std::uint16_t>(start - 8 * k);
        case DumpKind::Io: return static_cast<std::uint16_t>((start + 4 * k) & 0xFF);
    }
    return 0;
}

std::uint16_t DumpCellAddress(const DebugViewState& view, DumpKind kind, int row, int cell) {
    const unsigned start = DumpRowStart(view, kind, row);
    const unsigned i = static_cast<unsigned>(cell);
    switch (kind) {
        case DumpKind::Memory: return static_cast<std::uint16_t>(start + i);
        case DumpKind::Stack: return static_cast<std::uint16_t>(start - i);
        case DumpKind::Io: return static_cast<std::uint16_t>((start + i) & 0xFF);
    }
    return 0;
}

std::string DumpRowText(const MachineState& m, const DebugViewState& view, DumpKind kind, int row) {
    const DumpGeometry geometry = GeometryOf(kind);
    const bool hex = DumpStyle(view, kind) == kHexadecimalStyle;
    std::string text;
    text.reserve(static_cast<std::size_t>(9 + geometry.cellsPerRow * 6));
    text += " 0x";
    AppendHex(text, DumpRowStart(view, kind, row), geometry.addressDigits);
    if (hex) text += "  ";
    for (int cell = 0; cell < geometry.cellsPerRow; ++cell) {
        const std::uint8_t value = CellValue(m, kind, DumpCellAddress(view, kind, row, cell));
        if (hex) {
            text += "  0x";
            AppendHex(text, value, 2);
        } else {
            text += "    ";
            AppendDec3(text, value);
        }
    }
    return text;
}

std::vector<std::string> DumpTexts(const MachineState& m, const DebugViewState& view, DumpKind kind) {
    const int rows = GeometryOf(kind).rows;
    std::vector<std::string> texts;
    texts.reserve(static_cast<std::size_t>(rows));
    for (int row = 0; row < rows; ++row) texts.push_back(DumpRowText(m, view, kind, row));
    return texts;
}

std::string AddressRangePreset(std::uint16_t start) {
    std::string text;
    int digits = 1;
    while (digits < 4 && (start >> (4 * digits)) != 0) ++digits;
    AppendHex(text, start, digits);
    return text;
}

void ApplyAddressRange(DebugViewState& view, DumpKind kind, std::string_view field) {
    const std::uint16_t start = ParseAddressField(field);
    switch (kind) {
        case DumpKind::Memory: view.memoryStart = start; break;
        case DumpKind::Stack: view.stackStart = start; break;
        case DumpKind::Io: break;  // the I/O window has no Address Range; portStart stays 0
    }
}

}  // namespace tarnek
