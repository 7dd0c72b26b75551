// SPDX-License-Identifier: MIT
// Edits of a bench's text as the bench window's form makes them: a [[chip]] or [[board]]
// table added at the end or one taken out, the rest of the text (a teacher's comments, the
// order of the tables) kept as written. The edited text is read by the bench reader like any
// file, so a value the form takes is one a file could hold, refused with the same words.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnek::bench {

struct BenchField {
    std::string key;    // "io", "clock", "out0", "on", ...
    std::string value;  // written as a TOML string, whatever it holds
};

struct AddedTable {
    std::string text;               // the whole bench text with the table at its end
    int headerLine = 0;             // the line of "[[chip]]" or "[[board]]", from 1
    std::vector<int> keyLines;      // the line of each field, in the order given
    std::vector<std::string> keys;  // each field's key, in the same order
};

// `table` is "chip" or "board".
AddedTable AddTable(std::string_view text, std::string_view table, const std::vector<BenchField>& fields);

// The text without its `index`-th [[table]] (from 0): its header line and everything up to the
// next table header. Empty when the text has no such table.
std::optional<std::string> RemoveTable(std::string_view text, std::string_view table, std::size_t index);

// `value` as a TOML basic string in double quotes: quotes, backslashes and control characters
// escaped, so no input can end the string early or start a key of its own.
std::string TomlString(std::string_view value);

}  // namespace tarnek::bench
