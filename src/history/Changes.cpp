// SPDX-License-Identifier: MIT
#include "history/Changes.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>

#include "entry/Disassembly.h"
#include "machine/Interpreter.h"
#include "machine/Interrupts.h"
#include "machine/NumberText.h"
#include "timing/MachineCycles.h"

namespace tarnek {
namespace {

constexpr const char* kFieldNames[kMachineFieldCount] = {"A",  "B",  "C", "D", "E",  "H", "L",
                                                         "SP", "PC", "S", "Z", "AC", "P", "CY"};

std::uint32_t FieldValue(const MachineState& m, MachineField field) {
    switch (field) {
        case MachineField::A: return m.A;
        case MachineField::B: return m.B;
        case MachineField::C: return m.C;
        case MachineField::D: return m.D;
        case MachineField::E: return m.E;
        case MachineField::H: return m.H;
        case MachineField::L: return m.L;
        case MachineField::SP: return m.SP;
        case MachineField::PC: return m.PC;
        case MachineField::S: return m.S;
        case MachineField::Z: return m.Z;
        case MachineField::AC: return m.AC;
        case MachineField::P: return m.P;
        case MachineField::CY: return m.CY;
    }
    return 0;
}

bool IsFlag(MachineField field) { return field >= MachineField::S; }

constexpr const char* kArrow = "\xE2\x86\x92";  // →

// "C 03→02, Z 0, [FFFE] 00→30, port 01 00→55"; PC is left out (the address says where the
// instruction was; the next line of the listing shows where it went).
std::string ChangeList(const MachineState& from, const MachineState& to) {
    const ChangeRecord changes = Diff(from, to);
    std::string text;
    auto separate = [&] {
        if (!text.empty()) text += ", ";
    };
    for (int i = 0; i < kMachineFieldCount; ++i) {
        const auto field = static_cast<MachineField>(i);
        if (field == MachineField::PC || !changes.Changed(field)) continue;
        separate();
        text += FieldName(field);
        text += ' ';
        if (IsFlag(field)) {
            text += static_cast<char>('0' + FieldValue(to, field));
        } else {
            const int width = field == MachineField::SP ? 4 : 2;
            text += FormatHex(FieldValue(from, field), width);
            text += kArrow;
            text += FormatHex(FieldValue(to, field), width);
        }
    }
    for (const CellChange& cell : changes.memory) {
        separate();
        text += '[' + FormatHex(cell.address, 4) + "] " + FormatHex(cell.before, 2) + kArrow + FormatHex(cell.after, 2);
    }
    for (const CellChange& cell : changes.ports) {
        separate();
        text +=
            "port " + FormatHex(cell.address, 2) + ' ' + FormatHex(cell.before, 2) + kArrow + FormatHex(cell.after, 2);
    }
    return text.empty() ? "no change" : text;
}

// The instruction at PC; or, where the boundary before it acknowledges an interrupt (the
// interpreter looks there exactly while `attention` is set), the interrupt and the first
// instruction of its vector: "RST7.5 at 3005, then 003C INR A".
std::string Heading(const MachineState& before) {
    std::uint16_t pc = before.PC;
    std::string heading;
    const std::optional<InterruptLine> line =
        before.interrupts.attention ? AcceptableInterrupt(before.interrupts) : std::nullopt;
    if (line) {
        heading = std::string(InterruptName(*line)) + " at " + FormatHex(pc, 4) + ", then ";
        pc = VectorOf(*line);
    }
    // The acknowledge pushes PC below SP before the vector's instruction is read.
    const auto pushed = static_cast<std::uint16_t>(before.SP - 2);
    auto byteAt = [&](int offset) {
        const auto address = static_cast<std::uint16_t>(pc + offset);
        if (line && address == pushed) return static_cast<std::uint8_t>(before.PC & 0xFF);
        if (line && address == static_cast<std::uint16_t>(pushed + 1)) return static_cast<std::uint8_t>(before.PC >> 8);
        return ReadMemory(before, address);
    };
    return heading + FormatHex(pc, 4) + ' ' + DescribeInstruction(byteAt(0), byteAt(1), byteAt(2));
}

// A label namer for jump targets, set by whoever knows the program's labels.
std::function<std::string(std::uint16_t)>& LabelNamer() {
    static std::function<std::string(std::uint16_t)> namer;
    return namer;
}

// "LOOP (3007)" where the address has a label, else "3007".
std::string TargetText(std::uint16_t target) {
    const std::string label = LabelNamer() ? LabelNamer()(target) : std::string();
    return label.empty() ? FormatHex(target, 4) : label + " (" + FormatHex(target, 4) + ")";
}

// For JMP and the conditional jumps: where it went, or that it did not, and the flag that
// decided ("jumped to LOOP (3007): Z = 0", "not taken: Z = 1"). Empty for anything else.
std::string JumpWords(const MachineState& before, const MachineState& after) {
    const std::uint8_t opcode = ReadMemory(before, before.PC);
    const bool conditional = (opcode & 0xC7) == 0xC2;
    if (opcode != 0xC3 && !conditional) return {};
    const auto target = static_cast<std::uint16_t>(ReadMemory(before, static_cast<std::uint16_t>(before.PC + 1)) |
                                                   ReadMemory(before, static_cast<std::uint16_t>(before.PC + 2)) << 8);
    std::string flag;
    bool taken = true;
    if (conditional) {
        // NZ Z test Z, NC C test CY, PO PE test P, P M test S; the odd ones jump on a 1.
        static constexpr const char* kFlags[4] = {"Z", "CY", "P", "S"};
        const int condition = (opcode >> 3) & 7;
        const int pair = condition >> 1;
        const int value = pair == 0 ? before.Z : pair == 1 ? before.CY : pair == 2 ? before.P : before.S;
        taken = value == (condition & 1);
        flag = std::string(kFlags[pair]) + " = " + static_cast<char>('0' + value);
    }
    (void)after;
    if (!taken) return "not taken: " + flag;
    return "jumped to " + TargetText(target) + (flag.empty() ? std::string() : ": " + flag);
}

// The stores that left their cell as it was: "[6010] ← 0F (unchanged)", "port 01 ← 55
// (unchanged)". A student who stores the value already there sees the store all the same.
std::string UnchangedWrites(const MachineState& before, const ChangeRecord& changes) {
    std::string text;
    for (const MachineCycle& cycle : CyclesOfStep(before).instruction) {
        const bool memory = cycle.type == CycleType::MemoryWrite;
        if (!memory && cycle.type != CycleType::IoWrite) continue;
        const bool changed = memory ? changes.MemoryChanged(cycle.address)
                                    : changes.PortChanged(static_cast<std::uint8_t>(cycle.address & 0xFF));
        if (changed) continue;
        if (!text.empty()) text += ", ";
        text += memory ? '[' + FormatHex(cycle.address, 4) + ']' : "port " + FormatHex(cycle.address & 0xFF, 2);
        text += " \xE2\x86\x90 " + FormatHex(cycle.data, 2) + " (unchanged)";
    }
    return text;
}

// What the instruction did, in words: a jump says where it went, a store names its cell even
// when the value was already there, anything else lists what changed.
std::string InstructionWords(const MachineState& before, const MachineState& after) {
    const bool acknowledged = before.interrupts.attention && AcceptableInterrupt(before.interrupts).has_value();
    if (!acknowledged) {
        const std::string jump = JumpWords(before, after);
        if (!jump.empty()) return jump;
    }
    std::string text = ChangeList(before, after);
    // An opcode run inert (RST n without its call) wrote nothing, whatever the bus would show.
    if (acknowledged || after.tStates == before.tStates) return text;
    const std::string unchanged = UnchangedWrites(before, Diff(before, after));
    if (unchanged.empty()) return text;
    return text == "no change" ? unchanged : text + ", " + unchanged;
}

std::string CountsText(const MachineState& before, const MachineState& after) {
    const std::uint64_t cycles = after.machineCycles - before.machineCycles;
    const std::uint64_t states = after.tStates - before.tStates;
    return std::to_string(cycles) + (cycles == 1 ? " M-cycle, " : " M-cycles, ") + std::to_string(states) + " T";
}

void DiffCells(const std::uint8_t* before, const std::uint8_t* after, std::size_t count, std::size_t stride,
               std::vector<CellChange>& out) {
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t b = before[i * stride];
        const std::uint8_t a = after[i * stride];
        if (a != b) out.push_back({static_cast<std::uint16_t>(i), b, a});
    }
}

}  // namespace

