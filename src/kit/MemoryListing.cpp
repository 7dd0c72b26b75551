// SPDX-License-Identifier: MIT
#include "kit/MemoryListing.h"

#include <cctype>
#include <sstream>
#include <vector>

#include "entry/Disassembly.h"
#include "entry/InstructionSet.h"
#include "machine/NumberText.h"

namespace tarnek {
namespace {

// A number as the assembler reads it: hex with H, a leading 0 when it starts with a letter.
std::string Number(const std::string& digits) {
    return (std::isalpha(static_cast<unsigned char>(digits[0])) ? "0" : "") + digits + "H";
}

bool IsNumberToken(const std::string& token) {
    if (token.size() != 2 && token.size() != 4) return false;
    for (char c : token)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// "MVI A 05" as the pad lists it becomes "MVI A, 05H".
std::string Statement(const std::string& padText) {
    std::istringstream in(padText);
    std::string mnemonic;
    in >> mnemonic;
    std::vector<std::string> operands;
    for (std::string token; in >> token;) operands.push_back(IsNumberToken(token) ? Number(token) : token);
    std::string out = mnemonic;
    for (std::size_t i = 0; i < operands.size(); ++i) out += (i == 0 ? " " : ", ") + operands[i];
    return out;
}

}  // namespace

std::string AssemblyFromMemory(const MachineState& m, std::uint16_t from, std::uint16_t to) {
    std::string text = "        ORG " + Number(FormatHex(from, 4)) + "\n";
    for (std::uint32_t a = from; a <= to;) {
        const std::uint8_t opcode = ReadMemory(m, static_cast<std::uint16_t>(a));
        const InstructionKeyEntry* entry = InstructionKeyOfOpcode(opcode);
        if (entry == nullptr || a + static_cast<std::uint32_t>(entry->length) - 1 > to) {
            text += "        DB " + Number(FormatHex(opcode, 2)) + "\n";
            ++a;
            continue;
        }
        const auto b1 = ReadMemory(m, static_cast<std::uint16_t>(a + 1));
        const auto b2 = ReadMemory(m, static_cast<std::uint16_t>(a + 2));
        text += "        " + Statement(DescribeInstruction(opcode, b1, b2)) + "\n";
        a += static_cast<std::uint32_t>(entry->length);
    }
    return text;
}

}  // namespace tarnek
