// SPDX-License-Identifier: MIT
#include "execution/HeadlessRun.h"

#include <algorithm>
#include <optional>

#include "entry/Disassembly.h"

namespace tarnek {
namespace {

// A trace is handed on in pieces about this large, so its memory stays bounded.
constexpr std::size_t kTraceChunk = 1u << 16;

// Without a trace, the batches between two scheduled entries are at most this long.
constexpr std::uint64_t kScheduledChunk = 1u << 24;

constexpr char kHexDigits[] = "0123456789ABCDEF";

// The line is written into a small buffer and appended whole: a trace writes millions.
char* Hex(char* p, std::uint32_t value, int width) {
    for (int shift = 4 * (width - 1); shift >= 0; shift -= 4) *p++ = kHexDigits[(value >> shift) & 0xF];
    return p;
}
char* Text(char* p, std::string_view text) {
    for (char c : text) *p++ = c;
    return p;
}
char* Register(char* p, std::string_view name, std::uint32_t value, int width) {
    return Hex(Text(p, name), value, width);
}
char* Flag(char* p, std::string_view name, std::uint8_t value) {
    p = Text(p, name);
    *p++ = static_cast<char>('0' + value);
    return p;
}

void PadTo(std::string& out, std::size_t size) {
    if (out.size() < size) out.append(size - out.size(), ' ');
}

}  // namespace

bool WakeFromHalt(MachineState& m, InterruptSchedule& schedule) {
    // An interrupt raised before an EI that came just before the HLT is taken at once, as the
    // 8085 samples its interrupt lines in the halt state; nothing need be raised for it.
    if (AcceptableInterrupt(m.interrupts)) return true;
    InterruptState trial = m.interrupts;
    for (std::size_t k = schedule.next; k < schedule.entries.size(); ++k) {
        RaiseInterrupt(trial, schedule.entries[k].line);
        const bool lastOfStep =
            k + 1 == schedule.entries.size() || schedule.entries[k + 1].step != schedule.entries[k].step;
        if (lastOfStep && AcceptableInterrupt(trial)) {
            RaiseDueInterrupts(m, schedule, schedule.entries[k].step);
            return true;
        }
    }
    return false;
}

void AppendTraceLine(std::string& out, const MachineState& m, std::uint16_t address) {
    const std::size_t start = out.size();
    const std::uint8_t opcode = ReadMemory(m, address);
    const std::uint8_t b1 = ReadMemory(m, static_cast<std::uint16_t>(address + 1));
    const std::uint8_t b2 = ReadMemory(m, static_cast<std::uint16_t>(address + 2));
    const int length = TimingOf(opcode).length;
    char buffer[128];
    char* p = Hex(buffer, address, 4);
    p = Text(p, "  ");
    p = Hex(p, opcode, 2);
    if (length > 1) p = Register(p, " ", b1, 2);
    if (length > 2) p = Register(p, " ", b2, 2);
    out.append(buffer, p);
    PadTo(out, start + 16);
    AppendInstructionText(out, opcode, b1, b2);
    PadTo(out, start + 32);
    p = Register(buffer, " A=", m.A, 2);
    p = Register(p, " B=", m.B, 2);
    p = Register(p, " C=", m.C, 2);
    p = Register(p, " D=", m.D, 2);
    p = Register(p, " E=", m.E, 2);
    p = Register(p, " H=", m.H, 2);
    p = Register(p, " L=", m.L, 2);
    p = Register(p, " SP=", m.SP, 4);
    p = Register(p, " PC=", m.PC, 4);
    p = Flag(p, " S=", m.S);
    p = Flag(p, " Z=", m.Z);
    p = Flag(p, " AC=", m.AC);
    p = Flag(p, " P=", m.P);
    p = Flag(p, " CY=", m.CY);
    out.append(buffer, p);
}

TraceChunks::TraceChunks(const TraceWriter& writer) : writer_(writer) {
    if (writer_) lines_.reserve(kTraceChunk + 256);
}

void TraceChunks::Add(const MachineState& m, std::uint16_t address) {
    if (!writer_) return;
    AppendTraceLine(lines_, m, address);
    lines_ += '\n';
    if (lines_.size() > kTraceChunk) Flush();
}

void TraceChunks::Flush() {
    if (!writer_ || lines_.empty()) return;
    writer_(lines_);
    lines_.clear();
}

HeadlessRunResult RunHeadless(MachineState& m, MachineTouches& touched, std::uint64_t maxSteps,
                              const TraceWriter& trace) {
    if (!trace) return RunUntilHalt(m, touched, maxSteps);
    HeadlessRunResult run;
    TraceChunks lines(trace);
    while (!run.halted && run.steps < maxSteps) {
        const std::uint16_t address = m.PC;
        run.halted = ExecuteInstruction(m, touched);
        ++run.steps;
        lines.Add(m, address);
    }
    lines.Flush();
    return run;
}

HeadlessRunResult RunWithInterrupts(MachineState& m, MachineTouches& touched, std::uint64_t maxSteps,
                                    InterruptSchedule& schedule, std::uint64_t stepsBefore, const TraceWriter& trace) {
    if (schedule.entries.empty()) return RunHeadless(m, touched, maxSteps, trace);
    HeadlessRunResult run;
    TraceChunks lines(trace);
    while (run.steps < maxSteps) {
        const std::uint64_t step = stepsBefore + run.steps;
        RaiseDueInterrupts(m, schedule, step);
        if (trace) {
            // An acknowledge at this boundary moves PC to the vector before the instruction.
            const InterruptState& irq = m.interrupts;
            const std::optional<InterruptLine> taken = irq.attention ? AcceptableInterrupt(irq) : std::nullopt;
            const std::uint16_t address = taken ? VectorOf(*taken) : m.PC;
            const BatchResult one = ExecuteBatch(m, touched, 1);
            run.steps += one.executed;
            run.halted = one.halted;
            lines.Add(m, address);
        } else {
            const std::uint64_t room =
                std::min({maxSteps - run.steps, StepsBeforeNextInterrupt(schedule, step), kScheduledChunk});
            const BatchResult batch = ExecuteBatch(m, touched, static_cast<std::uint32_t>(room));
            run.steps += batch.executed;
            run.halted = batch.halted;
        }
        // At the step limit a halt stays a halt: nothing would run after the wake.
        if (run.halted) {
            if (run.steps == maxSteps || !WakeFromHalt(m, schedule)) break;
            run.halted = false;
        }
    }
    lines.Flush();
    return run;
}

}  // namespace tarnek
