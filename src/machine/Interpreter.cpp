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

// The counters are signed 32-bit and wrap rather than overflow on very long runs.
inline void AddCounts(MachineState& m, std::uint32_t cycles, std::uint32_t states) {
    m.machineCycles = static_cast<std::int32_t>(static_cast<std::uint32_t>(m.machineCycles) + cycles);
    m.tStates = static_cast<std::int32_t>(static_cast<std::uint32_t>(m.tStates) + states);
}
inline void Count(MachineState& m, std::uint8_t opcode) {
    AddCounts(m, kTiming[opcode].machineCycles, kTiming[opcode].tStates);
}
inline void Taken(MachineState& m, ExtraCounts extra) {
    AddCounts(m, extra.machineCycles, extra.tStates);
}
inline void Advance(MachineState& m, std::uint16_t length) {
    m.PC = static_cast<std::uint16_t>(m.PC + length);
}

inline std::uint8_t Byte2(const MachineState& m) {
    return ReadMemory(m, static_cast<std::uint16_t>(m.PC + 1));
}
inline std::uint16_t Data16(const MachineState& m) {
    return ReadWord(m, static_cast<std::uint16_t>(m.PC + 1));
}

inline std::uint16_t Pair(std::uint8_t high, std::uint8_t low) {
    return static_cast<std::uint16_t>(high << 8 | low);
}
inline std::uint16_t BC(const MachineState& m) { return Pair(m.B, m.C); }
inline std::uint16_t DE(const MachineState& m) { return Pair(m.D, m.E); }
inline std::uint16_t HL(const MachineState& m) { return Pair(m.H, m.L); }
inline std::uint16_t PSW(const MachineState& m) { return Pair(m.A, PackFlags(m)); }
inline void SetBC(MachineState& m, std::uint16_t v) { m.B = v >> 8; m.C = v & 0xFF; }
inline void SetDE(MachineState& m, std::uint16_t v) { m.D = v >> 8; m.E = v & 0xFF; }
inline void SetHL(MachineState& m, std::uint16_t v) { m.H = v >> 8; m.L = v & 0xFF; }
inline void SetPSW(MachineState& m, std::uint16_t v) {
    m.A = v >> 8;
    UnpackFlags(m, v & 0xFF);
}

inline void Push(MachineState& m, std::uint16_t value) {
    m.SP = static_cast<std::uint16_t>(m.SP - 2);
    WriteWord(m, m.SP, value);
}
inline std::uint16_t Pop(MachineState& m) {
    const std::uint16_t value = ReadWord(m, m.SP);
    m.SP = static_cast<std::uint16_t>(m.SP + 2);
    return value;
}
// The target is read before the push: a stack just above the CALL may overwrite its operand.
inline void Call(MachineState& m) {
    const std::uint16_t target = Data16(m);
    Push(m, static_cast<std::uint16_t>(m.PC + 3));
    m.PC = target;
}

inline void LoadStackPointer(MachineState& m, DebugViewState& view, std::uint16_t value) {
    m.SP = value;
    view.stackStart = value;
    view.stackPointerLoaded = true;
}

inline void SetSZP(MachineState& m, std::uint8_t result) {
    m.S = result >> 7;
    m.Z = result == 0;
    m.P = (std::popcount(result) & 1) == 0;
}

