#include "cli/RunOptions.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace tarnek::cli {

const char* const kUsage =
    "usage: tarnek-run [--start HHHH] [--set REG=HEX]... [--mem ADDR=BB[,BB...]]...\n"
    "                  [--port PP=BB]... [--max-steps N] [--dump ADDR:COUNT]...\n"
    "                  [--ports] [--trace] FILE.sim\n"
    "\n"
    "Runs a Tarnek program until HLT or the step limit and prints the machine as JSON.\n"
    "  --start HHHH          start address (default: the address of the first code line)\n"
    "  --set REG=HEX         set A B C D E H L, F (the flag byte), SP or PC before the run\n"
    "  --mem ADDR=BB,...     store bytes from ADDR on before the run\n"
    "  --port PP=BB          set an input/output port before the run\n"
    "  --max-steps N         stop after N instructions (decimal, default 1000000)\n"
    "  --dump ADDR:COUNT     print COUNT bytes (decimal) from ADDR after the run\n"
    "  --ports               print all 256 ports after the run\n"
    "  --trace               write one line per executed instruction to stderr\n"
    "Exit status: 0 halted, 1 step limit reached, 2 usage or file error, 3 unresolved labels.\n";

namespace {

std::optional<std::uint32_t> Hex(std::string_view text, std::uint32_t max) {
    if (text.empty() || text.size() > 8) return std::nullopt;
    std::uint32_t value = 0;
    for (char c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
        const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::toupper(c) - 'A' + 10;
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    if (value > max) return std::nullopt;
    return value;
}

std::optional<std::uint64_t> Decimal(std::string_view text, std::uint64_t max) {
    if (text.empty() || text.size() > 19) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (value > max) return std::nullopt;
    return value;
}

// Splits "KEY<sep>VALUE" at the first separator.
std::optional<std::pair<std::string_view, std::string_view>> Split(std::string_view text, char separator) {
    const auto at = text.find(separator);
    if (at == std::string_view::npos) return std::nullopt;
    return std::make_pair(text.substr(0, at), text.substr(at + 1));
}

std::string Upper(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::toupper(c); });
    return out;
}

bool ParseSetting(std::string_view value, RunOptions& options) {
    const auto parts = Split(value, '=');
    if (!parts) return false;
    const std::string name = Upper(parts->first);
    static constexpr std::string_view kBytes[] = {"A", "B", "C", "D", "E", "H", "L", "F"};
    const bool isByte = std::find(std::begin(kBytes), std::end(kBytes), name) != std::end(kBytes);
    if (!isByte && name != "SP" && name != "PC") return false;
    const auto number = Hex(parts->second, isByte ? 0xFF : 0xFFFF);
    if (!number) return false;
    options.registers.push_back({name, static_cast<std::uint16_t>(*number)});
    return true;
}

bool ParseMemory(std::string_view value, RunOptions& options) {
    const auto parts = Split(value, '=');
    if (!parts) return false;
    const auto address = Hex(parts->first, 0xFFFF);
    if (!address) return false;
    MemorySetting setting{static_cast<std::uint16_t>(*address), {}};
    std::string_view rest = parts->second;
    while (true) {
        const auto comma = rest.find(',');
        const auto byte = Hex(rest.substr(0, comma), 0xFF);
        if (!byte) return false;
        setting.bytes.push_back(static_cast<std::uint8_t>(*byte));
        if (comma == std::string_view::npos) break;
        rest = rest.substr(comma + 1);
    }
    options.memory.push_back(std::move(setting));
    return true;
}

bool ParsePort(std::string_view value, RunOptions& options) {
    const auto parts = Split(value, '=');
    if (!parts) return false;
    const auto port = Hex(parts->first, 0xFF);
    const auto byte = Hex(parts->second, 0xFF);
    if (!port || !byte) return false;
    options.ports.push_back({static_cast<std::uint8_t>(*port), static_cast<std::uint8_t>(*byte)});
    return true;
}

bool ParseDump(std::string_view value, RunOptions& options) {
    const auto parts = Split(value, ':');
    if (!parts) return false;
    const auto start = Hex(parts->first, 0xFFFF);
    const auto count = Decimal(parts->second, 65536);
    if (!start || !count) return false;
    options.dumps.push_back({static_cast<std::uint16_t>(*start), static_cast<std::uint32_t>(*count)});
    return true;
}

}  // namespace

ParsedOptions ParseRunOptions(const std::vector<std::string>& args) {
    RunOptions options;
    bool haveFile = false;
    auto refuse = [](std::string why) { return ParsedOptions{std::nullopt, std::move(why)}; };
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        if (arg == "--help" || arg == "-h") {
            options.help = true;
            continue;
        }
        if (arg == "--ports") {
            options.showPorts = true;
            continue;
        }
        if (arg == "--trace") {
            options.trace = true;
            continue;
        }
        if (arg.starts_with("--")) {
            // "--name value" or "--name=value"
            std::string_view name = arg;
            std::string value;
            if (const auto eq = arg.find('='); eq != std::string_view::npos) {
                name = arg.substr(0, eq);
                value = std::string(arg.substr(eq + 1));
            } else {
                if (i + 1 >= args.size()) return refuse(std::string(arg) + " needs a value");
                value = args[++i];
            }
            bool ok = false;
            if (name == "--start") {
                const auto start = Hex(value, 0xFFFF);
                ok = start.has_value();
                if (ok) options.start = static_cast<std::uint16_t>(*start);
            } else if (name == "--set") {
                ok = ParseSetting(value, options);
            } else if (name == "--mem") {
                ok = ParseMemory(value, options);
            } else if (name == "--port") {
                ok = ParsePort(value, options);
            } else if (name == "--max-steps") {
                const auto steps = Decimal(value, UINT64_MAX / 2);
                ok = steps.has_value();
                if (ok) options.maxSteps = *steps;
            } else if (name == "--dump") {
                ok = ParseDump(value, options);
            } else {
                return refuse("unknown option " + std::string(name));
            }
            if (!ok) return refuse("bad value for " + std::string(name) + ": " + value);
            continue;
        }
        if (haveFile) return refuse("only one program file can be run");
        options.file = std::string(arg);
        haveFile = true;
    }
    if (!haveFile && !options.help) return refuse("no program file given");
    return ParsedOptions{std::move(options), {}};
}

}  // namespace tarnek::cli
