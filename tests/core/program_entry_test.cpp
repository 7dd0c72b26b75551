// SPDX-License-Identifier: MIT
// The tests' program entry makes the lines the importer makes from the same program: both
// click the pad's model, so a listing a test builds is one a student could have built.
#include <gtest/gtest.h>

#include "../support/ProgramEntry.h"
#include "assembly/AssemblyImport.h"

namespace tarnek::test {
namespace {

TEST(ProgramEntry, MakesTheLinesTheImporterMakes) {
    ProgramListing entered;
    EnterCode(entered, "LXI SP 8000", {0x31, 0x00, 0x80});
    EnterCode(entered, "MVI A 05", {0x3E, 0x05});
    EnterCode(entered, "MOV B A ", {0x47});
    EnterCode(entered, "PUSH PSW", {0xF5});
    EnterCode(entered, "RST 7", {0xFF});
    EnterCode(entered, "JNZ LOOP", {0xC2, 0, 0});
    ASSERT_FALSE(SetLabel(entered, 1, "LOOP"));
    EnterCode(entered, "CALL 3010", {0xCD, 0x10, 0x30});
    EnterCode(entered, "HLT ", {0x76});
    EnterData(entered, 0x5A);

    ProgramListing imported;
    const auto errors = AssembleInto(
        "        ORG 3000H\n        LXI SP,8000H\nLOOP:   MVI A,05H\n        MOV B,A\n        PUSH PSW\n"
        "        RST 7\n        JNZ LOOP\n        CALL 3010H\n        HLT\n        ORG 4000H\n        DB 5AH\n",
        imported);
    ASSERT_TRUE(errors.empty()) << errors.front().message;
    ASSERT_EQ(entered.codeCount, imported.codeCount);
    for (int i = 0; i < imported.codeCount; ++i) {
        SCOPED_TRACE(imported.codeLines[i].mnemonic);
        EXPECT_EQ(entered.codeLines[i].mnemonic, imported.codeLines[i].mnemonic);
        EXPECT_EQ(entered.codeLines[i].address, imported.codeLines[i].address);
        EXPECT_EQ(entered.codeLines[i].length, imported.codeLines[i].length);
        EXPECT_EQ(entered.codeLines[i].bytes, imported.codeLines[i].bytes);
        EXPECT_EQ(entered.codeLines[i].label, imported.codeLines[i].label);
    }
    EXPECT_EQ(entered.codeNext, imported.codeNext);
    EXPECT_EQ(OperandOf(entered, 5), 0x3003) << "JNZ LOOP resolved to the MVI";
    ASSERT_EQ(entered.dataCount, 1);
    EXPECT_EQ(entered.dataLines[0].value, 0x5A);
}

TEST(ProgramEntry, AHalfLineWaitsForItsValue) {
    ProgramListing l;
    BeginCodeLine(l, "MVI A");
    EXPECT_FALSE(l.entryComplete);
    EXPECT_EQ(l.codeCount, 0);
    EXPECT_EQ(l.codeLines[0].length, 2);
}

}  // namespace
}  // namespace tarnek::test
