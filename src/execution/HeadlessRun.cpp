#include "execution/HeadlessRun.h"

#include "entry/Disassembly.h"

namespace tarnek {
namespace {

// A trace is handed on in pieces about this large, so its memory stays bounded.
constexpr std::size_t kTraceChunk = 1u << 16;

void PadTo(std::string& out, std::size_t size) {
    if (out.size() < size) out.append(size - out.size(), ' ');
}

void AppendRegister(std::string& out, std::string_view name, std::uint32_t value, int width) {
    out += name;
    AppendHexDigits(out, value, width);
}

void AppendFlag(std::string& out, std::string_view name, std::uint8_t value) {
    out += name;
    out += static_cast<char>('0' + value);
}

}  // namespace

void AppendTraceLine(std::string& out, const MachineState& m, std::uint16_t address) {
    const std::size_t start = out.size();
    const std::uint8_t opcode = ReadMemory(m, address);
    const std::uint8_t b1 = ReadMemory(m, static_cast<std::uint16_t>(address + 1));
    const std::uint8_t b2 = ReadMemory(m, static_cast<std::uint16_t>(address + 2));
    const int length = TimingOf(opcode).length;
    AppendHexDigits(out, address, 4);
    out += "  ";
    AppendHexDigits(out, opcode, 2);
    if (length > 1) AppendRegister(out, " ", b1, 2);
    if (length > 2) AppendRegister(out, " ", b2, 2);
    PadTo(out, start + 16);
    AppendInstructionText(out, opcode, b1, b2);
    PadTo(out, start + 32);
    AppendRegister(out, " A=", m.A, 2);
    AppendRegister(out, " B=", m.B, 2);
    AppendRegister(out, " C=", m.C, 2);
    AppendRegister(out, " D=", m.D, 2);
    AppendRegister(out, " E=", m.E, 2);
    AppendRegister(out, " H=", m.H, 2);
    AppendRegister(out, " L=", m.L, 2);
    AppendRegister(out, " SP=", m.SP, 4);
    AppendRegister(out, " PC=", m.PC, 4);
    AppendFlag(out, " S=", m.S);
    AppendFlag(out, " Z=", m.Z);
    AppendFlag(out, " AC=", m.AC);
    AppendFlag(out, " P=", m.P);
    AppendFlag(out, " CY=", m.CY);
}

HeadlessRunResult RunHeadless(MachineState& m, MachineTouches& touched, std::uint64_t maxSteps,
                              const TraceWriter& trace) {
    if (!trace) return RunUntilHalt(m, touched, maxSteps);
    HeadlessRunResult run;
    std::string lines;
    lines.reserve(kTraceChunk + 256);
    while (!run.halted && run.steps < maxSteps) {
        const std::uint16_t address = m.PC;
        run.halted = ExecuteInstruction(m, touched);
        ++run.steps;
        AppendTraceLine(lines, m, address);
        lines += '\n';
        if (lines.size() > kTraceChunk) {
            trace(lines);
            lines.clear();
        }
    }
    if (!lines.empty()) trace(lines);
    return run;
}

}  // namespace tarnek
