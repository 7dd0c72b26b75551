// SPDX-License-Identifier: MIT
#include "grading/Cases.h"

#include <algorithm>
#include <set>
#include <tuple>

#include "listing/FileAccess.h"
#include "listing/TextEncoding.h"
#include "toml/TomlParser.h"
#include "toml/TomlPrescan.h"

namespace tarnek::grading {
namespace {

constexpr std::size_t kMaxCasesFileBytes = std::size_t{16} << 20;

// The order registers and flags are compared and reported in.
constexpr std::string_view kExpectOrder[] = {"A",  "B",  "C", "D", "E",  "H", "L", "F",
                                             "SP", "PC", "S", "Z", "AC", "P", "CY"};

struct Refusal {
    CasesError error;
};

[[noreturn]] void Refuse(const toml::source_region& where, std::string reason) {
    throw Refusal{{static_cast<int>(where.begin.line), static_cast<int>(where.begin.column), std::move(reason)}};
}

// Runs one key's reading; a refusal is kept and the next key read, so that a file's every
// error is told at once.
template <class Read>
void Collect(std::vector<CasesError>& errors, Read read) {
    try {
        read();
    } catch (const Refusal& refusal) {
        errors.push_back(refusal.error);
    }
}

std::string Upper(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::toupper(c); });
    return out;
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

const std::string& StringOf(const toml::node& node, std::string_view what) {
    const auto* value = node.as_string();
    if (!value) Refuse(node.source(), std::string(what) + " must be a string of hexadecimal digits, e.g. \"3C\"");
    return value->get();
}

std::uint16_t HexOf(const toml::node& node, std::string_view what, std::uint32_t max) {
    const std::string& text = StringOf(node, what);
    const auto value = ParseHexValue(text, max);
    if (!value) {
        Refuse(node.source(), std::string(what) + ": " + Quoted(text) + " is not a hexadecimal " +
                                  (max == 0xFF ? "byte (00 to FF)" : "address (0000 to FFFF)"));
    }
    return static_cast<std::uint16_t>(*value);
}

std::uint64_t CountOf(const toml::node& node, std::string_view what) {
    const auto* value = node.as_integer();
    if (!value) Refuse(node.source(), std::string(what) + " must be a whole number (decimal, no quotes)");
    if (value->get() < 0) Refuse(node.source(), std::string(what) + " cannot be negative");
    return static_cast<std::uint64_t>(value->get());
}

// `example`: how such a table is written, for the refusal.
const toml::table& TableOf(const toml::node& node, std::string_view what, std::string_view example) {
    const auto* table = node.as_table();
    if (!table) Refuse(node.source(), std::string(what) + " must be a table, e.g. " + std::string(example));
    return *table;
}

std::vector<MemorySetting> MemoryOf(const toml::node& node, std::string_view what) {
    std::vector<MemorySetting> out;
    for (const auto& [key, value] : TableOf(node, what, "{ \"6000\" = \"05 0A\" }")) {
        const auto address = ParseHexValue(key.str(), 0xFFFF);
        if (!address)
            Refuse(key.source(), std::string(what) + ": " + Quoted(key.str()) + " is not a hexadecimal address");
        const auto bytes = ParseHexBytes(StringOf(value, what), " \t");
        if (!bytes) {
            Refuse(value.source(), std::string(what) + " " + std::string(key.str()) +
                                       ": bytes are hexadecimal pairs separated by blanks, e.g. \"05 0A 14\"");
        }
        out.push_back({static_cast<std::uint16_t>(*address), *bytes});
    }
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.address < b.address; });
    return out;
}

std::vector<PortSetting> PortsOf(const toml::node& node, std::string_view what) {
    std::vector<PortSetting> out;
    for (const auto& [key, value] : TableOf(node, what, "{ \"01\" = \"FF\" }")) {
        const auto port = ParseHexValue(key.str(), 0xFF);
        if (!port)
            Refuse(key.source(),
                   std::string(what) + ": " + Quoted(key.str()) + " is not a hexadecimal port (00 to FF)");
        out.push_back(
            {static_cast<std::uint8_t>(*port),
             static_cast<std::uint8_t>(HexOf(value, std::string(what) + " " + std::string(key.str()), 0xFF))});
    }
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.port < b.port; });
    return out;
}