// Carry and auxiliary carry on subtraction are borrows: AC is set when the low digit of the
// subtrahend is larger, not the inverted half-carry of the two's-complement addition.
inline void Add(MachineState& m, std::uint8_t v) {
    const unsigned sum = m.A + v;
    m.CY = sum > 0xFF;
    m.AC = (m.A & 0xF) + (v & 0xF) > 0xF;
    m.A = static_cast<std::uint8_t>(sum);
    SetSZP(m, m.A);
}
inline void Adc(MachineState& m, std::uint8_t v) {
    const unsigned operand = v + m.CY;  // formed first: FF plus a carry adds 0 to the low digit
    const unsigned sum = m.A + operand;
    m.CY = sum > 0xFF;
    m.AC = (m.A & 0xF) + (operand & 0xF) > 0xF;
    m.A = static_cast<std::uint8_t>(sum);
    SetSZP(m, m.A);
}
inline std::uint8_t Difference(MachineState& m, unsigned operand) {
    m.CY = m.A < operand;
    m.AC = (m.A & 0xF) < (operand & 0xF);
    const auto result = static_cast<std::uint8_t>(m.A - operand);
    SetSZP(m, result);
    return result;
}
inline void Sub(MachineState& m, std::uint8_t v) { m.A = Difference(m, v); }
inline void Sbb(MachineState& m, std::uint8_t v) { m.A = Difference(m, v + m.CY); }
inline void Cmp(MachineState& m, std::uint8_t v) { Difference(m, v); }
inline void Logic(MachineState& m, std::uint8_t result, std::uint8_t auxiliary) {
    m.A = result;
    m.CY = 0;
    m.AC = auxiliary;
    SetSZP(m, result);
}
inline void Ana(MachineState& m, std::uint8_t v) { Logic(m, m.A & v, 1); }
inline void Xra(MachineState& m, std::uint8_t v) { Logic(m, m.A ^ v, 0); }
inline void Ora(MachineState& m, std::uint8_t v) { Logic(m, m.A | v, 0); }

inline std::uint8_t Inr(MachineState& m, std::uint8_t v) {
    const auto result = static_cast<std::uint8_t>(v + 1);
    m.AC = (v & 0xF) == 0xF;
    SetSZP(m, result);
    return result;
}
inline std::uint8_t Dcr(MachineState& m, std::uint8_t v) {
    const auto result = static_cast<std::uint8_t>(v - 1);
    m.AC = (v & 0xF) == 0;
    SetSZP(m, result);
    return result;
}
inline void Dad(MachineState& m, std::uint16_t v) {
    const unsigned sum = HL(m) + v;
    m.CY = sum > 0xFFFF;
    SetHL(m, static_cast<std::uint16_t>(sum));
}

// A carry that was already set stays set: a multi-byte BCD sum needs it for the next ADC.
inline void Daa(MachineState& m) {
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

inline void Rlc(MachineState& m) {
    m.CY = m.A >> 7;
    m.A = static_cast<std::uint8_t>(m.A << 1 | m.CY);
}
inline void Rrc(MachineState& m) {
    m.CY = m.A & 1;
    m.A = static_cast<std::uint8_t>(m.A >> 1 | m.CY << 7);
}
inline void Ral(MachineState& m) {
    const std::uint8_t carry = m.CY;
    m.CY = m.A >> 7;
    m.A = static_cast<std::uint8_t>(m.A << 1 | carry);
}
inline void Rar(MachineState& m) {
    const std::uint8_t carry = m.CY;
    m.CY = m.A & 1;
    m.A = static_cast<std::uint8_t>(m.A >> 1 | carry << 7);
}

inline void Xchg(MachineState& m) {
    const std::uint16_t de = DE(m);
    SetDE(m, HL(m));
    SetHL(m, de);
}
inline void Xthl(MachineState& m) {
    const std::uint16_t top = ReadWord(m, m.SP);
    WriteWord(m, m.SP, HL(m));
    SetHL(m, top);
}

}  // namespace

const OpcodeTiming& TimingOf(std::uint8_t opcode) {
    return kTiming[opcode];
}

