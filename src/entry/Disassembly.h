// SPDX-License-Identifier: MIT
// A readable text for the instruction in memory, for traces and the help reference.
#pragma once

#include <cstdint>
#include <string>

namespace tarnek {

// The instruction as the pad would list it, e.g. "MVI A 05", "JNZ 3009", "MOV A B", with
// operand bytes b1 (and b2) as typed digits; "undefined (DAD B)" for the aliased opcodes
// and "undefined" for the inert ones.
std::string DescribeInstruction(std::uint8_t opcode, std::uint8_t b1, std::uint8_t b2);

// The same text appended to `out`, without a temporary: a trace writes one a step.
void AppendInstructionText(std::string& out, std::uint8_t opcode, std::uint8_t b1, std::uint8_t b2);

// Appends `value` as `width` upper-case hexadecimal digits (the low ones), as FormatHex
// writes a value that fits its width.
void AppendHexDigits(std::string& out, std::uint32_t value, int width);

}  // namespace tarnek