const char* FieldName(MachineField field) { return kFieldNames[static_cast<int>(field)]; }

bool ChangeRecord::MemoryChanged(std::uint16_t address) const {
    return std::binary_search(memory.begin(), memory.end(), CellChange{address, 0, 0},
                              [](const CellChange& x, const CellChange& y) { return x.address < y.address; });
}

bool ChangeRecord::PortChanged(std::uint8_t port) const {
    return std::any_of(ports.begin(), ports.end(), [port](const CellChange& c) { return c.address == port; });
}

ChangeRecord Diff(const MachineState& before, const MachineState& after) {
    ChangeRecord record;
    for (int i = 0; i < kMachineFieldCount; ++i) {
        const auto field = static_cast<MachineField>(i);
        if (FieldValue(before, field) != FieldValue(after, field)) record.fields |= 1u << i;
    }
    // Whole blocks compare first: a run changes a few cells of the 65,536.
    constexpr std::size_t kBlock = 256;
    for (std::size_t start = 0; start < before.memory.size(); start += kBlock) {
        if (std::memcmp(&before.memory[start], &after.memory[start], kBlock * sizeof(MemoryCell)) == 0) continue;
        for (std::size_t i = start; i < start + kBlock; ++i) {
            if (before.memory[i].value != after.memory[i].value)
                record.memory.push_back({static_cast<std::uint16_t>(i), before.memory[i].value, after.memory[i].value});
        }
    }
    DiffCells(before.ports.data(), after.ports.data(), before.ports.size(), 1, record.ports);
    return record;
}