std::vector<RegisterSetting> RegistersOf(const toml::node& node) {
    std::vector<RegisterSetting> out;
    for (const auto& [key, value] : TableOf(node, "set", "{ A = \"05\", SP = \"4000\" }")) {
        const std::string name = Upper(key.str());
        bool isByte = false;
        if (!IsRegisterName(name, &isByte))
            Refuse(key.source(), "set: " + Quoted(key.str()) + " is not a register (A B C D E H L F SP PC)");
        out.push_back({name, HexOf(value, "set " + name, isByte ? 0xFF : 0xFFFF)});
    }
    return out;
}

std::vector<std::uint8_t> BytesOf(const toml::node& node, std::string_view what) {
    const auto bytes = ParseHexBytes(StringOf(node, what), " \t");
    if (!bytes)
        Refuse(node.source(),
               std::string(what) + ": bytes are hexadecimal pairs separated by blanks, e.g. \"01 02 04\"");
    return *bytes;
}

bool BooleanOf(const toml::node& node, std::string_view what) {
    const auto* flag = node.as_boolean();
    if (!flag) Refuse(node.source(), std::string(what) + " must be true or false");
    return flag->get();
}

std::vector<PortWritesExpectation> PortWritesOf(const toml::node& node) {
    std::vector<PortWritesExpectation> out;
    for (const auto& [key, value] : TableOf(node, "port-writes", "{ \"01\" = \"01 02 04 08\" }")) {
        const auto port = ParseHexValue(key.str(), 0xFF);
        if (!port) Refuse(key.source(), "port-writes: " + Quoted(key.str()) + " is not a hexadecimal port (00 to FF)");
        const std::string what = "port-writes " + std::string(key.str());
        PortWritesExpectation writes{static_cast<std::uint8_t>(*port), {}, false};
        if (const auto* table = value.as_table()) {
            // { values = "01 02", prefix = true }: only the first writes count.
            for (const auto& [k, v] : *table) {
                if (k.str() == "values")
                    writes.values = BytesOf(v, what);
                else if (k.str() == "prefix")
                    writes.prefix = BooleanOf(v, what + " prefix");
                else
                    Refuse(k.source(), "unknown key " + Quoted(k.str()) + " in " + what + " (values, prefix)");
            }
            if (writes.values.empty()) Refuse(value.source(), what + " needs values = \"...\"");
        } else {
            writes.values = BytesOf(value, what);
        }
        out.push_back(std::move(writes));
    }
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.port < b.port; });
    return out;
}

std::string SodOf(const toml::node& node) {
    const auto* text = node.as_string();
    std::string levels;
    if (text) {
        for (char c : text->get()) {
            if (c == ' ' || c == '_') continue;  // for grouping, as in "1010 1010"
            if (c != '0' && c != '1') {
                levels.clear();
                break;
            }
            levels += c;
        }
    }
    if (levels.empty()) Refuse(node.source(), "sod must be a string of levels 0 and 1, e.g. \"10101010\"");
    return levels;
}

