// SPDX-License-Identifier: MIT
#include "timing/MachineCycles.h"

namespace tarnek {
namespace {

// The machine as an instruction's cycles see it: the registers and flags before it, and
// memory with the two bytes an acknowledge pushed just before (the vector's instruction
// may read them).
struct BusView {
    const MachineState& m;
    std::uint16_t pc;
    std::uint16_t sp;
    int pushed = 0;  // 0, or 2 after an acknowledge: the bytes at pushedAt and pushedAt + 1
    std::uint16_t pushedAt = 0;
    std::uint16_t pushedWord = 0;

    std::uint8_t Read(std::uint16_t address) const {
        if (pushed && address == pushedAt) return static_cast<std::uint8_t>(pushedWord & 0xFF);
        if (pushed && address == static_cast<std::uint16_t>(pushedAt + 1))
            return static_cast<std::uint8_t>(pushedWord >> 8);
        return ReadMemory(m, address);
    }
    std::uint16_t Offset(std::uint16_t base, int offset) const { return static_cast<std::uint16_t>(base + offset); }
    std::uint16_t Operand() const { return static_cast<std::uint16_t>(Read(Offset(pc, 1)) | Read(Offset(pc, 2)) << 8); }
    std::uint8_t Register(int code) const {
        switch (code) {
            case 0: return m.B;
            case 1: return m.C;
            case 2: return m.D;
            case 3: return m.E;
            case 4: return m.H;
            case 5: return m.L;
            case 6: return Read(HL());
            default: return m.A;
        }
    }
    std::uint16_t HL() const { return static_cast<std::uint16_t>(m.H << 8 | m.L); }
    std::uint16_t BC() const { return static_cast<std::uint16_t>(m.B << 8 | m.C); }
    std::uint16_t DE() const { return static_cast<std::uint16_t>(m.D << 8 | m.E); }
    // NZ Z NC C PO PE P M, by bits 5-3 of the opcode.
    bool Condition(std::uint8_t opcode) const {
        const int code = (opcode >> 3) & 7;
        const std::uint8_t flags[] = {m.Z, m.CY, m.P, m.S};
        return (flags[code >> 1] != 0) == ((code & 1) != 0);
    }
};

class CycleList {
public:
    explicit CycleList(InstructionCycles& out) : out_(out) {}
    void Fetch(const BusView& v, int states) {
        Add({CycleType::OpcodeFetch, Narrow(states), true, true, v.pc, v.Read(v.pc)});
    }
    void Read(const BusView& v, std::uint16_t address) {
        Add({CycleType::MemoryRead, 3, true, true, address, v.Read(address)});
    }
    void Write(std::uint16_t address, std::uint8_t data) {
        Add({CycleType::MemoryWrite, 3, true, true, address, data});
    }
    // The port number goes out on A15-A8 and on AD7-AD0 alike.
    void Input(std::uint8_t port, std::uint8_t data) {
        Add({CycleType::IoRead, 3, true, true, PortAddress(port), data});
    }
    void Output(std::uint8_t port, std::uint8_t data) {
        Add({CycleType::IoWrite, 3, true, true, PortAddress(port), data});
    }
    void Idle() { Add({CycleType::BusIdle, 3, false, false, 0, 0}); }
    void HaltState() { Add({CycleType::Halt, 1, false, false, 0, 0}); }
    void Add(const MachineCycle& cycle) { out_.cycles[static_cast<std::size_t>(out_.count++)] = cycle; }

