// SPDX-License-Identifier: MIT
// Comments and names as the teacher wrote them: kept by the import, saved in the .sim
// extension, read back exactly, and written again by the export.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assembly/AssemblyImport.h"
#include "assembly/ProgramExport.h"
#include "listing/ListingRowText.h"
#include "listing/ProgramFile.h"
#include "listing/ProgramListing.h"

namespace tarnek {
namespace {

const char* kTeachers =
    "; sum of COUNT bytes\n"
    "COUNT   EQU 4                 ; how many\n"
    "        ORG 3000H\n"
    "        LXI H, ARRAY          ; HL: the bytes\n"
    "        MVI C, COUNT\n"
    "        XRA A\n"
    "LOOP:   ADD M                 ; a: sum\n"
    "        INX H\n"
    "        DCR C\n"
    "        JNZ LOOP\n"
    "        STA RESULT\n"
    "        HLT\n"
    "ARRAY:  DB 1, 2, 3, 4         ; the data\n"
    "RESULT: DS 1\n";

std::unique_ptr<ProgramListing> Imported(const std::string& text) {
    AssemblyImport r = ImportAssembly(text, "t.asm");
    EXPECT_TRUE(r.ok()) << AssemblyErrorReport(r, 20);
    return r.ok() ? std::move(r.listing) : std::make_unique<ProgramListing>();
}

TEST(SourceTextKept, ImportSaveOpenExportImportKeepsCommentsAndNames) {
    const auto first = Imported(kTeachers);
    EXPECT_EQ(first->codeLines[0].operandName, "ARRAY");
    EXPECT_EQ(first->codeLines[0].comment, "HL: the bytes");
    EXPECT_EQ(first->codeLines[1].operandName, "COUNT");
    EXPECT_EQ(first->dataLines[0].comment, "the data");
    EXPECT_EQ(RowText(*first, 0), "3000 LXI H 3010 21 10 30 ; HL: the bytes");
    ASSERT_EQ(first->names.size(), 1u);
    EXPECT_EQ(first->names[0].text, "4");

    const std::string file = WriteProgramText(*first);
    // The extension: after a line's seven fields, and the names after the end.
    EXPECT_NE(file.find("3::12288:LXI H 3010:33:16:48:ARRAY:HL: the bytes\n"), std::string::npos) << file;
    EXPECT_NE(file.find("ARRAY:12304:1:the data\n"), std::string::npos) << file;
    EXPECT_NE(file.find("End of File\nNames\nCOUNT:4\nNames End:\n"), std::string::npos) << file;
    ProgramListing opened;
    ASSERT_TRUE(ParseProgramText(file, opened).loaded);
    EXPECT_EQ(WriteProgramText(opened), file) << "read back exactly";

    const ExportResult exported = ExportProgram(opened, ExportFormat::Assembly);
    ASSERT_TRUE(exported.ok()) << exported.refusal;
    for (const char* kept : {"COUNT   EQU 4                   ; how many\n", "LXI H, ARRAY", "; HL: the bytes\n",
                             "MVI C, COUNT\n", "ARRAY:  DB 01H, 02H, 03H, 04H", "; the data\n"})
        EXPECT_NE(exported.bytes.find(kept), std::string::npos) << kept << "\n" << exported.bytes;
    const auto again = Imported(exported.bytes);
    EXPECT_EQ(WriteProgramText(*again), file) << exported.bytes;
}

TEST(SourceTextKept, ANameThatNoLongerGivesTheBytesIsWrittenAsItsNumber) {
    auto l = Imported("        LXI H, TABLE\n        HLT\nTABLE:  NOP\n");
    ASSERT_EQ(l->codeLines[0].operandName, "TABLE");
    l->codeLines[0].bytes = {0x21, 0x34, 0x12};  // as if TABLE had moved since
    const ExportResult exported = ExportProgram(*l, ExportFormat::Assembly);
    ASSERT_TRUE(exported.ok()) << exported.refusal;
    EXPECT_NE(exported.bytes.find("LXI H, 1234H"), std::string::npos) << exported.bytes;
}

TEST(SourceTextKept, ChainsOfNamesAreWrittenAsNamesWhereTheyStayTheSame) {
    struct Case {
        const char* text;
        const char* written;  // in the export
    };
    const Case cases[] = {
        // Defined after their use, in any order.
        {"        MVI C, B1\n        HLT\nB1 EQU A1+1\nA1 EQU 4\n", "MVI C, B1\n"},
        // A name SET once never changes: it is written as an EQU.
        {"A1 SET 4\nB1 EQU A1+1\n        MVI C, B1\n        HLT\n", "A1      EQU 4\nB1      EQU A1+1\n"},
        {"A1 SET 4\nB1 EQU A1+1\n        MVI C, B1\n        HLT\n", "MVI C, B1\n"},
        // SET again, its value depends on the line: B1 = 5+1, written as its number.
        {"A1 SET 4\nA1 SET 5\nB1 EQU A1+1\n        MVI C, B1\n        HLT\n", "MVI C, 06H\n"},
    };
    for (const Case& c : cases) {
        const auto l = Imported(c.text);
        const ExportResult exported = ExportProgram(*l, ExportFormat::Assembly);
        ASSERT_TRUE(exported.ok()) << exported.refusal;
        EXPECT_NE(exported.bytes.find(c.written), std::string::npos) << c.text << "\n" << exported.bytes;
        const auto again = Imported(exported.bytes);
        EXPECT_EQ(again->codeLines[0].bytes, l->codeLines[0].bytes) << exported.bytes;
    }
}

TEST(SourceTextKept, ACommentIsKeptAsLineTextThatImportsBackAsItself) {
    // A NUL or an escape in a comment becomes a blank (a program file holds line text), and a
    // comment cut at the 50 characters kept loses the blank the cut left at its end.
    const std::string cut = "; " + std::string(49, 'x') + " tail";
    using namespace std::string_literals;
    const auto l = Imported("        NOP ; a\0b\x1B"s + "c\n        NOP " + cut + "\n        HLT\n");
    EXPECT_EQ(l->codeLines[0].comment, "a b c");
    EXPECT_EQ(l->codeLines[1].comment, std::string(49, 'x'));
    const ExportResult exported = ExportProgram(*l, ExportFormat::Assembly);
    ASSERT_TRUE(exported.ok()) << exported.refusal;
    const auto again = Imported(exported.bytes);
    EXPECT_EQ(WriteProgramText(*again), WriteProgramText(*l));
}

TEST(SourceTextKept, CommentsOfOrgEquAndLabelOnlyLinesComeBackThroughSaveOpenExport) {
    const char* text =
        "LIMIT   EQU 10H               ; the largest count\n"
        "        ORG 2000H             ; the main program\n"
        "START:                        ; entered from the monitor\n"
        "        MVI A, LIMIT\n"
        "        JMP NEXT\n"
        "        ORG 2010H             ; the second part\n"
        "NEXT:   HLT\n"
        "        ORG 6000H             ; the table\n"
        "TABLE:                        ; three entries\n"
        "        DB 1, 2, 3\n";
    const auto first = Imported(text);
    ASSERT_EQ(first->names.size(), 1u);
    EXPECT_EQ(first->names[0].comment, "the largest count");
    EXPECT_EQ(first->codeLines[0].originComment, "the main program");
    EXPECT_EQ(first->codeLines[0].labelComment, "entered from the monitor");
    EXPECT_EQ(first->codeLines[2].originComment, "the second part");
    EXPECT_EQ(first->dataLines[0].originComment, "the table");
    EXPECT_EQ(first->dataLines[0].labelComment, "three entries");

    const std::string file = WriteProgramText(*first);
    ProgramListing opened;
    ASSERT_TRUE(ParseProgramText(file, opened).loaded);
    EXPECT_EQ(WriteProgramText(opened), file) << "read back exactly";

    const ExportResult exported = ExportProgram(opened, ExportFormat::Assembly);
    ASSERT_TRUE(exported.ok()) << exported.refusal;
    // Each comment at column 33, as the export writes every comment.
    for (const char* line :
         {"\nLIMIT   EQU 10H                 ; the largest count\n",
          "\n        ORG 2000H               ; the main program\n",
          "\nSTART:                          ; entered from the monitor\n",
          "\n        ORG 2010H               ; the second part\n", "\n        ORG 6000H               ; the table\n",
          "\nTABLE:                          ; three entries\n"})
        EXPECT_NE(exported.bytes.find(line), std::string::npos) << line << "\n" << exported.bytes;
    EXPECT_EQ(WriteProgramText(*Imported(exported.bytes)), file) << exported.bytes;
}

TEST(SourceTextKept, AnOrgWrittenWhereTheProgramGoesOnKeepsItsComment) {
    // The ORG changes no address, so no run starts there; its comment is still the teacher's,
    // and the export writes the ORG again to carry it.
    const char* texts[] = {
        "        ORG 2000H\n        NOP\n        ORG 2001H ; part two\n        HLT\n",
        "        ORG 6000H\n        DB 1\n        ORG 6001H ; part two\n        DB 2\n",
        "        ORG 2000H\n        HLT\n        ORG 2001H ; part two\n        DB 2\n",   // data after the code
        "        ORG 6000H\n        DB 1\n        ORG 6003H ; part two\n        DB 2\n",  // after zero bytes
    };
    for (const char* text : texts) {
        const auto l = Imported(text);
        const ExportResult exported = ExportProgram(*l, ExportFormat::Assembly);
        EXPECT_NE(exported.bytes.find("; part two\n"), std::string::npos) << text << exported.bytes;
        EXPECT_EQ(WriteProgramText(*Imported(exported.bytes)), WriteProgramText(*l)) << exported.bytes;
    }
    // A label-only line's comment goes with its label: here the label stands after the code.
    const auto after = Imported("        NOP\nEND1:   ; the end\n        ORG 6000H\n        DB 1\n");
    EXPECT_EQ(after->dataLines[0].labelComment, "");
}

TEST(SourceTextKept, LinesHoldingOnlyACommentComeBackWhereTheTeacherWroteThem) {
    const char* text =
        "; An interrupt-driven counter\n"
        "; for the lab kit\n"
        "\n"
        "COUNT   EQU 4                 ; how many\n"
        "    ; the main program\n"
        "        org 3000H\n"
        "START:  MVI C, COUNT\n"
        "; count down\n"
        ";\n"
        "LOOP:   DCR C\n"
        "        JNZ LOOP\n"
        "        HLT\n"
        "; the table\n"
        "        ORG 6000H\n"
        "TABLE:  DB 1, 2\n"
        "; the limit\n"
        "LIMIT   EQU 10H\n"
        "; last byte\n"
        "        DB 3\n"
        "; the end\n"
        "        END\n"
        "; after END: not read\n";
    const auto first = Imported(text);
    using Lines = std::vector<std::string>;
    ASSERT_EQ(first->names.size(), 2u);
    EXPECT_EQ(first->names[0].commentLines, (Lines{"An interrupt-driven counter", "for the lab kit"}));
    EXPECT_EQ(first->names[1].commentLines, (Lines{"the limit"}));
    EXPECT_EQ(first->codeLines[0].commentLines, (Lines{"the main program"}));
    EXPECT_EQ(first->codeLines[1].commentLines, (Lines{"count down", ""}));
    EXPECT_EQ(first->codeLines[2].commentLines, Lines{});
    EXPECT_EQ(first->dataLines[0].commentLines, (Lines{"the table"}));
    EXPECT_EQ(first->dataLines[1].commentLines, Lines{});
    EXPECT_EQ(first->dataLines[2].commentLines, (Lines{"last byte"}));
    EXPECT_EQ(first->endComments, (Lines{"the end"}));

    const std::string file = WriteProgramText(*first);
    EXPECT_NE(file.find("End of File\nNames\nCOUNT:4\nLIMIT:10H\nNames End:\nComments\n"
                        "C:0:B:the main program\nC:1:B:count down\nC:1:B:\nD:0:B:the table\nD:2:B:last byte\n"
                        "E:0:how many\nN:0:An interrupt-driven counter\nN:0:for the lab kit\nN:1:the limit\n"
                        "T:0:the end\nComments End:\n"),
              std::string::npos)
        << file;
    ProgramListing opened;
    ASSERT_TRUE(ParseProgramText(file, opened).loaded);
    EXPECT_EQ(WriteProgramText(opened), file) << "read back exactly";

    const ExportResult exported = ExportProgram(opened, ExportFormat::Assembly);
    ASSERT_TRUE(exported.ok()) << exported.refusal;
    EXPECT_EQ(exported.bytes,
              "; program: 8085 assembly written by Tarnek\n"
              "; 4 instructions, 3 data bytes\n"
              "; An interrupt-driven counter\n"
              "; for the lab kit\n"
              "COUNT   EQU 4                   ; how many\n"
              "; the limit\n"
              "LIMIT   EQU 10H\n"
              "; the main program\n"
              "        ORG 3000H\n"
              "START:  MVI C, COUNT\n"
              "; count down\n"
              ";\n"
              "LOOP:   DCR C\n"
              "        JNZ LOOP\n"
              "        HLT\n"
              "\n"
              "; the table\n"
              "        ORG 6000H\n"
              "TABLE:  DB 01H, 02H\n"
              "; last byte\n"
              "        DB 03H\n"
              "; the end\n"
              "        END\n");
    // The export's own two header lines are not kept, so a second round is the same text.
    const auto again = Imported(exported.bytes);
    EXPECT_EQ(WriteProgramText(*again), file);
    EXPECT_EQ(ExportProgram(*again, ExportFormat::Assembly).bytes, exported.bytes);
}

TEST(SourceTextKept, CommentLinesGoWithTheNextThingKeptAndAreBounded) {
    struct Case {
        const char* text;
        int codeLine;  // whose comment lines are {"x"}; -1: the end's
    };
    const Case cases[] = {
        // A label-only line, an ORG and DS 0 make no line: the comment goes on to the next one.
        {"        NOP\n; x\nHERE:\n        ORG 3010H\n        HLT\n", 1},
        {"        NOP\n; x\n        DS 0\n        HLT\n", 1},
        // A name SET again is not kept: the comment goes on to the instruction after it.
        {"A1 SET 1\n; x\nA1 SET 2\n        MVI A, A1\n", 0},
        // Nothing kept after it: the end's, even past a label after the last line.
        {"        NOP\n; x\nLAST:\n", -1},
        // Blank lines are none, and the export's header is not the teacher's.
        {"; p: 8085 assembly written by Tarnek\n; 1 instruction, 0 data bytes\n\n; x\n\n        NOP\n", 0},
    };
    for (const Case& c : cases) {
        const auto l = Imported(c.text);
        const std::vector<std::string> x{"x"};
        for (int i = 0; i < l->codeCount; ++i)
            EXPECT_EQ(l->codeLines[i].commentLines, i == c.codeLine ? x : std::vector<std::string>{}) << c.text;
        EXPECT_EQ(l->endComments, c.codeLine < 0 ? x : std::vector<std::string>{}) << c.text;
        const ExportResult exported = ExportProgram(*l, ExportFormat::Assembly);
        ASSERT_TRUE(exported.ok()) << exported.refusal;
        EXPECT_EQ(WriteProgramText(*Imported(exported.bytes)), WriteProgramText(*l)) << exported.bytes;
    }

    // Only the first kMaxCommentLines are kept; the rest of the file imports as ever.
    std::string many;
    for (std::size_t i = 0; i < kMaxCommentLines + 3; ++i) many += "; " + std::to_string(i) + "\n";
    const auto l = Imported(many + "        HLT\n");
    ASSERT_EQ(l->codeLines[0].commentLines.size(), kMaxCommentLines);
    EXPECT_EQ(l->codeLines[0].commentLines.back(), std::to_string(kMaxCommentLines - 1));
    // A file holding more is read as far as the bound.
    std::string file = WriteProgramText(*l);
    file.insert(file.find("Comments End:"), "C:0:B:one more\n");
    ProgramListing opened;
    ASSERT_TRUE(ParseProgramText(file, opened).loaded);
    EXPECT_EQ(opened.codeLines[0].commentLines, l->codeLines[0].commentLines);
}

TEST(SourceTextKept, AProgramWithoutThemIsSavedAsAlways) {
    const auto l = Imported("        MVI A, 5\n        HLT\n        ORG 6000H\n        DB 7\n");
    EXPECT_EQ(WriteProgramText(*l),
              "8085 Simulator V 1.0\nCode\n2::12288:MVI A 05:62:5:0:\n1::12290:HLT :118:0:0:\nCode End:\n"
              "Entered Labels\nEntered Labels End:\nUnresolved Labels\nUnresolved Labels End:\nData\n:24576:7:\n"
              "Data End:\nEntered Data Labels\nEntered Data Labels End:\nEnd of File\n");
    // What an older writer may have left after a record, or after the end, is not read.
    ProgramListing opened;
    ASSERT_TRUE(ParseProgramText("8085 Simulator V 1.0\nCode\n1::12288:HLT :118:0:0:junk\nCode End:\n"
                                 "Entered Labels\nEntered Labels End:\nUnresolved Labels\nUnresolved Labels End:\n"
                                 "Data\nData End:\nEntered Data Labels\nEntered Data Labels End:\nEnd of File\nmore\n",
                                 opened)
                    .loaded);
    EXPECT_EQ(opened.codeLines[0].comment, "");
    EXPECT_TRUE(opened.names.empty());
}

}  // namespace
}  // namespace tarnek
