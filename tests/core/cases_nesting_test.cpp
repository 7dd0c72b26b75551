// SPDX-License-Identifier: MIT
// The bounds a cases file keeps before toml++ sees it (nesting, which the parser recurses
// on) and after (points, whose sums must not overflow): at the bound a file is taken, one
// past it refused at the place that passes it, and what only looks deep is not counted.
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "grading/Cases.h"
#include "toml/TomlPrescan.h"

namespace tarnek::grading {
namespace {

std::string Dotted(int parts) {
    std::string key = "k";
    for (int i = 1; i < parts; ++i) key += ".k";
    return key;
}

std::string Nested(int depth, char open, char close) {
    std::string value;
    for (int i = 0; i < depth; ++i) value += open == '{' ? "{ a = " : std::string(1, open);
    value += open == '{' ? "1" : "";
    for (int i = 0; i < depth; ++i) value += open == '{' ? " }" : std::string(1, close);
    return value;
}

TEST(CasesNesting, KeysAndValuesUpToTheBoundAreLeftToTheParser) {
    const std::string texts[] = {
        "[" + Dotted(16) + "]\n",
        "[[" + Dotted(16) + "]]\n",
        "[[case]]\n" + Dotted(16) + " = 1\n",
        "[[case]]\nx = " + Nested(16, '[', ']') + "\n",
        "[[case]]\nx = " + Nested(16, '{', '}') + "\n",
        // Dots and brackets inside strings and comments are no nesting at all.
        "[[case]]\nname = \"" + std::string(100, '.') + std::string(100, '[') + "\"\n",
        "[[case]]\nname = '''\n" + std::string(100, '.') + "\n''' # " + std::string(100, '{') + "\n",
        "[[case]]\nname = \"\"\"a \\\"\"\" " + std::string(50, '.') + " [[[\"\"\"\n",
        "[[case]]\nname = \"\"\"x\"\"\"\"\"\nmem = " + Nested(16, '[', ']') + "\n",
        "[[case]]\n\"a.b.c.d.e.f.g.h.i.j.k.l.m.n.o.p.q.r\".s = 1\n",
    };
    for (const std::string& text : texts) EXPECT_FALSE(toml_prescan::CheckToml(text).has_value()) << text;
}

TEST(CasesNesting, OnePastTheBoundIsRefusedWhereItStarts) {
    struct Row {
        std::string text;
        int line, column;
        const char* reasonPart;
    };
    const Row rows[] = {
        {"[" + Dotted(17) + "]\n", 1, 2, "more than 16 dotted parts"},
        {"[[" + Dotted(40000) + "]]\n", 1, 3, "more than 16 dotted parts"},
        {"[[case]]\n# é\n  " + Dotted(17) + " = 1\n", 3, 3, "more than 16 dotted parts"},
        {"[[case]]\nx = { a.b = 1, " + Dotted(17) + " = 2 }\n", 2, 16, "more than 16 dotted parts"},
        // Columns count characters, as toml++'s do: "é" is one.
        {"[[case]]\nname = \"é\"\nx = " + Nested(17, '[', ']') + "\n", 3, 21, "nest more than 16 deep"},
        {"[[case]]\nx = [\n" + Nested(16, '{', '}') + "\n]\n", 3, 91, "nest more than 16 deep"},
        // Outside strings and comments TOML is ASCII: toml++'s own look at such a character
        // reached a point it marks unreachable (found by the bench file's fuzz target).
        {"[[case]]\nname = \"é\" \u00a1\n", 2, 12, "not ASCII outside a string or a comment"},
        {"g\xcf\xb5\x05\x00@`\x00\x00E", 1, 2, "not ASCII outside a string or a comment"},
    };
    for (const Row& row : rows) {
        const auto error = toml_prescan::CheckToml(row.text);
        ASSERT_TRUE(error.has_value()) << row.text.substr(0, 80);
        EXPECT_EQ(error->line, row.line) << error->reason;
        EXPECT_EQ(error->column, row.column) << error->reason;
        EXPECT_NE(error->reason.find(row.reasonPart), std::string::npos) << error->reason;
    }
}

TEST(CasesNesting, ParseCasesRefusesDeepTextsBeforeTheParserRecurses) {
    // 400,000 parts overflowed the stack inside toml++.
    const auto result = ParseCases("[" + Dotted(400000) + "]\n", "c.toml");
    ASSERT_TRUE(std::holds_alternative<CasesError>(result));
    EXPECT_EQ(DescribeCasesError("c.toml", std::get<CasesError>(result)),
              "c.toml:1:2: a key or table header has more than 16 dotted parts; no cases file or bench needs more than "
              "a few");
}

CasesResult WithPoints(const std::string& points, int cases = 1) {
    std::string text;
    for (int i = 0; i < cases; ++i)
        text += "[[case]]\nname = \"c" + std::to_string(i) + "\"\npoints = " + points + "\n";
    return ParseCases(text, "c.toml");
}

TEST(CasesPoints, EachCaseAndTheWholeFileHaveACap) {
    ASSERT_TRUE(std::holds_alternative<std::vector<GradeCase>>(WithPoints("1000000")));
    EXPECT_EQ(std::get<std::vector<GradeCase>>(WithPoints("1000000"))[0].points, 1000000);
    for (const char* points : {"1000001", "9223372036854775807", "-1"}) {
        const auto result = WithPoints(points);
        ASSERT_TRUE(std::holds_alternative<CasesError>(result)) << points;
        EXPECT_EQ(DescribeCasesError("c.toml", std::get<CasesError>(result)),
                  "c.toml:3:10: points must be a whole number from 0 to 1000000");
    }
    // 1000 cases of 1000000 are exactly the file's cap; one more passes it, at that case.
    ASSERT_TRUE(std::holds_alternative<std::vector<GradeCase>>(WithPoints("1000000", 1000)));
    const auto over = WithPoints("1000000", 1001);
    ASSERT_TRUE(std::holds_alternative<CasesError>(over));
    EXPECT_EQ(std::get<CasesError>(over).line, 3001);
    EXPECT_EQ(std::get<CasesError>(over).reason,
              "the cases' points add up to more than 1000000000, the most a cases file may give");
}

TEST(CasesFile, TextInUtf16OrUtf32IsToldAsSuch) {
    const std::string utf16le("\xFF\xFE[\0[\0c\0a\0s\0e\0]\0]\0\n\0", 20);
    const std::string utf16be("\0[\0[\0c\0a\0s\0e\0]\0]\0\n", 18);
    const std::string utf32le("\xFF\xFE\0\0[\0\0\0", 8);
    for (const auto& [text, reason] : {std::pair{utf16le, "the file is UTF-16 text; save it as UTF-8 or ASCII"},
                                       std::pair{utf16be, "the file is UTF-16 text; save it as UTF-8 or ASCII"},
                                       std::pair{utf32le, "the file is UTF-32 text; save it as UTF-8 or ASCII"}}) {
        const auto result = ParseCases(text, "c.toml");
        ASSERT_TRUE(std::holds_alternative<CasesError>(result));
        EXPECT_EQ(DescribeCasesError("c.toml", std::get<CasesError>(result)), std::string("c.toml: ") + reason);
    }
}

}  // namespace
}  // namespace tarnek::grading
