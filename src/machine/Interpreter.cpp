#include "machine/Interpreter.h"

#include <bit>

#include "machine/Interrupts.h"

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
inline void AddCounts(RegisterFile& m, std::uint32_t cycles, std::uint32_t states) {
    m.machineCycles = static_cast<std::int32_t>(static_cast<std::uint32_t>(m.machineCycles) + cycles);
    m.tStates = static_cast<std::int32_t>(static_cast<std::uint32_t>(m.tStates) + states);
}
inline void Count(RegisterFile& m, std::uint8_t opcode) {
    AddCounts(m, kTiming[opcode].machineCycles, kTiming[opcode].tStates);
}
inline void Taken(RegisterFile& m, ExtraCounts extra) { AddCounts(m, extra.machineCycles, extra.tStates); }
// Each case advances by its own length, so the next PC never waits for a table lookup.
inline bool Next(RegisterFile& m, int length) {
    m.PC = static_cast<std::uint16_t>(m.PC + length);
    return false;
}

inline std::uint8_t Load8(const RegisterFile& m, std::uint16_t address) { return m.memory[address].value; }
inline void Store8(RegisterFile& m, std::uint16_t address, std::uint8_t value) { m.memory[address].value = value; }
inline std::uint16_t Load16(const RegisterFile& m, std::uint16_t address) {
    return static_cast<std::uint16_t>(Load8(m, address) | Load8(m, static_cast<std::uint16_t>(address + 1)) << 8);
}
inline void Store16(RegisterFile& m, std::uint16_t address, std::uint16_t word) {
    Store8(m, address, static_cast<std::uint8_t>(word & 0xFF));
    Store8(m, static_cast<std::uint16_t>(address + 1), static_cast<std::uint8_t>(word >> 8));
}

inline std::uint8_t Byte2(const RegisterFile& m) { return Load8(m, static_cast<std::uint16_t>(m.PC + 1)); }
inline std::uint16_t Data16(const RegisterFile& m) { return Load16(m, static_cast<std::uint16_t>(m.PC + 1)); }

inline std::uint16_t Pair(std::uint8_t high, std::uint8_t low) {
    return static_cast<std::uint16_t>(high << 8 | low);
}
inline std::uint16_t BC(const RegisterFile& m) { return Pair(m.B, m.C); }
inline std::uint16_t DE(const RegisterFile& m) { return Pair(m.D, m.E); }
inline std::uint16_t HL(const RegisterFile& m) { return Pair(m.H, m.L); }
inline void SetBC(RegisterFile& m, std::uint16_t v) { m.B = v >> 8; m.C = v & 0xFF; }
inline void SetDE(RegisterFile& m, std::uint16_t v) { m.D = v >> 8; m.E = v & 0xFF; }
inline void SetHL(RegisterFile& m, std::uint16_t v) { m.H = v >> 8; m.L = v & 0xFF; }
// The flag byte S Z 0 AC 0 P 0 CY, as PackFlags and UnpackFlags lay it out.
inline std::uint16_t PSW(const RegisterFile& m) {
    return Pair(m.A, static_cast<std::uint8_t>(m.S << 7 | m.Z << 6 | m.AC << 4 | m.P << 2 | m.CY));
}
inline void SetPSW(RegisterFile& m, std::uint16_t v) {
    m.A = v >> 8;
    m.S = (v >> 7) & 1;
    m.Z = (v >> 6) & 1;
    m.AC = (v >> 4) & 1;
    m.P = (v >> 2) & 1;
    m.CY = v & 1;
}

inline void Push(RegisterFile& m, std::uint16_t value) {
    m.SP = static_cast<std::uint16_t>(m.SP - 2);
    Store16(m, m.SP, value);
}
inline std::uint16_t Pop(RegisterFile& m) {
    const std::uint16_t value = Load16(m, m.SP);
    m.SP = static_cast<std::uint16_t>(m.SP + 2);
    return value;
}
// The target is read before the push: a stack just above the CALL may overwrite its operand.
inline void Call(RegisterFile& m) {
    const std::uint16_t target = Data16(m);
    Push(m, static_cast<std::uint16_t>(m.PC + 3));
    m.PC = target;
}

// RST n as a one-byte call, when the machine is set so: 3 machine cycles, 12 T-states.
inline void Restart(RegisterFile& m, std::uint16_t vector) {
    Push(m, static_cast<std::uint16_t>(m.PC + 1));
    m.PC = vector;
    AddCounts(m, 3, 12);
}

inline void LoadStackPointer(RegisterFile& m, DebugViewState& view, std::uint16_t value) {
    m.SP = value;
    view.stackStart = value;
    view.stackPointerLoaded = true;
}

