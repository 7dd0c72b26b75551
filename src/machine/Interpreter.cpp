#include "machine/Interpreter.h"

#include <bit>

namespace tarnek {
namespace {

// Not-taken counts for the conditional families; the taken case adds these on top.
constexpr OpcodeTiming kTiming[256] = {
    {1, 1,  4}, {3, 3, 10}, {1, 2,  7}, {1, 1,  6}, {1, 1,  4}, {1, 1,  4}, {2, 2,  7}, {1, 1,  4}, {1, 3, 10}, {1, 3, 10}, {1, 2,  7}, {1, 1,  6}, {1, 1,  4}, {1, 1,  4}, {2, 2,  7}, {1, 1,  4},  // 0x
    {3, 3, 10}, {3, 3, 10}, {1, 2,  7}, {1, 1,  6}, {1, 1,  4}, {1, 1,  4}, {2, 2,  7}, {1, 1,  4}, {1, 3, 10}, {1, 3, 10}, {1, 2,  7}, {1, 1,  6}, {1, 1,  4}, {1, 1,  4}, {2, 2,  7}, {1, 1,  4},  // 1x
    {1, 1,  4}, {3, 3, 10}, {3, 5, 16}, {1, 1,  6}, {1, 1,  4}, {1, 1,  4}, {2, 2,  7}, {1, 1,  4}, {1, 3, 10}, {1, 3, 10}, {3, 5, 16}, {1, 1,  6}, {1, 1,  4}, {1, 1,  4}, {2, 2,  7}, {1, 1,  4},  // 2x
    {1, 1,  4}, {3, 3, 10}, {3, 4, 13}, {1, 1,  6}, {1, 3, 10}, {1, 3, 10}, {2, 3, 10}, {1, 1,  4}, {1, 3, 10}, {1, 3, 10}, {3, 4, 13}, {1, 1,  6}, {1, 1,  4}, {1, 1,  4}, {2, 2,  7}, {1, 1,  4},  // 3x
    {1, 1,  4}, {1, 1,  4}, {1, 1,  4}, {1, 1,  4}, {1, 1,  4}, {1, 1,  4}, {1, 2,  7}, {1, 1,  4}, {1, 1,  4}, {1, 1,  4}, {1, 1,  4}, {1, 1,  4}, {1, 1,  4}, {1, 1,  4}, {1, 2,  7}, {1, 1,  4},  // 4x
    {1, 1,  4}, {1, 1,  4}, {1, 1,  4}, {1, 1,  4}, {1, 1,  4}, {1, 1,  4}, {1, 2,  7}, {1, 1,  4}, {1, 1,  4}, {1, 1,  4}, {1, 1,  4}, {1, 1,  4}, {1, 1,  4}, {1, 1,  4}, {1, 2,  7}, {1, 1,  4},  // 5x
    {1, 1,  4}, {1, 1,  4}, {1, 1,  4}, {1, 1,  4}, {1, 1,  4}, {1, 1,  4}, {1, 2,  7}, {1, 1,  4}, {1, 1,  4}, {1, 1,  4}, {1, 1,  4}, {1, 1,  4}, {1, 1,  4}, {1, 1,  4}, {1, 2,  7}, {1, 1,  4},  // 6x
    {1, 2,  7}, {1, 2,  7}, {1, 2,  7}, {1, 2,  7}, {1, 2,  7}, {1, 2,  7}, {1, 2,  5}, {1, 2,  7}, {1, 1,  4}, {1, 1,  4}, {1, 1,  4}, {1, 1,  4}, {1, 1,  4}, {1, 1,  4}, {1, 2,  7}, {1, 1,  4},  // 7x
    {1, 1,  4}, {1, 1,  4}, {1, 1,  4}, {1, 1,  4}, {1, 1,  4}, {1, 1,  4}, {1, 2,  7}, {1, 1,  4}, {1, 1,  4}, {1, 1,  4}, {1, 1,  4}, {1, 1,  4}, {1, 1,  4}, {1, 1,  4}, {1, 2,  7}, {1, 1,  4},  // 8x
    {1, 1,  4}, {1, 1,  4}, {1, 1,  4}, {1, 1,  4}, {1, 1,  4}, {1, 1,  4}, {1, 2,  7}, {1, 1,  4}, {1, 1,  4}, {1, 1,  4}, {1, 1,  4}, {1, 1,  4}, {1, 1,  4}, {1, 1,  4}, {1, 2,  7}, {1, 1,  4},  // 9x
    {1, 1,  4}, {1, 1,  4}, {1, 1,  4}, {1, 1,  4}, {1, 1,  4}, {1, 1,  4}, {1, 2,  7}, {1, 1,  4}, {1, 1,  4}, {1, 1,  4}, {1, 1,  4}, {1, 1,  4}, {1, 1,  4}, {1, 1,  4}, {1, 2,  7}, {1, 1,  4},  // Ax
    {1, 1,  4}, {1, 1,  4}, {1, 1,  4}, {1, 1,  4}, {1, 1,  4}, {1, 1,  4}, {1, 2,  7}, {1, 1,  4}, {1, 1,  4}, {1, 1,  4}, {1, 1,  4}, {1, 1,  4}, {1, 1,  4}, {1, 1,  4}, {1, 2,  7}, {1, 1,  4},  // Bx
    {1, 1,  6}, {1, 3, 10}, {3, 2,  7}, {3, 3, 10}, {3, 2,  9}, {1, 3, 12}, {2, 2,  7}, {1, 0,  0}, {1, 1,  6}, {1, 3, 10}, {3, 2,  7}, {0, 0,  0}, {3, 2,  9}, {3, 5, 18}, {2, 2,  7}, {1, 0,  0},  // Cx
    {1, 1,  6}, {1, 3, 10}, {3, 2,  7}, {2, 3, 10}, {3, 2,  9}, {1, 3, 12}, {2, 2,  7}, {1, 0,  0}, {1, 1,  6}, {0, 0,  0}, {3, 2,  7}, {2, 3, 10}, {3, 2,  9}, {0, 0,  0}, {2, 2,  7}, {1, 0,  0},  // Dx
    {1, 1,  6}, {1, 3, 10}, {3, 2,  7}, {1, 5, 16}, {3, 2,  9}, {1, 3, 12}, {2, 2,  7}, {1, 0,  0}, {1, 1,  6}, {1, 1,  6}, {3, 2,  7}, {1, 1,  4}, {3, 2,  9}, {0, 0,  0}, {2, 2,  7}, {1, 0,  0},  // Ex
    {1, 1,  6}, {1, 3, 10}, {3, 2,  7}, {1, 1,  4}, {3, 2,  9}, {1, 3, 12}, {2, 2,  7}, {1, 0,  0}, {1, 1,  6}, {1, 1,  6}, {3, 2,  7}, {1, 1,  4}, {3, 2,  9}, {0, 0,  0}, {2, 2,  7}, {1, 0,  0},  // Fx
};

struct ExtraCounts {
    std::uint32_t machineCycles;
    std::uint32_t tStates;
};
constexpr ExtraCounts kJumpTaken{1, 3};    // 2/7 becomes 3/10
constexpr ExtraCounts kCallTaken{3, 9};    // 2/9 becomes 5/18
constexpr ExtraCounts kReturnTaken{2, 6};  // 1/6 becomes 3/12

// A batch keeps the registers in locals (here, in host registers) and reaches memory and
// ports through pointers, so PC does not go through memory between two instructions.
// The step below runs on this or on MachineState alike: both name their fields the same.
struct RegisterFile {
    explicit RegisterFile(MachineState& m)
        : A(m.A), B(m.B), C(m.C), D(m.D), E(m.E), H(m.H), L(m.L), SP(m.SP),
          S(m.S), Z(m.Z), AC(m.AC), P(m.P), CY(m.CY), PC(m.PC),
          machineCycles(m.machineCycles), tStates(m.tStates),
          memory(m.memory.data()), ports(m.ports.data()) {}

