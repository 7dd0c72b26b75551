#include "entry/Disassembly.h"

#include <array>

#include "entry/InstructionSet.h"
#include "machine/Interpreter.h"
#include "machine/NumberText.h"

namespace tarnek {
namespace {

// Each defined opcode's key entry; the undefined ones stay null.
const std::array<const InstructionKeyEntry*, 256>& EntriesByOpcode() {
    static const auto table = [] {
        std::array<const InstructionKeyEntry*, 256> byOpcode{};
        for (const InstructionKeyEntry& entry : InstructionKeys()) byOpcode[entry.opcode] = &entry;
        return byOpcode;
    }();
    return table;
}

std::string Trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

std::string DescribeDefined(const InstructionKeyEntry& entry, std::uint8_t b1, std::uint8_t b2) {
    std::string text = entry.text;
    if (entry.length == 2) text += FormatHex(b1, 2);
    if (entry.length == 3) text += FormatHex(static_cast<std::uint32_t>(b2 << 8 | b1), 4);
    return Trimmed(std::move(text));
}

}  // namespace

std::string DescribeInstruction(std::uint8_t opcode, std::uint8_t b1, std::uint8_t b2) {
    const auto& byOpcode = EntriesByOpcode();
    if (const InstructionKeyEntry* entry = byOpcode[opcode]) return DescribeDefined(*entry, b1, b2);
    // 08 10 18 28 38 run as the opcode one above them.
    const std::uint8_t alias = static_cast<std::uint8_t>(opcode + 1);
    if ((opcode & 0xC7) == 0x00 && byOpcode[alias] != nullptr) {
        return "undefined (" + DescribeDefined(*byOpcode[alias], b1, b2) + ")";
    }
    return "undefined";
}

}  // namespace tarnek