inline void SetSZP(RegisterFile& m, std::uint8_t result) {
    m.S = result >> 7;
    m.Z = result == 0;
    m.P = (std::popcount(result) & 1) == 0;
}

// Carry and auxiliary carry on subtraction are borrows: AC is set when the low digit of the
// subtrahend is larger, not the inverted half-carry of the two's-complement addition.
inline void Add(RegisterFile& m, std::uint8_t v) {
    const unsigned sum = m.A + v;
    m.CY = sum > 0xFF;
    m.AC = (m.A & 0xF) + (v & 0xF) > 0xF;
    m.A = static_cast<std::uint8_t>(sum);
    SetSZP(m, m.A);
}
inline void Adc(RegisterFile& m, std::uint8_t v) {
    const unsigned operand = v + m.CY;  // formed first: FF plus a carry adds 0 to the low digit
    const unsigned sum = m.A + operand;
    m.CY = sum > 0xFF;
    m.AC = (m.A & 0xF) + (operand & 0xF) > 0xF;
    m.A = static_cast<std::uint8_t>(sum);
    SetSZP(m, m.A);
}
inline std::uint8_t Difference(RegisterFile& m, unsigned operand) {
    m.CY = m.A < operand;
    m.AC = (m.A & 0xF) < (operand & 0xF);
    const auto result = static_cast<std::uint8_t>(m.A - operand);
    SetSZP(m, result);
    return result;
}
inline void Sub(RegisterFile& m, std::uint8_t v) { m.A = Difference(m, v); }
inline void Sbb(RegisterFile& m, std::uint8_t v) { m.A = Difference(m, v + m.CY); }
inline void Cmp(RegisterFile& m, std::uint8_t v) { Difference(m, v); }
inline void Logic(RegisterFile& m, std::uint8_t result, std::uint8_t auxiliary) {
    m.A = result;
    m.CY = 0;
    m.AC = auxiliary;
    SetSZP(m, result);
}
inline void Ana(RegisterFile& m, std::uint8_t v) { Logic(m, m.A & v, 1); }
inline void Xra(RegisterFile& m, std::uint8_t v) { Logic(m, m.A ^ v, 0); }
inline void Ora(RegisterFile& m, std::uint8_t v) { Logic(m, m.A | v, 0); }

inline std::uint8_t Inr(RegisterFile& m, std::uint8_t v) {
    const auto result = static_cast<std::uint8_t>(v + 1);
    m.AC = (v & 0xF) == 0xF;
    SetSZP(m, result);
    return result;
}
inline std::uint8_t Dcr(RegisterFile& m, std::uint8_t v) {
    const auto result = static_cast<std::uint8_t>(v - 1);
    m.AC = (v & 0xF) == 0;
    SetSZP(m, result);
    return result;
}
inline void Dad(RegisterFile& m, std::uint16_t v) {
    const unsigned sum = HL(m) + v;
    m.CY = sum > 0xFFFF;
    SetHL(m, static_cast<std::uint16_t>(sum));
}

// A carry that was already set stays set: a multi-byte BCD sum needs it for the next ADC.
inline void Daa(RegisterFile& m) {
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

inline void Rlc(RegisterFile& m) {
    m.CY = m.A >> 7;
    m.A = static_cast<std::uint8_t>(m.A << 1 | m.CY);
}
inline void Rrc(RegisterFile& m) {
    m.CY = m.A & 1;
    m.A = static_cast<std::uint8_t>(m.A >> 1 | m.CY << 7);
}
inline void Ral(RegisterFile& m) {
    const std::uint8_t carry = m.CY;
    m.CY = m.A >> 7;
    m.A = static_cast<std::uint8_t>(m.A << 1 | carry);
}
inline void Rar(RegisterFile& m) {
    const std::uint8_t carry = m.CY;
    m.CY = m.A & 1;
    m.A = static_cast<std::uint8_t>(m.A >> 1 | carry << 7);
}

inline void Xchg(RegisterFile& m) {
    const std::uint16_t de = DE(m);
    SetDE(m, HL(m));
    SetHL(m, de);
}
inline void Xthl(RegisterFile& m) {
    const std::uint16_t top = Load16(m, m.SP);
    Store16(m, m.SP, HL(m));
    SetHL(m, top);
}

}  // namespace

const OpcodeTiming& TimingOf(std::uint8_t opcode) {
    return kTiming[opcode];
}

bool ExecuteInstruction(MachineState& m, DebugViewState& view) {
    return ExecuteBatch(m, view, 1).halted;
}

bool ExecuteInstruction() {
    return ExecuteInstruction(Machine(), DebugView());
}