    // A two-byte operand read after the opcode: low byte, then high byte.
    void Operand(const BusView& v) {
        Read(v, v.Offset(v.pc, 1));
        Read(v, v.Offset(v.pc, 2));
    }
    // A word pushed as the 8085 pushes it: the high byte to SP-1 first, then the low to SP-2.
    void Push(const BusView& v, std::uint16_t word) {
        Write(v.Offset(v.sp, -1), static_cast<std::uint8_t>(word >> 8));
        Write(v.Offset(v.sp, -2), static_cast<std::uint8_t>(word & 0xFF));
    }
    void Pop(const BusView& v) {
        Read(v, v.sp);
        Read(v, v.Offset(v.sp, 1));
    }

private:
    static std::uint8_t Narrow(int states) { return static_cast<std::uint8_t>(states); }
    static std::uint16_t PortAddress(std::uint8_t port) { return static_cast<std::uint16_t>(port << 8 | port); }
    InstructionCycles& out_;
};

bool IsInert(std::uint8_t opcode) {
    return opcode == 0xCB || opcode == 0xD9 || opcode == 0xDD || opcode == 0xED || opcode == 0xFD;
}

// The first quarter of the opcode map: data moves, 16-bit arithmetic, INR/DCR/MVI and the
// one-cycle accumulator and flag instructions.
void LowQuarter(const BusView& v, std::uint8_t op, CycleList& list) {
    const int low = op & 7;
    const int reg = (op >> 3) & 7;
    if (low == 6) {  // MVI r / MVI M
        list.Fetch(v, 4);
        list.Read(v, v.Offset(v.pc, 1));
        if (reg == 6) list.Write(v.HL(), v.Read(v.Offset(v.pc, 1)));
        return;
    }
    if (low == 4 || low == 5) {  // INR / DCR, M reads and writes back
        list.Fetch(v, 4);
        if (reg == 6) {
            const std::uint8_t value = v.Read(v.HL());
            list.Read(v, v.HL());
            list.Write(v.HL(), static_cast<std::uint8_t>(low == 4 ? value + 1 : value - 1));
        }
        return;
    }
    if (low == 3) {  // INX / DCX: the 16-bit increment takes the fetch's T5 and T6
        list.Fetch(v, 6);
        return;
    }
    if (low == 1 && (op & 8)) {  // DAD, the internal add in two idle cycles
        list.Fetch(v, 4);
        list.Idle();
        list.Idle();
        return;
    }
    if (low == 0 && ((op & 8) || op == 0x10)) {  // the aliases 08 18 28 38 run as DAD; 10 as LXI D
        if (op == 0x10) {
            list.Fetch(v, 4);
            list.Operand(v);
        } else {
            list.Fetch(v, 4);
            list.Idle();
            list.Idle();
        }
        return;
    }
    list.Fetch(v, 4);
    switch (op) {
        case 0x01:
        case 0x11:
        case 0x21:
        case 0x31: list.Operand(v); break;            // LXI
        case 0x02: list.Write(v.BC(), v.m.A); break;  // STAX B
        case 0x12: list.Write(v.DE(), v.m.A); break;  // STAX D
        case 0x0A: list.Read(v, v.BC()); break;       // LDAX B
        case 0x1A: list.Read(v, v.DE()); break;       // LDAX D
        case 0x22:                                    // SHLD
            list.Operand(v);
            list.Write(v.Operand(), v.m.L);
            list.Write(v.Offset(v.Operand(), 1), v.m.H);
            break;
        case 0x2A:  // LHLD
            list.Operand(v);
            list.Read(v, v.Operand());
            list.Read(v, v.Offset(v.Operand(), 1));
            break;
        case 0x32:  // STA
            list.Operand(v);
            list.Write(v.Operand(), v.m.A);
            break;
        case 0x3A:  // LDA
            list.Operand(v);
            list.Read(v, v.Operand());
            break;
        default: break;  // NOP, RIM, SIM, the rotates, DAA, CMA, STC, CMC
    }
}

// The last quarter: jumps, calls, returns, the stack, I/O and the immediates.
void HighQuarter(const BusView& v, std::uint8_t op, CycleList& list) {
    const int low = op & 7;
    const std::uint16_t next3 = v.Offset(v.pc, 3);
    switch (low) {
        case 0:  // Rcond: the condition is tested in the fetch's T5 and T6
            list.Fetch(v, 6);
            if (v.Condition(op)) list.Pop(v);
            return;
        case 2:  // Jcond: not taken, the high address byte is never read
            list.Fetch(v, 4);
            list.Read(v, v.Offset(v.pc, 1));
            if (v.Condition(op)) list.Read(v, v.Offset(v.pc, 2));
            return;
        case 4:  // Ccond
            list.Fetch(v, 6);
            list.Read(v, v.Offset(v.pc, 1));
            if (v.Condition(op)) {
                list.Read(v, v.Offset(v.pc, 2));
                list.Push(v, next3);
            }
            return;
        case 6:  // ADI ACI SUI SBI ANI XRI ORI CPI
            list.Fetch(v, 4);
            list.Read(v, v.Offset(v.pc, 1));
            return;
        case 7:  // RST n
            list.Fetch(v, 6);
            list.Push(v, v.Offset(v.pc, 1));
            return;
        default: break;
    }
    if (low == 1 && !(op & 8)) {  // POP
        list.Fetch(v, 4);
        list.Pop(v);
        return;
    }
    if (low == 5 && !(op & 8)) {  // PUSH, SP decremented in the fetch's T5 and T6
        const int pair = (op >> 4) & 3;
        const std::uint16_t words[] = {v.BC(), v.DE(), v.HL(), static_cast<std::uint16_t>(v.m.A << 8 | PackFlags(v.m))};
        list.Fetch(v, 6);
        list.Push(v, words[pair]);
        return;
    }
    switch (op) {
        case 0xC3:  // JMP
        case 0xC9:  // RET (below)
            list.Fetch(v, 4);
            if (op == 0xC3)
                list.Operand(v);
            else
                list.Pop(v);
            return;
        case 0xCD:  // CALL
            list.Fetch(v, 6);
            list.Operand(v);
            list.Push(v, next3);
            return;
        case 0xD3:  // OUT
            list.Fetch(v, 4);
            list.Read(v, v.Offset(v.pc, 1));
            list.Output(v.Read(v.Offset(v.pc, 1)), v.m.A);
            return;
        case 0xDB:  // IN
            list.Fetch(v, 4);
            list.Read(v, v.Offset(v.pc, 1));
            list.Input(v.Read(v.Offset(v.pc, 1)), v.m.ports[v.Read(v.Offset(v.pc, 1))]);
            return;
        case 0xE3:  // XTHL: reads L and H from the stack, writes H back first
            list.Fetch(v, 4);
            list.Pop(v);
            list.Write(v.Offset(v.sp, 1), v.m.H);
            list.Write(v.sp, v.m.L);
            return;
        case 0xE9:  // PCHL
        case 0xF9:  // SPHL
            list.Fetch(v, 6);
            return;
        default:  // XCHG, DI, EI
            list.Fetch(v, 4);
            return;
    }
}

InstructionCycles CyclesAt(const BusView& v) {
    InstructionCycles out;
    out.pc = v.pc;
    out.opcode = v.Read(v.pc);
    out.byte2 = v.Read(v.Offset(v.pc, 1));
    out.byte3 = v.Read(v.Offset(v.pc, 2));
    const std::uint8_t op = out.opcode;
    if (IsInert(op)) return out;
    CycleList list(out);
    if (op == 0x76) {  // HLT: the fetch, then the halt state
        list.Fetch(v, 4);
        list.HaltState();
    } else if (op < 0x40) {
        LowQuarter(v, op, list);
    } else if (op < 0x80) {  // MOV
        list.Fetch(v, 4);
        if ((op & 7) == 6) list.Read(v, v.HL());
        if (((op >> 3) & 7) == 6) list.Write(v.HL(), v.Register(op & 7));
    } else if (op < 0xC0) {  // ADD ... CMP
        list.Fetch(v, 4);
        if ((op & 7) == 6) list.Read(v, v.HL());
    } else {
        HighQuarter(v, op, list);
    }
    return out;
}

}  // namespace

const char* CycleCode(CycleType type) {
    static const char* const kCodes[] = {"OF", "MR", "MW", "IOR", "IOW", "BI", "INA", "HALT"};
    return kCodes[static_cast<int>(type)];
}

const char* CycleName(CycleType type) {
    static const char* const kNames[] = {"Opcode Fetch", "Memory Read", "Memory Write",          "I/O Read",
                                         "I/O Write",    "Bus Idle",    "Interrupt Acknowledge", "Halt"};
    return kNames[static_cast<int>(type)];
}

int InstructionCycles::TStates() const {
    int states = 0;
    for (const MachineCycle& cycle : *this) states += cycle.tStates;
    return states;
}

InstructionCycles CyclesOfInstruction(const MachineState& before) {
    return CyclesAt(BusView{before, before.PC, before.SP});
}

InstructionCycles CyclesOfAcknowledge(const MachineState& before, InterruptLine line) {
    InstructionCycles out;
    out.pc = before.PC;
    out.acknowledge = line;
    CycleList list(out);
    // The acknowledge cycle: six T-states with the status of an acknowledge (IO/M, S1, S0
    // all high) and PC on the bus, but no INTA or RD pulse, since the restart is made
    // inside the processor.
    list.Add({CycleType::InterruptAcknowledge, 6, true, false, before.PC, 0});
    list.Push(BusView{before, before.PC, before.SP}, before.PC);
    return out;
}

StepCycles CyclesOfStep(const MachineState& before) {
    StepCycles step;
    const std::optional<InterruptLine> line =
        before.interrupts.attention ? AcceptableInterrupt(before.interrupts) : std::nullopt;
    if (!line) {
        step.instruction = CyclesOfInstruction(before);
        return step;
    }
    step.acknowledge = CyclesOfAcknowledge(before, *line);
    const auto sp = static_cast<std::uint16_t>(before.SP - 2);
    step.instruction = CyclesAt(BusView{before, VectorOf(*line), sp, 2, sp, before.PC});
    return step;
}

std::string CyclesText(const StepCycles& step) {
    int count = 0, states = 0;
    std::string codes;
    for (const InstructionCycles* part : {step.acknowledge ? &*step.acknowledge : nullptr, &step.instruction}) {
        if (!part) continue;
        for (const MachineCycle& cycle : *part) {
            codes += (count++ ? " " : "") + std::string(CycleCode(cycle.type));
            states += cycle.tStates;
        }
    }
    if (count == 0) return "no M-cycles, 0 T";
    return std::to_string(count) + (count == 1 ? " M-cycle: " : " M-cycles: ") + codes + ", " + std::to_string(states) +
           " T";
}

std::string CyclesText(const InstructionCycles& cycles) { return CyclesText(StepCycles{std::nullopt, cycles}); }

}  // namespace tarnek
