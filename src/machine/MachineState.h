// SPDX-License-Identifier: MIT
// The one simulated 8085: registers, flags, memory with breakpoint marks, ports and
// the two cycle counters, with the operations that clear and reset it.
#pragma once

#include <array>
#include <cstdint>

#include "machine/Interrupts.h"
#include "machine/IoBus.h"

namespace tarnek {

struct MemoryCell {
    std::uint8_t value = 0;
    std::uint8_t breakpoint = 0;  // 1 on the first byte of an instruction marked for a stop
};

struct MachineState {
    std::uint8_t A = 0, B = 0, C = 0, D = 0, E = 0, H = 0, L = 0;
    std::uint16_t SP = 0;
    // Five separate flag bytes, each always 0 or 1; packed only where the 8085 shows a byte.
    std::uint8_t S = 0, Z = 0, AC = 0, P = 0, CY = 0;
    std::uint16_t PC = 0;
    // Counted since the last reset; 64 bits never wrap (about 190 years at full speed).
    std::uint64_t machineCycles = 0;
    std::uint64_t tStates = 0;
    std::array<std::uint8_t, 256> ports{};
    std::array<MemoryCell, 65536> memory{};
    InterruptState interrupts;  // cleared with the registers by Reset
    MachineOptions options;     // kept through Reset
    IoBus* bus = nullptr;       // the lab bench's devices, when one is attached; kept through Reset
};

// The process-wide machine shared by every window, the run thread and the runner.
MachineState& Machine();

void ClearRegisters(MachineState& m);
void ClearFlags(MachineState& m);
void ClearMachine(MachineState& m, std::uint16_t codeStart);
void ResetMachine(MachineState& m, std::uint16_t codeStart);

// Flag byte S Z 0 AC 0 P 0 CY, most significant bit first.
std::uint8_t PackFlags(const MachineState& m);
void UnpackFlags(MachineState& m, std::uint8_t byte);

inline std::uint8_t ReadMemory(const MachineState& m, std::uint16_t address) { return m.memory[address].value; }
inline void WriteMemory(MachineState& m, std::uint16_t address, std::uint8_t value) { m.memory[address].value = value; }
// Words are stored low byte first; the high byte of the word at 0xFFFF comes from 0x0000.
inline std::uint16_t ReadWord(const MachineState& m, std::uint16_t address) {
    return static_cast<std::uint16_t>(ReadMemory(m, address) | ReadMemory(m, static_cast<std::uint16_t>(address + 1))
                                                                   << 8);
}
inline void WriteWord(MachineState& m, std::uint16_t address, std::uint16_t word) {
    WriteMemory(m, address, static_cast<std::uint8_t>(word & 0xFF));
    WriteMemory(m, static_cast<std::uint16_t>(address + 1), static_cast<std::uint8_t>(word >> 8));
}
inline bool HasBreakpoint(const MachineState& m, std::uint16_t address) { return m.memory[address].breakpoint != 0; }
inline void SetBreakpointMark(MachineState& m, std::uint16_t address, bool on) {
    m.memory[address].breakpoint = on ? 1 : 0;
}

}  // namespace tarnek
