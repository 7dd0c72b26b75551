// SPDX-License-Identifier: MIT
// The bytes a recording batch found in memory and ports just before its instructions
// overwrote them: enough, with the registers at the batch's start, to put the machine back.
#pragma once

#include <cstddef>
#include <cstdint>

#include "machine/MachineState.h"

namespace tarnek {

struct WriteRecord {
    std::uint16_t address;  // memory address, or port number
    std::uint8_t old;       // the value before the write
    std::uint8_t port;      // 1 for a port, 0 for memory
};
static_assert(sizeof(WriteRecord) == 4);

// No instruction writes more than two bytes (PUSH, CALL, SHLD, XTHL), and an interrupt
// acknowledge (two more, PC pushed) comes before at most one instruction each, plus one that
// a batch may end on before the vector's first instruction runs.
inline constexpr std::uint32_t kMaxWritesPerInstruction = 2;
inline constexpr std::uint32_t kAcknowledgeWrites = 2;
constexpr std::size_t WriteLogCapacity(std::uint32_t instructions) {
    return std::size_t{kMaxWritesPerInstruction + kAcknowledgeWrites} * instructions + kAcknowledgeWrites;
}

// Puts back the old values of [begin, end), newest first.
inline void UndoWrites(MachineState& m, const WriteRecord* begin, const WriteRecord* end) {
    while (end != begin) {
        --end;
        if (end->port) {
            m.ports[end->address & 0xFF] = end->old;
        } else {
            WriteMemory(m, end->address, end->old);
        }
    }
}

}  // namespace tarnek
