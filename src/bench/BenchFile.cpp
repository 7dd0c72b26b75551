// SPDX-License-Identifier: MIT
#include "bench/BenchFile.h"

#include <algorithm>
#include <fstream>
#include <numeric>
#include <optional>
#include <sstream>

#include "machine/Clock.h"
#include "toml/TomlParser.h"
#include "toml/TomlPrescan.h"

namespace tarnek::bench {
namespace {

// A bench file is a few dozen lines; anything far larger is not one.
constexpr std::size_t kMaxBenchFileBytes = 1u << 20;
constexpr std::uint64_t kMaxClockHz = 10'000'000;  // the fastest 8254 part

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::optional<std::uint32_t> Hex(std::string_view text, std::size_t maxDigits) {
    if (text.empty() || text.size() > maxDigits) return std::nullopt;
    std::uint32_t value = 0;
    for (char c : text) {
        int digit = -1;
        if (c >= '0' && c <= '9') digit = c - '0';
        if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        if (digit < 0) return std::nullopt;
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    return value;
}

std::string Upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// A reference to a port or a bit, kept with its place until every chip is known.
struct PendingRef {
    std::string text;
    toml::source_region where;
    bool bit = false;
};

class Reader {
public:
    BenchProblems problems;
    BenchConfig config;

    void Problem(const toml::source_region& where, std::string reason) {
        problems.push_back(
            {static_cast<int>(where.begin.line), static_cast<int>(where.begin.column), std::move(reason)});
    }

    std::optional<std::string> String(const toml::node& node, std::string_view key) {
        if (const auto* s = node.as_string()) return s->get();
        Problem(node.source(), std::string(key) + " must be a string in quotes");
        return std::nullopt;
    }

    std::optional<devices::CounterClock> Clock(const toml::node& node, std::string_view key) {
        std::uint64_t hz = 0;
        if (const auto* s = node.as_string()) {
            const std::string text = s->get();
            if (text == "cpu") return devices::CounterClock{1, 1};
            if (text == "cpu/2") return devices::CounterClock{1, 2};
            if (text.empty() || text.size() > 9 || !std::all_of(text.begin(), text.end(), ::isdigit)) {
                Problem(node.source(), std::string(key) + ": " + Quoted(text) +
                                           " is not a clock (\"cpu\", \"cpu/2\" or a frequency in Hz, e.g. 1536000)");
                return std::nullopt;
            }
            hz = std::stoull(text);
        } else if (const auto* i = node.as_integer()) {
            hz = i->get() < 0 ? 0 : static_cast<std::uint64_t>(i->get());
        } else {
            Problem(node.source(), std::string(key) + " must be \"cpu\", \"cpu/2\" or a frequency in Hz");
            return std::nullopt;
        }
        if (hz == 0 || hz > kMaxClockHz) {
            Problem(node.source(),
                    std::string(key) + ": " + std::to_string(hz) + " Hz is out of range (1 to 10000000)");
            return std::nullopt;
        }
        const auto cpu = static_cast<std::uint64_t>(kClockHz);
        const std::uint64_t g = std::gcd(hz, cpu);
        return devices::CounterClock{hz / g, cpu / g};
    }

    std::optional<InterruptLine> Line(const toml::node& node, std::string_view key) {
        const auto text = String(node, key);
        if (!text) return std::nullopt;
        const auto line = ParseInterruptName(*text);
        if (!line)
            Problem(node.source(), std::string(key) + ": " + Quoted(*text) +
                                       " is not an interrupt line (TRAP, RST7.5, RST6.5 or RST5.5)");
        return line;
    }

    void Chip(const toml::node& node, std::vector<std::array<std::optional<PendingRef>, 3>>& gates) {
        ChipConfig chip;
        std::array<std::optional<PendingRef>, 3> pendingGates;
        const auto* table = node.as_table();
        if (!table) {
            Problem(node.source(), "chip must be written as [[chip]] tables");
            return;
        }
        bool typed = false, placed = false;
        std::optional<devices::CounterClock> allClock;
        std::array<std::optional<devices::CounterClock>, 3> counterClocks;
        const auto* typeNode = table->get("type");
        if (!typeNode) {
            Problem(node.source(), "[[chip]] needs a type (\"8255\", \"8253\" or \"8254\")");
        } else if (const auto type = String(*typeNode, "type")) {
            if (*type == "8255")
                chip.type = ChipType::Ppi8255, typed = true;
            else if (*type == "8253")
                chip.type = ChipType::Timer8253, typed = true;
            else if (*type == "8254")
                chip.type = ChipType::Timer8254, typed = true;
            else
                Problem(typeNode->source(), "unknown chip type " + Quoted(*type) + " (\"8255\", \"8253\" or \"8254\")");
        }
        const bool timer = typed && chip.type != ChipType::Ppi8255;
        for (const auto& [key, value] : *table) {
            const std::string name(key.str());
            if (name == "type") continue;
            if (name == "io" || name == "mem") {
                if (placed) {
                    Problem(key.source(), "a chip has one address: io or mem, not both");
                    continue;
                }
                const auto text = String(value, name);
                if (!text) continue;
                const bool mem = name == "mem";
                const auto base = Hex(*text, mem ? 4 : 2);
                const std::uint32_t top = mem ? 0xFFFC : 0xFC;
                if (!base || *base > top) {
                    Problem(value.source(), name + ": " + Quoted(*text) + " is not a base address (hexadecimal, " +
                                                (mem ? "0000 to FFFC" : "00 to FC") +
                                                ": the chip takes four addresses)");
                    continue;
                }
                chip.memoryMapped = mem;
                chip.base = static_cast<std::uint16_t>(*base);
                placed = true;
            } else if (name == "clock" && (timer || !typed)) {
                allClock = Clock(value, name);
            } else if (name.size() == 6 && name.rfind("clock", 0) == 0 && name[5] >= '0' && name[5] <= '2' &&
                       (timer || !typed)) {
                counterClocks[static_cast<std::size_t>(name[5] - '0')] = Clock(value, name);
            } else if (name.size() == 4 && name.rfind("out", 0) == 0 && name[3] >= '0' && name[3] <= '2' &&
                       (timer || !typed)) {
                chip.outs[static_cast<std::size_t>(name[3] - '0')] = Line(value, name);
            } else if (name.size() == 5 && name.rfind("gate", 0) == 0 && name[4] >= '0' && name[4] <= '2' &&
                       (timer || !typed)) {
                if (const auto text = String(value, name))
                    pendingGates[static_cast<std::size_t>(name[4] - '0')] = PendingRef{*text, value.source(), true};
            } else if ((name == "intra" || name == "intrb") && (!timer || !typed)) {
                (name == "intra" ? chip.intrA : chip.intrB) = Line(value, name);
            } else {
                Problem(key.source(), "unknown key " + Quoted(name) + " for " +
                                          (timer ? "a timer (io, mem, clock, clock0-2, out0-2, gate0-2)"
                                                 : "an 8255 (io, mem, intra, intrb)"));
            }
        }
        if (!table->get("io") && !table->get("mem"))
            Problem(node.source(), "[[chip]] needs an address: io = \"80\" or mem = \"E000\"");
        for (std::size_t k = 0; k < 3; ++k) {
            if (counterClocks[k])
                chip.clocks[k] = *counterClocks[k];
            else if (allClock)
                chip.clocks[k] = *allClock;
        }
        if (!typed || !placed) {
            chip.name.clear();
        } else {
            chip.name = std::string(ChipTypeName(chip.type)) + "@" +
                        (chip.memoryMapped ? Upper(FourHex(chip.base)) : Upper(FourHex(chip.base).substr(2)));
        }
        config.chips.push_back(chip);
        places_.push_back(node.source());
        gates.push_back(pendingGates);
    }

    static std::string FourHex(std::uint16_t value) {
        static const char* digits = "0123456789ABCDEF";
        std::string out(4, '0');
        for (int k = 0; k < 4; ++k) out[static_cast<std::size_t>(3 - k)] = digits[(value >> (4 * k)) & 0xF];
        return out;
    }

    // "8255@80:A", "8255@80:C-upper", "port:01", with a bit: "8255@80:C0", "port:01:3".
    std::optional<PortBit> Resolve(const PendingRef& ref, std::string_view key) {
        const std::string& text = ref.text;
        auto fail = [&](const std::string& why) -> std::optional<PortBit> {
            Problem(ref.where, std::string(key) + ": " + Quoted(text) + " " + why);
            return std::nullopt;
        };
        PortBit out;
        out.port.text = text;
        if (text.rfind("port:", 0) == 0) {
            const std::string rest = text.substr(5);
            const auto colon = rest.find(':');
            const auto port = Hex(rest.substr(0, colon), 2);
            if (!port) return fail("is not a plain port (\"port:01\", two hexadecimal digits)");
            out.port.plain = static_cast<std::uint8_t>(*port);
            if (ref.bit) {
                if (colon == std::string::npos || rest.size() != colon + 2 || rest[colon + 1] < '0' ||
                    rest[colon + 1] > '7')
                    return fail("names no bit (\"port:01:3\", bits 0 to 7)");
                out.bit = static_cast<unsigned>(rest[colon + 1] - '0');
            } else if (colon != std::string::npos) {
                return fail("is not a port (\"port:01\")");
            }
            for (const ChipConfig& chip : config.chips) {
                if (!chip.name.empty() && !chip.memoryMapped && *port >= chip.base && *port < chip.base + 4u)
                    return fail("is a port of the " + chip.name + "; name the chip's port instead");
            }
            return out;
        }
        const auto at = text.find('@');
        const auto colon = text.find(':');
        if (at == std::string::npos || colon == std::string::npos || colon < at)
            return fail(ref.bit ? "is not a port bit (e.g. \"8255@80:C0\" or \"port:01:3\")"
                                : "is not a port (e.g. \"8255@80:A\" or \"port:01\")");
        const std::string chipName = Upper(text.substr(0, colon));
        const std::string portName = Upper(text.substr(colon + 1));
        int index = -1;
        for (std::size_t k = 0; k < config.chips.size(); ++k) {
            if (!config.chips[k].name.empty() && config.chips[k].name == chipName) index = static_cast<int>(k);
        }
        if (index < 0) return fail("is wired to nothing: there is no " + text.substr(0, colon) + " on this bench");
        const ChipConfig& chip = config.chips[static_cast<std::size_t>(index)];
        if (chip.type != ChipType::Ppi8255) return fail("names a timer, which has no ports A, B or C");
        out.port.chip = index;
        std::string letter = portName;
        if (ref.bit) {
            if (portName.size() != 2 || portName[1] < '0' || portName[1] > '7') return fail("names no bit (A0 to C7)");
            out.bit = static_cast<unsigned>(portName[1] - '0');
            letter = portName.substr(0, 1);
        }
        if (letter == "A")
            out.port.port = 0;
        else if (letter == "B")
            out.port.port = 1;
        else if (letter == "C")
            out.port.port = 2;
        else if (!ref.bit && letter == "C-UPPER")
            out.port.port = 2, out.port.mask = 0xF0;
        else if (!ref.bit && letter == "C-LOWER")
            out.port.port = 2, out.port.mask = 0x0F;
        else
            return fail("names no port of an 8255 (A, B, C, C-upper or C-lower)");
        return out;
    }

    void Overlaps() {
        for (std::size_t i = 0; i < config.chips.size(); ++i) {
            const ChipConfig& a = config.chips[i];
            if (a.name.empty()) continue;
            for (std::size_t j = 0; j < i; ++j) {
                const ChipConfig& b = config.chips[j];
                if (b.name.empty() || a.memoryMapped != b.memoryMapped) continue;
                if (a.base < b.base + 4u && b.base < a.base + 4u) {
                    Problem(places_[i], "the " + a.name + " overlaps the " + b.name + " (line " +
                                            std::to_string(places_[j].begin.line) + "): each chip takes four " +
                                            (a.memoryMapped ? "addresses" : "ports"));
                }
            }
        }
    }

    void Board(const toml::node& node) {
        const auto* table = node.as_table();
        if (!table) {
            Problem(node.source(), "board must be written as [[board]] tables");
            return;
        }
        BoardConfig board;
        bool typed = false;
        static constexpr std::pair<const char*, BoardType> kTypes[] = {
            {"traffic-light", BoardType::TrafficLight}, {"stepper", BoardType::Stepper}, {"leds", BoardType::Leds},
            {"switches", BoardType::Switches},          {"dac", BoardType::Dac},         {"adc", BoardType::Adc},
            {"seven-segment", BoardType::SevenSegment}, {"logic", BoardType::Logic}};
        const auto* typeNode = table->get("type");
        if (!typeNode) {
            Problem(node.source(),
                    "[[board]] needs a type (traffic-light, stepper, leds, switches, dac, adc, seven-segment, logic)");
        } else if (const auto type = String(*typeNode, "type")) {
            for (const auto& [name, kind] : kTypes) {
                if (*type == name) board.type = kind, typed = true;
            }
            if (!typed)
                Problem(typeNode->source(),
                        "unknown board type " + Quoted(*type) +
                            " (traffic-light, stepper, leds, switches, dac, adc, seven-segment, logic)");
        }
        bool placed = false;
        for (const auto& [key, value] : *table) {
            const std::string name(key.str());
            const BoardType t = board.type;
            if (name == "type") continue;
            if (name == "on") {
                const auto text = String(value, name);
                if (!text) continue;
                if (const auto ref = Resolve(PendingRef{*text, value.source(), false}, name)) {
                    board.on = ref->port;
                    placed = true;
                    if (typed && t == BoardType::TrafficLight &&
                        (ref->port.chip >= 0 ? ref->port.port == 2 : ref->port.plain == 0xFF)) {
                        Problem(value.source(),
                                "on: a traffic light takes two ports, the one named and the next: "
                                "A (with B), B (with C) or a plain port below FF");
                    }
                    if (typed && t == BoardType::SevenSegment && ref->port.chip >= 0 && board.digits != 1) {
                        board.digits = 1;  // a chip port carries one digit
                    }
                }
            } else if (typed && t == BoardType::Switches && name == "value") {
                const auto text = String(value, name);
                const auto v = text ? Hex(*text, 2) : std::nullopt;
                if (text && !v)
                    Problem(value.source(), "value: " + Quoted(*text) + " is not a byte (two hexadecimal digits)");
                if (v) board.value = static_cast<std::uint8_t>(*v);
            } else if (typed && t == BoardType::Switches && name == "strobe") {
                const auto* list = value.as_array();
                if (!list) {
                    Problem(value.source(), "strobe must be a list of T-states, e.g. [1000, 5000]");
                    continue;
                }
                for (const auto& element : *list) {
                    const auto* n = element.as_integer();
                    if (!n || n->get() < 0) {
                        Problem(element.source(), "strobe: each entry is a T-state, a whole number 0 or more");
                        continue;
                    }
                    board.strobes.push_back(static_cast<std::uint64_t>(n->get()));
                }
                std::sort(board.strobes.begin(), board.strobes.end());
            } else if (typed && t == BoardType::Leds && name == "ack") {
                const auto* n = value.as_integer();
                if (!n || n->get() < 1 || n->get() > 1'000'000'000)
                    Problem(value.source(), "ack must be a whole number of T-states, 1 to 1000000000");
                else
                    board.ack = static_cast<std::uint64_t>(n->get());
            } else if (typed && t == BoardType::Adc && name == "volts") {
                std::optional<double> v;
                if (const auto* f = value.as_floating_point()) v = f->get();
                if (const auto* i = value.as_integer()) v = static_cast<double>(i->get());
                if (!v || !(*v >= 0 && *v <= 5))
                    Problem(value.source(), "volts must be a number from 0 to 5");
                else
                    board.volts = *v;
            } else if (typed && t == BoardType::Adc && (name == "start" || name == "eoc")) {
                if (const auto text = String(value, name)) {
                    if (const auto bit = Resolve(PendingRef{*text, value.source(), true}, name))
                        (name == "start" ? board.start : board.eoc) = bit;
                }
            } else if (typed && t == BoardType::Adc && name == "conversion") {
                const auto* n = value.as_integer();
                if (!n || n->get() < 1 || n->get() > 1'000'000)
                    Problem(value.source(), "conversion must be a whole number of T-states, 1 to 1000000");
                else
                    board.conversionTStates = static_cast<std::uint64_t>(n->get());
            } else if (typed && t == BoardType::SevenSegment && name == "digits") {
                const auto* n = value.as_integer();
                if (!n || n->get() < 1 || n->get() > 8)
                    Problem(value.source(), "digits must be a whole number from 1 to 8");
                else
                    board.digits = static_cast<int>(n->get());
            } else if (typed && t == BoardType::Logic && name == "bits") {
                const auto text = String(value, name);
                const auto v = text ? Hex(*text, 2) : std::nullopt;
                if (text && !v)
                    Problem(value.source(), "bits: " + Quoted(*text) + " is not a byte mask (two hexadecimal digits)");
                if (v) board.bits = static_cast<std::uint8_t>(*v);
            } else {
                Problem(key.source(), "unknown key " + Quoted(name) +
                                          (typed ? " for a " + std::string(BoardTypeName(board.type)) + " board" : ""));
            }
        }
        if (!placed && !table->get("on"))
            Problem(node.source(), "[[board]] needs on = a port (\"8255@80:A\" or \"port:01\")");
        if (typed && board.type == BoardType::Adc && placed && (!board.start || !board.eoc))
            Problem(node.source(),
                    "an adc board needs start and eoc port bits, e.g. start = \"8255@80:C7\", eoc = \"8255@80:C0\"");
        if (typed && board.type == BoardType::SevenSegment && board.on.chip < 0 && board.on.plain + board.digits > 256)
            Problem(node.source(), "the digits run past port FF");
        board.name = std::string(BoardTypeName(board.type)) + " on " + board.on.text;
        if (typed) config.boards.push_back(board);
    }

    std::vector<toml::source_region> places_;
};

}  // namespace

const char* ChipTypeName(ChipType type) {
    switch (type) {
        case ChipType::Ppi8255: return "8255";
        case ChipType::Timer8253: return "8253";
        case ChipType::Timer8254: return "8254";
    }
    return "";
}

const char* BoardTypeName(BoardType type) {
    switch (type) {
        case BoardType::TrafficLight: return "traffic-light";
        case BoardType::Stepper: return "stepper";
        case BoardType::Leds: return "leds";
        case BoardType::Switches: return "switches";
        case BoardType::Dac: return "dac";
        case BoardType::Adc: return "adc";
        case BoardType::SevenSegment: return "seven-segment";
        case BoardType::Logic: return "logic";
        case BoardType::Interrupts: return "interrupts";
    }
    return "";
}

std::variant<BenchConfig, BenchProblems> ParseBench(std::string_view text, std::string_view sourceName) {
    toml::table root;
    if (auto problem = toml_prescan::CheckToml(text))
        return BenchProblems{{problem->line, problem->column, std::move(problem->reason)}};
    try {
        root = toml::parse(text, sourceName);
    } catch (const toml::parse_error& error) {
        const auto& where = error.source().begin;
        return BenchProblems{
            {static_cast<int>(where.line), static_cast<int>(where.column), std::string(error.description())}};
    }
    Reader reader;
    std::vector<std::array<std::optional<PendingRef>, 3>> gates;
    const toml::array* boards = nullptr;
    for (const auto& [key, value] : root) {
        const std::string name(key.str());
        if (name != "chip" && name != "board") {
            reader.Problem(key.source(), "unknown key " + Quoted(name) + " (only [[chip]] and [[board]] tables)");
            continue;
        }
        const auto* list = value.as_array();
        if (!list) {
            reader.Problem(value.source(), name + " must be written as [[" + name + "]] tables");
            continue;
        }
        if (name == "board") {
            boards = list;
            continue;
        }
        for (const auto& element : *list) reader.Chip(element, gates);
    }
    reader.Overlaps();
    // The wires, once every chip is known: a GATE may come from a chip listed after it.
    for (std::size_t c = 0; c < reader.config.chips.size(); ++c) {
        for (std::size_t k = 0; k < 3; ++k) {
            const auto& pending = gates[c][k];
            if (!pending) continue;
            if (pending->text == "high" || pending->text == "low") {
                if (pending->text == "low") {
                    PortBit low;  // a GATE tied low: a plain-port reference that never drives
                    low.port.text = "low";
                    low.port.chip = -2;
                    reader.config.chips[c].gates[k] = low;
                }
                continue;
            }
            reader.config.chips[c].gates[k] = reader.Resolve(*pending, "gate" + std::to_string(k));
        }
    }
    if (boards) {
        for (const auto& element : *boards) reader.Board(element);
    }
    if (!reader.problems.empty()) {
        std::stable_sort(reader.problems.begin(), reader.problems.end(),
                         [](const BenchProblem& a, const BenchProblem& b) {
                             return a.line != b.line ? a.line < b.line : a.column < b.column;
                         });
        return reader.problems;
    }
    return reader.config;
}

std::variant<BenchConfig, BenchProblems> ReadBenchFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return BenchProblems{{0, 0, "cannot be opened"}};
    std::string text;
    text.resize(kMaxBenchFileBytes + 1);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (in.bad()) return BenchProblems{{0, 0, "cannot be read"}};
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMaxBenchFileBytes) return BenchProblems{{0, 0, "is larger than 1 MB, which no bench file is"}};
    return ParseBench(text, path);
}

std::string DescribeBenchProblems(std::string_view fileName, const BenchProblems& problems) {
    std::string out;
    for (const BenchProblem& p : problems) {
        if (!out.empty()) out += '\n';
        out += std::string(fileName);
        if (p.line > 0) out += ":" + std::to_string(p.line) + ":" + std::to_string(p.column);
        out += ": " + p.reason;
    }
    return out;
}

}  // namespace tarnek::bench
