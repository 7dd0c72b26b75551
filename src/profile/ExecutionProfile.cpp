// SPDX-License-Identifier: MIT
#include "profile/ExecutionProfile.h"

namespace tarnek {
namespace {

// The register an instruction's three-bit field names (B C D E H L M A); M is H and L.
std::uint16_t RegisterField(unsigned field) {
    static constexpr std::uint16_t kField[8] = {kRegB, kRegC, kRegD, kRegE, kRegH, kRegL, kRegH | kRegL, kRegA};
    return kField[field & 7];
}

// The pair a two-bit field names (BC DE HL SP), or PSW's A for PUSH and POP.
std::uint16_t PairField(unsigned field, bool psw) {
    static constexpr std::uint16_t kPair[4] = {kRegB | kRegC, kRegD | kRegE, kRegH | kRegL, kRegSP};
    return field == 3 && psw ? std::uint16_t{kRegA} : kPair[field & 3];
}

// CALL, Ccc, RET, Rcc and RST use SP only when they push or pop: a condition that does not
// hold, or an RST run inert, leaves it alone.
bool UsesStackOnlyWhenTaken(std::uint8_t opcode) {
    const unsigned low = opcode & 7;
    return opcode == 0xCD || opcode == 0xC9 || (opcode >= 0xC0 && (low == 0 || low == 4 || low == 7));
}

bool IsCall(std::uint8_t opcode) { return opcode == 0xCD || (opcode >= 0xC0 && (opcode & 7) == 4); }
bool IsRestart(std::uint8_t opcode) { return opcode >= 0xC0 && (opcode & 7) == 7; }

constexpr std::uint8_t kLxiSp = 0x31;

}  // namespace

std::uint16_t RegistersOf(std::uint8_t opcode) {
    const unsigned high = opcode >> 6, mid = (opcode >> 3) & 7, low = opcode & 7;
    if (high == 1)
        return opcode == 0x76 ? std::uint16_t{0} : static_cast<std::uint16_t>(RegisterField(mid) | RegisterField(low));
    if (high == 2) return static_cast<std::uint16_t>(kRegA | RegisterField(low));
    if (high == 0) {
        switch (low) {
            case 0: return opcode == 0x20 || opcode == 0x30 ? std::uint16_t{kRegA} : std::uint16_t{0};  // RIM, SIM
            case 1:                                                                                     // LXI, DAD
                return static_cast<std::uint16_t>(PairField(mid >> 1, false) | ((mid & 1) ? kRegH | kRegL : 0));
            case 2:
                if (mid < 4) return static_cast<std::uint16_t>(kRegA | PairField(mid >> 1, false));  // STAX, LDAX
                return mid < 6 ? std::uint16_t{kRegH | kRegL} : std::uint16_t{kRegA};  // SHLD LHLD, STA LDA
            case 3: return PairField(mid >> 1, false);                                 // INX, DCX
            case 4:
            case 5:
            case 6: return RegisterField(mid);  // INR, DCR, MVI
            default:                            // RLC RRC RAL RAR DAA CMA use A; STC and CMC only the carry
                return mid < 6 ? std::uint16_t{kRegA} : std::uint16_t{0};
        }
    }
    switch (low) {
        case 1:
            if (!(mid & 1)) return static_cast<std::uint16_t>(PairField(mid >> 1, true) | kRegSP);  // POP
            if (opcode == 0xC9) return kRegSP;                                                      // RET
            if (opcode == 0xE9) return kRegH | kRegL;                                               // PCHL
            if (opcode == 0xF9) return kRegH | kRegL | kRegSP;                                      // SPHL
            return 0;
        case 3:
            if (opcode == 0xD3 || opcode == 0xDB) return kRegA;        // OUT, IN
            if (opcode == 0xE3) return kRegH | kRegL | kRegSP;         // XTHL
            if (opcode == 0xEB) return kRegD | kRegE | kRegH | kRegL;  // XCHG
            return 0;                                                  // JMP, EI, DI
        case 5:
            if (!(mid & 1)) return static_cast<std::uint16_t>(PairField(mid >> 1, true) | kRegSP);  // PUSH
            return opcode == 0xCD ? std::uint16_t{kRegSP} : std::uint16_t{0};
        case 6: return kRegA;  // ADI ... CPI
        case 0:
        case 4:
        case 7: return kRegSP;  // Rcc, Ccc, RST
        default: return 0;      // Jcc
    }
}

std::string RegisterNames(std::uint16_t registers) {
    static constexpr const char* kNames[8] = {"A", "B", "C", "D", "E", "H", "L", "SP"};
    std::string text;
    for (unsigned bit = 0; bit < 8; ++bit) {
        if (!(registers & (1u << bit))) continue;
        if (!text.empty()) text += ' ';
        text += kNames[bit];
    }
    return text;
}

StepLook LookAtStep(const MachineState& m) {
    StepLook look;
    look.pc = m.PC;
    look.sp = m.SP;
    look.tStates = m.tStates;
    look.acknowledge = m.interrupts.attention ? AcceptableInterrupt(m.interrupts) : std::nullopt;
    look.address = look.acknowledge ? VectorOf(*look.acknowledge) : m.PC;
    look.opcode = ReadMemory(m, look.address);
    return look;
}

ExecutionProfile::ExecutionProfile() : costs_(65536) {}

void ExecutionProfile::Start(const MachineState& m) {
    std::fill(costs_.begin(), costs_.end(), LineCost{});
    calls_.Clear();
    undo_.clear();
    instructions_ = tStates_ = interrupts_ = 0;
    stackStart_ = m.SP;
    deepest_ = 0;
    registers_ = 0;
}

void ExecutionProfile::Record(const StepLook& before, const MachineState& after, bool instructionRan,
                              std::uint64_t number) {
    if (!instructionRan && !before.acknowledge) return;  // a waiting HLT: nothing happened
    UndoRecord record{};
    record.number = number;
    record.address = before.address;
    record.deepestBefore = deepest_;
    record.registersBefore = registers_;
    record.stackStartBefore = stackStart_;
    record.instructionRan = instructionRan;

    const std::uint64_t spent = after.tStates - before.tStates;
    const std::uint64_t acknowledge = before.acknowledge ? std::uint64_t{kAcknowledgeTStates} : 0;
    record.extraTStates = static_cast<std::uint8_t>(acknowledge);
    tStates_ += spent;
    if (before.acknowledge) ++interrupts_;

    // The instruction starts where an acknowledge left SP: two bytes lower.
    const auto spAtInstruction = static_cast<std::uint16_t>(before.sp - (before.acknowledge ? 2 : 0));
    std::optional<CallFrame> pushed;
    if (before.acknowledge) {
        pushed =
            CallFrame{FrameKind::Interrupt, before.address, before.pc, before.pc, spAtInstruction, *before.acknowledge};
    }
    if (instructionRan) {
        const auto own = static_cast<std::uint8_t>(spent - acknowledge);
        record.tStates = own;
        LineCost& cost = costs_[before.address];
        lastAddress_ = before.address;
        ++cost.count;
        cost.tStates += own;
        ++instructions_;
        std::uint16_t used = RegistersOf(before.opcode);
        const bool stackMoved = after.SP != spAtInstruction;
        if (UsesStackOnlyWhenTaken(before.opcode) && !stackMoved) used = static_cast<std::uint16_t>(used & ~kRegSP);
        registers_ |= used;
        if (before.opcode == kLxiSp) stackStart_ = after.SP;
        const bool pushedReturn = static_cast<std::uint16_t>(spAtInstruction - 2) == after.SP;
        if ((IsCall(before.opcode) || IsRestart(before.opcode)) && pushedReturn && !before.acknowledge) {
            const auto length = static_cast<std::uint16_t>(IsCall(before.opcode) ? 3 : 1);
            pushed =
                CallFrame{IsCall(before.opcode) ? FrameKind::Call : FrameKind::Restart, after.PC, before.address,
                          static_cast<std::uint16_t>(before.address + length),          after.SP, InterruptLine::Trap};
        }
    }
    record.framePushed = pushed.has_value();
    record.framesDropped = calls_.Apply(after.SP, pushed ? &*pushed : nullptr);

    const auto depth = static_cast<std::uint16_t>(stackStart_ - after.SP);
    if (depth < 0x8000 && depth > deepest_) deepest_ = depth;

    undo_.push_back(record);
    if (undo_.size() > kUndoBound) ForgetUndoBefore(undo_.front().number + 1);
}

void ExecutionProfile::ForgetUndoBefore(std::uint64_t number) {
    while (!undo_.empty() && undo_.front().number < number) {
        calls_.ForgetOldestDropped(undo_.front().framesDropped);
        undo_.pop_front();
    }
}

bool ExecutionProfile::Undo(std::uint64_t number) {
    if (undo_.empty() || undo_.back().number != number) return false;
    while (!undo_.empty() && undo_.back().number == number) {
        const UndoRecord& record = undo_.back();
        if (record.instructionRan) {
            LineCost& cost = costs_[record.address];
            --cost.count;
            cost.tStates -= record.tStates;
            --instructions_;
        }
        tStates_ -= std::uint64_t{record.tStates} + record.extraTStates;
        if (record.extraTStates) --interrupts_;
        deepest_ = record.deepestBefore;
        registers_ = record.registersBefore;
        stackStart_ = record.stackStartBefore;
        calls_.Undo(record.framePushed, record.framesDropped);
        undo_.pop_back();
    }
    return true;
}

void ExecutionProfile::ForgetUndo() {
    undo_.clear();
    calls_.ForgetAllDropped();
}

std::vector<AddressCost> ExecutionProfile::LinesRun() const {
    std::vector<AddressCost> lines;
    for (std::size_t address = 0; address < costs_.size(); ++address) {
        if (costs_[address].count) lines.push_back({static_cast<std::uint16_t>(address), costs_[address]});
    }
    return lines;
}

ProfileSummary ExecutionProfile::Summary(const ProgramListing& listing) const {
    ProfileSummary summary;
    summary.instructions = instructions_;
    summary.tStates = tStates_;
    summary.microseconds = static_cast<double>(tStates_) * 1e6 / kProfileClockHz;
    for (int i = 0; i < listing.codeCount; ++i) summary.codeBytes += listing.codeLines[i].length;
    summary.dataBytes = static_cast<std::uint32_t>(listing.dataCount);
    summary.deepestStack = deepest_;
    summary.registersUsed = registers_;
    summary.interrupts = interrupts_;
    return summary;
}

void AcknowledgeAlone(MachineState& m) {
    // The boundary's hook: with an interrupt acceptable it only acknowledges (push PC, the
    // vector, 3 machine cycles and 12 T-states, IE off); the vector's instruction is the next step.
    ServiceInterrupts(m);
}

BatchResult ObservedStep(MachineState& m, MachineTouches& touched, ExecutionProfile& profile, std::uint64_t number,
                         const BatchStops& stops) {
    StepLook look = LookAtStep(m);
    // Each acknowledge clears its line, so this ends (TRAP after a lower line, at most).
    while (look.acknowledge) {
        AcknowledgeAlone(m);
        profile.Record(look, m, false, number);
        look = LookAtStep(m);
    }
    const BatchResult one = ExecuteBatch(m, touched, 1, stops);
    profile.Record(look, m, one.executed > 0, number);
    return one;
}

}  // namespace tarnek
