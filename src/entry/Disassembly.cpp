// SPDX-License-Identifier: MIT
#include "entry/Disassembly.h"

#include <array>

#include "entry/InstructionSet.h"
#include "machine/Interpreter.h"
#include "machine/NumberText.h"

namespace tarnek {
namespace {

// Trailing blanks of the key text go; what was in `out` before `start` stays.
void AppendDefined(std::string& out, const InstructionKeyEntry& entry, std::uint8_t b1, std::uint8_t b2) {
    const std::size_t start = out.size();
    out += entry.text;
    if (entry.length == 2) AppendHexDigits(out, b1, 2);
    if (entry.length == 3) AppendHexDigits(out, static_cast<std::uint32_t>(b2 << 8 | b1), 4);
    while (out.size() > start && out.back() == ' ') out.pop_back();
}

}  // namespace

void AppendHexDigits(std::string& out, std::uint32_t value, int width) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    for (int shift = 4 * (width - 1); shift >= 0; shift -= 4) out += kDigits[(value >> shift) & 0xF];
}

void AppendInstructionText(std::string& out, std::uint8_t opcode, std::uint8_t b1, std::uint8_t b2) {
    if (const InstructionKeyEntry* entry = InstructionKeyOfOpcode(opcode)) {
        AppendDefined(out, *entry, b1, b2);
        return;
    }
    // 08 10 18 28 38 run as the opcode one above them.
    const std::uint8_t alias = static_cast<std::uint8_t>(opcode + 1);
    if ((opcode & 0xC7) == 0x00 && InstructionKeyOfOpcode(alias) != nullptr) {
        out += "undefined (";
        AppendDefined(out, *InstructionKeyOfOpcode(alias), b1, b2);
        out += ')';
        return;
    }
    out += "undefined";
}

std::string DescribeInstruction(std::uint8_t opcode, std::uint8_t b1, std::uint8_t b2) {
    std::string text;
    AppendInstructionText(text, opcode, b1, b2);
    return text;
}

}  // namespace tarnek
