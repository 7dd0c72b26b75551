// SPDX-License-Identifier: MIT
// END START: a program whose routines come first starts where END says, through import,
// save and open, export, edits, Intel HEX and a run.
#include <gtest/gtest.h>

#include <string>

#include "assembly/AssemblyImport.h"
#include "assembly/HexImport.h"
#include "assembly/ProgramExport.h"
#include "assembly_support.h"
#include "listing/ProgramFile.h"
#include "listing/ProgramListing.h"

namespace tarnek {
namespace {

// Run from 2000 it gives A = 01; from START (2003) MVI A,5 then ADI 1 gives A = 06.
const char* kRoutineFirst =
    "        ORG 2000H\n"
    "SUB1:   ADI 1\n"
    "        HLT\n"
    "START:  MVI A, 5\n"
    "        JMP SUB1\n"
    "        END START\n";

std::unique_ptr<ProgramListing> Imported(const std::string& text) {
    AssemblyImport r = ImportAssembly(text, "t.asm");
    EXPECT_TRUE(r.ok()) << AssemblyErrorReport(r, 20);
    return r.ok() ? std::move(r.listing) : std::make_unique<ProgramListing>();
}

TEST(ProgramStart, EndStartIsWhereTheProgramRunsFromThroughSaveOpenAndExport) {
    const auto l = Imported(kRoutineFirst);
    EXPECT_EQ(ProgramStart(*l), 0x2003);
    EXPECT_EQ(test::RunToHalt(*l).machine->A, 0x06);

    const std::string file = WriteProgramText(*l);
    EXPECT_NE(file.find("End of File\nStart:2\n"), std::string::npos) << file;
    ProgramListing opened;
    ASSERT_TRUE(ParseProgramText(file, opened).loaded);
    EXPECT_EQ(ProgramStart(opened), 0x2003);
    EXPECT_EQ(WriteProgramText(opened), file);

    const ExportResult exported = ExportProgram(opened, ExportFormat::Assembly);
    ASSERT_TRUE(exported.ok()) << exported.refusal;
    EXPECT_NE(exported.bytes.find("        END START\n"), std::string::npos) << exported.bytes;
    EXPECT_EQ(WriteProgramText(*Imported(exported.bytes)), file) << exported.bytes;
}

TEST(ProgramStart, TheStartFollowsItsLineThroughEditsAndGoesWithIt) {
    auto opened = Imported(kRoutineFirst);
    ASSERT_EQ(InsertLine(*opened, 0), std::nullopt);  // a line opened before SUB1 moves START on
    EXPECT_EQ(StartLine(*opened), 3);

    auto l = Imported(kRoutineFirst);
    DeleteLine(*l, 0);  // ADI 1 goes: HLT at 2000, START's MVI at 2001
    EXPECT_EQ(StartLine(*l), 1);
    EXPECT_EQ(ProgramStart(*l), 0x2001);
    DeleteLine(*l, 1);  // START's line itself: the program starts at its first line again
    EXPECT_EQ(StartLine(*l), std::nullopt);
    EXPECT_EQ(ProgramStart(*l), 0x2000);
}

TEST(ProgramStart, EndStartTable) {
    struct Case {
        const char* text;
        int start;  // the address, or -1 for a refusal
    };
    const Case cases[] = {
        {"        ORG 2000H\n        NOP\n        HLT\n        END\n", 0x2000},
        {"        ORG 2000H\n        NOP\n        HLT\n        END 2000H\n", 0x2000},  // line 0: no mark
        {"        ORG 2000H\n        NOP\n        HLT\n        END 2001H\n", 0x2001},  // a number
        {"        ORG 2000H\n        NOP\nHERE:   HLT\n        END HERE\n", 0x2001},
        {"        ORG 2000H\n        NOP\n        HLT\n        END $-1\n", 0x2001},  // $ at the END is 2002
        // Code in two runs: the start in the second.
        {"        ORG 0\n        JMP 2000H\n        ORG 2000H\nMAIN:   HLT\n        END MAIN\n", 0x2000},
        {"        ORG 2000H\n        LXI H, 2000H\n        END 2001H\n", -1},       // inside an instruction
        {"        ORG 2000H\n        HLT\n        DB 5\n        END 2001H\n", -1},  // a data byte
    };
    for (const Case& c : cases) {
        const AssemblyImport r = ImportAssembly(c.text, "t.asm");
        if (c.start < 0) {
            ASSERT_EQ(r.errors.size(), 1u) << c.text;
            EXPECT_NE(r.errors[0].message.find("not the address of an instruction"), std::string::npos) << c.text;
            continue;
        }
        ASSERT_TRUE(r.ok()) << c.text << AssemblyErrorReport(r, 5);
        EXPECT_EQ(ProgramStart(*r.listing), c.start) << c.text;
    }
}

TEST(ProgramStart, AHexStartRecordIsWhereTheProgramStarts) {
    // 2000: ADI 1 / HLT; 2010: MVI A,5 / JMP 2000; start record 2010. From 2010 A = 06.
    const std::string hex =
        ":03200000C60176A0\n"
        ":052010003E05C30020A5\n"
        ":0400000500002010C7\n"
        ":00000001FF\n";
    const AssemblyImport r = ImportHex(hex, "p.hex");
    ASSERT_TRUE(r.ok()) << AssemblyErrorReport(r, 10);
    EXPECT_EQ(ProgramStart(*r.listing), 0x2010);
    EXPECT_EQ(test::RunToHalt(*r.listing).machine->A, 0x06);
    const ExportResult exported = ExportProgram(*r.listing, ExportFormat::Assembly);
    EXPECT_NE(exported.bytes.find("        END 2010H\n"), std::string::npos) << exported.bytes;
}

}  // namespace
}  // namespace tarnek
