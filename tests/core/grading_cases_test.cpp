// SPDX-License-Identifier: MIT
// The cases file: what it sets up and expects, and every refusal with its place.
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "grading/Cases.h"

namespace tarnek::grading {
namespace {

TEST(CasesFile, ReadsEveryFieldOfACase) {
    const auto result = ParseCases(R"(
[[case]]
name = "sum of three bytes"
points = 2
max-steps = 100000
start = "3000"
set = { B = "03", sp = "4000" }
mem = { "6000" = "05 0A 14" }
ports = { "80" = "3C" }

[case.expect]
halted = false
CY = "1"
A = "23"
mem = { "6100" = "23 00" }
ports = { "81" = "23" }
max-steps = 500

[[case]]
[case.expect]
)",
                                   "cases.toml");
    ASSERT_TRUE(std::holds_alternative<std::vector<GradeCase>>(result)) << std::get<CasesError>(result).reason;
    const auto& cases = std::get<std::vector<GradeCase>>(result);
    ASSERT_EQ(cases.size(), 2u);
    const GradeCase& c = cases[0];
    EXPECT_EQ(c.name, "sum of three bytes");
    EXPECT_EQ(c.points, 2);
    EXPECT_EQ(c.maxSteps, 100000u);
    EXPECT_EQ(c.setup.start, 0x3000);
    ASSERT_EQ(c.setup.registers.size(), 2u);
    EXPECT_EQ(c.setup.registers[0].name, "B");
    EXPECT_EQ(c.setup.registers[0].value, 0x03);
    EXPECT_EQ(c.setup.registers[1].name, "SP");  // names in either case
    EXPECT_EQ(c.setup.registers[1].value, 0x4000);
    ASSERT_EQ(c.setup.memory.size(), 1u);
    EXPECT_EQ(c.setup.memory[0].address, 0x6000);
    EXPECT_EQ(c.setup.memory[0].bytes, (std::vector<std::uint8_t>{0x05, 0x0A, 0x14}));
    ASSERT_EQ(c.setup.ports.size(), 1u);
    EXPECT_EQ(c.setup.ports[0].port, 0x80);
    EXPECT_EQ(c.setup.ports[0].value, 0x3C);
    EXPECT_FALSE(c.expect.halted);
    // Compared and reported in register order, whatever order the file gives.
    ASSERT_EQ(c.expect.registers.size(), 2u);
    EXPECT_EQ(c.expect.registers[0].name, "A");
    EXPECT_EQ(c.expect.registers[0].value, 0x23);
    EXPECT_EQ(c.expect.registers[1].name, "CY");
    EXPECT_EQ(c.expect.registers[1].value, 1);
    EXPECT_EQ(c.expect.memory[0].bytes, (std::vector<std::uint8_t>{0x23, 0x00}));
    EXPECT_EQ(c.expect.ports[0].port, 0x81);
    EXPECT_EQ(c.expect.maxSteps, 500u);
    // The defaults.
    EXPECT_EQ(cases[1].name, "case 2");
    EXPECT_EQ(cases[1].points, 1);
    EXPECT_EQ(cases[1].maxSteps, 1000000u);
    EXPECT_TRUE(cases[1].expect.halted);
    EXPECT_FALSE(cases[1].setup.start.has_value());
}

struct RefusedCase {
    const char* text;
    int line;    // 0: the file as a whole
    int column;  // 0: any
    const char* reasonPart;
};

TEST(CasesFile, RefusesWithLineColumnAndReason) {
    const RefusedCase table[] = {
        {"[[case]\nname = \"x\"\n", 1, 0, ""},  // TOML syntax: toml++ says why
        {"[[case]]\nnmae = \"x\"\n", 2, 1, "unknown key \"nmae\" in a case"},
        {"title = \"x\"\n", 1, 1, "unknown key \"title\""},
        {"[[case]]\n[case.expect]\nA = \"G1\"\n", 3, 5, "A: \"G1\" is not a hexadecimal byte"},
        {"[[case]]\nset = { B = \"100\" }\n", 2, 13, "is not a hexadecimal byte"},
        {"[[case]]\nset = { Q = \"01\" }\n", 2, 9, "\"Q\" is not a register"},
        {"[[case]]\nstart = 3000\n", 2, 9, "start must be a string"},
        {"[[case]]\nstart = \"10000\"\n", 2, 9, "not a hexadecimal address"},
        {"[[case]]\npoints = -1\n", 2, 10, "points must be a whole number"},
        {"[[case]]\nmax-steps = \"100\"\n", 2, 13, "max-steps must be a whole number"},
        {"[[case]]\n[case.expect]\nCY = \"2\"\n", 3, 6, "CY is a flag"},
        {"[[case]]\n[case.expect]\nhalted = \"yes\"\n", 3, 10, "halted must be true or false"},
        {"[[case]]\n[case.expect]\nR = \"01\"\n", 3, 1, "unknown key \"R\" in expect"},
        {"[[case]]\nmem = { \"6000\" = \"05,0A\" }\n", 2, 18, "hexadecimal pairs separated by blanks"},
        {"[[case]]\nmem = { \"G000\" = \"05\" }\n", 2, 9, "\"G000\" is not a hexadecimal address"},
        {"[[case]]\nports = { \"100\" = \"05\" }\n", 2, 11, "not a hexadecimal port"},
        {"[[case]]\nname = \"a\"\n[[case]]\nname = \"a\"\n", 3, 1, "two cases are named \"a\""},
        {"", 0, 0, "no [[case]]"},
        {"case = 1\n", 1, 8, "[[case]] tables"},
    };
    for (const RefusedCase& row : table) {
        const auto result = ParseCases(row.text, "cases.toml");
        ASSERT_TRUE(std::holds_alternative<CasesError>(result)) << row.text;
        const CasesError& error = std::get<CasesError>(result);
        EXPECT_EQ(error.line, row.line) << row.text << " -> " << error.reason;
        if (row.column) {
            EXPECT_EQ(error.column, row.column) << row.text << " -> " << error.reason;
        }
        EXPECT_NE(error.reason.find(row.reasonPart), std::string::npos) << row.text << " -> " << error.reason;
        EXPECT_FALSE(error.reason.empty());
    }
}

// toml++ asks its Unicode whitespace tables about characters inside strings too, and those
// tables reached a point marked unreachable for most letters beyond ASCII (found by the cases
// file's fuzz target). Such a letter is never whitespace: kept in a string, refused after a value.
TEST(CasesFile, LettersBeyondAsciiWhereTheParserLooksForBlanks) {
    const auto continued = ParseCases("[[case]]\nname = \"\"\"a\\\n\u00e9\u3001\ufb30\"\"\"\n", "c.toml");
    ASSERT_TRUE(std::holds_alternative<std::vector<GradeCase>>(continued));
    EXPECT_EQ(std::get<std::vector<GradeCase>>(continued)[0].name, "a\u00e9\u3001\ufb30");

    for (const char* text : {"[[case]]\nx=5'\u00e9'\n", "[[case]]\nx=true\"\u2c60\"\n", "0=5='Da\ufe3f'"}) {
        const auto refused = ParseCases(text, "c.toml");
        ASSERT_TRUE(std::holds_alternative<CasesError>(refused)) << text;
        EXPECT_FALSE(std::get<CasesError>(refused).reason.empty()) << text;
    }
}

TEST(CasesFile, ErrorNamesFileLineAndColumn) {
    EXPECT_EQ(DescribeCasesError("c.toml", {3, 5, "A: bad"}), "c.toml:3:5: A: bad");
    EXPECT_EQ(DescribeCasesError("c.toml", {0, 0, "not found"}), "c.toml: not found");
    const auto missing = ReadCasesFile("/nonexistent/tarnek/cases.toml");
    ASSERT_TRUE(std::holds_alternative<CasesError>(missing));
    EXPECT_EQ(std::get<CasesError>(missing).reason, "not found");
}

}  // namespace
}  // namespace tarnek::grading
