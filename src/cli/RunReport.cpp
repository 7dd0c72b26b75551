#include "cli/RunReport.h"

#include "execution/HeadlessRun.h"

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
    void Unsigned(std::string_view name, std::uint64_t value) {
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
    json.Unsigned("machineCycles", m.machineCycles);
    json.Unsigned("tStates", m.tStates);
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
    std::string line;
    AppendTraceLine(line, m, address);
    return line;
}

}  // namespace tarnek::cli