ReferenceValue ReferenceValueOf(const toml::node& node) {
    const auto* text = node.as_string();
    constexpr std::string_view kForms =
        " is not a value of the reference (a register or flag, \"mem ADDR:COUNT\", \"port PP\", "
        "\"port-writes PP\" or \"sod\")";
    if (!text) Refuse(node.source(), "from-reference lists strings, e.g. [ \"A\", \"mem 6010:2\" ]");
    const std::string& written = text->get();
    const std::string upper = Upper(written);
    ReferenceValue value;
    bool isByte = false;
    const auto space = written.find(' ');
    const std::string word = space == std::string::npos ? written : written.substr(0, space);
    const std::string rest = space == std::string::npos ? std::string() : written.substr(space + 1);
    if (IsRegisterName(upper, &isByte) || upper == "S" || upper == "Z" || upper == "AC" || upper == "P" ||
        upper == "CY") {
        value.kind = ReferenceValue::Kind::Register;
        value.name = upper;
        return value;
    }
    if (upper == "SOD") {
        value.kind = ReferenceValue::Kind::Sod;
        return value;
    }
    if (word == "mem") {
        const auto colon = rest.find(':');
        const auto address = ParseHexValue(rest.substr(0, colon), 0xFFFF);
        const auto count = colon == std::string::npos ? std::optional<std::uint64_t>(1)
                                                      : ParseDecimalValue(rest.substr(colon + 1), 4096);
        if (!address || !count || *count == 0) Refuse(node.source(), Quoted(written) + kForms.data());
        value.kind = ReferenceValue::Kind::Memory;
        value.address = static_cast<std::uint16_t>(*address);
        value.count = static_cast<std::uint16_t>(*count);
        return value;
    }
    if (word == "port" || word == "port-writes") {
        const auto port = ParseHexValue(rest, 0xFF);
        if (!port) Refuse(node.source(), Quoted(written) + kForms.data());
        value.kind = word == "port" ? ReferenceValue::Kind::Port : ReferenceValue::Kind::PortWrites;
        value.port = static_cast<std::uint8_t>(*port);
        return value;
    }
    Refuse(node.source(), Quoted(written) + kForms.data());
}

Expectation ExpectationOf(const toml::node& node, std::vector<CasesError>& errors) {
    Expectation expect;
    std::vector<RegisterExpectation> registers;
    std::optional<bool> prefix;
    const toml::node* prefixNode = nullptr;
    for (const auto& [key, value] : TableOf(node, "expect", "{ A = \"05\", halted = true }")) {
        Collect(errors, [&, &key = key, &value = value] {
            const std::string_view name = key.str();
            if (name == "halted") {
                const auto* flag = value.as_boolean();
                if (!flag) Refuse(value.source(), "halted must be true or false");
                expect.halted = flag->get();
            } else if (name == "mem") {
                expect.memory = MemoryOf(value, "expect mem");
            } else if (name == "ports") {
                expect.ports = PortsOf(value, "expect ports");
            } else if (name == "max-steps") {
                expect.maxSteps = CountOf(value, "expect max-steps");
            } else if (name == "port-writes") {
                expect.portWrites = PortWritesOf(value);
            } else if (name == "prefix") {
                prefix = BooleanOf(value, "prefix");
                prefixNode = &value;
            } else if (name == "sod") {
                expect.sod = SodOf(value);
            } else if (name == "max-tstates") {
                expect.maxTStates = CountOf(value, "max-tstates");
            } else if (name == "min-tstates") {
                expect.minTStates = CountOf(value, "min-tstates");
            } else if (name == "max-bytes") {
                expect.maxBytes = CountOf(value, "max-bytes");
            } else if (name == "max-stack") {
                expect.maxStack = CountOf(value, "max-stack");
            } else if (name == "from-reference") {
                const auto* list = value.as_array();
                if (!list) Refuse(value.source(), "from-reference lists strings, e.g. [ \"A\", \"mem 6010:2\" ]");
                for (const auto& element : *list)
                    Collect(errors, [&] { expect.fromReference.push_back(ReferenceValueOf(element)); });
            } else {
                const std::string upper = Upper(name);
                bool isByte = false;
                if (IsRegisterName(upper, &isByte)) {
                    registers.push_back({upper, HexOf(value, upper, isByte ? 0xFF : 0xFFFF)});
                } else if (upper == "S" || upper == "Z" || upper == "AC" || upper == "P" || upper == "CY") {
                    const std::string& text = StringOf(value, upper);
                    if (text != "0" && text != "1") Refuse(value.source(), upper + " is a flag: \"0\" or \"1\"");
                    registers.push_back({upper, static_cast<std::uint16_t>(text == "1")});
                } else {
                    Refuse(key.source(),
                           "unknown key " + Quoted(name) +
                               " in expect (halted, A B C D E H L F SP PC, S Z AC P CY, mem, ports, "
                               "max-steps, port-writes, prefix, sod, max-tstates, min-tstates, max-bytes, max-stack, "
                               "from-reference)");
                }
            }
        });
    }
    if (prefix) {
        // `prefix = true` beside port-writes or sod: only their first values are compared.
        if (expect.portWrites.empty() && !expect.sod)
            Collect(errors, [&] { Refuse(prefixNode->source(), "prefix only goes with port-writes or sod"); });
        for (auto& writes : expect.portWrites) writes.prefix = writes.prefix || *prefix;
        expect.sodPrefix = *prefix;
    }
    for (std::string_view name : kExpectOrder) {
        for (const auto& reg : registers)
            if (reg.name == name) expect.registers.push_back(reg);
    }
    return expect;
}

