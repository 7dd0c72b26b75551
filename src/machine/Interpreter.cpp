// SPDX-License-Identifier: MIT
#include "machine/Interpreter.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <utility>

#include "machine/Interrupts.h"

namespace tarnek {
namespace {

// Not-taken counts for the conditional families; the taken case adds these on top.
// clang-format off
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
// clang-format on

struct ExtraCounts {
    std::uint32_t machineCycles;
    std::uint32_t tStates;
};
constexpr ExtraCounts kJumpTaken{1, 3};    // 2/7 becomes 3/10
constexpr ExtraCounts kCallTaken{3, 9};    // 2/9 becomes 5/18
constexpr ExtraCounts kReturnTaken{2, 6};  // 1/6 becomes 3/12

// While a batch runs, the five flags live in one byte laid out as PUSH PSW pushes it, so an
// arithmetic instruction writes one register instead of five bytes.
constexpr std::uint8_t kSignBit = 0x80;
constexpr std::uint8_t kZeroBit = 0x40;
constexpr std::uint8_t kAuxCarryBit = 0x10;
constexpr std::uint8_t kParityBit = 0x04;
constexpr std::uint8_t kCarryBit = 0x01;
constexpr std::uint8_t kFlagBits = kSignBit | kZeroBit | kAuxCarryBit | kParityBit | kCarryBit;

// S, Z and P of every result, ready to be or-ed into the flag byte.
constexpr std::array<std::uint8_t, 256> kSignZeroParity = [] {
    std::array<std::uint8_t, 256> table{};
    for (int r = 0; r < 256; ++r) {
        table[r] = static_cast<std::uint8_t>((r & kSignBit) | (r == 0 ? kZeroBit : 0) |
                                             ((std::popcount(static_cast<unsigned>(r)) & 1) == 0 ? kParityBit : 0));
    }
    return table;
}();

// The cell's value in the low byte and its breakpoint mark in the high byte, in one load.
static_assert(sizeof(MemoryCell) == 2 && offsetof(MemoryCell, value) == 0 && offsetof(MemoryCell, breakpoint) == 1);
static_assert(std::endian::native == std::endian::little);

// Both counters of a batch in one host register: the machine cycles in the low bits, the
// T-states above them, so each instruction adds one constant. A batch is kept short enough
// that the cycle bits never carry into the T-states.
constexpr int kTStateShift = 26;
constexpr std::uint32_t kMaxBatch = 1u << 23;  // at most 5 cycles each: below 2^26 in all
static_assert(5ull * kMaxBatch < (1ull << kTStateShift));
constexpr std::uint64_t PackedCounts(std::uint32_t cycles, std::uint32_t states) {
    return static_cast<std::uint64_t>(states) << kTStateShift | cycles;
}

// A batch keeps the registers in locals (here, in host registers) and reaches memory through
// a pointer, so PC does not go through memory between two instructions. Loading and storing
// them are forced inline: clang otherwise calls them out of line, and then the registers'
// address escapes and every one of them lives in memory for the whole batch (five times slower).
struct RegisterFile {
    [[gnu::always_inline]] explicit RegisterFile(MachineState& m)
        : A(m.A),
          BC(Pair(m.B, m.C)),
          DE(Pair(m.D, m.E)),
          HL(Pair(m.H, m.L)),
          SP(m.SP),
          F(PackFlags(m)),
          PC(m.PC),
          memory(m.memory.data()) {}

    static std::uint16_t Pair(std::uint8_t high, std::uint8_t low) {
        return static_cast<std::uint16_t>(high << 8 | low);
    }

    [[gnu::always_inline]] void StoreInto(MachineState& m) const {
        m.A = A;
        m.B = static_cast<std::uint8_t>(BC >> 8);
        m.C = static_cast<std::uint8_t>(BC & 0xFF);
        m.D = static_cast<std::uint8_t>(DE >> 8);
        m.E = static_cast<std::uint8_t>(DE & 0xFF);
        m.H = static_cast<std::uint8_t>(HL >> 8);
        m.L = static_cast<std::uint8_t>(HL & 0xFF);
        m.SP = SP;
        UnpackFlags(m, F);
        m.PC = PC;
        m.machineCycles += counts & ((1u << kTStateShift) - 1);
        m.tStates += counts >> kTStateShift;
    }