// The opcode table as handlers that each end by dispatching the next instruction themselves,
// so that every handler's jump learns what usually follows it: a loop of a few instructions
// then runs without mispredicted dispatches. The labels-as-values this needs are a GNU
// extension that GCC and clang both take. A single step is a batch of one.
BatchResult ExecuteBatch(MachineState& machine, DebugViewState& view, std::uint32_t maxCount,
                         const BatchStops& stops) {
    RegisterFile m(machine);
    BatchResult result;
    std::uint32_t executed = 0;
    std::uint32_t resumeCount = 0;  // the count asked for while one instruction runs alone
    std::uint8_t opcode = 0;
    const std::atomic<bool>* const stop = stops.stopRequested;
    const bool breakpoints = stops.breakpoints;
    InterruptState& irq = machine.interrupts;
    const MachineOptions& options = machine.options;
    static const void* const kHandlers[256] = {
#define OPCODE(code, mnemonic, ...) &&op_##code,
#include "machine/Opcodes.inc"
#undef OPCODE
    };

    if (maxCount == 0) goto done;
    if (stop != nullptr && stop->load(std::memory_order_relaxed)) {
        result.stopRequested = true;
        goto done;
    }
    if (irq.attention) goto interrupt_boundary;
next_instruction:
    if (breakpoints && !(executed == 0 && stops.resumePastBreakpoint) && m.memory[m.PC].breakpoint) {
        result.atBreakpoint = true;
        goto done;
    }
    opcode = Load8(m, m.PC);
    goto* kHandlers[opcode];

// ---- interrupt hook: the one place where interrupts are accepted between instructions.
// Reached only while `attention` is set: at the start of a batch, after EI, after a SIM
// that left something to look at, after a waiting HLT, and after the one instruction that
// follows EI. A program that uses none of these never comes here, and no instruction of
// it pays for the check.
interrupt_boundary:
    m.StoreInto(machine);
    result.waiting = false;
    switch (ServiceInterrupts(machine)) {
        case Boundary::Run: break;
        case Boundary::RunOne:
            if (maxCount - executed > 1) {
                resumeCount = maxCount;
                maxCount = executed + 1;
            }
            break;
        case Boundary::Waiting:
            result.waiting = true;
            goto done;
    }
    m = RegisterFile(machine);
    if (executed > 0 && stop != nullptr && stop->load(std::memory_order_relaxed)) {
        result.stopRequested = true;
        goto done;
    }
    goto next_instruction;
// ---- end of the interrupt hook

// Before every instruction: the count, the stop request and the breakpoint mark at PC.
#define DISPATCH()                                                     \
    do {                                                               \
        if (++executed == maxCount) goto done;                         \
        if (stop != nullptr && stop->load(std::memory_order_relaxed)) { \
            result.stopRequested = true;                               \
            goto done;                                                 \
        }                                                              \
        if (breakpoints && m.memory[m.PC].breakpoint) {                \
            result.atBreakpoint = true;                                \
            goto done;                                                 \
        }                                                              \
        opcode = Load8(m, m.PC);                                       \
        goto* kHandlers[opcode];                                       \
    } while (0)
#define NEXT(length)     \
    do {                 \
        Next(m, length); \
        DISPATCH();      \
    } while (0)
#define JUMP() DISPATCH()
#define STAY() DISPATCH()
#define HALT()                  \
    do {                        \
        Next(m, 1);             \
        ++executed;             \
        result.halted = true;   \
        goto done;              \
    } while (0)
// EI, a SIM that changed what can be accepted, a waiting HLT: the interrupt hook comes next.
#define BOUNDARY(length)                        \
    do {                                        \
        Next(m, length);                        \
        if (++executed == maxCount) goto done;  \
        goto interrupt_boundary;                \
    } while (0)
#define WAIT()                 \
    do {                       \
        result.waiting = true; \
        BOUNDARY(1);           \
    } while (0)
// Each handler counts its own cycles, so the counts are constants in its code.
#define OPCODE(code, mnemonic, ...) \
    op_##code : {                   \
        Count(m, code);             \
        __VA_ARGS__                 \
    }
#include "machine/Opcodes.inc"
#undef OPCODE
#undef WAIT
#undef BOUNDARY
#undef HALT
#undef STAY
#undef JUMP
#undef NEXT
#undef DISPATCH

done:
    // The instruction after EI ran alone; the rest of the count follows the hook.
    if (resumeCount != 0 && executed == maxCount && !result.halted) {
        maxCount = resumeCount;
        resumeCount = 0;
        goto interrupt_boundary;
    }
    result.executed = executed;
    m.StoreInto(machine);
    return result;
}

}  // namespace tarnek