void InterruptsOf(const toml::node& node, GradeCase& gradeCase, std::vector<CasesError>& errors) {
    constexpr std::string_view kExample = "[ { step = 100, line = \"RST7.5\" }, { tstate = 30720, line = \"TRAP\" } ]";
    const auto* list = node.as_array();
    if (!list) Refuse(node.source(), "interrupts must be a list, e.g. " + std::string(kExample));
    for (const auto& element : *list)
        Collect(errors, [&] {
            const auto* entry = element.as_table();
            if (!entry) Refuse(element.source(), "each interrupt is a table, e.g. " + std::string(kExample));
            std::optional<std::uint64_t> step, tState;
            std::optional<InterruptLine> line;
            for (const auto& [key, value] : *entry) {
                if (key.str() == "step") {
                    step = CountOf(value, "interrupt step");
                } else if (key.str() == "tstate") {
                    tState = CountOf(value, "interrupt tstate");
                } else if (key.str() == "line") {
                    const auto* text = value.as_string();
                    if (text) line = ParseInterruptName(text->get());
                    if (!line)
                        Refuse(value.source(), "interrupt line must be \"TRAP\", \"RST7.5\", \"RST6.5\" or \"RST5.5\"");
                } else {
                    Refuse(key.source(),
                           "unknown key " + Quoted(key.str()) + " in an interrupt (step or tstate, line)");
                }
            }
            if (!line)
                Refuse(element.source(), "an interrupt needs line = \"TRAP\", \"RST7.5\", \"RST6.5\" or \"RST5.5\"");
            if (step.has_value() == tState.has_value())
                Refuse(element.source(), "an interrupt needs one of step = N (before that instruction) or tstate = N");
            if (step) {
                ScheduleInterrupt(gradeCase.interrupts, *step, InterruptName(*line));
            } else {
                gradeCase.timedInterrupts.push_back({*tState, *line});
            }
        });
    std::stable_sort(gradeCase.timedInterrupts.begin(), gradeCase.timedInterrupts.end(),
                     [](const auto& a, const auto& b) { return a.tState < b.tState; });
}

// Random inputs are at most this many repetitions and bytes: beyond any lab, within a run's time.
constexpr std::uint64_t kMaxRepeat = 1000;
constexpr std::uint64_t kMaxRandomBytes = 4096;

