// SPDX-License-Identifier: MIT
// The bench window's form edits the bench text: a table added is read back by the bench
// reader with its problems at the added keys' lines, a table taken out leaves the rest as the
// teacher wrote it, and no value typed into a field can write a key of its own.
#include <gtest/gtest.h>

#include <algorithm>

#include "bench/BenchEdit.h"
#include "bench/BenchFile.h"

namespace tarnek::bench {
namespace {

const char* const kTeacherBench =
    "# Timer lab\n"
    "[[chip]]\n"
    "type = \"8255\"\n"
    "io = \"80\"\n"
    "\n"
    "[[ chip ]]   # the timer\n"
    "type = \"8253\"\n"
    "io = \"84\"\n"
    "[[board]]\n"
    "type = \"switches\"\n"
    "on = \"8255@80:A\"\n"
    "strobe = [\n"
    "  1000,\n"
    "]\n"
    "[[board]]\n"
    "type = \"leds\"\n"
    "on = \"8255@80:B\"\n";

TEST(BenchEdit, AnAddedChipIsReadWithEveryValueTheFormGave) {
    const AddedTable added =
        AddTable("[[chip]]\ntype = \"8255\"\nio = \"80\"", "chip",
                 {{"type", "8253"}, {"io", "84"}, {"clock", "1536000"}, {"out0", "RST7.5"}, {"gate1", "8255@80:C0"}});
    auto parsed = ParseBench(added.text, "form");
    ASSERT_TRUE(std::holds_alternative<BenchConfig>(parsed))
        << DescribeBenchProblems("form", std::get<BenchProblems>(parsed));
    const BenchConfig& config = std::get<BenchConfig>(parsed);
    ASSERT_EQ(config.chips.size(), 2u);
    const ChipConfig& timer = config.chips[1];
    EXPECT_EQ(timer.type, ChipType::Timer8253);
    EXPECT_EQ(timer.base, 0x84);
    // 1 536 000 Hz against the 8085's 3.072 MHz clock: one count every second T-state.
    EXPECT_EQ(timer.clocks[0].num, 1u);
    EXPECT_EQ(timer.clocks[0].den, 2u);
    EXPECT_EQ(timer.outs[0], InterruptLine::Rst75);
    ASSERT_TRUE(timer.gates[1].has_value());
    EXPECT_EQ(timer.gates[1]->port.chip, 0);
    EXPECT_EQ(timer.gates[1]->port.port, 2u);
    EXPECT_EQ(timer.gates[1]->bit, 0u);
    // The first text had no line end after its last line; the header is line 5 after a blank.
    EXPECT_EQ(added.headerLine, 5);
    EXPECT_EQ(added.keyLines, (std::vector<int>{6, 7, 8, 9, 10}));
}

TEST(BenchEdit, EveryBadValueOfAnAddedTableIsReportedAtItsKey) {
    const AddedTable added =
        AddTable(kTeacherBench, "chip", {{"type", "8254"}, {"io", "86"}, {"clock", "fast"}, {"out2", "RST8"}});
    auto parsed = ParseBench(added.text, "form");
    ASSERT_TRUE(std::holds_alternative<BenchProblems>(parsed));
    std::vector<int> lines;
    for (const BenchProblem& p : std::get<BenchProblems>(parsed)) lines.push_back(p.line);
    // 86-89 overlaps the 8253 at 84-87 (told at the header), the clock and OUT2 at their keys.
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<int>{added.headerLine, added.keyLines[2], added.keyLines[3]}));
}

TEST(BenchEdit, NoTypedValueWritesAKeyOfItsOwn) {
    // A quote, a backslash and a line end in a field stay inside the one string.
    const AddedTable added = AddTable("", "chip", {{"type", "8255"}, {"io", "80\"\nmem = \"E000"}, {"x", "a\\b\t"}});
    auto parsed = ParseBench(added.text, "form");
    ASSERT_TRUE(std::holds_alternative<BenchProblems>(parsed));
    const BenchProblems& problems = std::get<BenchProblems>(parsed);
    ASSERT_EQ(problems.size(), 2u) << DescribeBenchProblems("form", problems);
    EXPECT_EQ(problems[0].line, added.keyLines[1]);
    EXPECT_NE(problems[0].reason.find("is not a base address"), std::string::npos) << problems[0].reason;
    EXPECT_EQ(problems[1].reason.find("unknown key \"x\""), 0u) << problems[1].reason;
    EXPECT_EQ(TomlString("a\"b\\c\n"), "\"a\\\"b\\\\c\\u000A\"");
}

TEST(BenchEdit, ATableTakenOutLeavesTheRestAsWritten) {
    struct Case {
        const char* table;
        std::size_t index;
        std::optional<std::string> expected;
    };
    const std::string chips = "# Timer lab\n[[chip]]\ntype = \"8255\"\nio = \"80\"\n\n";
    const std::string timer = "[[ chip ]]   # the timer\ntype = \"8253\"\nio = \"84\"\n";
    const std::string leds = "[[board]]\ntype = \"leds\"\non = \"8255@80:B\"\n";
    const std::string switches = "[[board]]\ntype = \"switches\"\non = \"8255@80:A\"\nstrobe = [\n  1000,\n]\n";
    const Case cases[] = {
        // A table goes from its header (blanks inside the brackets too) to the next header, a
        // list over several lines with it; the blank line before belongs to the table above.
        {"chip", 1, chips + switches + leds},
        {"board", 0, chips + timer + leds},
        {"board", 1, chips + timer + switches},
        {"board", 2, std::nullopt},
        {"chip", 2, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " " + std::to_string(c.index));
        EXPECT_EQ(RemoveTable(kTeacherBench, c.table, c.index), c.expected);
    }
}

}  // namespace
}  // namespace tarnek::bench
