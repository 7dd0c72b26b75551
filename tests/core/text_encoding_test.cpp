// SPDX-License-Identifier: MIT
// Which texts are told "the file is UTF-16 text" (or UTF-32): by their byte order mark, or
// without one by the zero bytes ASCII gets in those encodings; never plain or UTF-8 text.
#include <gtest/gtest.h>

#include <string>

#include "listing/TextEncoding.h"

namespace tarnek {
namespace {

// `text` (ASCII) as UTF-16 or UTF-32 of either byte order, written out by hand.
std::string Widened(const std::string& text, int width, bool bigEndian) {
    std::string out;
    for (char c : text) {
        std::string unit(static_cast<std::size_t>(width), '\0');
        unit[bigEndian ? unit.size() - 1 : 0] = c;
        out += unit;
    }
    return out;
}

TEST(TextEncoding, MarksAndZeroBytePatternsNameTheEncoding) {
    const std::string text = "[[case]]\nname = \"a\"\n";
    const std::string utf16 = "the file is UTF-16 text; save it as UTF-8 or ASCII";
    const std::string utf32 = "the file is UTF-32 text; save it as UTF-8 or ASCII";
    struct Row {
        std::string text;
        std::optional<std::string> expected;
    };
    const Row rows[] = {
        {"\xFF\xFE" + Widened(text, 2, false), utf16},
        {"\xFE\xFF" + Widened(text, 2, true), utf16},
        {Widened(text, 2, false), utf16},
        {Widened(text, 2, true), utf16},
        {std::string("\xFF\xFE\0\0", 4) + Widened(text, 4, false), utf32},
        {std::string("\0\0\xFE\xFF", 4) + Widened(text, 4, true), utf32},
        {Widened(text, 4, false), utf32},
        {Widened(text, 4, true), utf32},
        {"\xFF\xFE", utf16},  // the mark alone
        {text, std::nullopt},
        {"\xEF\xBB\xBF" + text, std::nullopt},  // UTF-8's mark is UTF-8
        {"caf\xC3\xA9 = 1\n", std::nullopt},
        {std::string("a\0b\0", 4) + text, std::nullopt},  // a few zero bytes are no pattern
        {"", std::nullopt},
        {std::string("A\0", 2), std::nullopt},  // one character says nothing
    };
    for (const Row& row : rows)
        EXPECT_EQ(WrongTextEncoding(row.text), row.expected) << testing::PrintToString(row.text);
}

}  // namespace
}  // namespace tarnek