RandomInputs RandomOf(const toml::node& node, std::vector<CasesError>& errors) {
    RandomInputs random;
    for (const auto& [key, value] : TableOf(node, "random", "{ seed = 7, repeat = 20, set = [ \"B\" ] }")) {
        Collect(errors, [&, &key = key, &value = value] {
            const std::string_view name = key.str();
            if (name == "seed") {
                random.seed = CountOf(value, "random seed");
            } else if (name == "repeat") {
                const std::uint64_t repeat = CountOf(value, "random repeat");
                if (repeat == 0 || repeat > kMaxRepeat)
                    Refuse(value.source(), "random repeat must be from 1 to " + std::to_string(kMaxRepeat));
                random.repeat = static_cast<std::uint32_t>(repeat);
            } else if (name == "mem") {
                std::uint64_t total = 0;
                for (const auto& [k, v] : TableOf(value, "random mem", "{ \"6000\" = 5 }")) {
                    const auto address = ParseHexValue(k.str(), 0xFFFF);
                    if (!address)
                        Refuse(k.source(), "random mem: " + Quoted(k.str()) + " is not a hexadecimal address");
                    const std::uint64_t count = CountOf(v, "random mem " + std::string(k.str()));
                    total += count;
                    if (count == 0 || total > kMaxRandomBytes)
                        Refuse(v.source(),
                               "random mem: from 1 to " + std::to_string(kMaxRandomBytes) + " bytes in all");
                    random.memory.push_back({static_cast<std::uint16_t>(*address),
                                             std::vector<std::uint8_t>(static_cast<std::size_t>(count), 0)});
                }
                std::stable_sort(random.memory.begin(), random.memory.end(),
                                 [](const auto& a, const auto& b) { return a.address < b.address; });
            } else if (name == "set") {
                const auto* list = value.as_array();
                if (!list) Refuse(value.source(), "random set lists registers, e.g. [ \"B\", \"C\" ]");
                for (const auto& element : *list) {
                    const auto* text = element.as_string();
                    const std::string upper = text ? Upper(text->get()) : std::string();
                    if (!IsRegisterName(upper))
                        Refuse(element.source(), "random set: not a register (A B C D E H L F SP PC)");
                    random.registers.push_back(upper);
                }
            } else {
                Refuse(key.source(), "unknown key " + Quoted(name) + " in random (seed, repeat, mem, set)");
            }
        });
    }
    return random;
}

GradeCase CaseOf(const toml::node& node, std::size_t index, std::vector<CasesError>& errors) {
    const toml::table& table = TableOf(node, "each case", "[[case]] and its keys on the lines below");
    GradeCase gradeCase;
    gradeCase.name = "case " + std::to_string(index + 1);
    bool maxStepsGiven = false;
    for (const auto& [key, value] : table) {
        Collect(errors, [&, &key = key, &value = value] {
            const std::string_view name = key.str();
            if (name == "name") {
                const auto* text = value.as_string();
                if (!text || text->get().empty()) Refuse(value.source(), "name must be a non-empty string");
                gradeCase.name = text->get();
            } else if (name == "points") {
                const auto* points = value.as_integer();
                if (!points || points->get() < 0 || points->get() > kMaxCasePoints)
                    Refuse(value.source(), "points must be a whole number from 0 to " + std::to_string(kMaxCasePoints));
                gradeCase.points = points->get();
            } else if (name == "max-steps") {
                gradeCase.maxSteps = CountOf(value, "max-steps");
                maxStepsGiven = true;
            } else if (name == "start") {
                gradeCase.setup.start = HexOf(value, "start", 0xFFFF);
            } else if (name == "set") {
                gradeCase.setup.registers = RegistersOf(value);
            } else if (name == "mem") {
                gradeCase.setup.memory = MemoryOf(value, "mem");
            } else if (name == "ports") {
                gradeCase.setup.ports = PortsOf(value, "ports");
            } else if (name == "expect") {
                gradeCase.expect = ExpectationOf(value, errors);
            } else if (name == "interrupts") {
                InterruptsOf(value, gradeCase, errors);
            } else if (name == "run-for-tstates") {
                gradeCase.runForTStates = CountOf(value, "run-for-tstates");
                if (*gradeCase.runForTStates == 0) Refuse(value.source(), "run-for-tstates must be more than 0");
            } else if (name == "visibility") {
                const auto* text = value.as_string();
                const std::string word = text ? text->get() : std::string();
                if (word == "visible")
                    gradeCase.visibility = Visibility::Visible;
                else if (word == "hidden")
                    gradeCase.visibility = Visibility::Hidden;
                else if (word == "after_due_date")
                    gradeCase.visibility = Visibility::AfterDueDate;
                else
                    Refuse(value.source(), "visibility must be \"visible\", \"hidden\" or \"after_due_date\"");
            } else if (name == "random") {
                gradeCase.random = RandomOf(value, errors);
            } else if (name == "bench") {
                const auto* path = value.as_string();
                if (!path || path->get().empty())
                    Refuse(value.source(), "bench must name a bench file, e.g. \"clock.bench\"");
                gradeCase.benchFile = path->get();
                gradeCase.benchLine = static_cast<int>(value.source().begin.line);
                gradeCase.benchColumn = static_cast<int>(value.source().begin.column);
            } else {
                Refuse(key.source(), "unknown key " + Quoted(name) +
                                         " in a case (name, points, max-steps, start, set, mem, ports, expect, "
                                         "interrupts, run-for-tstates, visibility, random, bench)");
            }
        });
    }
    // A program stopped by its T-states has no step limit of its own unless one is given:
    // the time limit still ends one that runs away.
    if (gradeCase.runForTStates && !maxStepsGiven) gradeCase.maxSteps = UINT64_MAX;
    return gradeCase;
}

