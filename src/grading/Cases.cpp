// SPDX-License-Identifier: MIT
#include "grading/Cases.h"

#include <algorithm>
#include <set>

#include <toml++/toml.h>

#include "grading/CasesNesting.h"
#include "listing/FileAccess.h"
#include "listing/TextEncoding.h"

namespace tarnek::grading {
namespace {

constexpr std::size_t kMaxCasesFileBytes = std::size_t{16} << 20;

// The order registers and flags are compared and reported in.
constexpr std::string_view kExpectOrder[] = {"A", "B", "C", "D", "E", "H", "L", "F", "SP", "PC",
                                             "S", "Z", "AC", "P", "CY"};

struct Refusal {
    CasesError error;
};

[[noreturn]] void Refuse(const toml::source_region& where, std::string reason) {
    throw Refusal{{static_cast<int>(where.begin.line), static_cast<int>(where.begin.column), std::move(reason)}};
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
        if (!address) Refuse(key.source(), std::string(what) + ": " + Quoted(key.str()) + " is not a hexadecimal address");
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
        if (!port) Refuse(key.source(), std::string(what) + ": " + Quoted(key.str()) + " is not a hexadecimal port (00 to FF)");
        out.push_back({static_cast<std::uint8_t>(*port),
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

Expectation ExpectationOf(const toml::node& node) {
    Expectation expect;
    std::vector<RegisterExpectation> registers;
    for (const auto& [key, value] : TableOf(node, "expect", "{ A = \"05\", halted = true }")) {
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
                Refuse(key.source(), "unknown key " + Quoted(name) +
                                         " in expect (halted, A B C D E H L F SP PC, S Z AC P CY, mem, ports, max-steps)");
            }
        }
    }
    for (std::string_view name : kExpectOrder) {
        for (const auto& reg : registers)
            if (reg.name == name) expect.registers.push_back(reg);
    }
    return expect;
}

GradeCase CaseOf(const toml::node& node, std::size_t index) {
    const toml::table& table = TableOf(node, "each case", "[[case]] and its keys on the lines below");
    GradeCase gradeCase;
    gradeCase.name = "case " + std::to_string(index + 1);
    for (const auto& [key, value] : table) {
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
        } else if (name == "start") {
            gradeCase.setup.start = HexOf(value, "start", 0xFFFF);
        } else if (name == "set") {
            gradeCase.setup.registers = RegistersOf(value);
        } else if (name == "mem") {
            gradeCase.setup.memory = MemoryOf(value, "mem");
        } else if (name == "ports") {
            gradeCase.setup.ports = PortsOf(value, "ports");
        } else if (name == "expect") {
            gradeCase.expect = ExpectationOf(value);
        } else {
            Refuse(key.source(), "unknown key " + Quoted(name) +
                                     " in a case (name, points, max-steps, start, set, mem, ports, expect)");
        }
    }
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
    std::optional<CasesError> refusal = CheckCasesNesting(text);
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

std::string DescribeCasesError(std::string_view fileName, const CasesError& error) {
    std::string text(fileName);
    if (error.line > 0) text += ":" + std::to_string(error.line) + ":" + std::to_string(error.column);
    return text + ": " + error.reason;
}

CasesResult ParseCases(std::string_view text, std::string_view sourceName) {
    toml::table root;
    if (auto refusal = SyntaxRefusal(text, sourceName, root)) return std::move(*refusal);
    try {
        std::vector<GradeCase> cases;
        std::int64_t total = 0;
        for (const auto& [key, value] : root) {
            if (key.str() != "case") Refuse(key.source(), "unknown key " + Quoted(key.str()) + " (only [[case]] tables)");
            const auto* list = value.as_array();
            if (!list) Refuse(value.source(), "case must be written as [[case]] tables");
            for (const auto& element : *list) {
                cases.push_back(CaseOf(element, cases.size()));
                // Each case is within its own cap, so this sum cannot overflow before the check.
                total += cases.back().points;
                if (total > kMaxTotalPoints) {
                    Refuse(element.source(), "the cases' points add up to more than " +
                                                 std::to_string(kMaxTotalPoints) + ", the most a cases file may give");
                }
            }
        }
        if (cases.empty()) return CasesError{0, 0, "no [[case]] in the file"};
        std::set<std::string> names;
        for (std::size_t i = 0; i < cases.size(); ++i) {
            if (!names.insert(cases[i].name).second) {
                const auto& where = (*root["case"].as_array())[i].source();
                Refuse(where, "two cases are named " + Quoted(cases[i].name));
            }
        }
        return cases;
    } catch (const Refusal& refusal) {
        return refusal.error;
    }
}

CasesResult ReadCasesFile(const std::string& path) {
    // Read as program files are: regular files only, never blocking on a pipe, and a file
    // larger than the bound is refused before it is read, with the same reasons.
    const FileContent content = ReadRegularFile(path, kMaxCasesFileBytes);
    if (content.problem) return CasesError{0, 0, content.problem.reason};
    return ParseCases(content.text, path);
}

}  // namespace tarnek::grading
