// What one executed instruction leaves behind so that it can be undone exactly: the
// registers before it, its opcode, and the bytes it overwrote. Everything else (the counts
// it added, whether a condition held) follows from these.
#pragma once

#include <cstdint>

namespace tarnek {

struct StepRecord {
    std::uint16_t PC, SP, BC, DE, HL;
    // Where the instruction wrote (memory or port number), or for LXI SP the stackStart the
    // debug view had before it. The opcode is kept because an instruction may overwrite its
    // own bytes (STA onto itself), and the address for the same reason (SHLD onto its operand).
    std::uint16_t address;
    std::uint8_t A, F;  // F packed as PUSH PSW pushes it
    std::uint8_t opcode;
    std::uint8_t old[2];  // the overwritten bytes, the one at `address` first
    std::uint8_t spare;
};
static_assert(sizeof(StepRecord) == 18);

}  // namespace tarnek
