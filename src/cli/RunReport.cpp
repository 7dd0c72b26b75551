#include "cli/RunReport.h"

#include "entry/Disassembly.h"
#include "machine/Interpreter.h"
#include "machine/NumberText.h"

namespace tarnek::cli {
namespace {

class JsonObject {
public:
    void Key(std::string_view name) {
        out_ += first_ ? "{\"" : ",\"";
        out_ += name;
        out_ += "\":";
        first_ = false;
    }
    void Number(std::string_view name, std::int64_t value) {
        Key(name);
        out_ += std::to_string(value);
    }
    void Bool(std::string_view name, bool value) {
        Key(name);
        out_ += value ? "true" : "false";
    }
    std::string& Raw() { return out_; }
    std::string Close() { return out_ + "}"; }

private:
    std::string out_;
    bool first_ = true;
};

void AppendByteArray(std::string& out, const MachineState& m, std::uint16_t start, std::uint32_t count) {
    out += '[';
    for (std::uint32_t i = 0; i < count; ++i) {
        if (i) out += ',';
        out += std::to_string(ReadMemory(m, static_cast<std::uint16_t>(start + i)));
    }
    out += ']';
}

}  // namespace

std::string MachineReportJson(const MachineState& m, bool halted, std::uint64_t steps,
                              const RunOptions& options) {
    JsonObject json;
    json.Bool("halted", halted);
    json.Number("steps", static_cast<std::int64_t>(steps));
    json.Number("A", m.A);
    json.Number("B", m.B);
    json.Number("C", m.C);
    json.Number("D", m.D);
    json.Number("E", m.E);
    json.Number("H", m.H);
    json.Number("L", m.L);
    json.Number("SP", m.SP);
    json.Number("PC", m.PC);
    json.Number("S", m.S);
    json.Number("Z", m.Z);
    json.Number("AC", m.AC);
    json.Number("P", m.P);
    json.Number("CY", m.CY);
    json.Number("F", PackFlags(m));
    json.Number("machineCycles", m.machineCycles);
    json.Number("tStates", m.tStates);
    json.Key("memory");
    std::string& out = json.Raw();
    out += '[';
    for (std::size_t i = 0; i < options.dumps.size(); ++i) {
        if (i) out += ',';
        out += "{\"start\":" + std::to_string(options.dumps[i].start) + ",\"bytes\":";
        AppendByteArray(out, m, options.dumps[i].start, options.dumps[i].count);
        out += '}';
    }
    out += ']';
    if (options.showPorts) {
        json.Key("ports");
        out += '[';
        for (std::size_t p = 0; p < m.ports.size(); ++p) {
            if (p) out += ',';
            out += std::to_string(m.ports[p]);
        }
        out += ']';
    }
    return json.Close();
}

std::string TraceLine(const MachineState& m, std::uint16_t address) {
    const std::uint8_t opcode = ReadMemory(m, address);
    const std::uint8_t b1 = ReadMemory(m, static_cast<std::uint16_t>(address + 1));
    const std::uint8_t b2 = ReadMemory(m, static_cast<std::uint16_t>(address + 2));
    const int length = TimingOf(opcode).length;
    std::string bytes = FormatHex(opcode, 2);
    if (length > 1) bytes += " " + FormatHex(b1, 2);
    if (length > 2) bytes += " " + FormatHex(b2, 2);
    std::string line = FormatHex(address, 4) + "  " + bytes;
    line.resize(16, ' ');
    line += DescribeInstruction(opcode, b1, b2);
    if (line.size() < 32) line.resize(32, ' ');
    line += " A=" + FormatHex(m.A, 2) + " B=" + FormatHex(m.B, 2) + " C=" + FormatHex(m.C, 2) +
            " D=" + FormatHex(m.D, 2) + " E=" + FormatHex(m.E, 2) + " H=" + FormatHex(m.H, 2) +
            " L=" + FormatHex(m.L, 2) + " SP=" + FormatHex(m.SP, 4) + " PC=" + FormatHex(m.PC, 4) +
            " S=" + std::to_string(m.S) + " Z=" + std::to_string(m.Z) + " AC=" + std::to_string(m.AC) +
            " P=" + std::to_string(m.P) + " CY=" + std::to_string(m.CY);
    return line;
}

}  // namespace tarnek::cli
