// SPDX-License-Identifier: MIT
#include "cli/RunReport.h"

#include <array>

#include <nlohmann/json.hpp>

#include "entry/Disassembly.h"
#include "execution/HeadlessRun.h"
#include "machine/Interpreter.h"
#include "machine/NumberText.h"

namespace tarnek::cli {
namespace {

using Json = nlohmann::ordered_json;

// A register, byte or address: a number, or with --hex its two or four hex digits.
Json Value(unsigned value, int hexWidth, bool hex) {
    if (hex) return FormatHex(value, hexWidth);
    return value;
}

void Put(std::FILE* out, const std::string& text) { std::fwrite(text.data(), 1, text.size(), out); }

// A byte array's elements, each as nlohmann would write the value (a number, or its quoted
// hex digits), without building a JSON array of up to 65536 values for every dump.
void PutByteArray(std::FILE* out, const std::array<std::string, 256>& texts, const MachineState& m, std::uint16_t start,
                  std::uint32_t count) {
    std::string chunk = "[";
    for (std::uint32_t k = 0; k < count; ++k) {
        if (k) chunk += ',';
        chunk += texts[ReadMemory(m, static_cast<std::uint16_t>(start + k))];
        if (chunk.size() > (1u << 16)) {
            Put(out, chunk);
            chunk.clear();
        }
    }
    chunk += ']';
    Put(out, chunk);
}

}  // namespace

bool WriteMachineReport(std::FILE* out, const MachineState& m, bool halted, std::uint64_t steps,
                        const RunOptions& options, const std::function<bool(std::FILE*)>& extra) {
    const bool hex = options.hex;
    Json head;
    head["halted"] = halted;
    head["steps"] = steps;
    head["A"] = Value(m.A, 2, hex);
    head["B"] = Value(m.B, 2, hex);
    head["C"] = Value(m.C, 2, hex);
    head["D"] = Value(m.D, 2, hex);
    head["E"] = Value(m.E, 2, hex);
    head["H"] = Value(m.H, 2, hex);
    head["L"] = Value(m.L, 2, hex);
    head["SP"] = Value(m.SP, 4, hex);
    head["PC"] = Value(m.PC, 4, hex);
    head["S"] = m.S;
    head["Z"] = m.Z;
    head["AC"] = m.AC;
    head["P"] = m.P;
    head["CY"] = m.CY;
    head["F"] = Value(PackFlags(m), 2, hex);
    head["machineCycles"] = m.machineCycles;
    head["tStates"] = m.tStates;
    // The fixed part is one small object; the dumps and ports follow it piece by piece.
    std::string text = head.dump();
    text.pop_back();  // its closing brace
    text += ",\"memory\":[";
    Put(out, text);
    std::array<std::string, 256> byteTexts;
    for (unsigned b = 0; b < 256; ++b) byteTexts[b] = Value(b, 2, hex).dump();
    for (std::size_t i = 0; i < options.dumps.size(); ++i) {
        const DumpRequest& dump = options.dumps[i];
        Json block;
        block["start"] = Value(dump.start, 4, hex);
        block["bytes"] = Json::array();
        // {"start":...,"bytes":[]} with the elements written into the brackets.
        std::string opening = block.dump();
        opening.resize(opening.size() - 3);  // "[]}"
        Put(out, (i ? "," : "") + opening);
        PutByteArray(out, byteTexts, m, dump.start, dump.count);
        Put(out, "}");
    }
    Put(out, "]");
    if (options.showPorts) {
        Json ports = Json::array();
        for (std::uint8_t value : m.ports) ports.push_back(Value(value, 2, hex));
        Put(out, ",\"ports\":" + ports.dump());
    }
    // Only a run that raised an interrupt or executed SIM says anything of the interrupt
    // system, so every other report stays as it always was.
    const InterruptState& irq = m.interrupts;
    if (!options.interrupts.entries.empty() || irq.used) {
        Json pending;
        for (const InterruptLine line :
             {InterruptLine::Trap, InterruptLine::Rst75, InterruptLine::Rst65, InterruptLine::Rst55}) {
            pending[std::string(InterruptName(line))] = IsPending(irq, line) ? 1 : 0;
        }
        Json block;
        block["IE"] = irq.IE;
        block["M75"] = irq.M75;
        block["M65"] = irq.M65;
        block["M55"] = irq.M55;
        block["pending"] = pending;
        block["RIM"] = Value(PeekInterruptMask(irq), 2, hex);
        block["SOD"] = irq.SOD;
        block["SDE"] = irq.SDE;
        Put(out, ",\"interrupts\":" + block.dump());
    }
    if (extra && !extra(out)) return false;
    Put(out, "}\n");
    return std::ferror(out) == 0;
}

std::string TraceLine(const MachineState& m, std::uint16_t address) {
    std::string line;
    AppendTraceLine(line, m, address);
    return line;
}

}  // namespace tarnek::cli
