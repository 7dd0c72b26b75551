// SPDX-License-Identifier: MIT
// What the pad does to the listing while a student enters a line, so that listing, file
// and preparation tests can build programs the way the pad builds them.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "listing/ProgramListing.h"

namespace tarnek::test {

// The mnemonic button: the line at the cursor gets its length, text and address.
inline void BeginCodeLine(ProgramListing& l, std::string_view mnemonic, int length) {
    CodeLine& line = l.codeLines[l.codeCursor];
    line.length = static_cast<std::uint8_t>(length);
    line.mnemonic = std::string(mnemonic);
    line.address = l.codeNext;
    l.entryComplete = false;
}

// The last operand: bytes written, counters advanced, an opened line closed.
inline void CompleteCodeLine(ProgramListing& l, std::initializer_list<std::uint8_t> bytes, bool labelOperand) {
    CodeLine& line = l.codeLines[l.codeCursor];
    std::array<std::uint8_t, 3> b{};
    std::copy(bytes.begin(), bytes.begin() + std::min<std::size_t>(bytes.size(), 3), b.begin());
    line.bytes[0] = b[0];
    if (line.length == 2) line.bytes[1] = b[1];
    if (line.length == 3 && !labelOperand) {
        line.bytes[1] = b[1];
        line.bytes[2] = b[2];
    }
    if (l.codeCursor != l.codeCount) {
        for (int i = l.codeCursor; i < l.codeCount; ++i) {
            l.codeLines[i].address =
                i == 0 ? l.codeStart
                       : static_cast<std::uint16_t>(l.codeLines[i - 1].address + l.codeLines[i - 1].length);
        }
        ResolveLabels(l);
        l.codeCursor = l.codeCount;
        const CodeLine& last = l.codeLines[l.codeCount - 1];
        l.codeNext = static_cast<std::uint16_t>(last.address + last.length);
        l.insertMode = false;
    } else {
        l.codeNext = static_cast<std::uint16_t>(l.codeNext + line.length);
        l.codeCursor = static_cast<std::uint16_t>(l.codeCursor + 1);
        l.codeCount = l.codeCursor;
    }
    l.entryComplete = true;
}

// One whole instruction; its length is the number of bytes given.
inline void EnterCode(ProgramListing& l, std::string_view mnemonic, std::initializer_list<std::uint8_t> bytes) {
    BeginCodeLine(l, mnemonic, static_cast<int>(bytes.size()));
    CompleteCodeLine(l, bytes, false);
}

// A 3-byte jump or call whose address is given as a label.
inline void EnterCodeWithLabel(ProgramListing& l, std::string_view mnemonic, std::uint8_t opcode,
                               std::string_view label) {
    BeginCodeLine(l, std::string(mnemonic) + std::string(label), 3);
    AddReference(l, label);
    CompleteCodeLine(l, {opcode, 0, 0}, true);
}

// "Add Instruction before" line k, then the instruction.
inline void InsertCode(ProgramListing& l, int k, std::string_view mnemonic, std::initializer_list<std::uint8_t> bytes) {
    InsertLine(l, k);
    l.insertMode = true;
    ResolveLabels(l);
    EnterCode(l, mnemonic, bytes);
}

inline void EnterData(ProgramListing& l, std::uint8_t value) {
    DataLine& line = l.dataLines[l.dataCursor];
    line.address = l.dataNext;
    line.value = value;
    if (l.dataCursor == l.dataCount) {
        l.dataNext = static_cast<std::uint16_t>(l.dataNext + 1);
        l.dataCursor = static_cast<std::uint16_t>(l.dataCursor + 1);
        l.dataCount = l.dataCursor;
    } else {
        line.address = l.dataCursor == 0 ? l.dataStart
                                         : static_cast<std::uint16_t>(l.dataLines[l.dataCursor - 1].address + 1);
        ResolveLabels(l);
        l.dataCursor = l.dataCount;
        l.dataNext = static_cast<std::uint16_t>(l.dataLines[l.dataCount - 1].address + 1);
        l.insertMode = false;
    }
    l.entryComplete = true;
}

inline void InsertData(ProgramListing& l, int k, std::uint8_t value) {
    InsertLine(l, k);
    l.insertMode = true;
    ResolveLabels(l);
    EnterData(l, value);
}

inline std::uint16_t OperandOf(const ProgramListing& l, int line) {
    return static_cast<std::uint16_t>(l.codeLines[line].bytes[1] | l.codeLines[line].bytes[2] << 8);
}

}  // namespace tarnek::test
