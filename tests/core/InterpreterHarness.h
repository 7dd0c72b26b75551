// SPDX-License-Identifier: MIT
// Shared by the interpreter tests: a machine on the heap, register presets that name only
// what a case cares about, and a whole-state comparison that names every field that differs.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "debugwin/DebugViewState.h"
#include "machine/Interpreter.h"
#include "machine/Interrupts.h"
#include "machine/MachineState.h"

namespace tarnek::test {

// Registers and flags a case sets before the step or expects after it; an empty field is
// left alone before and must be unchanged after.
struct Regs {
    std::optional<std::uint8_t> A{}, B{}, C{}, D{}, E{}, H{}, L{};
    std::optional<std::uint16_t> SP{}, PC{};
    std::optional<std::uint8_t> S{}, Z{}, AC{}, P{}, CY{};
};

struct Poke {
    std::uint16_t address;
    std::uint8_t value;
};

inline void Apply(MachineState& m, const Regs& r) {
    if (r.A) m.A = *r.A;
    if (r.B) m.B = *r.B;
    if (r.C) m.C = *r.C;
    if (r.D) m.D = *r.D;
    if (r.E) m.E = *r.E;
    if (r.H) m.H = *r.H;
    if (r.L) m.L = *r.L;
    if (r.SP) m.SP = *r.SP;
    if (r.PC) m.PC = *r.PC;
    if (r.S) m.S = *r.S;
    if (r.Z) m.Z = *r.Z;
    if (r.AC) m.AC = *r.AC;
    if (r.P) m.P = *r.P;
    if (r.CY) m.CY = *r.CY;
}

inline void Apply(MachineState& m, const std::vector<Poke>& pokes) {
    for (const Poke& p : pokes) WriteMemory(m, p.address, p.value);
}

// Places code at `origin` (wrapping past 0xFFFF like the machine does) and points PC at it.
inline void Load(MachineState& m, std::uint16_t origin, const std::vector<std::uint8_t>& code) {
    for (std::size_t i = 0; i < code.size(); ++i) WriteMemory(m, static_cast<std::uint16_t>(origin + i), code[i]);
    m.PC = origin;
}

// Every field of the two machines that differs, as readable text; empty when they are equal.
inline std::string Differences(const MachineState& actual, const MachineState& expected) {
    std::ostringstream out;
    auto field = [&](const char* name, long a, long e) {
        if (a != e) out << name << "=" << std::hex << a << " (expected " << e << ") ";
    };
    field("A", actual.A, expected.A);
    field("B", actual.B, expected.B);
    field("C", actual.C, expected.C);
    field("D", actual.D, expected.D);
    field("E", actual.E, expected.E);
    field("H", actual.H, expected.H);
    field("L", actual.L, expected.L);
    field("SP", actual.SP, expected.SP);
    field("PC", actual.PC, expected.PC);
    field("S", actual.S, expected.S);
    field("Z", actual.Z, expected.Z);
    field("AC", actual.AC, expected.AC);
    field("P", actual.P, expected.P);
    field("CY", actual.CY, expected.CY);
    out << std::dec;
    field("machineCycles", actual.machineCycles, expected.machineCycles);
    field("tStates", actual.tStates, expected.tStates);
    out << std::hex;
    for (int port = 0; port < 256; ++port)
        if (actual.ports[port] != expected.ports[port])
            out << "port[" << port << "]=" << int{actual.ports[port]} << " (expected " << int{expected.ports[port]}
                << ") ";
    int shown = 0;
    for (int address = 0; address < 65536 && shown < 8; ++address) {
        const MemoryCell& a = actual.memory[address];
        const MemoryCell& e = expected.memory[address];
        if (a.value != e.value || a.breakpoint != e.breakpoint) {
            out << "memory[" << address << "]=" << int{a.value} << "/" << int{a.breakpoint} << " (expected "
                << int{e.value} << "/" << int{e.breakpoint} << ") ";
            ++shown;
        }
    }
    return out.str();
}

inline std::string Differences(const DebugViewState& a, const DebugViewState& e) {
    std::ostringstream out;
    if (a.stackStart != e.stackStart) out << "stackStart=" << std::hex << a.stackStart << " ";
    if (a.stackPointerLoaded != e.stackPointerLoaded) out << "stackPointerLoaded changed ";
    if (a.portsAccessed != e.portsAccessed) out << "portsAccessed changed ";
    if (a.memoryStart != e.memoryStart || a.portStart != e.portStart || a.memoryEdited != e.memoryEdited ||
        a.lastStackPointer != e.lastStackPointer || a.memoryStyle != e.memoryStyle || a.stackStyle != e.stackStyle ||
        a.portStyle != e.portStyle || a.padVisible != e.padVisible || a.registersVisible != e.registersVisible ||
        a.memoryVisible != e.memoryVisible || a.stackVisible != e.stackVisible || a.ioVisible != e.ioVisible ||
        a.cyclesVisible != e.cyclesVisible)
        out << "a field the interpreter never sets changed ";
    return out.str();
}

// Every field of the interrupt state that differs, as Differences gives the rest.
inline std::string InterruptDifferences(const InterruptState& a, const InterruptState& e) {
    std::ostringstream out;
    auto field = [&](const char* name, int x, int y) {
        if (x != y) out << name << "=" << x << " (expected " << y << ") ";
    };
    field("IE", a.IE, e.IE);
    field("eiDelay", a.eiDelay, e.eiDelay);
    field("M7.5", a.M75, e.M75);
    field("M6.5", a.M65, e.M65);
    field("M5.5", a.M55, e.M55);
    field("latch7.5", a.latch75, e.latch75);
    field("held6.5", a.held65, e.held65);
    field("held5.5", a.held55, e.held55);
    field("trap", a.trap, e.trap);
    field("rimAfterTrap", a.rimAfterTrap, e.rimAfterTrap);
    field("ieBeforeTrap", a.ieBeforeTrap, e.ieBeforeTrap);
    field("SOD", a.SOD, e.SOD);
    field("SDE", a.SDE, e.SDE);
    field("halted", a.halted, e.halted);
    field("attention", a.attention, e.attention);
    field("used", a.used, e.used);
    return out.str();
}

// Differences (registers, counters, ports, memory) and every field of the interrupt state.
inline std::string AllDifferences(const MachineState& actual, const MachineState& expected) {
    return Differences(actual, expected) + InterruptDifferences(actual.interrupts, expected.interrupts);
}

// `attention` only tells the interpreter to look at the interrupt system; looking when nothing
// needs it just clears it again. A batch that stopped at a mark has looked already, a single
// step not yet, so the flag is compared as what a look would leave of it.
inline MachineState Looked(MachineState m) {
    InterruptState& irq = m.interrupts;
    irq.attention = irq.eiDelay || irq.halted || AcceptableInterrupt(irq).has_value();
    return m;
}

inline std::unique_ptr<MachineState> NewMachine() { return std::make_unique<MachineState>(); }

}  // namespace tarnek::test
