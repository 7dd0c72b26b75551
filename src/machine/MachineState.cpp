// SPDX-License-Identifier: MIT
#include "machine/MachineState.h"

namespace tarnek {

void ClearRegisters(MachineState& m) {
    m.A = m.B = m.C = m.D = m.E = m.H = m.L = 0;
    m.SP = 0;
}

void ClearFlags(MachineState& m) { m.S = m.Z = m.AC = m.P = m.CY = 0; }

void ClearMachine(MachineState& m, std::uint16_t codeStart) {
    m.memory.fill(MemoryCell{});
    m.ports.fill(0);
    ClearFlags(m);
    ClearRegisters(m);
    m.machineCycles = 0;
    m.tStates = 0;
    m.PC = codeStart;
    ResetInterrupts(m.interrupts);
}

void ResetMachine(MachineState& m, std::uint16_t codeStart) {
    m.PC = codeStart;
    ClearRegisters(m);
    ClearFlags(m);
    m.machineCycles = 0;
    m.tStates = 0;
    ResetInterrupts(m.interrupts);
}

std::uint8_t PackFlags(const MachineState& m) {
    return static_cast<std::uint8_t>(m.S << 7 | m.Z << 6 | m.AC << 4 | m.P << 2 | m.CY);
}

void UnpackFlags(MachineState& m, std::uint8_t byte) {
    m.S = (byte >> 7) & 1;
    m.Z = (byte >> 6) & 1;
    m.AC = (byte >> 4) & 1;
    m.P = (byte >> 2) & 1;
    m.CY = byte & 1;
}

}  // namespace tarnek
