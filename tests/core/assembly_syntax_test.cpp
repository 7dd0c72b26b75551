// SPDX-License-Identifier: MIT
// The common assembler syntax beyond the pad's own: $, HIGH and LOW, character constants,
// 0x and 0b, SET, END with a start, dotted directives and labels without a colon. Every
// expected byte is worked out by hand from the Intel opcodes.
#include <gtest/gtest.h>

#include <string>

#include "assembly/AssemblyImport.h"
#include "listing/ProgramListing.h"
#include "machine/NumberText.h"

namespace tarnek {
namespace {

std::string Bytes(const ProgramListing& l, int i) {
    const CodeLine& line = l.codeLines[i];
    std::string text = FormatHex(line.address, 4) + ":";
    for (int k = 0; k < line.length; ++k) text += " " + FormatHex(line.bytes[k], 2);
    return text;
}

AssemblyImport Import(const std::string& text) { return ImportAssembly(text, "t.asm"); }
std::string Errors(const AssemblyImport& r) { return AssemblyErrorReport(r, 100); }

// The bytes of the one instruction a statement makes at 3000.
std::string One(const std::string& statement) {
    const AssemblyImport r = Import(statement + "\n");
    if (!r.ok()) return "refused: " + Errors(r);
    return Bytes(*r.listing, 0);
}

TEST(AssemblySyntax, OperandFormsOfTheTextbooksGiveTheirBytes) {
    struct Case {
        const char* statement;
        const char* bytes;
    };
    const Case cases[] = {
        {"MVI A, 0b1010", "3000: 3E 0A"},
        {"MVI A, 0B11111111", "3000: 3E FF"},
        {"MVI A, 0B1H", "3000: 3E B1"},  // a hexadecimal number that starts 0B
        {"MVI A, 17Q", "3000: 3E 0F"},
        {"MVI A, 17o", "3000: 3E 0F"},
        {"MVI A, 'A'", "3000: 3E 41"},
        {"MVI A, 'a'-20H", "3000: 3E 41"},
        {"MVI A, HIGH 1234H", "3000: 3E 12"},
        {"MVI A, LOW 1234H", "3000: 3E 34"},
        {"MVI A, high(1234H)", "3000: 3E 12"},
        {"MVI A, H(1234H)", "3000: 3E 12"},
        {"MVI A, L(1234H)", "3000: 3E 34"},
        {"MVI A, HIGH 12FFH+1", "3000: 3E 13"},  // (HIGH 12FFH)+1: HIGH binds to one term
        {"MVI A, HIGH(12FFH+1)", "3000: 3E 13"},
        {"MVI A, LOW(12FFH+1)", "3000: 3E 00"},
        {"MVI A, (2+3)-(1)", "3000: 3E 04"},
        {"MVI A, LOW(-1)", "3000: 3E FF"},
        {"LXI H, $", "3000: 21 00 30"},
        {"JMP $+3", "3000: C3 03 30"},
        {"MVI A, HIGH $", "3000: 3E 30"},
        {"MVI A, H(L(1234H)+1200H)", "3000: 3E 12"},
        {"MOV A, H", "3000: 7C"},  // H and L stay registers
        {"MVI L, L(0ABCDH)", "3000: 2E CD"},
        {".ORG 2000H\n NOP", "2000: 00"},
    };
    for (const Case& c : cases) EXPECT_EQ(One(c.statement), c.bytes) << c.statement;
}

TEST(AssemblySyntax, DirectivesAndLabelsAsOtherAssemblersWriteThem) {
    const AssemblyImport r = Import(
        "COUNT   SET 2\n"
        "FIRST   EQU COUNT\n"
        "COUNT   SET COUNT+1        ; set again: 3 from here on\n"
        "        .org 2000H\n"
        "START   MVI A, COUNT       ; a label without a colon before a mnemonic\n"
        "        MVI B, FIRST\n"
        "        LXI H, TABLE\n"
        "        MVI C, LOW TABLE\n"
        "        HLT\n"
        "TABLE   .DB 'A', 'B'\n"
        "        .DW START\n"
        "        END START\n"
        "anything after END is not read\n");
    ASSERT_TRUE(r.ok()) << Errors(r);
    const ProgramListing& l = *r.listing;
    EXPECT_EQ(Bytes(l, 0), "2000: 3E 03");
    EXPECT_EQ(Bytes(l, 1), "2002: 06 02");
    EXPECT_EQ(Bytes(l, 2), "2004: 21 0A 20");
    EXPECT_EQ(Bytes(l, 3), "2007: 0E 0A");
    EXPECT_EQ(l.codeLines[0].label, "START");
    ASSERT_EQ(l.dataCount, 4);
    EXPECT_EQ(l.dataLines[0].address, 0x200A);
    EXPECT_EQ(l.dataLines[0].label, "TABLE");
    EXPECT_EQ(l.dataLines[0].value, 0x41);
    EXPECT_EQ(l.dataLines[2].value, 0x00);
    EXPECT_EQ(l.dataLines[3].value, 0x20);
}

TEST(AssemblySyntax, WhatIsStillNotUnderstoodIsRefusedWithLineAndColumn) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"        MVI A, HIGH(12H", "t.asm: line 1, column 24: expected ')', found the end of the line"},
        {"        MVI A, (((((((((1)))))))))",
         "t.asm: line 1, column 24: an operand nests parentheses, HIGH and LOW at most 8 deep"},
        {"        MVI A, HIGH B", "t.asm: line 1, column 21: expected a number, a name or $, found the register 'B'"},
        {"        END 10000H", "t.asm: line 1, column 13: the number '10000H' is larger than FFFFH (65535)"},
        {"        END NOWHERE", "t.asm: line 1, column 13: unknown name 'NOWHERE'"},
        {"        END 1 2", "t.asm: line 1, column 15: expected the end of the line, found '2'"},
        {"        SET 5", "t.asm: line 1, column 9: SET needs a name before it: NAME SET value"},
        {"X       EQU 1\nX       SET 2", "t.asm: line 2, column 1: 'X' is already defined on line 1"},
        {"LOOP\n", "t.asm: line 1, column 1: unknown mnemonic 'LOOP'"},
        {"        .FOO 1", "t.asm: line 1, column 9: unknown mnemonic '.FOO'"},
        {"        MVI A, 0b102",
         "t.asm: line 1, column 16: '0b102' is not a number: write hexadecimal as 0FFH or "
         "0xFF, binary as 1010B, octal as 17O or 17Q"},
    };
    for (const Case& c : cases) EXPECT_EQ(Errors(Import(c.text)), c.error) << c.text;
}

}  // namespace
}  // namespace tarnek
