// SPDX-License-Identifier: MIT
#include "bench/BenchEdit.h"

#include <cstdio>

namespace tarnek::bench {
namespace {

std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start + 1));
        start = end + 1;
    }
    return lines;
}

std::string_view SkipBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    return s;
}

// A line that opens a table: "[name]" or "[[name]]", blanks allowed around the name.
bool IsHeader(std::string_view line) { return !SkipBlanks(line).empty() && SkipBlanks(line).front() == '['; }

bool IsArrayHeaderOf(std::string_view line, std::string_view table) {
    std::string_view s = SkipBlanks(line);
    if (s.substr(0, 2) != "[[") return false;
    s = SkipBlanks(s.substr(2));
    if (s.substr(0, table.size()) != table) return false;
    s = SkipBlanks(s.substr(table.size()));
    return s.substr(0, 2) == "]]";
}

}  // namespace

std::string TomlString(std::string_view value) {
    std::string out = "\"";
    for (const char c : value) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20 || u == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04X", u);
            out += escaped;
        } else {
            out += c;
        }
    }
    out += '"';
    return out;
}

AddedTable AddTable(std::string_view text, std::string_view table, const std::vector<BenchField>& fields) {
    AddedTable added;
    added.text = std::string(text);
    if (!added.text.empty() && added.text.back() != '\n') added.text += '\n';
    int line = static_cast<int>(Lines(added.text).size()) + 1;
    if (!added.text.empty()) {
        added.text += '\n';  // a blank line between tables, as a teacher writes them
        ++line;
    }
    added.text += "[[" + std::string(table) + "]]\n";
    added.headerLine = line++;
    for (const BenchField& field : fields) {
        added.text += field.key + " = " + TomlString(field.value) + "\n";
        added.keyLines.push_back(line++);
        added.keys.push_back(field.key);
    }
    return added;
}

std::optional<std::string> RemoveTable(std::string_view text, std::string_view table, std::size_t index) {
    const std::vector<std::string_view> lines = Lines(text);
    std::size_t seen = 0;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (!IsArrayHeaderOf(lines[k], table) || seen++ != index) continue;
        std::size_t end = k + 1;
        while (end < lines.size() && !IsHeader(lines[end])) ++end;
        std::string out;
        for (std::size_t j = 0; j < lines.size(); ++j) {
            if (j < k || j >= end) out += lines[j];
        }
        return out;
    }
    return std::nullopt;
}

}  // namespace tarnek::bench
