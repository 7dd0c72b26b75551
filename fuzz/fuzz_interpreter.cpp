// SPDX-License-Identifier: MIT
// The interpreter on arbitrary machines: the input gives the registers, flags, SP, PC and
// the bytes that tile all of memory and the ports; up to 4096 instructions run from there.
// After every step the invariants that hold for any program are checked; the sanitizers
// catch everything else (an index past the memory, a signed overflow in the counters).
//
// Input: A B C D E H L SPlo SPhi PClo PChi flags counters | memory and port bytes...
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "debugwin/DebugViewState.h"
#include "machine/Interpreter.h"
#include "machine/MachineState.h"

namespace {

using tarnek::MachineState;

constexpr std::size_t kHeader = 13;
constexpr int kMaxSteps = 4096;

[[noreturn]] void Fail(const char* what, std::uint8_t opcode, std::uint16_t pc) {
    std::fprintf(stderr, "invariant broken: %s (opcode %02X at %04X)\n", what, opcode, pc);
    std::abort();
}
#define CHECK(cond)                           \
    do {                                      \
        if (!(cond)) Fail(#cond, opcode, pc); \
    } while (0)

std::uint16_t Word(std::uint8_t low, std::uint8_t high) { return static_cast<std::uint16_t>(high << 8 | low); }

bool IsInert(std::uint8_t op) { return op == 0xCB || op == 0xD9 || op == 0xDD || op == 0xED || op == 0xFD; }

// Jcond, Ccond and Rcond share the condition field in bits 5-3: NZ Z NC C PO PE P M.
// `flags` is the packed byte S Z 0 AC 0 P 0 CY.
bool Holds(std::uint8_t op, std::uint8_t flags) {
    const int bit[4] = {6, 0, 2, 7};  // Z, CY, P, S
    return ((flags >> bit[(op >> 4) & 3]) & 1) == ((op >> 3) & 1);
}

struct Snapshot {
    std::uint8_t A, B, C, D, E, H, L, flags;
    std::uint16_t SP, PC;
    std::uint64_t machineCycles, tStates;
};
Snapshot Take(const MachineState& m) {
    return {m.A, m.B, m.C, m.D, m.E, m.H, m.L, tarnek::PackFlags(m), m.SP, m.PC, m.machineCycles, m.tStates};
}
bool SameRegisters(const Snapshot& a, const Snapshot& b) {
    return a.A == b.A && a.B == b.B && a.C == b.C && a.D == b.D && a.E == b.E && a.H == b.H && a.L == b.L &&
           a.flags == b.flags && a.SP == b.SP && a.PC == b.PC && a.machineCycles == b.machineCycles &&
           a.tStates == b.tStates;
}

MachineState& TheMachine() {
    static auto* machine = new MachineState;
    return *machine;
}
MachineState& TheCopy() {
    static auto* copy = new MachineState;
    return *copy;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size <= kHeader) return 0;
    MachineState& m = TheMachine();
    tarnek::ClearMachine(m, 0);
    m.A = data[0];
    m.B = data[1];
    m.C = data[2];
    m.D = data[3];
    m.E = data[4];
    m.H = data[5];
    m.L = data[6];
    m.SP = Word(data[7], data[8]);
    m.PC = Word(data[9], data[10]);
    tarnek::UnpackFlags(m, data[11]);
    // Odd: start the counters just below 2^32, where 32-bit counters would wrap.
    if (data[12] & 1) m.machineCycles = m.tStates = 0xFFFFFF00;
    const std::uint8_t* bytes = data + kHeader;
    const std::size_t count = size - kHeader;
    for (std::size_t i = 0, j = 0; i < 65536; ++i, j = j + 1 == count ? 0 : j + 1)
        m.memory[static_cast<std::uint16_t>(m.PC + i)].value = bytes[j];
    for (std::size_t i = 0; i < 256; ++i) m.ports[i] = bytes[(i * 7) % count];

    for (int step = 0; step < kMaxSteps; ++step) {
        const std::uint16_t pc = m.PC;
        const std::uint8_t opcode = tarnek::ReadMemory(m, pc);
        const Snapshot before = Take(m);
        const std::uint16_t data16 = tarnek::ReadWord(m, static_cast<std::uint16_t>(pc + 1));
        const std::uint16_t top = tarnek::ReadWord(m, m.SP);
        const bool inert = IsInert(opcode);
        if (inert) TheCopy() = m;

        tarnek::DebugViewState view;
        const bool halted = tarnek::ExecuteInstruction(m, view);

        CHECK(halted == (opcode == 0x76));
        CHECK(m.S <= 1 && m.Z <= 1 && m.AC <= 1 && m.P <= 1 && m.CY <= 1);
        CHECK(view.portsAccessed == (opcode == 0xDB || opcode == 0xD3));
        CHECK(view.stackPointerLoaded == (opcode == 0x31));
        if (opcode == 0x31) CHECK(view.stackStart == m.SP);

        if (inert) {
            const MachineState& copy = TheCopy();
            CHECK(SameRegisters(Take(m), before));
            CHECK(std::memcmp(m.memory.data(), copy.memory.data(), sizeof m.memory) == 0);
            CHECK(std::memcmp(m.ports.data(), copy.ports.data(), sizeof m.ports) == 0);
            return 0;  // it would stay where it is for ever
        }

        // Counters: the table counts, or the taken counts for a condition that held.
        const tarnek::OpcodeTiming& timing = tarnek::TimingOf(opcode);
        const bool isJump = (opcode & 0xC7) == 0xC2, isCall = (opcode & 0xC7) == 0xC4,
                   isReturn = (opcode & 0xC7) == 0xC0;
        const bool taken = (isJump || isCall || isReturn) && Holds(opcode, before.flags);
        std::uint32_t cycles = timing.machineCycles, states = timing.tStates;
        if (taken && isJump) {
            cycles = 3;
            states = 10;
        }
        if (taken && isCall) {
            cycles = 5;
            states = 18;
        }
        if (taken && isReturn) {
            cycles = 3;
            states = 12;
        }
        CHECK(m.machineCycles - before.machineCycles == cycles);
        CHECK(m.tStates - before.tStates == states);

        // PC and SP follow from the state before the step alone.
        const bool jumps = opcode == 0xC3 || (isJump && taken);
        const bool calls = opcode == 0xCD || (isCall && taken);
        const bool returns = opcode == 0xC9 || (isReturn && taken);
        std::uint16_t expectedPc = static_cast<std::uint16_t>(pc + timing.length);
        std::uint16_t expectedSp = before.SP;
        if (jumps || calls) expectedPc = data16;
        if (returns) expectedPc = top;
        if (opcode == 0xE9) expectedPc = Word(before.L, before.H);
        if (calls || (opcode & 0xCF) == 0xC5) expectedSp = static_cast<std::uint16_t>(before.SP - 2);
        if (returns || (opcode & 0xCF) == 0xC1) expectedSp = static_cast<std::uint16_t>(before.SP + 2);
        if (opcode == 0x31) expectedSp = data16;
        if (opcode == 0x33) expectedSp = static_cast<std::uint16_t>(before.SP + 1);
        if (opcode == 0x3B) expectedSp = static_cast<std::uint16_t>(before.SP - 1);
        if (opcode == 0xF9) expectedSp = Word(before.L, before.H);
        CHECK(m.PC == expectedPc);
        CHECK(m.SP == expectedSp);
        if (calls) CHECK(tarnek::ReadWord(m, m.SP) == static_cast<std::uint16_t>(pc + 3));
    }
    return 0;
}