    void StoreInto(MachineState& m) const {
        m.A = A; m.B = B; m.C = C; m.D = D; m.E = E; m.H = H; m.L = L; m.SP = SP;
        m.S = S; m.Z = Z; m.AC = AC; m.P = P; m.CY = CY; m.PC = PC;
        m.machineCycles = machineCycles;
        m.tStates = tStates;
    }

    std::uint8_t A, B, C, D, E, H, L;
    std::uint16_t SP;
    std::uint8_t S, Z, AC, P, CY;
    std::uint16_t PC;
    std::int32_t machineCycles, tStates;
    MemoryCell* memory;
    std::uint8_t* ports;
};

// The counters are signed 32-bit and wrap rather than overflow on very long runs.
inline void AddCounts(auto& m, std::uint32_t cycles, std::uint32_t states) {
    m.machineCycles = static_cast<std::int32_t>(static_cast<std::uint32_t>(m.machineCycles) + cycles);
    m.tStates = static_cast<std::int32_t>(static_cast<std::uint32_t>(m.tStates) + states);
}
inline void Count(auto& m, std::uint8_t opcode) {
    AddCounts(m, kTiming[opcode].machineCycles, kTiming[opcode].tStates);
}
inline void Taken(auto& m, ExtraCounts extra) { AddCounts(m, extra.machineCycles, extra.tStates); }
// Each case advances by its own length, so the next PC never waits for a table lookup.
inline bool Next(auto& m, int length) {
    m.PC = static_cast<std::uint16_t>(m.PC + length);
    return false;
}

inline std::uint8_t Load8(const auto& m, std::uint16_t address) { return m.memory[address].value; }
inline void Store8(auto& m, std::uint16_t address, std::uint8_t value) { m.memory[address].value = value; }
inline std::uint16_t Load16(const auto& m, std::uint16_t address) {
    return static_cast<std::uint16_t>(Load8(m, address) | Load8(m, static_cast<std::uint16_t>(address + 1)) << 8);
}
inline void Store16(auto& m, std::uint16_t address, std::uint16_t word) {
    Store8(m, address, static_cast<std::uint8_t>(word & 0xFF));
    Store8(m, static_cast<std::uint16_t>(address + 1), static_cast<std::uint8_t>(word >> 8));
}

inline std::uint8_t Byte2(const auto& m) { return Load8(m, static_cast<std::uint16_t>(m.PC + 1)); }
inline std::uint16_t Data16(const auto& m) { return Load16(m, static_cast<std::uint16_t>(m.PC + 1)); }

inline std::uint16_t Pair(std::uint8_t high, std::uint8_t low) {
    return static_cast<std::uint16_t>(high << 8 | low);
}
inline std::uint16_t BC(const auto& m) { return Pair(m.B, m.C); }
inline std::uint16_t DE(const auto& m) { return Pair(m.D, m.E); }
inline std::uint16_t HL(const auto& m) { return Pair(m.H, m.L); }
inline void SetBC(auto& m, std::uint16_t v) { m.B = v >> 8; m.C = v & 0xFF; }
inline void SetDE(auto& m, std::uint16_t v) { m.D = v >> 8; m.E = v & 0xFF; }
inline void SetHL(auto& m, std::uint16_t v) { m.H = v >> 8; m.L = v & 0xFF; }
// The flag byte S Z 0 AC 0 P 0 CY, as PackFlags and UnpackFlags lay it out.
inline std::uint16_t PSW(const auto& m) {
    return Pair(m.A, static_cast<std::uint8_t>(m.S << 7 | m.Z << 6 | m.AC << 4 | m.P << 2 | m.CY));
}
inline void SetPSW(auto& m, std::uint16_t v) {
    m.A = v >> 8;
    m.S = (v >> 7) & 1;
    m.Z = (v >> 6) & 1;
    m.AC = (v >> 4) & 1;
    m.P = (v >> 2) & 1;
    m.CY = v & 1;
}

inline void Push(auto& m, std::uint16_t value) {
    m.SP = static_cast<std::uint16_t>(m.SP - 2);
    Store16(m, m.SP, value);
}
inline std::uint16_t Pop(auto& m) {
    const std::uint16_t value = Load16(m, m.SP);
    m.SP = static_cast<std::uint16_t>(m.SP + 2);
    return value;
}
// The target is read before the push: a stack just above the CALL may overwrite its operand.
inline void Call(auto& m) {
    const std::uint16_t target = Data16(m);
    Push(m, static_cast<std::uint16_t>(m.PC + 3));
    m.PC = target;
}

inline void LoadStackPointer(auto& m, DebugViewState& view, std::uint16_t value) {
    m.SP = value;
    view.stackStart = value;
    view.stackPointerLoaded = true;
}

inline void SetSZP(auto& m, std::uint8_t result) {
    m.S = result >> 7;
    m.Z = result == 0;
    m.P = (std::popcount(result) & 1) == 0;
}

// Carry and auxiliary carry on subtraction are borrows: AC is set when the low digit of the
// subtrahend is larger, not the inverted half-carry of the two's-complement addition.
inline void Add(auto& m, std::uint8_t v) {
    const unsigned sum = m.A + v;
    m.CY = sum > 0xFF;
    m.AC = (m.A & 0xF) + (v & 0xF) > 0xF;
    m.A = static_cast<std::uint8_t>(sum);
    SetSZP(m, m.A);
}
inline void Adc(auto& m, std::uint8_t v) {
    const unsigned operand = v + m.CY;  // formed first: FF plus a carry adds 0 to the low digit
    const unsigned sum = m.A + operand;
    m.CY = sum > 0xFF;
    m.AC = (m.A & 0xF) + (operand & 0xF) > 0xF;
    m.A = static_cast<std::uint8_t>(sum);
    SetSZP(m, m.A);
}
inline std::uint8_t Difference(auto& m, unsigned operand) {
    m.CY = m.A < operand;
    m.AC = (m.A & 0xF) < (operand & 0xF);
    const auto result = static_cast<std::uint8_t>(m.A - operand);
    SetSZP(m, result);
    return result;
}
inline void Sub(auto& m, std::uint8_t v) { m.A = Difference(m, v); }
inline void Sbb(auto& m, std::uint8_t v) { m.A = Difference(m, v + m.CY); }
inline void Cmp(auto& m, std::uint8_t v) { Difference(m, v); }
inline void Logic(auto& m, std::uint8_t result, std::uint8_t auxiliary) {
    m.A = result;
    m.CY = 0;
    m.AC = auxiliary;
    SetSZP(m, result);
}
inline void Ana(auto& m, std::uint8_t v) { Logic(m, m.A & v, 1); }
inline void Xra(auto& m, std::uint8_t v) { Logic(m, m.A ^ v, 0); }
inline void Ora(auto& m, std::uint8_t v) { Logic(m, m.A | v, 0); }

inline std::uint8_t Inr(auto& m, std::uint8_t v) {
    const auto result = static_cast<std::uint8_t>(v + 1);
    m.AC = (v & 0xF) == 0xF;
    SetSZP(m, result);
    return result;
}
inline std::uint8_t Dcr(auto& m, std::uint8_t v) {
    const auto result = static_cast<std::uint8_t>(v - 1);
    m.AC = (v & 0xF) == 0;
    SetSZP(m, result);
    return result;
}
inline void Dad(auto& m, std::uint16_t v) {
    const unsigned sum = HL(m) + v;
    m.CY = sum > 0xFFFF;
    SetHL(m, static_cast<std::uint16_t>(sum));
}

// A carry that was already set stays set: a multi-byte BCD sum needs it for the next ADC.
inline void Daa(auto& m) {
    unsigned low = m.A & 0xF;
    const unsigned high = m.A >> 4;
    if (low > 9 || m.AC) low += 6;
    const unsigned t = 16 * high + low;
    unsigned h = t >> 4;
    const unsigned l = t & 0xF;
    if (h > 9 || m.CY) h += 6;
    m.A = static_cast<std::uint8_t>(16 * h + l);
    m.CY = h > 15 || m.CY;
    m.AC = 0;
    SetSZP(m, m.A);
}

inline void Rlc(auto& m) {
    m.CY = m.A >> 7;
    m.A = static_cast<std::uint8_t>(m.A << 1 | m.CY);
}
inline void Rrc(auto& m) {
    m.CY = m.A & 1;
    m.A = static_cast<std::uint8_t>(m.A >> 1 | m.CY << 7);
}
inline void Ral(auto& m) {
    const std::uint8_t carry = m.CY;
    m.CY = m.A >> 7;
    m.A = static_cast<std::uint8_t>(m.A << 1 | carry);
}
inline void Rar(auto& m) {
    const std::uint8_t carry = m.CY;
    m.CY = m.A & 1;
    m.A = static_cast<std::uint8_t>(m.A >> 1 | carry << 7);
}

inline void Xchg(auto& m) {
    const std::uint16_t de = DE(m);
    SetDE(m, HL(m));
    SetHL(m, de);
}
inline void Xthl(auto& m) {
    const std::uint16_t top = Load16(m, m.SP);
    Store16(m, m.SP, HL(m));
    SetHL(m, top);
}

// One instruction. Cases that move PC themselves return at once; the others return Next
// with their length. The conditional families add their taken counts in the case.
inline bool Step(auto& m, DebugViewState& view) {
    const std::uint8_t opcode = Load8(m, m.PC);
    Count(m, opcode);
    switch (opcode) {
        case 0x00: return Next(m, 1);  // NOP
        case 0x01: SetBC(m, Data16(m)); return Next(m, 3);  // LXI B
        case 0x02: Store8(m, BC(m), m.A); return Next(m, 1);  // STAX B
        case 0x03: SetBC(m, static_cast<std::uint16_t>(BC(m) + 1)); return Next(m, 1);  // INX B
        case 0x04: m.B = Inr(m, m.B); return Next(m, 1);  // INR B
        case 0x05: m.B = Dcr(m, m.B); return Next(m, 1);  // DCR B
        case 0x06: m.B = Byte2(m); return Next(m, 2);  // MVI B
        case 0x07: Rlc(m); return Next(m, 1);  // RLC
        case 0x08: Dad(m, BC(m)); return Next(m, 1);  // undefined, as DAD B
        case 0x09: Dad(m, BC(m)); return Next(m, 1);  // DAD B
        case 0x0A: m.A = Load8(m, BC(m)); return Next(m, 1);  // LDAX B
        case 0x0B: SetBC(m, static_cast<std::uint16_t>(BC(m) - 1)); return Next(m, 1);  // DCX B
        case 0x0C: m.C = Inr(m, m.C); return Next(m, 1);  // INR C
        case 0x0D: m.C = Dcr(m, m.C); return Next(m, 1);  // DCR C
        case 0x0E: m.C = Byte2(m); return Next(m, 2);  // MVI C
        case 0x0F: Rrc(m); return Next(m, 1);  // RRC
        case 0x10: SetDE(m, Data16(m)); return Next(m, 3);  // undefined, as LXI D
        case 0x11: SetDE(m, Data16(m)); return Next(m, 3);  // LXI D
        case 0x12: Store8(m, DE(m), m.A); return Next(m, 1);  // STAX D
        case 0x13: SetDE(m, static_cast<std::uint16_t>(DE(m) + 1)); return Next(m, 1);  // INX D
        case 0x14: m.D = Inr(m, m.D); return Next(m, 1);  // INR D
        case 0x15: m.D = Dcr(m, m.D); return Next(m, 1);  // DCR D
        case 0x16: m.D = Byte2(m); return Next(m, 2);  // MVI D
        case 0x17: Ral(m); return Next(m, 1);  // RAL
        case 0x18: Dad(m, DE(m)); return Next(m, 1);  // undefined, as DAD D
        case 0x19: Dad(m, DE(m)); return Next(m, 1);  // DAD D
        case 0x1A: m.A = Load8(m, DE(m)); return Next(m, 1);  // LDAX D
        case 0x1B: SetDE(m, static_cast<std::uint16_t>(DE(m) - 1)); return Next(m, 1);  // DCX D
        case 0x1C: m.E = Inr(m, m.E); return Next(m, 1);  // INR E
        case 0x1D: m.E = Dcr(m, m.E); return Next(m, 1);  // DCR E
        case 0x1E: m.E = Byte2(m); return Next(m, 2);  // MVI E
        case 0x1F: Rar(m); return Next(m, 1);  // RAR
        case 0x20: m.A = kRimValue; return Next(m, 1);  // RIM
        case 0x21: SetHL(m, Data16(m)); return Next(m, 3);  // LXI H
        case 0x22: Store16(m, Data16(m), HL(m)); return Next(m, 3);  // SHLD
        case 0x23: SetHL(m, static_cast<std::uint16_t>(HL(m) + 1)); return Next(m, 1);  // INX H
        case 0x24: m.H = Inr(m, m.H); return Next(m, 1);  // INR H
        case 0x25: m.H = Dcr(m, m.H); return Next(m, 1);  // DCR H
        case 0x26: m.H = Byte2(m); return Next(m, 2);  // MVI H
        case 0x27: Daa(m); return Next(m, 1);  // DAA
        case 0x28: Dad(m, HL(m)); return Next(m, 1);  // undefined, as DAD H
        case 0x29: Dad(m, HL(m)); return Next(m, 1);  // DAD H
        case 0x2A: SetHL(m, Load16(m, Data16(m))); return Next(m, 3);  // LHLD
        case 0x2B: SetHL(m, static_cast<std::uint16_t>(HL(m) - 1)); return Next(m, 1);  // DCX H
        case 0x2C: m.L = Inr(m, m.L); return Next(m, 1);  // INR L
        case 0x2D: m.L = Dcr(m, m.L); return Next(m, 1);  // DCR L
        case 0x2E: m.L = Byte2(m); return Next(m, 2);  // MVI L
        case 0x2F: m.A = static_cast<std::uint8_t>(~m.A); return Next(m, 1);  // CMA
        case 0x30: return Next(m, 1);  // SIM
        case 0x31: LoadStackPointer(m, view, Data16(m)); return Next(m, 3);  // LXI SP
        case 0x32: Store8(m, Data16(m), m.A); return Next(m, 3);  // STA
        case 0x33: m.SP = static_cast<std::uint16_t>(m.SP + 1); return Next(m, 1);  // INX SP
        case 0x34: Store8(m, HL(m), Inr(m, Load8(m, HL(m)))); return Next(m, 1);  // INR M
        case 0x35: Store8(m, HL(m), Dcr(m, Load8(m, HL(m)))); return Next(m, 1);  // DCR M
        case 0x36: Store8(m, HL(m), Byte2(m)); return Next(m, 2);  // MVI M
        case 0x37: m.CY = 1; return Next(m, 1);  // STC
        case 0x38: Dad(m, m.SP); return Next(m, 1);  // undefined, as DAD SP
        case 0x39: Dad(m, m.SP); return Next(m, 1);  // DAD SP
        case 0x3A: m.A = Load8(m, Data16(m)); return Next(m, 3);  // LDA
        case 0x3B: m.SP = static_cast<std::uint16_t>(m.SP - 1); return Next(m, 1);  // DCX SP
        case 0x3C: m.A = Inr(m, m.A); return Next(m, 1);  // INR A
        case 0x3D: m.A = Dcr(m, m.A); return Next(m, 1);  // DCR A
        case 0x3E: m.A = Byte2(m); return Next(m, 2);  // MVI A
        case 0x3F: m.CY = static_cast<std::uint8_t>(1 - m.CY); return Next(m, 1);  // CMC
        case 0x40: return Next(m, 1);  // MOV B,B
        case 0x41: m.B = m.C; return Next(m, 1);  // MOV B,C
        case 0x42: m.B = m.D; return Next(m, 1);  // MOV B,D
        case 0x43: m.B = m.E; return Next(m, 1);  // MOV B,E
        case 0x44: m.B = m.H; return Next(m, 1);  // MOV B,H
        case 0x45: m.B = m.L; return Next(m, 1);  // MOV B,L
        case 0x46: m.B = Load8(m, HL(m)); return Next(m, 1);  // MOV B,M
        case 0x47: m.B = m.A; return Next(m, 1);  // MOV B,A
        case 0x48: m.C = m.B; return Next(m, 1);  // MOV C,B
        case 0x49: return Next(m, 1);  // MOV C,C
        case 0x4A: m.C = m.D; return Next(m, 1);  // MOV C,D
        case 0x4B: m.C = m.E; return Next(m, 1);  // MOV C,E
        case 0x4C: m.C = m.H; return Next(m, 1);  // MOV C,H
        case 0x4D: m.C = m.L; return Next(m, 1);  // MOV C,L
        case 0x4E: m.C = Load8(m, HL(m)); return Next(m, 1);  // MOV C,M
        case 0x4F: m.C = m.A; return Next(m, 1);  // MOV C,A
        case 0x50: m.D = m.B; return Next(m, 1);  // MOV D,B
        case 0x51: m.D = m.C; return Next(m, 1);  // MOV D,C
        case 0x52: return Next(m, 1);  // MOV D,D
        case 0x53: m.D = m.E; return Next(m, 1);  // MOV D,E
        case 0x54: m.D = m.H; return Next(m, 1);  // MOV D,H
        case 0x55: m.D = m.L; return Next(m, 1);  // MOV D,L
        case 0x56: m.D = Load8(m, HL(m)); return Next(m, 1);  // MOV D,M
        case 0x57: m.D = m.A; return Next(m, 1);  // MOV D,A
        case 0x58: m.E = m.B; return Next(m, 1);  // MOV E,B
        case 0x59: m.E = m.C; return Next(m, 1);  // MOV E,C
        case 0x5A: m.E = m.D; return Next(m, 1);  // MOV E,D
        case 0x5B: return Next(m, 1);  // MOV E,E
        case 0x5C: m.E = m.H; return Next(m, 1);  // MOV E,H
        case 0x5D: m.E = m.L; return Next(m, 1);  // MOV E,L
        case 0x5E: m.E = Load8(m, HL(m)); return Next(m, 1);  // MOV E,M
        case 0x5F: m.E = m.A; return Next(m, 1);  // MOV E,A
        case 0x60: m.H = m.B; return Next(m, 1);  // MOV H,B
        case 0x61: m.H = m.C; return Next(m, 1);  // MOV H,C
        case 0x62: m.H = m.D; return Next(m, 1);  // MOV H,D
        case 0x63: m.H = m.E; return Next(m, 1);  // MOV H,E
        case 0x64: return Next(m, 1);  // MOV H,H
        case 0x65: m.H = m.L; return Next(m, 1);  // MOV H,L
        case 0x66: m.H = Load8(m, HL(m)); return Next(m, 1);  // MOV H,M
        case 0x67: m.H = m.A; return Next(m, 1);  // MOV H,A
        case 0x68: m.L = m.B; return Next(m, 1);  // MOV L,B
        case 0x69: m.L = m.C; return Next(m, 1);  // MOV L,C
        case 0x6A: m.L = m.D; return Next(m, 1);  // MOV L,D
        case 0x6B: m.L = m.E; return Next(m, 1);  // MOV L,E
        case 0x6C: m.L = m.H; return Next(m, 1);  // MOV L,H
        case 0x6D: return Next(m, 1);  // MOV L,L
        case 0x6E: m.L = Load8(m, HL(m)); return Next(m, 1);  // MOV L,M
        case 0x6F: m.L = m.A; return Next(m, 1);  // MOV L,A
        case 0x70: Store8(m, HL(m), m.B); return Next(m, 1);  // MOV M,B
        case 0x71: Store8(m, HL(m), m.C); return Next(m, 1);  // MOV M,C
        case 0x72: Store8(m, HL(m), m.D); return Next(m, 1);  // MOV M,D
        case 0x73: Store8(m, HL(m), m.E); return Next(m, 1);  // MOV M,E
        case 0x74: Store8(m, HL(m), m.H); return Next(m, 1);  // MOV M,H
        case 0x75: Store8(m, HL(m), m.L); return Next(m, 1);  // MOV M,L
        case 0x76: Next(m, 1); return true;  // HLT
        case 0x77: Store8(m, HL(m), m.A); return Next(m, 1);  // MOV M,A
        case 0x78: m.A = m.B; return Next(m, 1);  // MOV A,B
        case 0x79: m.A = m.C; return Next(m, 1);  // MOV A,C
        case 0x7A: m.A = m.D; return Next(m, 1);  // MOV A,D
        case 0x7B: m.A = m.E; return Next(m, 1);  // MOV A,E
        case 0x7C: m.A = m.H; return Next(m, 1);  // MOV A,H
        case 0x7D: m.A = m.L; return Next(m, 1);  // MOV A,L
        case 0x7E: m.A = Load8(m, HL(m)); return Next(m, 1);  // MOV A,M
        case 0x7F: return Next(m, 1);  // MOV A,A
        case 0x80: Add(m, m.B); return Next(m, 1);  // ADD B
        case 0x81: Add(m, m.C); return Next(m, 1);  // ADD C
        case 0x82: Add(m, m.D); return Next(m, 1);  // ADD D
        case 0x83: Add(m, m.E); return Next(m, 1);  // ADD E
        case 0x84: Add(m, m.H); return Next(m, 1);  // ADD H
        case 0x85: Add(m, m.L); return Next(m, 1);  // ADD L
        case 0x86: Add(m, Load8(m, HL(m))); return Next(m, 1);  // ADD M
        case 0x87: Add(m, m.A); return Next(m, 1);  // ADD A
        case 0x88: Adc(m, m.B); return Next(m, 1);  // ADC B
        case 0x89: Adc(m, m.C); return Next(m, 1);  // ADC C
        case 0x8A: Adc(m, m.D); return Next(m, 1);  // ADC D
        case 0x8B: Adc(m, m.E); return Next(m, 1);  // ADC E
        case 0x8C: Adc(m, m.H); return Next(m, 1);  // ADC H
        case 0x8D: Adc(m, m.L); return Next(m, 1);  // ADC L
        case 0x8E: Adc(m, Load8(m, HL(m))); return Next(m, 1);  // ADC M
        case 0x8F: Adc(m, m.A); return Next(m, 1);  // ADC A
        case 0x90: Sub(m, m.B); return Next(m, 1);  // SUB B
        case 0x91: Sub(m, m.C); return Next(m, 1);  // SUB C
        case 0x92: Sub(m, m.D); return Next(m, 1);  // SUB D
        case 0x93: Sub(m, m.E); return Next(m, 1);  // SUB E
        case 0x94: Sub(m, m.H); return Next(m, 1);  // SUB H
        case 0x95: Sub(m, m.L); return Next(m, 1);  // SUB L
        case 0x96: Sub(m, Load8(m, HL(m))); return Next(m, 1);  // SUB M
        case 0x97: Sub(m, m.A); return Next(m, 1);  // SUB A
        case 0x98: Sbb(m, m.B); return Next(m, 1);  // SBB B
        case 0x99: Sbb(m, m.C); return Next(m, 1);  // SBB C
        case 0x9A: Sbb(m, m.D); return Next(m, 1);  // SBB D
        case 0x9B: Sbb(m, m.E); return Next(m, 1);  // SBB E
        case 0x9C: Sbb(m, m.H); return Next(m, 1);  // SBB H
        case 0x9D: Sbb(m, m.L); return Next(m, 1);  // SBB L
        case 0x9E: Sbb(m, Load8(m, HL(m))); return Next(m, 1);  // SBB M
        case 0x9F: Sbb(m, m.A); return Next(m, 1);  // SBB A
        case 0xA0: Ana(m, m.B); return Next(m, 1);  // ANA B
        case 0xA1: Ana(m, m.C); return Next(m, 1);  // ANA C
        case 0xA2: Ana(m, m.D); return Next(m, 1);  // ANA D
        case 0xA3: Ana(m, m.E); return Next(m, 1);  // ANA E
        case 0xA4: Ana(m, m.H); return Next(m, 1);  // ANA H
        case 0xA5: Ana(m, m.L); return Next(m, 1);  // ANA L
        case 0xA6: Ana(m, Load8(m, HL(m))); return Next(m, 1);  // ANA M
        case 0xA7: Ana(m, m.A); return Next(m, 1);  // ANA A
        case 0xA8: Xra(m, m.B); return Next(m, 1);  // XRA B
        case 0xA9: Xra(m, m.C); return Next(m, 1);  // XRA C
        case 0xAA: Xra(m, m.D); return Next(m, 1);  // XRA D
        case 0xAB: Xra(m, m.E); return Next(m, 1);  // XRA E
        case 0xAC: Xra(m, m.H); return Next(m, 1);  // XRA H
        case 0xAD: Xra(m, m.L); return Next(m, 1);  // XRA L
        case 0xAE: Xra(m, Load8(m, HL(m))); return Next(m, 1);  // XRA M
        case 0xAF: Xra(m, m.A); return Next(m, 1);  // XRA A
        case 0xB0: Ora(m, m.B); return Next(m, 1);  // ORA B
        case 0xB1: Ora(m, m.C); return Next(m, 1);  // ORA C
        case 0xB2: Ora(m, m.D); return Next(m, 1);  // ORA D
        case 0xB3: Ora(m, m.E); return Next(m, 1);  // ORA E
        case 0xB4: Ora(m, m.H); return Next(m, 1);  // ORA H
        case 0xB5: Ora(m, m.L); return Next(m, 1);  // ORA L
        case 0xB6: Ora(m, Load8(m, HL(m))); return Next(m, 1);  // ORA M
        case 0xB7: Ora(m, m.A); return Next(m, 1);  // ORA A
        case 0xB8: Cmp(m, m.B); return Next(m, 1);  // CMP B
        case 0xB9: Cmp(m, m.C); return Next(m, 1);  // CMP C
        case 0xBA: Cmp(m, m.D); return Next(m, 1);  // CMP D
        case 0xBB: Cmp(m, m.E); return Next(m, 1);  // CMP E
        case 0xBC: Cmp(m, m.H); return Next(m, 1);  // CMP H
        case 0xBD: Cmp(m, m.L); return Next(m, 1);  // CMP L
        case 0xBE: Cmp(m, Load8(m, HL(m))); return Next(m, 1);  // CMP M
        case 0xBF: Cmp(m, m.A); return Next(m, 1);  // CMP A
        case 0xC0: if (!m.Z) { Taken(m, kReturnTaken); m.PC = Pop(m); return false; } return Next(m, 1);  // RNZ
        case 0xC1: SetBC(m, Pop(m)); return Next(m, 1);  // POP B
        case 0xC2: if (!m.Z) { Taken(m, kJumpTaken); m.PC = Data16(m); return false; } return Next(m, 3);  // JNZ
        case 0xC3: m.PC = Data16(m); return false;  // JMP
        case 0xC4: if (!m.Z) { Taken(m, kCallTaken); Call(m); return false; } return Next(m, 3);  // CNZ
        case 0xC5: Push(m, BC(m)); return Next(m, 1);  // PUSH B
        case 0xC6: Add(m, Byte2(m)); return Next(m, 2);  // ADI
        case 0xC7: return Next(m, 1);  // RST 0
        case 0xC8: if (m.Z) { Taken(m, kReturnTaken); m.PC = Pop(m); return false; } return Next(m, 1);  // RZ
        case 0xC9: m.PC = Pop(m); return false;  // RET
        case 0xCA: if (m.Z) { Taken(m, kJumpTaken); m.PC = Data16(m); return false; } return Next(m, 3);  // JZ
        case 0xCB: return false;  // undefined, inert
        case 0xCC: if (m.Z) { Taken(m, kCallTaken); Call(m); return false; } return Next(m, 3);  // CZ
        case 0xCD: Call(m); return false;  // CALL
        case 0xCE: Adc(m, Byte2(m)); return Next(m, 2);  // ACI
        case 0xCF: return Next(m, 1);  // RST 1
        case 0xD0: if (!m.CY) { Taken(m, kReturnTaken); m.PC = Pop(m); return false; } return Next(m, 1);  // RNC
        case 0xD1: SetDE(m, Pop(m)); return Next(m, 1);  // POP D
        case 0xD2: if (!m.CY) { Taken(m, kJumpTaken); m.PC = Data16(m); return false; } return Next(m, 3);  // JNC
        case 0xD3: m.ports[Byte2(m)] = m.A; view.portsAccessed = true; return Next(m, 2);  // OUT
        case 0xD4: if (!m.CY) { Taken(m, kCallTaken); Call(m); return false; } return Next(m, 3);  // CNC
        case 0xD5: Push(m, DE(m)); return Next(m, 1);  // PUSH D
        case 0xD6: Sub(m, Byte2(m)); return Next(m, 2);  // SUI
        case 0xD7: return Next(m, 1);  // RST 2
        case 0xD8: if (m.CY) { Taken(m, kReturnTaken); m.PC = Pop(m); return false; } return Next(m, 1);  // RC
        case 0xD9: return false;  // undefined, inert
        case 0xDA: if (m.CY) { Taken(m, kJumpTaken); m.PC = Data16(m); return false; } return Next(m, 3);  // JC
        case 0xDB: m.A = m.ports[Byte2(m)]; view.portsAccessed = true; return Next(m, 2);  // IN
        case 0xDC: if (m.CY) { Taken(m, kCallTaken); Call(m); return false; } return Next(m, 3);  // CC
        case 0xDD: return false;  // undefined, inert
        case 0xDE: Sbb(m, Byte2(m)); return Next(m, 2);  // SBI
        case 0xDF: return Next(m, 1);  // RST 3
        case 0xE0: if (!m.P) { Taken(m, kReturnTaken); m.PC = Pop(m); return false; } return Next(m, 1);  // RPO
        case 0xE1: SetHL(m, Pop(m)); return Next(m, 1);  // POP H
        case 0xE2: if (!m.P) { Taken(m, kJumpTaken); m.PC = Data16(m); return false; } return Next(m, 3);  // JPO
        case 0xE3: Xthl(m); return Next(m, 1);  // XTHL
        case 0xE4: if (!m.P) { Taken(m, kCallTaken); Call(m); return false; } return Next(m, 3);  // CPO
        case 0xE5: Push(m, HL(m)); return Next(m, 1);  // PUSH H
        case 0xE6: Ana(m, Byte2(m)); return Next(m, 2);  // ANI
        case 0xE7: return Next(m, 1);  // RST 4
        case 0xE8: if (m.P) { Taken(m, kReturnTaken); m.PC = Pop(m); return false; } return Next(m, 1);  // RPE
        case 0xE9: m.PC = HL(m); return false;  // PCHL
        case 0xEA: if (m.P) { Taken(m, kJumpTaken); m.PC = Data16(m); return false; } return Next(m, 3);  // JPE
        case 0xEB: Xchg(m); return Next(m, 1);  // XCHG
        case 0xEC: if (m.P) { Taken(m, kCallTaken); Call(m); return false; } return Next(m, 3);  // CPE
        case 0xED: return false;  // undefined, inert
        case 0xEE: Xra(m, Byte2(m)); return Next(m, 2);  // XRI
        case 0xEF: return Next(m, 1);  // RST 5
        case 0xF0: if (!m.S) { Taken(m, kReturnTaken); m.PC = Pop(m); return false; } return Next(m, 1);  // RP
        case 0xF1: SetPSW(m, Pop(m)); return Next(m, 1);  // POP PSW
        case 0xF2: if (!m.S) { Taken(m, kJumpTaken); m.PC = Data16(m); return false; } return Next(m, 3);  // JP
        case 0xF3: return Next(m, 1);  // DI
        case 0xF4: if (!m.S) { Taken(m, kCallTaken); Call(m); return false; } return Next(m, 3);  // CP
        case 0xF5: Push(m, PSW(m)); return Next(m, 1);  // PUSH PSW
        case 0xF6: Ora(m, Byte2(m)); return Next(m, 2);  // ORI
        case 0xF7: return Next(m, 1);  // RST 6
        case 0xF8: if (m.S) { Taken(m, kReturnTaken); m.PC = Pop(m); return false; } return Next(m, 1);  // RM
        case 0xF9: m.SP = HL(m); return Next(m, 1);  // SPHL
        case 0xFA: if (m.S) { Taken(m, kJumpTaken); m.PC = Data16(m); return false; } return Next(m, 3);  // JM
        case 0xFB: return Next(m, 1);  // EI
        case 0xFC: if (m.S) { Taken(m, kCallTaken); Call(m); return false; } return Next(m, 3);  // CM
        case 0xFD: return false;  // undefined, inert
        case 0xFE: Cmp(m, Byte2(m)); return Next(m, 2);  // CPI
        case 0xFF: return Next(m, 1);  // RST 7
    }
    return false;
}

}  // namespace

const OpcodeTiming& TimingOf(std::uint8_t opcode) {
    return kTiming[opcode];
}

bool ExecuteInstruction(MachineState& m, DebugViewState& view) {
    return Step(m, view);
}

bool ExecuteInstruction() {
    return ExecuteInstruction(Machine(), DebugView());
}

BatchResult ExecuteBatch(MachineState& machine, DebugViewState& view, std::uint32_t maxCount,
                         const BatchStops& stops) {
    RegisterFile m(machine);
    BatchResult result;
    bool resume = stops.resumePastBreakpoint;
    while (result.executed < maxCount) {
        if (stops.stopRequested != nullptr && stops.stopRequested->load(std::memory_order_relaxed)) {
            result.stopRequested = true;
            break;
        }
        if (stops.breakpoints && !resume && m.memory[m.PC].breakpoint) {
            result.atBreakpoint = true;
            break;
        }
        resume = false;
        ++result.executed;
        if (Step(m, view)) {
            result.halted = true;
            break;
        }
    }
    m.StoreInto(machine);
    return result;
}

}  // namespace tarnek