    // The pairs in one host register each (high byte B, D, H): fewer values to keep in host
    // registers than seven bytes, and the pair instructions need no assembling.
    std::uint8_t A;
    std::uint16_t BC, DE, HL;
    std::uint16_t SP;
    std::uint8_t F;  // S Z 0 AC 0 P 0 CY; bits 5, 3 and 1 stay 0
    std::uint16_t PC;
    std::uint64_t counts = 0;  // what this batch adds, as PackedCounts
    MemoryCell* memory;
};

// What a batch needs only at its ends and in rare handlers (IN, OUT, LXI SP, the stop poll).
// It is reached through a pointer the compiler cannot see through, so it stays in memory
// and the hot handlers keep every host register for the 8085's registers and the counts.
enum class BusKind : std::uint8_t { In, Out, Serial };

struct BatchContext {
    MachineState* machine;
    MachineTouches* touched;
    const std::atomic<bool>* stop;
    std::uint32_t maxCount;
    std::uint16_t target;
    BusKind busKind = BusKind::In;  // what the bus-attached copy's IN, OUT or SIM asks of the bus
    std::uint8_t busPort = 0;
    const WatchMarks* watches = nullptr;  // the checking copy's marks
    BreakFilter* filter = nullptr;        // asked at each breakpoint mark, when set
    // The checking copy's hit: the first access to a marked byte, and the count left when the
    // instruction that made it began.
    bool watchHit = false;
    std::uint32_t remainingAtHit = 0;
    WatchHit hit{};
};
inline BatchContext* Opaque(BatchContext* context) {
    asm("" : "+r"(context));
    return context;
}
inline std::uint8_t* PortsOf(BatchContext* context) { return context->machine->ports.data(); }
inline MachineTouches& TouchesOf(BatchContext* context) { return *context->touched; }
inline InterruptState& InterruptsOf(BatchContext* context) { return context->machine->interrupts; }
inline const MachineOptions& OptionsOf(BatchContext* context) { return context->machine->options; }

// IN, OUT and SIM in the copy of the interpreter that runs with a lab bench attached: the
// batch stores its registers, this reaches the bus with the machine as it is after the
// instruction (its T-states counted), and the batch loads them again. Out of line and off
// the handlers' own paths, so the bus costs the hot handlers no host registers.
[[gnu::noinline]] bool BusAccess(MachineState& machine, BusKind kind, std::uint8_t port, std::uint32_t step) {
    IoBus& bus = *machine.bus;
    switch (kind) {
        case BusKind::In: machine.A = bus.In(port, machine.ports[port], machine.tStates, step); return false;
        case BusKind::Out: return bus.Out(port, machine.A, machine.tStates, step);
        case BusKind::Serial: bus.Serial(machine.interrupts.SOD, machine.tStates); return false;
    }
    return false;
}

inline void AddCounts(RegisterFile& m, std::uint32_t cycles, std::uint32_t states) {
    m.counts += PackedCounts(cycles, states);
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
inline std::uint16_t ValueAndMark(const RegisterFile& m, std::uint16_t address) {
    std::uint16_t word;
    std::memcpy(&word, &m.memory[address], sizeof word);
    return word;
}

inline std::uint8_t Byte2(const RegisterFile& m) { return Load8(m, static_cast<std::uint16_t>(m.PC + 1)); }
inline std::uint16_t Data16(const RegisterFile& m) { return Load16(m, static_cast<std::uint16_t>(m.PC + 1)); }

inline std::uint16_t Pair(std::uint8_t high, std::uint8_t low) { return static_cast<std::uint16_t>(high << 8 | low); }
inline std::uint16_t BC(const RegisterFile& m) { return m.BC; }
inline std::uint16_t DE(const RegisterFile& m) { return m.DE; }
inline std::uint16_t HL(const RegisterFile& m) { return m.HL; }
inline void SetBC(RegisterFile& m, std::uint16_t v) { m.BC = v; }
inline void SetDE(RegisterFile& m, std::uint16_t v) { m.DE = v; }
inline void SetHL(RegisterFile& m, std::uint16_t v) { m.HL = v; }
inline std::uint8_t High(std::uint16_t pair) { return static_cast<std::uint8_t>(pair >> 8); }
inline std::uint8_t Low(std::uint16_t pair) { return static_cast<std::uint8_t>(pair); }
inline void SetHigh(std::uint16_t& pair, std::uint8_t v) {
    pair = static_cast<std::uint16_t>((pair & 0x00FF) | v << 8);
}
inline void SetLow(std::uint16_t& pair, std::uint8_t v) { pair = static_cast<std::uint16_t>((pair & 0xFF00) | v); }
inline std::uint8_t GetB(const RegisterFile& m) { return High(m.BC); }
inline std::uint8_t GetC(const RegisterFile& m) { return Low(m.BC); }
inline std::uint8_t GetD(const RegisterFile& m) { return High(m.DE); }
inline std::uint8_t GetE(const RegisterFile& m) { return Low(m.DE); }
inline std::uint8_t GetH(const RegisterFile& m) { return High(m.HL); }
inline std::uint8_t GetL(const RegisterFile& m) { return Low(m.HL); }
inline void SetB(RegisterFile& m, std::uint8_t v) { SetHigh(m.BC, v); }
inline void SetC(RegisterFile& m, std::uint8_t v) { SetLow(m.BC, v); }
inline void SetD(RegisterFile& m, std::uint8_t v) { SetHigh(m.DE, v); }
inline void SetE(RegisterFile& m, std::uint8_t v) { SetLow(m.DE, v); }
inline void SetH(RegisterFile& m, std::uint8_t v) { SetHigh(m.HL, v); }
inline void SetL(RegisterFile& m, std::uint8_t v) { SetLow(m.HL, v); }
inline std::uint16_t PSW(const RegisterFile& m) { return Pair(m.A, m.F); }
inline void SetPSW(RegisterFile& m, std::uint16_t v) {
    m.A = static_cast<std::uint8_t>(v >> 8);
    m.F = static_cast<std::uint8_t>(v & kFlagBits);  // bits 5, 3 and 1 of the popped byte are ignored
}

inline bool SignFlag(const RegisterFile& m) { return m.F & kSignBit; }
inline bool ZeroFlag(const RegisterFile& m) { return m.F & kZeroBit; }
inline bool ParityFlag(const RegisterFile& m) { return m.F & kParityBit; }
inline bool CarryFlag(const RegisterFile& m) { return m.F & kCarryBit; }
inline unsigned Carry(const RegisterFile& m) { return m.F & kCarryBit; }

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

inline void LoadStackPointer(RegisterFile& m, MachineTouches& touched, std::uint16_t value) {
    m.SP = value;
    touched.stackStart = value;
    touched.stackPointerLoaded = true;
}

// Bit 4 of a ^ b ^ (a ± b) is the carry (or borrow) between the low and the high digit, so
// AC is one mask away; for subtraction it is the borrow the 8085 keeps in AC, not the
// inverted half-carry of the two's-complement addition.
inline std::uint8_t DigitCarry(unsigned a, unsigned b, unsigned result) {
    return static_cast<std::uint8_t>((a ^ b ^ result) & kAuxCarryBit);
}

inline void Add(RegisterFile& m, std::uint8_t v) {
    const unsigned sum = m.A + v;
    m.F = static_cast<std::uint8_t>(kSignZeroParity[sum & 0xFF] | DigitCarry(m.A, v, sum) | sum >> 8);
    m.A = static_cast<std::uint8_t>(sum);
}
inline void Adc(RegisterFile& m, std::uint8_t v) {
    const unsigned operand = v + Carry(m);  // formed first: FF plus a carry adds 0 to the low digit
    const unsigned sum = m.A + operand;
    m.F = static_cast<std::uint8_t>(kSignZeroParity[sum & 0xFF] | DigitCarry(m.A, operand, sum) | sum >> 8);
    m.A = static_cast<std::uint8_t>(sum);
}
// `operand` is at most 0x100 (FF and a borrow), so the difference wraps below zero and bit 8
// is the borrow out of the high digit.
inline std::uint8_t Difference(RegisterFile& m, unsigned operand) {
    const unsigned difference = m.A - operand;
    m.F = static_cast<std::uint8_t>(kSignZeroParity[difference & 0xFF] | DigitCarry(m.A, operand, difference) |
                                    ((difference >> 8) & kCarryBit));
    return static_cast<std::uint8_t>(difference);
}
inline void Sub(RegisterFile& m, std::uint8_t v) { m.A = Difference(m, v); }
inline void Sbb(RegisterFile& m, std::uint8_t v) { m.A = Difference(m, v + Carry(m)); }
inline void Cmp(RegisterFile& m, std::uint8_t v) { Difference(m, v); }
inline void Logic(RegisterFile& m, std::uint8_t result, std::uint8_t auxiliary) {
    m.A = result;
    m.F = static_cast<std::uint8_t>(kSignZeroParity[result] | auxiliary);
}
inline void Ana(RegisterFile& m, std::uint8_t v) { Logic(m, m.A & v, kAuxCarryBit); }
inline void Xra(RegisterFile& m, std::uint8_t v) { Logic(m, m.A ^ v, 0); }
inline void Ora(RegisterFile& m, std::uint8_t v) { Logic(m, m.A | v, 0); }

// INR and DCR keep CY; AC is the carry into (or the borrow out of) the high digit.
inline std::uint8_t Inr(RegisterFile& m, std::uint8_t v) {
    const auto result = static_cast<std::uint8_t>(v + 1);
    m.F = static_cast<std::uint8_t>((m.F & kCarryBit) | kSignZeroParity[result] | DigitCarry(v, 1, result));
    return result;
}
inline std::uint8_t Dcr(RegisterFile& m, std::uint8_t v) {
    const auto result = static_cast<std::uint8_t>(v - 1);
    m.F = static_cast<std::uint8_t>((m.F & kCarryBit) | kSignZeroParity[result] | DigitCarry(v, 1, result));
    return result;
}
inline void Dad(RegisterFile& m, std::uint16_t v) {
    const unsigned sum = HL(m) + v;
    m.F = static_cast<std::uint8_t>((m.F & ~kCarryBit) | sum >> 16);
    SetHL(m, static_cast<std::uint16_t>(sum));
}

// A carry that was already set stays set: a multi-byte BCD sum needs it for the next ADC.
inline void Daa(RegisterFile& m) {
    unsigned low = m.A & 0xF;
    const unsigned high = m.A >> 4;
    if (low > 9 || (m.F & kAuxCarryBit)) low += 6;
    const unsigned t = 16 * high + low;
    unsigned h = t >> 4;
    const unsigned l = t & 0xF;
    if (h > 9 || CarryFlag(m)) h += 6;
    m.A = static_cast<std::uint8_t>(16 * h + l);
    const bool carry = h > 15 || CarryFlag(m);
    m.F = static_cast<std::uint8_t>(kSignZeroParity[m.A] | (carry ? kCarryBit : 0));
}

inline void SetCarryOnly(RegisterFile& m, unsigned carry) {
    m.F = static_cast<std::uint8_t>((m.F & ~kCarryBit) | carry);
}
inline void Rlc(RegisterFile& m) {
    const unsigned carry = m.A >> 7;
    m.A = static_cast<std::uint8_t>(m.A << 1 | carry);
    SetCarryOnly(m, carry);
}
inline void Rrc(RegisterFile& m) {
    const unsigned carry = m.A & 1;
    m.A = static_cast<std::uint8_t>(m.A >> 1 | carry << 7);
    SetCarryOnly(m, carry);
}
inline void Ral(RegisterFile& m) {
    const unsigned carry = m.A >> 7;
    m.A = static_cast<std::uint8_t>(m.A << 1 | Carry(m));
    SetCarryOnly(m, carry);
}
inline void Rar(RegisterFile& m) {
    const unsigned carry = m.A & 1;
    m.A = static_cast<std::uint8_t>(m.A >> 1 | Carry(m) << 7);
    SetCarryOnly(m, carry);
}

inline void Xchg(RegisterFile& m) { std::swap(m.DE, m.HL); }
inline void Xthl(RegisterFile& m) {
    const std::uint16_t top = Load16(m, m.SP);
    Store16(m, m.SP, HL(m));
    SetHL(m, top);
}

// Where each opcode writes, so a recording batch keeps the bytes before it overwrites them.
// A conditional call keeps the two bytes below SP even when it is not taken, and so does RST
// (which pushes only where the machine is set to call its vector): restoring bytes that did
// not change changes nothing.
enum class Writes : std::uint8_t { Nothing, AtHL, AtBC, AtDE, AtOperand, WordAtOperand, BelowSP, AtSP, Port };
constexpr std::array<Writes, 256> kWrites = [] {
    std::array<Writes, 256> table{};
    table[0x02] = Writes::AtBC;
    table[0x12] = Writes::AtDE;
    table[0x22] = Writes::WordAtOperand;
    table[0x32] = Writes::AtOperand;
    table[0x34] = table[0x35] = table[0x36] = Writes::AtHL;
    for (int code = 0x70; code <= 0x77; ++code)
        if (code != 0x76) table[code] = Writes::AtHL;
    for (int code : {0xC5, 0xD5, 0xE5, 0xF5, 0xCD, 0xC4, 0xCC, 0xD4, 0xDC, 0xE4, 0xEC, 0xF4, 0xFC})
        table[code] = Writes::BelowSP;
    for (int code = 0xC7; code <= 0xFF; code += 8) table[code] = Writes::BelowSP;
    table[0xE3] = Writes::AtSP;
    table[0xD3] = Writes::Port;
    return table;
}();

// At the start of a writing handler, before it writes: the old bytes into the log. Handlers
// that write nothing are the same code as in a batch that does not record.
template <std::uint8_t kCode>
inline void RecordWrites(const RegisterFile& m, BatchContext* context, WriteRecord*& cursor) {
    constexpr Writes kKind = kWrites[kCode];
    if constexpr (kKind == Writes::Port) {
        const std::uint8_t port = Byte2(m);
        *cursor++ = WriteRecord{port, context->machine->ports[port], 1};
    } else if constexpr (kKind != Writes::Nothing) {
        std::uint16_t address = 0;
        if constexpr (kKind == Writes::AtHL) address = m.HL;
        if constexpr (kKind == Writes::AtBC) address = m.BC;
        if constexpr (kKind == Writes::AtDE) address = m.DE;
        if constexpr (kKind == Writes::AtOperand || kKind == Writes::WordAtOperand) address = Data16(m);
        if constexpr (kKind == Writes::BelowSP) address = static_cast<std::uint16_t>(m.SP - 2);
        if constexpr (kKind == Writes::AtSP) address = m.SP;
        WriteRecord* log = cursor;
        log[0] = WriteRecord{address, Load8(m, address), 0};
        if constexpr (kKind == Writes::WordAtOperand || kKind == Writes::BelowSP || kKind == Writes::AtSP) {
            const auto next = static_cast<std::uint16_t>(address + 1);
            log[1] = WriteRecord{next, Load8(m, next), 0};
            cursor = log + 2;
        } else {
            cursor = log + 1;
        }
    }
}

// Where each opcode reads data (not its own bytes), for the watchpoints on reads.
enum class Reads : std::uint8_t { Nothing, AtHL, AtBC, AtDE, AtOperand, WordAtOperand, WordAtSP, Port };
constexpr std::array<Reads, 256> kReads = [] {
    std::array<Reads, 256> table{};
    table[0x0A] = Reads::AtBC;
    table[0x1A] = Reads::AtDE;
    table[0x2A] = Reads::WordAtOperand;
    table[0x3A] = Reads::AtOperand;
    table[0x34] = table[0x35] = Reads::AtHL;  // INR M and DCR M read before they write
    for (int code = 0x46; code <= 0x7E; code += 8)
        if (code != 0x76) table[code] = Reads::AtHL;
    for (int code = 0x86; code <= 0xBE; code += 8) table[code] = Reads::AtHL;
    for (int code : {0xC1, 0xD1, 0xE1, 0xF1, 0xC9, 0xE3}) table[code] = Reads::WordAtSP;
    for (int code = 0xC0; code <= 0xF8; code += 8) table[code] = Reads::WordAtSP;  // the returns, when taken
    table[0xDB] = Reads::Port;
    return table;
}();

// The condition of a conditional jump, call or return, from bits 5..3 of its opcode:
// NZ Z NC C PO PE P M.
inline bool ConditionHolds(const RegisterFile& m, unsigned condition) {
    switch (condition & 7) {
        case 0: return !ZeroFlag(m);
        case 1: return ZeroFlag(m);
        case 2: return !CarryFlag(m);
        case 3: return CarryFlag(m);
        case 4: return !ParityFlag(m);
        case 5: return ParityFlag(m);
        case 6: return !SignFlag(m);
        default: return SignFlag(m);
    }
}

// Whether the access this instruction will make counts: conditional calls and returns only
// when taken, RST only where it calls.
template <std::uint8_t kCode>
inline bool AccessHappens(const RegisterFile& m, BatchContext* context) {
    if constexpr ((kCode & 0xC7) == 0xC4 || (kCode & 0xC7) == 0xC0) return ConditionHolds(m, kCode >> 3);
    if constexpr ((kCode & 0xC7) == 0xC7) return OptionsOf(context).rstCalls;
    return true;
}

// The first of one or two bytes from `address` that carries `mark`.
inline bool MarkedByte(const WatchMarks& marks, std::uint8_t mark, std::uint16_t address, bool word,
                       std::uint16_t& hit) {
    if (marks.memory[address] & mark) {
        hit = address;
        return true;
    }
    const auto next = static_cast<std::uint16_t>(address + 1);
    if (word && (marks.memory[next] & mark)) {
        hit = next;
        return true;
    }
    return false;
}

// At the start of a handler in the checking copy, before the instruction runs: whether it
// will write (or read) a watched byte, and which. A write is named before a read of the same
// instruction (INR M watched both ways stops as a write).
template <std::uint8_t kCode>
inline bool WatchedAccess(const RegisterFile& m, BatchContext* context) {
    constexpr Writes kWrite = kWrites[kCode];
    constexpr Reads kRead = kReads[kCode];
    if constexpr (kWrite == Writes::Nothing && kRead == Reads::Nothing) {
        return false;
    } else {
        const WatchMarks& marks = *context->watches;
        WatchHit& hit = context->hit;
        if constexpr (kWrite == Writes::Port) {
            const std::uint8_t port = Byte2(m);
            if (!(marks.ports[port] & kWatchWrite)) return false;
            hit = WatchHit{m.PC, port, 0, true, true};
            return true;
        } else if constexpr (kRead == Reads::Port) {
            const std::uint8_t port = Byte2(m);
            if (!(marks.ports[port] & kWatchRead)) return false;
            hit = WatchHit{m.PC, port, 0, true, false};
            return true;
        } else {
            if (!AccessHappens<kCode>(m, context)) return false;
            std::uint16_t address = 0;
            if constexpr (kWrite != Writes::Nothing) {
                if constexpr (kWrite == Writes::AtHL) address = m.HL;
                if constexpr (kWrite == Writes::AtBC) address = m.BC;
                if constexpr (kWrite == Writes::AtDE) address = m.DE;
                if constexpr (kWrite == Writes::AtOperand || kWrite == Writes::WordAtOperand) address = Data16(m);
                if constexpr (kWrite == Writes::BelowSP) address = static_cast<std::uint16_t>(m.SP - 2);
                if constexpr (kWrite == Writes::AtSP) address = m.SP;
                constexpr bool kWord =
                    kWrite == Writes::WordAtOperand || kWrite == Writes::BelowSP || kWrite == Writes::AtSP;
                if (MarkedByte(marks, kWatchWrite, address, kWord, hit.address)) {
                    hit.pc = m.PC;
                    hit.port = false;
                    hit.write = true;
                    return true;
                }
            }
            if constexpr (kRead != Reads::Nothing) {
                if constexpr (kRead == Reads::AtHL) address = m.HL;
                if constexpr (kRead == Reads::AtBC) address = m.BC;
                if constexpr (kRead == Reads::AtDE) address = m.DE;
                if constexpr (kRead == Reads::AtOperand || kRead == Reads::WordAtOperand) address = Data16(m);
                if constexpr (kRead == Reads::WordAtSP) address = m.SP;
                constexpr bool kWord = kRead == Reads::WordAtOperand || kRead == Reads::WordAtSP;
                if (MarkedByte(marks, kWatchRead, address, kWord, hit.address)) {
                    // The byte read is the byte before the instruction (XTHL overwrites it).
                    hit.value = Load8(m, hit.address);
                    hit.pc = m.PC;
                    hit.port = false;
                    hit.write = false;
                    return true;
                }
            }
            return false;
        }
    }
}

// Never set: what a batch without a stop request polls, so the poll needs no null test.
const std::atomic<bool> kNeverStop{false};

// kBus: the copy that runs while a lab bench is attached (MachineState::bus set), where IN,
// OUT and SIM also reach the bus. The copies without it are the interpreter as it always was.
template <bool kBreakpoints, bool kStopRequest, bool kRecord = false, bool kTarget = false, bool kBus = false,
          bool kWatch = false>
BatchResult RunBatch(MachineState& machine, MachineTouches& touched, std::uint32_t maxCount, const BatchStops& stops,
                     WriteRecord* log = nullptr);

// The copy of RunBatch for the machine as it is: with or without a bus.
template <bool kBreakpoints, bool kStopRequest, bool kRecord = false, bool kTarget = false, bool kWatch = false>
BatchResult Dispatch(MachineState& machine, MachineTouches& touched, std::uint32_t maxCount, const BatchStops& stops,
                     WriteRecord* log = nullptr) {
    if (machine.bus) [[unlikely]] {
        return RunBatch<kBreakpoints, kStopRequest, kRecord, kTarget, true, kWatch>(machine, touched, maxCount, stops,
                                                                                    log);
    }
    return RunBatch<kBreakpoints, kStopRequest, kRecord, kTarget, false, kWatch>(machine, touched, maxCount, stops,
                                                                                 log);
}

// How a batch goes on after the interrupt hook: on at PC, on at PC past its breakpoint mark
// (the instruction a resumed run stood on), or not at all.
enum class AfterHook : std::uint8_t { Fetch, Resume, Done };
struct HookResult {
    AfterHook next = AfterHook::Fetch;
    std::uint32_t executed = 0;  // instructions run inside the hook
    BatchResult flags;           // why the batch ends (Done), or that it waits
    WriteRecord* cursor;         // a recording batch's place in its log after the hook
};

// The interrupt hook of a batch, with the registers stored in `machine`: acknowledges what
// can be accepted and runs the instruction after EI alone, as a batch of one that skips the
// hook, looking again after it. Kept out of line so the batch loop's registers stay its own.
// A recording batch logs the two bytes an acknowledge pushes PC over, and records the
// instruction after EI as it records any other.
template <bool kBreakpoints, bool kStopRequest, bool kRecord, bool kTarget, bool kBus, bool kWatch>
[[gnu::noinline]] HookResult AtBoundary(MachineState& machine, MachineTouches& touched, const BatchStops& stops,
                                        std::uint32_t remaining, std::uint32_t maxCount, WriteRecord* cursor) {
    HookResult out;
    for (;;) {
        const std::uint16_t before = machine.PC;
        const bool untouched = stops.resumePastBreakpoint && remaining == maxCount;
        if constexpr (kRecord) {
            if (AcceptableInterrupt(machine.interrupts)) {
                for (int below : {2, 1}) {
                    const auto address = static_cast<std::uint16_t>(machine.SP - below);
                    *cursor++ = WriteRecord{address, ReadMemory(machine, address), 0};
                }
            }
        }
        out.cursor = cursor;
        // EI's delay is owed to the instruction after it: one stopped before it runs (a mark, a
        // stop request) still owes it to the next batch.
        const bool delayOwed = machine.interrupts.eiDelay && !AcceptableInterrupt(machine.interrupts);
        switch (ServiceInterrupts(machine)) {
            case Boundary::Run:
                // Resuming past a mark means the instruction the run stood on, not a vector's first.
                if (untouched && machine.PC == before) out.next = AfterHook::Resume;
                return out;
            case Boundary::Waiting:
                out.flags.waiting = true;
                out.next = AfterHook::Done;
                return out;
            case Boundary::RunOne: {
                InterruptState& irq = machine.interrupts;
                irq.attention = 0;
                BatchStops alone = stops;
                alone.resumePastBreakpoint = untouched;
                const BatchResult one = RunBatch<kBreakpoints, kStopRequest, kRecord, kTarget, kBus, kWatch>(
                    machine, touched, 1, alone, cursor);
                irq.attention = 1;
                if (one.executed == 0 && delayOwed) irq.eiDelay = 1;
                if constexpr (kRecord) cursor += one.written;
                out.cursor = cursor;
                remaining -= one.executed;
                out.executed += one.executed;
                out.flags = one;
                if (one.executed == 0 || one.halted || one.deviceStop || one.atWatchpoint || remaining == 0) {
                    out.next = AfterHook::Done;
                    return out;
                }
                if constexpr (kStopRequest) {
                    // As in the batch: a batch with marks but no request polls the flag never set.
                    const std::atomic<bool>* stop = stops.stopRequested ? stops.stopRequested : &kNeverStop;
                    if (stop->load(std::memory_order_relaxed)) {
                        out.flags.stopRequested = true;
                        out.next = AfterHook::Done;
                        return out;
                    }
                }
                out.flags = BatchResult{};
                break;
            }
        }
    }
}

// The opcode table as handlers that each end by dispatching the next instruction themselves,
// so that every handler's jump learns what usually follows it: a loop of a few instructions
// then runs without mispredicted dispatches. The labels-as-values this needs are a GNU
// extension that GCC and clang both take.
//
// kBreakpoints: the dispatch loads the cell's value and mark together and indexes a table of
// 512 whose upper half stops, so a mark costs nothing until it is met. kStopRequest: the
// request is polled where a program can loop (taken jumps, calls, returns, the inert
// opcodes) and at the start, never on straight-line code.
//
// kRecord: each writing handler first logs the bytes it will overwrite. kTarget: the dispatch also stops where
// PC reaches the target, as at a mark.
template <bool kBreakpoints, bool kStopRequest, bool kRecord, bool kTarget, bool kBus, bool kWatch>
BatchResult RunBatch(MachineState& machine, MachineTouches& touched, std::uint32_t maxCount, const BatchStops& stops,
                     WriteRecord* log) {
    RegisterFile m(machine);
    BatchResult result;
    std::uint32_t remaining = maxCount;
    BatchContext frame{&machine, &touched, stops.stopRequested ? stops.stopRequested : &kNeverStop, maxCount,
                       stops.target};
    frame.watches = stops.watches;
    frame.filter = stops.filter;
    BatchContext* const context = Opaque(&frame);
    // The recording batch's place in the log; a local, so the compiler can keep it in a host
    // register instead of storing and reloading it through the context at every write.
    [[maybe_unused]] WriteRecord* cursor = log;
    static const void* const kHandlers[512] = {
#define OPCODE(code, mnemonic, ...) &&op_##code,
#include "machine/Opcodes.inc"
#undef OPCODE
#define OPCODE(code, mnemonic, ...) &&at_breakpoint,
#include "machine/Opcodes.inc"
#undef OPCODE
    };

#define FETCH()                                             \
    do {                                                    \
        if constexpr (kTarget) {                            \
            if (m.PC == context->target) goto at_target;    \
        }                                                   \
        if constexpr (kBreakpoints) {                       \
            goto* kHandlers[ValueAndMark(m, m.PC) & 0x1FF]; \
        } else {                                            \
            goto* kHandlers[Load8(m, m.PC)];                \
        }                                                   \
    } while (0)
#define POLL_STOP()                                               \
    do {                                                          \
        if constexpr (kStopRequest) {                             \
            if (context->stop->load(std::memory_order_relaxed)) { \
                result.stopRequested = true;                      \
                goto done;                                        \
            }                                                     \
        }                                                         \
    } while (0)

    if (remaining == 0) goto done;
    POLL_STOP();
    // The one test a batch pays for interrupts while nothing is pending.
    if (machine.interrupts.attention) [[unlikely]]
        goto interrupt_boundary;
    if (stops.resumePastBreakpoint) goto* kHandlers[Load8(m, m.PC)];
    FETCH();

// The one place where interrupts are accepted between instructions. Reached only while
// `attention` is set: at the start of a batch, after EI, after a SIM that left something to
// look at, after a waiting HLT and after the one instruction that follows EI. A program that
// uses none of these never comes here, and none of its instructions pays for it.
interrupt_boundary:
    m.StoreInto(*context->machine);
    {
        const HookResult hook = AtBoundary<kBreakpoints, kStopRequest, kRecord, kTarget, kBus, kWatch>(
            *context->machine, *context->touched, stops, remaining, context->maxCount, cursor);
        m = RegisterFile(*context->machine);
        remaining -= hook.executed;
        if constexpr (kRecord) cursor = hook.cursor;
        result.waiting = hook.flags.waiting;
        if (hook.next == AfterHook::Done) {
            result.halted = hook.flags.halted;
            result.atBreakpoint = hook.flags.atBreakpoint;
            result.stopRequested = hook.flags.stopRequested;
            result.atTarget = hook.flags.atTarget;
            result.deviceStop = hook.flags.deviceStop;
            result.atWatchpoint = hook.flags.atWatchpoint;
            result.watch = hook.flags.watch;
            goto done;
        }
        if (hook.next == AfterHook::Resume) goto* kHandlers[Load8(m, m.PC)];
        FETCH();
    }

// The bus-attached copy's IN, OUT and SIM end here, PC already past the instruction.
bus_io:
    __attribute__((unused));
    m.StoreInto(*context->machine);
    {
        const bool stop =
            BusAccess(*context->machine, context->busKind, context->busPort, context->maxCount - remaining + 1);
        m = RegisterFile(*context->machine);
        --remaining;
        if (stop) result.deviceStop = true;
        if (stop || remaining == 0) goto done;
        POLL_STOP();
        // A device may have raised a line: it is accepted at this boundary, as on the chip.
        if (context->machine->interrupts.attention) goto interrupt_boundary;
        FETCH();
    }

#define BUS_IO(kind, length)         \
    do {                             \
        context->busKind = kind;     \
        context->busPort = Byte2(m); \
        Next(m, length);             \
        goto bus_io;                 \
    } while (0)
#define NEXT(length)                     \
    do {                                 \
        Next(m, length);                 \
        if (--remaining == 0) goto done; \
        FETCH();                         \
    } while (0)
#define JUMP()                           \
    do {                                 \
        if (--remaining == 0) goto done; \
        POLL_STOP();                     \
        FETCH();                         \
    } while (0)
#define STAY() JUMP()
#define BOUNDARY(length)                 \
    do {                                 \
        Next(m, length);                 \
        if (--remaining == 0) goto done; \
        POLL_STOP();                     \
        goto interrupt_boundary;         \
    } while (0)
#define WAIT()                 \
    do {                       \
        result.waiting = true; \
        BOUNDARY(1);           \
    } while (0)
#define HALT()                \
    do {                      \
        Next(m, 1);           \
        --remaining;          \
        result.halted = true; \
        goto done;            \
    } while (0)
// Each handler counts its own cycles, so the counts are constants in its code. In the
// checking copy, an instruction about to touch a watched byte leaves one instruction to run:
// its own, so whichever way it ends (on, jump, halt, bus) the batch ends right after it.
#define OPCODE(code, mnemonic, ...)                                                   \
    op_##code : {                                                                     \
        Count(m, code);                                                               \
        if constexpr (kRecord) RecordWrites<code>(m, context, cursor);                \
        if constexpr (kWatch) {                                                       \
            if (!context->watchHit && WatchedAccess<code>(m, context)) [[unlikely]] { \
                context->watchHit = true;                                             \
                context->remainingAtHit = remaining;                                  \
                remaining = 1;                                                        \
            }                                                                         \
        }                                                                             \
        __VA_ARGS__                                                                   \
    }
#include "machine/Opcodes.inc"
#undef OPCODE
#undef WAIT
#undef BOUNDARY
#undef HALT
#undef BUS_IO
#undef STAY
#undef JUMP
#undef NEXT
#undef POLL_STOP
#undef FETCH

at_breakpoint:
    // A filter (conditions, hit counts) may let the marked instruction run on in this batch.
    if (context->filter) {
        m.StoreInto(*context->machine);
        const bool stop = context->filter->ShouldStop(*context->machine);
        m = RegisterFile(*context->machine);
        if (!stop) goto* kHandlers[Load8(m, m.PC)];
    }
    result.atBreakpoint = true;
    goto done;
at_target:
    __attribute__((unused));  // reached only where kTarget
    result.atTarget = true;
done:
    if constexpr (kWatch) {
        if (context->watchHit) {
            // The instruction that touched the byte completed: the count is as it was then.
            remaining = context->remainingAtHit - 1;
            result.atWatchpoint = true;
            result.watch = context->hit;
        }
    }
    result.executed = context->maxCount - remaining;
    if constexpr (kRecord) result.written = static_cast<std::uint32_t>(cursor - log);
    m.StoreInto(*context->machine);
    if constexpr (kWatch) {
        WatchHit& hit = result.watch;
        // A write names the byte as the instruction left it; IN the byte it brought into A.
        if (result.atWatchpoint && (hit.write || hit.port)) {
            const MachineState& after = *context->machine;
            hit.value =
                hit.port ? (hit.write ? after.ports[hit.address & 0xFF] : after.A) : ReadMemory(after, hit.address);
        }
    }
    return result;
}

}  // namespace

const OpcodeTiming& TimingOf(std::uint8_t opcode) { return kTiming[opcode]; }

bool ExecuteInstruction(MachineState& m, MachineTouches& touched) {
    return Dispatch<false, false>(m, touched, 1, {}).halted;
}

BatchResult ExecuteBatch(MachineState& m, MachineTouches& touched, std::uint32_t maxCount, const BatchStops& stops) {
    auto run = [&](std::uint32_t count, const BatchStops& s) {
        // The checking copy only while a watchpoint is on; it always polls (a null request
        // polls the flag never set).
        if (s.watches) [[unlikely]] {
            return s.breakpoints ? Dispatch<true, true, false, false, true>(m, touched, count, s)
                                 : Dispatch<false, true, false, false, true>(m, touched, count, s);
        }
        if (s.breakpoints) {
            return s.stopRequested ? Dispatch<true, true>(m, touched, count, s)
                                   : Dispatch<true, false>(m, touched, count, s);
        }
        return s.stopRequested ? Dispatch<false, true>(m, touched, count, s)
                               : Dispatch<false, false>(m, touched, count, s);
    };
    // Longer batches run as several, so the packed counters never overflow.
    BatchResult total;
    BatchStops part = stops;
    for (;;) {
        const std::uint32_t count = std::min(maxCount - total.executed, kMaxBatch);
        const BatchResult done = run(count, part);
        total.Continue(done);
        if (done.executed < count || done.halted || done.waiting || done.atWatchpoint || total.executed == maxCount)
            break;
        part.resumePastBreakpoint = false;
    }
    return total;
}

BatchResult ExecuteBatchRecorded(MachineState& m, MachineTouches& touched, std::uint32_t maxCount,
                                 const BatchStops& stops, WriteRecord* log) {
    auto run = [&](std::uint32_t count, const BatchStops& s, WriteRecord* out) {
        if (s.watches) [[unlikely]] {
            if (!s.breakpoints) return Dispatch<false, true, true, false, true>(m, touched, count, s, out);
            return s.stopAtTarget ? Dispatch<true, true, true, true, true>(m, touched, count, s, out)
                                  : Dispatch<true, true, true, false, true>(m, touched, count, s, out);
        }
        if (s.breakpoints) {
            return s.stopAtTarget ? Dispatch<true, true, true, true>(m, touched, count, s, out)
                                  : Dispatch<true, true, true, false>(m, touched, count, s, out);
        }
        return Dispatch<false, false, true, false>(m, touched, count, s, out);
    };
    BatchResult total;
    BatchStops part = stops;
    for (;;) {
        const std::uint32_t count = std::min(maxCount - total.executed, kMaxBatch);
        const BatchResult done = run(count, part, log + total.written);
        total.Continue(done);
        if (done.executed < count || done.halted || done.waiting || done.atWatchpoint || total.executed == maxCount)
            break;
        part.resumePastBreakpoint = false;
    }
    return total;
}

HeadlessRunResult RunUntilHalt(MachineState& m, MachineTouches& touched, std::uint64_t maxSteps) {
    HeadlessRunResult run;
    while (!run.halted && run.steps < maxSteps) {
        const auto chunk = static_cast<std::uint32_t>(std::min<std::uint64_t>(maxSteps - run.steps, kMaxBatch));
        const BatchResult batch = Dispatch<false, false>(m, touched, chunk, {});
        run.steps += batch.executed;
        run.halted = batch.halted;
        // Only a machine set to wait in HLT gets here; nothing in this run could wake it.
        if (batch.waiting) break;
    }
    return run;
}

}  // namespace tarnek