bool ExecuteInstruction(MachineState& m, DebugViewState& view) {
    const std::uint8_t opcode = ReadMemory(m, m.PC);
    Count(m, opcode);
    // Cases that move PC themselves return; the others fall out of the switch and advance
    // by the opcode's length. The conditional families add their taken counts in the case.
    switch (opcode) {
        case 0x00: break;  // NOP
        case 0x01: SetBC(m, Data16(m)); break;  // LXI B
        case 0x02: WriteMemory(m, BC(m), m.A); break;  // STAX B
        case 0x03: SetBC(m, static_cast<std::uint16_t>(BC(m) + 1)); break;  // INX B
        case 0x04: m.B = Inr(m, m.B); break;  // INR B
        case 0x05: m.B = Dcr(m, m.B); break;  // DCR B
        case 0x06: m.B = Byte2(m); break;  // MVI B
        case 0x07: Rlc(m); break;  // RLC
        case 0x08: Dad(m, BC(m)); break;  // undefined, as DAD B
        case 0x09: Dad(m, BC(m)); break;  // DAD B
        case 0x0A: m.A = ReadMemory(m, BC(m)); break;  // LDAX B
        case 0x0B: SetBC(m, static_cast<std::uint16_t>(BC(m) - 1)); break;  // DCX B
        case 0x0C: m.C = Inr(m, m.C); break;  // INR C
        case 0x0D: m.C = Dcr(m, m.C); break;  // DCR C
        case 0x0E: m.C = Byte2(m); break;  // MVI C
        case 0x0F: Rrc(m); break;  // RRC
        case 0x10: SetDE(m, Data16(m)); break;  // undefined, as LXI D
        case 0x11: SetDE(m, Data16(m)); break;  // LXI D
        case 0x12: WriteMemory(m, DE(m), m.A); break;  // STAX D
        case 0x13: SetDE(m, static_cast<std::uint16_t>(DE(m) + 1)); break;  // INX D
        case 0x14: m.D = Inr(m, m.D); break;  // INR D
        case 0x15: m.D = Dcr(m, m.D); break;  // DCR D
        case 0x16: m.D = Byte2(m); break;  // MVI D
        case 0x17: Ral(m); break;  // RAL
        case 0x18: Dad(m, DE(m)); break;  // undefined, as DAD D
        case 0x19: Dad(m, DE(m)); break;  // DAD D
        case 0x1A: m.A = ReadMemory(m, DE(m)); break;  // LDAX D
        case 0x1B: SetDE(m, static_cast<std::uint16_t>(DE(m) - 1)); break;  // DCX D
        case 0x1C: m.E = Inr(m, m.E); break;  // INR E
        case 0x1D: m.E = Dcr(m, m.E); break;  // DCR E
        case 0x1E: m.E = Byte2(m); break;  // MVI E
        case 0x1F: Rar(m); break;  // RAR
        case 0x20: m.A = kRimValue; break;  // RIM
        case 0x21: SetHL(m, Data16(m)); break;  // LXI H
        case 0x22: WriteWord(m, Data16(m), HL(m)); break;  // SHLD
        case 0x23: SetHL(m, static_cast<std::uint16_t>(HL(m) + 1)); break;  // INX H
        case 0x24: m.H = Inr(m, m.H); break;  // INR H
        case 0x25: m.H = Dcr(m, m.H); break;  // DCR H
        case 0x26: m.H = Byte2(m); break;  // MVI H
        case 0x27: Daa(m); break;  // DAA
        case 0x28: Dad(m, HL(m)); break;  // undefined, as DAD H
        case 0x29: Dad(m, HL(m)); break;  // DAD H
        case 0x2A: SetHL(m, ReadWord(m, Data16(m))); break;  // LHLD
        case 0x2B: SetHL(m, static_cast<std::uint16_t>(HL(m) - 1)); break;  // DCX H
        case 0x2C: m.L = Inr(m, m.L); break;  // INR L
        case 0x2D: m.L = Dcr(m, m.L); break;  // DCR L
        case 0x2E: m.L = Byte2(m); break;  // MVI L
        case 0x2F: m.A = static_cast<std::uint8_t>(~m.A); break;  // CMA
        case 0x30: break;  // SIM
        case 0x31: LoadStackPointer(m, view, Data16(m)); break;  // LXI SP
        case 0x32: WriteMemory(m, Data16(m), m.A); break;  // STA
        case 0x33: m.SP = static_cast<std::uint16_t>(m.SP + 1); break;  // INX SP
        case 0x34: WriteMemory(m, HL(m), Inr(m, ReadMemory(m, HL(m)))); break;  // INR M
        case 0x35: WriteMemory(m, HL(m), Dcr(m, ReadMemory(m, HL(m)))); break;  // DCR M
        case 0x36: WriteMemory(m, HL(m), Byte2(m)); break;  // MVI M
        case 0x37: m.CY = 1; break;  // STC
        case 0x38: Dad(m, m.SP); break;  // undefined, as DAD SP
        case 0x39: Dad(m, m.SP); break;  // DAD SP
        case 0x3A: m.A = ReadMemory(m, Data16(m)); break;  // LDA
        case 0x3B: m.SP = static_cast<std::uint16_t>(m.SP - 1); break;  // DCX SP
        case 0x3C: m.A = Inr(m, m.A); break;  // INR A
        case 0x3D: m.A = Dcr(m, m.A); break;  // DCR A
        case 0x3E: m.A = Byte2(m); break;  // MVI A
        case 0x3F: m.CY = static_cast<std::uint8_t>(1 - m.CY); break;  // CMC
        case 0x40: break;  // MOV B,B
        case 0x41: m.B = m.C; break;  // MOV B,C
        case 0x42: m.B = m.D; break;  // MOV B,D
        case 0x43: m.B = m.E; break;  // MOV B,E
        case 0x44: m.B = m.H; break;  // MOV B,H
        case 0x45: m.B = m.L; break;  // MOV B,L
        case 0x46: m.B = ReadMemory(m, HL(m)); break;  // MOV B,M
        case 0x47: m.B = m.A; break;  // MOV B,A
        case 0x48: m.C = m.B; break;  // MOV C,B
        case 0x49: break;  // MOV C,C
        case 0x4A: m.C = m.D; break;  // MOV C,D
        case 0x4B: m.C = m.E; break;  // MOV C,E
        case 0x4C: m.C = m.H; break;  // MOV C,H
        case 0x4D: m.C = m.L; break;  // MOV C,L
        case 0x4E: m.C = ReadMemory(m, HL(m)); break;  // MOV C,M
        case 0x4F: m.C = m.A; break;  // MOV C,A
        case 0x50: m.D = m.B; break;  // MOV D,B
        case 0x51: m.D = m.C; break;  // MOV D,C
        case 0x52: break;  // MOV D,D
        case 0x53: m.D = m.E; break;  // MOV D,E
        case 0x54: m.D = m.H; break;  // MOV D,H
        case 0x55: m.D = m.L; break;  // MOV D,L
        case 0x56: m.D = ReadMemory(m, HL(m)); break;  // MOV D,M
        case 0x57: m.D = m.A; break;  // MOV D,A
        case 0x58: m.E = m.B; break;  // MOV E,B
        case 0x59: m.E = m.C; break;  // MOV E,C
        case 0x5A: m.E = m.D; break;  // MOV E,D
        case 0x5B: break;  // MOV E,E
        case 0x5C: m.E = m.H; break;  // MOV E,H
        case 0x5D: m.E = m.L; break;  // MOV E,L
        case 0x5E: m.E = ReadMemory(m, HL(m)); break;  // MOV E,M
        case 0x5F: m.E = m.A; break;  // MOV E,A
        case 0x60: m.H = m.B; break;  // MOV H,B
        case 0x61: m.H = m.C; break;  // MOV H,C
        case 0x62: m.H = m.D; break;  // MOV H,D
        case 0x63: m.H = m.E; break;  // MOV H,E
        case 0x64: break;  // MOV H,H
        case 0x65: m.H = m.L; break;  // MOV H,L
        case 0x66: m.H = ReadMemory(m, HL(m)); break;  // MOV H,M
        case 0x67: m.H = m.A; break;  // MOV H,A
        case 0x68: m.L = m.B; break;  // MOV L,B
        case 0x69: m.L = m.C; break;  // MOV L,C
        case 0x6A: m.L = m.D; break;  // MOV L,D
        case 0x6B: m.L = m.E; break;  // MOV L,E
        case 0x6C: m.L = m.H; break;  // MOV L,H
        case 0x6D: break;  // MOV L,L
        case 0x6E: m.L = ReadMemory(m, HL(m)); break;  // MOV L,M
        case 0x6F: m.L = m.A; break;  // MOV L,A
        case 0x70: WriteMemory(m, HL(m), m.B); break;  // MOV M,B
        case 0x71: WriteMemory(m, HL(m), m.C); break;  // MOV M,C
        case 0x72: WriteMemory(m, HL(m), m.D); break;  // MOV M,D
        case 0x73: WriteMemory(m, HL(m), m.E); break;  // MOV M,E
        case 0x74: WriteMemory(m, HL(m), m.H); break;  // MOV M,H
        case 0x75: WriteMemory(m, HL(m), m.L); break;  // MOV M,L
        case 0x76: Advance(m, 1); return true;  // HLT
        case 0x77: WriteMemory(m, HL(m), m.A); break;  // MOV M,A
        case 0x78: m.A = m.B; break;  // MOV A,B
        case 0x79: m.A = m.C; break;  // MOV A,C
        case 0x7A: m.A = m.D; break;  // MOV A,D
        case 0x7B: m.A = m.E; break;  // MOV A,E
        case 0x7C: m.A = m.H; break;  // MOV A,H
        case 0x7D: m.A = m.L; break;  // MOV A,L
        case 0x7E: m.A = ReadMemory(m, HL(m)); break;  // MOV A,M
        case 0x7F: break;  // MOV A,A
        case 0x80: Add(m, m.B); break;  // ADD B
        case 0x81: Add(m, m.C); break;  // ADD C
        case 0x82: Add(m, m.D); break;  // ADD D
        case 0x83: Add(m, m.E); break;  // ADD E
        case 0x84: Add(m, m.H); break;  // ADD H
        case 0x85: Add(m, m.L); break;  // ADD L
        case 0x86: Add(m, ReadMemory(m, HL(m))); break;  // ADD M
        case 0x87: Add(m, m.A); break;  // ADD A
        case 0x88: Adc(m, m.B); break;  // ADC B
        case 0x89: Adc(m, m.C); break;  // ADC C
        case 0x8A: Adc(m, m.D); break;  // ADC D
        case 0x8B: Adc(m, m.E); break;  // ADC E
        case 0x8C: Adc(m, m.H); break;  // ADC H
        case 0x8D: Adc(m, m.L); break;  // ADC L
        case 0x8E: Adc(m, ReadMemory(m, HL(m))); break;  // ADC M
        case 0x8F: Adc(m, m.A); break;  // ADC A
        case 0x90: Sub(m, m.B); break;  // SUB B
        case 0x91: Sub(m, m.C); break;  // SUB C
        case 0x92: Sub(m, m.D); break;  // SUB D
        case 0x93: Sub(m, m.E); break;  // SUB E
        case 0x94: Sub(m, m.H); break;  // SUB H
        case 0x95: Sub(m, m.L); break;  // SUB L
        case 0x96: Sub(m, ReadMemory(m, HL(m))); break;  // SUB M
        case 0x97: Sub(m, m.A); break;  // SUB A
        case 0x98: Sbb(m, m.B); break;  // SBB B
        case 0x99: Sbb(m, m.C); break;  // SBB C
        case 0x9A: Sbb(m, m.D); break;  // SBB D
        case 0x9B: Sbb(m, m.E); break;  // SBB E
        case 0x9C: Sbb(m, m.H); break;  // SBB H
        case 0x9D: Sbb(m, m.L); break;  // SBB L
        case 0x9E: Sbb(m, ReadMemory(m, HL(m))); break;  // SBB M
        case 0x9F: Sbb(m, m.A); break;  // SBB A
        case 0xA0: Ana(m, m.B); break;  // ANA B
        case 0xA1: Ana(m, m.C); break;  // ANA C
        case 0xA2: Ana(m, m.D); break;  // ANA D
        case 0xA3: Ana(m, m.E); break;  // ANA E
        case 0xA4: Ana(m, m.H); break;  // ANA H
        case 0xA5: Ana(m, m.L); break;  // ANA L
        case 0xA6: Ana(m, ReadMemory(m, HL(m))); break;  // ANA M
        case 0xA7: Ana(m, m.A); break;  // ANA A
        case 0xA8: Xra(m, m.B); break;  // XRA B
        case 0xA9: Xra(m, m.C); break;  // XRA C
        case 0xAA: Xra(m, m.D); break;  // XRA D
        case 0xAB: Xra(m, m.E); break;  // XRA E
        case 0xAC: Xra(m, m.H); break;  // XRA H
        case 0xAD: Xra(m, m.L); break;  // XRA L
        case 0xAE: Xra(m, ReadMemory(m, HL(m))); break;  // XRA M
        case 0xAF: Xra(m, m.A); break;  // XRA A
        case 0xB0: Ora(m, m.B); break;  // ORA B
        case 0xB1: Ora(m, m.C); break;  // ORA C
        case 0xB2: Ora(m, m.D); break;  // ORA D
        case 0xB3: Ora(m, m.E); break;  // ORA E
        case 0xB4: Ora(m, m.H); break;  // ORA H
        case 0xB5: Ora(m, m.L); break;  // ORA L
        case 0xB6: Ora(m, ReadMemory(m, HL(m))); break;  // ORA M
        case 0xB7: Ora(m, m.A); break;  // ORA A
        case 0xB8: Cmp(m, m.B); break;  // CMP B
        case 0xB9: Cmp(m, m.C); break;  // CMP C
        case 0xBA: Cmp(m, m.D); break;  // CMP D
        case 0xBB: Cmp(m, m.E); break;  // CMP E
        case 0xBC: Cmp(m, m.H); break;  // CMP H
        case 0xBD: Cmp(m, m.L); break;  // CMP L
        case 0xBE: Cmp(m, ReadMemory(m, HL(m))); break;  // CMP M
        case 0xBF: Cmp(m, m.A); break;  // CMP A
        case 0xC0: if (!m.Z) { Taken(m, kReturnTaken); m.PC = Pop(m); return false; } break;  // RNZ
        case 0xC1: SetBC(m, Pop(m)); break;  // POP B
        case 0xC2: if (!m.Z) { Taken(m, kJumpTaken); m.PC = Data16(m); return false; } break;  // JNZ
        case 0xC3: m.PC = Data16(m); return false;  // JMP
        case 0xC4: if (!m.Z) { Taken(m, kCallTaken); Call(m); return false; } break;  // CNZ
        case 0xC5: Push(m, BC(m)); break;  // PUSH B
        case 0xC6: Add(m, Byte2(m)); break;  // ADI
        case 0xC7: break;  // RST 0
        case 0xC8: if (m.Z) { Taken(m, kReturnTaken); m.PC = Pop(m); return false; } break;  // RZ
        case 0xC9: m.PC = Pop(m); return false;  // RET
        case 0xCA: if (m.Z) { Taken(m, kJumpTaken); m.PC = Data16(m); return false; } break;  // JZ
        case 0xCB: return false;  // undefined, inert
        case 0xCC: if (m.Z) { Taken(m, kCallTaken); Call(m); return false; } break;  // CZ
        case 0xCD: Call(m); return false;  // CALL
        case 0xCE: Adc(m, Byte2(m)); break;  // ACI
        case 0xCF: break;  // RST 1
        case 0xD0: if (!m.CY) { Taken(m, kReturnTaken); m.PC = Pop(m); return false; } break;  // RNC
        case 0xD1: SetDE(m, Pop(m)); break;  // POP D
        case 0xD2: if (!m.CY) { Taken(m, kJumpTaken); m.PC = Data16(m); return false; } break;  // JNC
        case 0xD3: m.ports[Byte2(m)] = m.A; view.portsAccessed = true; break;  // OUT
        case 0xD4: if (!m.CY) { Taken(m, kCallTaken); Call(m); return false; } break;  // CNC
        case 0xD5: Push(m, DE(m)); break;  // PUSH D
        case 0xD6: Sub(m, Byte2(m)); break;  // SUI
        case 0xD7: break;  // RST 2
        case 0xD8: if (m.CY) { Taken(m, kReturnTaken); m.PC = Pop(m); return false; } break;  // RC
        case 0xD9: return false;  // undefined, inert
        case 0xDA: if (m.CY) { Taken(m, kJumpTaken); m.PC = Data16(m); return false; } break;  // JC
        case 0xDB: m.A = m.ports[Byte2(m)]; view.portsAccessed = true; break;  // IN
        case 0xDC: if (m.CY) { Taken(m, kCallTaken); Call(m); return false; } break;  // CC
        case 0xDD: return false;  // undefined, inert
        case 0xDE: Sbb(m, Byte2(m)); break;  // SBI
        case 0xDF: break;  // RST 3
        case 0xE0: if (!m.P) { Taken(m, kReturnTaken); m.PC = Pop(m); return false; } break;  // RPO
        case 0xE1: SetHL(m, Pop(m)); break;  // POP H
        case 0xE2: if (!m.P) { Taken(m, kJumpTaken); m.PC = Data16(m); return false; } break;  // JPO
        case 0xE3: Xthl(m); break;  // XTHL
        case 0xE4: if (!m.P) { Taken(m, kCallTaken); Call(m); return false; } break;  // CPO
        case 0xE5: Push(m, HL(m)); break;  // PUSH H
        case 0xE6: Ana(m, Byte2(m)); break;  // ANI
        case 0xE7: break;  // RST 4
        case 0xE8: if (m.P) { Taken(m, kReturnTaken); m.PC = Pop(m); return false; } break;  // RPE
        case 0xE9: m.PC = HL(m); return false;  // PCHL
        case 0xEA: if (m.P) { Taken(m, kJumpTaken); m.PC = Data16(m); return false; } break;  // JPE
        case 0xEB: Xchg(m); break;  // XCHG
        case 0xEC: if (m.P) { Taken(m, kCallTaken); Call(m); return false; } break;  // CPE
        case 0xED: return false;  // undefined, inert
        case 0xEE: Xra(m, Byte2(m)); break;  // XRI
        case 0xEF: break;  // RST 5
        case 0xF0: if (!m.S) { Taken(m, kReturnTaken); m.PC = Pop(m); return false; } break;  // RP
        case 0xF1: SetPSW(m, Pop(m)); break;  // POP PSW
        case 0xF2: if (!m.S) { Taken(m, kJumpTaken); m.PC = Data16(m); return false; } break;  // JP
        case 0xF3: break;  // DI
        case 0xF4: if (!m.S) { Taken(m, kCallTaken); Call(m); return false; } break;  // CP
        case 0xF5: Push(m, PSW(m)); break;  // PUSH PSW
        case 0xF6: Ora(m, Byte2(m)); break;  // ORI
        case 0xF7: break;  // RST 6
        case 0xF8: if (m.S) { Taken(m, kReturnTaken); m.PC = Pop(m); return false; } break;  // RM
        case 0xF9: m.SP = HL(m); break;  // SPHL
        case 0xFA: if (m.S) { Taken(m, kJumpTaken); m.PC = Data16(m); return false; } break;  // JM
        case 0xFB: break;  // EI
        case 0xFC: if (m.S) { Taken(m, kCallTaken); Call(m); return false; } break;  // CM
        case 0xFD: return false;  // undefined, inert
        case 0xFE: Cmp(m, Byte2(m)); break;  // CPI
        case 0xFF: break;  // RST 7
    }
    Advance(m, kTiming[opcode].length);
    return false;
}

bool ExecuteInstruction() {
    return ExecuteInstruction(Machine(), DebugView());
}

}  // namespace tarnek