std::string ExplainInstruction(const MachineState& before, const MachineState& after) {
    return Heading(before) + ": " + InstructionWords(before, after) + "; " + CountsText(before, after);
}

std::string ExplainInstructionCycles(const MachineState& before, const MachineState& after) {
    return Heading(before) + ": " + InstructionWords(before, after) + "; " + CyclesText(CyclesOfStep(before));
}

std::string ExplainAcknowledge(const MachineState& before, const MachineState& after, InterruptLine line) {
    std::string name(InterruptName(line));
    // "RST7.5" as the runner spells it; the explanation reads as the data sheet writes it.
    if (name.rfind("RST", 0) == 0) name.insert(3, " ");
    return name + " acknowledged: pushed " + FormatHex(before.PC, 4) + ", " + CountsText(before, after);
}

void SetJumpLabelNamer(std::function<std::string(std::uint16_t)> namer) { LabelNamer() = std::move(namer); }

std::string ExplainUndo(const MachineState& beforeInstruction, const MachineState& afterInstruction) {
    return "Stepped back over " + Heading(beforeInstruction) + ": " + ChangeList(afterInstruction, beforeInstruction);
}

ChangeTracker::ChangeTracker()
    : runStart_(std::make_unique<MachineState>()), scratch_(std::make_unique<MachineState>()) {}

void ChangeTracker::BeginRun(const MachineState& m, const ExecutionHistory& history) {
    *runStart_ = m;
    runStartRecorded_ = history.Recorded();
    // Marks of the last stop would be stale while the run goes on.
    last_ = ChangeRecord{};
    runStarted_ = true;
}

void ChangeTracker::AfterStep(const MachineState& m, const ExecutionHistory& history) {
    if (history.Empty()) {
        Clear();
        return;
    }
    history.StateBeforeLast(m, *scratch_);
    last_ = Diff(*scratch_, m);
    last_.scope = ChangeRecord::Scope::Instruction;
    last_.explanation = ExplainInstruction(*scratch_, m);
}

void ChangeTracker::AfterAcknowledge(const MachineState& m, const ExecutionHistory& history, InterruptLine line) {
    AfterStep(m, history);
    if (history.Empty()) return;
    history.StateBeforeLast(m, *scratch_);
    last_.explanation = ExplainAcknowledge(*scratch_, m, line);
}

void ChangeTracker::AfterRun(const MachineState& m, const ExecutionHistory& history) {
    if (!runStarted_) {
        AfterStep(m, history);
        return;
    }
    last_ = Diff(*runStart_, m);
    last_.scope = ChangeRecord::Scope::Run;
    runStarted_ = false;
    // A run stopped before its first instruction explains nothing of its own.
    if (!history.Empty() && history.Recorded() > runStartRecorded_) {
        history.StateBeforeLast(m, *scratch_);
        last_.explanation = ExplainInstruction(*scratch_, m);
    }
}

bool ChangeTracker::StepBack(MachineState& m, MachineTouches& touched, ExecutionHistory& history) {
    if (history.Empty()) return false;
    *scratch_ = m;
    history.StepBack(m, touched);
    last_ = Diff(*scratch_, m);
    last_.scope = ChangeRecord::Scope::StepBack;
    last_.explanation = ExplainUndo(m, *scratch_);
    runStarted_ = false;
    return true;
}

void ChangeTracker::Clear() {
    last_ = ChangeRecord{};
    runStarted_ = false;
}

void ForgetHistory(ExecutionHistory& history, ChangeTracker& changes) {
    history.Clear();
    changes.Clear();
}

}  // namespace tarnek
