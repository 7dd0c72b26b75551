// SPDX-License-Identifier: MIT
// The lint: a listing whose text and bytes disagree, addresses with gaps, labels that name
// nothing and labels the pad could not have made; and the escaping of file text.
#include <gtest/gtest.h>

#include <string>

#include "grading/ProgramCheck.h"
#include "grading/TerminalText.h"
#include "listing/ProgramFile.h"

namespace tarnek::grading {
namespace {

std::string ProgramText(const std::string& code, const std::string& labels = "", const std::string& refs = "",
                        const std::string& data = "", const std::string& dataLabels = "") {
    return "8085 Simulator V 1.0\nCode\n" + code + "Code End:\nEntered Labels\n" + labels +
           "Entered Labels End:\nUnresolved Labels\n" + refs + "Unresolved Labels End:\nData\n" + data +
           "Data End:\nEntered Data Labels\n" + dataLabels + "Entered Data Labels End:\nEnd of File\n";
}

std::vector<Finding> Check(const std::string& text) {
    ProgramListing listing;
    EXPECT_TRUE(ParseProgramText(text, listing).loaded);
    return CheckProgram(text, listing);
}

struct LintCase {
    const char* what;
    std::string text;
    int line;              // of the one finding
    const char* saysPart;  // in its message
};

TEST(ProgramCheck, FindsEachKindOfLieOnItsLine) {
    const std::string halt = "1::12290:HLT :118:0:0:\n";
    // clang-format off
    const LintCase table[] = {
        // ADD B is 80 (Intel manual: 10000SSS with B = 000); E7 is RST 4.
        {"opcode", ProgramText("1::12288:ADD B :231:0:0:\n"), 3,
         "\"ADD B\" encodes as 80, but the file holds E7, which runs as RST 4"},
        {"operand", ProgramText("2::12288:MVI A 05:62:6:0:\n" + halt), 3,
         "\"MVI A 05\" says 05, but the file holds 06"},
        {"address operand", ProgramText("3::12288:LDA 6000:58:1:96:\n1::12291:HLT :118:0:0:\n"), 3,
         "says 6000, but the file holds 6001"},
        {"length", ProgramText("1::12288:MVI A 05:62:5:0:\n1::12289:HLT :118:0:0:\n"), 3,
         "length 1 given for \"MVI A 05\", which is 2 bytes long"},
        {"unknown text", ProgramText("1::12288:FLY :0:0:0:\n"), 3, "\"FLY\" is not an instruction the pad can enter"},
        // A line may start a run of its own, but not over another run.
        {"runs overlap", ProgramText("1::12288:NOP :0:0:0:\n1::12288:HLT :118:0:0:\n"), 4,
         "address 3000 of \"HLT\" does not follow the line before: 3001 expected"},
        {"data runs overlap", ProgramText(halt, "", "", ":24576:1:\n:24576:2:\n"), 11,
         "data address 6000 does not follow the line before: 6001 expected"},
        {"reference to nothing", ProgramText("3::12288:JMP AWAY:195:0:0:\n", "", "AWAY:0\n"), 8,
         "the label \"AWAY\" used at 3000 names nothing"},
        {"label past the end", ProgramText("1::12288:HLT :118:0:0:\n", "LOST:9\n"), 6,
         "names code line 9, which does not exist"},
        {"long label", ProgramText("1:LONGER:12288:HLT :118:0:0:\n", "LONGER:0\n"), 6,
         "it is longer than 5 characters"},
        {"control character",
         ProgramText("1:A\x1b"
                     "B:12288:HLT :118:0:0:\n",
                     "A\x1b"
                     "B:0\n"),
         6, "it holds a control character"},
        {"label in no table", ProgramText("1:HERE:12288:HLT :118:0:0:\n"), 3,
         "shows the label \"HERE\", but the label table does not name it"},
        {"jump without its operand entry", ProgramText("3:L:12288:JMP L:195:5:48:\n", "L:0\n"), 3,
         "no label operand is recorded for this line: it goes to 3005"},
        {"record runs on", ProgramText("1::12288:NOP :0:0\n1::12289:HLT :118:0:0:\n"), 2,
         "a record is missing a \":\""},
    };
    // clang-format on
    for (const LintCase& row : table) {
        const auto findings = Check(row.text);
        ASSERT_FALSE(findings.empty()) << row.what;
        EXPECT_EQ(findings[0].line, row.line) << row.what << ": " << findings[0].message;
        EXPECT_NE(findings[0].message.find(row.saysPart), std::string::npos) << row.what << ": " << findings[0].message;
    }
}

TEST(ProgramCheck, AFileThePadWroteIsClean) {
    // The pad's own shapes: a label operand resolved through the tables, a label on the
    // entry row naming the closing HLT the run appends, data labels.
    const std::string text = ProgramText(
        "2::12288:MVI C 03:14:3:0:\n1:LOOP:12290:DCR C :13:0:0:\n"
        "3::12291:JNZ LOOP:194:2:48:\n3::12294:JMP END:195:0:0:\n",
        "LOOP:1\nEND:4\n", "LOOP:2\nEND:3\n", "N:24576:5:\n:24577:6:\n", "N:0\n");
    EXPECT_TRUE(Check(text).empty());
    // Hand-written files may drop the pad's trailing blank or write lower-case digits.
    EXPECT_TRUE(Check(ProgramText("2::12288:MVI A 0a:62:10:0:\n1::12290:HLT:118:0:0:\n")).empty());
}

TEST(TerminalText, ControlCharactersAreShownNotSent) {
    EXPECT_EQ(EscapeControls("\x1b]0;owned\x07"), "\\x1b]0;owned\\x07");
    EXPECT_EQ(EscapeControls("a\tb\nc\rd\x7f"), "a\tb\nc\\x0dd\\x7f");
    EXPECT_EQ(EscapeControls("caf\xc3\xa9"), "caf\xc3\xa9");  // é stays
    EXPECT_EQ(EscapeControls("\xc2\x9b"
                             "2J"),
              "\\xc2\\x9b2J");                                     // C1 CSI
    EXPECT_EQ(EscapeControls("\xff\xc3"), "\\xff\\xc3");           // not UTF-8
    EXPECT_EQ(EscapeControls("\xef\xbf\xbf"), "\\xef\\xbf\\xbf");  // U+FFFF, not allowed in XML
    // A backslash of the text is doubled: a name holding the four characters \xff and one
    // holding the byte FF print differently.
    EXPECT_EQ(EscapeControls("a\\xff"), "a\\\\xff");
    EXPECT_EQ(EscapeControls("a\xff"), "a\\xff");
    // For JSON: only what is not UTF-8, and the backslash; controls are JSON's to escape.
    EXPECT_EQ(EscapeInvalidBytes("t\tb\x1b\\\xff\xc3\xa9"), "t\tb\x1b\\\\\\xff\xc3\xa9");
}

}  // namespace
}  // namespace tarnek::grading