// The first byte of the character at a line and column as toml++ counts them (lines by line
// feed, columns by character); 0 past the end.
char CharacterAt(std::string_view text, std::uint32_t line, std::uint32_t column) {
    std::size_t pos = 0;
    for (std::uint32_t l = 1; l < line; ++l) {
        pos = text.find('\n', pos);
        if (pos == std::string_view::npos) return 0;
        ++pos;
    }
    for (std::uint32_t c = 1; pos < text.size(); ++pos) {
        if ((static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80) continue;
        if (c++ == column) return text[pos];
    }
    return 0;
}

// The syntax refusal of a text that toml++ or the nesting check does not take; a text in
// UTF-16 or UTF-32 is told as such rather than by its first odd byte.
std::optional<CasesError> SyntaxRefusal(std::string_view text, std::string_view sourceName, toml::table& root) {
    std::optional<CasesError> refusal;
    if (auto problem = toml_prescan::CheckToml(text))
        refusal = CasesError{problem->line, problem->column, std::move(problem->reason)};
    if (!refusal) {
        try {
            root = toml::parse(text, sourceName);
        } catch (const toml::parse_error& error) {
            const auto& where = error.source().begin;
            refusal = CasesError{static_cast<int>(where.line), static_cast<int>(where.column),
                                 std::string(error.description())};
            // toml++ calls the line feed inside an unclosed string a control character.
            const char at = CharacterAt(text, where.line, where.column);
            if (refusal->reason.find("unescaped control characters") != std::string::npos && (at == '\n' || at == '\r'))
                refusal->reason = "Error while parsing string: the closing quote is missing before the end of the line";
        }
    }
    if (refusal) {
        if (auto encoding = WrongTextEncoding(text)) return CasesError{0, 0, std::move(*encoding)};
    }
    return refusal;
}

}  // namespace

std::string_view VisibilityName(Visibility visibility) {
    switch (visibility) {
        case Visibility::Visible: return "visible";
        case Visibility::Hidden: return "hidden";
        case Visibility::AfterDueDate: return "after_due_date";
    }
    return "visible";
}

bool GradeCase::NeedsObservedRun() const {
    return !benchFile.empty() || !interrupts.entries.empty() || !timedInterrupts.empty() || runForTStates ||
           !expect.portWrites.empty() || expect.sod || expect.maxTStates || expect.minTStates || expect.maxStack ||
           !expect.fromReference.empty();
}

bool GradeCase::UsesLabKeys() const {
    return NeedsObservedRun() || !benchFile.empty() || expect.maxBytes || random || visibility != Visibility::Visible;
}

