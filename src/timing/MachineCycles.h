// SPDX-License-Identifier: MIT
// The machine cycles of each instruction as the 8085 runs them on its bus: opcode fetch,
// memory and I/O reads and writes, bus idle, halt and the interrupt acknowledge, each with
// its T-states and the address and byte it puts on the bus, worked out for a concrete
// machine. Timing diagrams, `tarnek-run --cycles` and the status bar's cycle names read it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "machine/Interrupts.h"
#include "machine/MachineState.h"

namespace tarnek {

enum class CycleType : std::uint8_t {
    OpcodeFetch,           // OF: 4 or 6 T-states
    MemoryRead,            // MR
    MemoryWrite,           // MW
    IoRead,                // IOR
    IoWrite,               // IOW
    BusIdle,               // BI: DAD's internal add, no address sent
    InterruptAcknowledge,  // INA: the first cycle of a TRAP or RST n.5 acknowledge
    Halt,                  // HALT: the halt state after HLT's opcode fetch
};

// "OF", "MR", "MW", "IOR", "IOW", "BI", "INA", "HALT".
const char* CycleCode(CycleType type);
// "Opcode Fetch", "Memory Read", "Memory Write", "I/O Read", "I/O Write", "Bus Idle",
// "Interrupt Acknowledge", "Halt".
const char* CycleName(CycleType type);

struct MachineCycle {
    CycleType type;
    std::uint8_t tStates;
    // An address is sent in T1 (A15-A8 and, latched by ALE, AD7-AD0). An I/O cycle sends
    // its port number on both halves. DAD's idle cycles and the halt state send none.
    bool addressSent = false;
    // A byte is read or written in T2 and T3.
    bool dataOnBus = false;
    std::uint16_t address = 0;
    std::uint8_t data = 0;
};

// The cycles of one instruction or of one interrupt acknowledge, in bus order.
struct InstructionCycles {
    // The instruction's address; for an acknowledge the PC it pushes.
    std::uint16_t pc = 0;
    std::uint8_t opcode = 0;
    std::uint8_t byte2 = 0, byte3 = 0;  // the two bytes after the opcode, for its text
    // Set when these are the cycles of an acknowledge rather than of an instruction.
    std::optional<InterruptLine> acknowledge;
    static constexpr int kMaxCycles = 5;  // CALL, LHLD, SHLD and XTHL take five
    std::array<MachineCycle, kMaxCycles> cycles{};
    int count = 0;

    const MachineCycle* begin() const { return cycles.data(); }
    const MachineCycle* end() const { return cycles.data() + count; }
    int TStates() const;
};

// The instruction at `before.PC` as the machine would run it now: taken or not taken by
// the flags, with the bytes it reads from memory and the ports and the bytes it writes.
// RST n is the manual's one-byte call (OF of 6, two stack writes) whether or not the machine
// is set to make it one. The five inert undefined opcodes run no cycles at all.
InstructionCycles CyclesOfInstruction(const MachineState& before);

// The acknowledge of `line` at the boundary before `before.PC`: the bus-idle cycle of 6
// T-states in which the 8085 makes up the restart opcode, then PC pushed below SP.
InstructionCycles CyclesOfAcknowledge(const MachineState& before, InterruptLine line);

// What one Step Execute, or one step of a run, puts on the bus from `before`: the
// acknowledge the boundary accepts (if any), then the instruction it leads to.
struct StepCycles {
    std::optional<InstructionCycles> acknowledge;
    InstructionCycles instruction;
};
StepCycles CyclesOfStep(const MachineState& before);

// "4 M-cycles: OF MR MR MW, 13 T"; an acknowledge's cycles come first.
std::string CyclesText(const StepCycles& step);
std::string CyclesText(const InstructionCycles& cycles);

}  // namespace tarnek
