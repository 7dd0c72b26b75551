// SPDX-License-Identifier: MIT
// A look at a TOML file (a cases file, a bench) before toml++ parses it. The parser and the tables it
// builds recurse once per dotted key part, array and inline table, so a header of 100,000
// dotted parts overflows the stack; no cases file needs more than a few levels, and a
// clear refusal at the key beats any depth the parser would reach. A character that is not
// ASCII outside strings and comments is refused too: it is never TOML there, and toml++'s
// check of such a character reaches a point it marks as unreachable (undefined behaviour).
#pragma once

#include <optional>
#include <string_view>

#include <string>

namespace tarnek::toml_prescan {

// Why the text was refused, and where (1-based, columns by character as toml++ counts).
struct PrescanProblem {
    int line = 0;
    int column = 0;
    std::string reason;
};

// The most parts a dotted key or table header may have (`expect.mem."6000"` has three).
inline constexpr int kMaxKeyParts = 16;
// The most arrays and inline tables that may stand inside one another in a value.
inline constexpr int kMaxValueNesting = 16;

// The first key with more than kMaxKeyParts parts or the first bracket beyond
// kMaxValueNesting levels, at its line and column (counted as toml++ counts them: lines by
// line feed, columns by character); nothing when the text stays within both. Strings and
// comments are skipped; anything else that is not TOML is left for the parser to refuse.
std::optional<PrescanProblem> CheckToml(std::string_view text);

}  // namespace tarnek::toml_prescan