std::string DescribeCasesError(std::string_view fileName, const CasesError& error) {
    std::string text(fileName);
    if (error.line > 0) text += ":" + std::to_string(error.line) + ":" + std::to_string(error.column);
    return text + ": " + error.reason;
}

CasesFileResult ParseCasesFile(std::string_view text, std::string_view sourceName) {
    toml::table root;
    if (auto refusal = SyntaxRefusal(text, sourceName, root)) return std::vector<CasesError>{std::move(*refusal)};
    std::vector<CasesError> errors;
    CasesFile file;
    std::vector<GradeCase>& cases = file.cases;
    std::int64_t total = 0;
    bool tooManyPoints = false;
    for (const auto& [key, value] : root) {
        Collect(errors, [&, &key = key, &value = value] {
            if (key.str() == "reference") {
                const auto* path = value.as_string();
                if (!path || path->get().empty())
                    Refuse(value.source(), "reference must name the teacher's program, e.g. \"solution.asm\"");
                file.reference = path->get();
                file.referenceLine = static_cast<int>(value.source().begin.line);
                file.referenceColumn = static_cast<int>(value.source().begin.column);
                return;
            }
            if (key.str() != "case")
                Refuse(key.source(), "unknown key " + Quoted(key.str()) + " (only reference and [[case]] tables)");
            const auto* list = value.as_array();
            if (!list) Refuse(value.source(), "case must be written as [[case]] tables");
            for (const auto& element : *list) {
                Collect(errors, [&] {
                    cases.push_back(CaseOf(element, cases.size(), errors));
                    // Each case is within its own cap, so this sum cannot overflow before the check.
                    total += cases.back().points;
                    if (total > kMaxTotalPoints && !tooManyPoints) {
                        tooManyPoints = true;
                        Refuse(element.source(), "the cases' points add up to more than " +
                                                     std::to_string(kMaxTotalPoints) +
                                                     ", the most a cases file may give");
                    }
                });
            }
        });
    }
    if (cases.empty() && errors.empty()) return std::vector<CasesError>{{0, 0, "no [[case]] in the file"}};
    std::set<std::string> names;
    const auto* list = root["case"].as_array();
    for (std::size_t i = 0; list && i < cases.size() && i < list->size(); ++i) {
        if (!names.insert(cases[i].name).second)
            Collect(errors, [&] { Refuse((*list)[i].source(), "two cases are named " + Quoted(cases[i].name)); });
        if (!cases[i].expect.fromReference.empty() && file.reference.empty()) {
            Collect(errors, [&] {
                Refuse((*list)[i].source(),
                       "case " + Quoted(cases[i].name) +
                           " takes values from-reference, but the file names no reference = \"FILE\"");
            });
        }
    }
    if (!errors.empty()) {
        std::stable_sort(errors.begin(), errors.end(), [](const CasesError& a, const CasesError& b) {
            return std::tie(a.line, a.column) < std::tie(b.line, b.column);
        });
        return errors;
    }
    return file;
}

CasesResult ParseCases(std::string_view text, std::string_view sourceName) {
    CasesFileResult parsed = ParseCasesFile(text, sourceName);
    if (auto* errors = std::get_if<std::vector<CasesError>>(&parsed)) return errors->front();
    return std::move(std::get<CasesFile>(parsed).cases);
}

CasesFileResult ReadCasesFileWhole(const std::string& path) {
    const FileContent content = ReadRegularFile(path, kMaxCasesFileBytes);
    if (content.problem) return std::vector<CasesError>{{0, 0, content.problem.reason}};
    return ParseCasesFile(content.text, path);
}

CasesResult ReadCasesFile(const std::string& path) {
    // Read as program files are: regular files only, never blocking on a pipe, and a file
    // larger than the bound is refused before it is read, with the same reasons.
    const FileContent content = ReadRegularFile(path, kMaxCasesFileBytes);
    if (content.problem) return CasesError{0, 0, content.problem.reason};
    return ParseCases(content.text, path);
}

}  // namespace tarnek::grading
