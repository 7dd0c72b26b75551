// SPDX-License-Identifier: MIT
// Assembly text into the listing: every form of the syntax, the lines the pad would make
// for them, and a refusal with line, column and reason for each kind of mistake.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "assembly/AssemblyImport.h"
#include "listing/ProgramFile.h"
#include "listing/ProgramListing.h"
#include "machine/NumberText.h"
#include "pad_fixture.h"

namespace tarnek::test {
namespace {

// "3000 MVI A 05 | 3E 05": address, mnemonic text as held, bytes of the line.
std::string Describe(const ProgramListing& l, int i) {
    const CodeLine& line = l.codeLines[i];
    std::string text = FormatHex(line.address, 4) + " " + line.mnemonic + "|";
    for (int k = 0; k < line.length; ++k) {
        static const char* digits = "0123456789ABCDEF";
        text += ' ';
        text += digits[line.bytes[k] >> 4];
        text += digits[line.bytes[k] & 15];
    }
    return text;
}

AssemblyImport Import(const std::string& text) { return ImportAssembly(text, "t.asm"); }

std::string Errors(const AssemblyImport& result) { return AssemblyErrorReport(result, 100); }

// The one line a single statement makes, with the program starting at 3000.
std::string LineOf(const std::string& statement) {
    const AssemblyImport result = Import(statement + "\n");
    if (!result.ok()) return "refused: " + Errors(result);
    if (result.listing->codeCount != 1) return "lines: " + std::to_string(result.listing->codeCount);
    return Describe(*result.listing, 0);
}

TEST(AssemblyImport, StatementsMakeThePadsLinesWithTheIntelOpcodes) {
    struct Case {
        const char* statement;
        const char* line;  // the mnemonic text exactly as the pad writes it, then the bytes
    };
    const Case cases[] = {
        {"MVI A, 05H", "3000 MVI A 05| 3E 05"},
        {"mov a,b", "3000 MOV A B | 78"},
        {"MOV M, A", "3000 MOV M A | 77"},
        {"Mov A,M", "3000 MOV A M | 7E"},
        {"LXI SP, 27FFH", "3000 LXI SP 27FF| 31 FF 27"},
        {"lxi h,2050h", "3000 LXI H 2050| 21 50 20"},
        {"LDAX D", "3000 LDAX D | 1A"},
        {"STAX B", "3000 STAX B | 02"},
        {"INX SP", "3000 INX SP | 33"},
        {"DAD H", "3000 DAD H | 29"},
        {"PUSH PSW", "3000 PUSH PSW | F5"},
        {"pop b", "3000 POP B | C1"},
        {"JNZ 2050H", "3000 JNZ 2050| C2 50 20"},
        {"jz 3000h", "3000 JZ 3000| CA 00 30"},
        {"CPE 1234H", "3000 CPE 1234| EC 34 12"},
        {"RNC", "3000 RNC | D0"},
        {"rz", "3000 RZ | C8"},
        {"RST 7", "3000 RST 7| FF"},
        {"RST 0", "3000 RST 0| C7"},
        {"IN 01H", "3000 IN 01| DB 01"},
        {"OUT 0FEH", "3000 OUT FE| D3 FE"},
        {"XCHG", "3000 XCHG | EB"},
        {"NOP", "3000 NOP | 00"},
        {"hlt", "3000 HLT | 76"},
        {"RIM", "3000 RIM | 20"},
        {"SIM ; set the interrupt mask", "3000 SIM | 30"},
        {"CALL 0", "3000 CALL 0000| CD 00 00"},
        {"JMP $", "3000 JMP 3000| C3 00 30"},
        {"JMP $+3", "3000 JMP 3003| C3 03 30"},
        {"\tMVI\tB ,\t0AH\t; tabs", "3000 MVI B 0A| 06 0A"},
    };
    for (const Case& c : cases) EXPECT_EQ(LineOf(c.statement), c.line) << c.statement;
}

TEST(AssemblyImport, NumbersInEveryNotationGiveTheSameByte) {
    for (const char* number : {"0AH", "0ah", "0x0A", "0X0a", "10", "10D", "10d", "1010B", "1010b", "12O", "12Q", "12q",
                               "5+5", "0FH-5", "100H-0F6H", "+10"}) {
        EXPECT_EQ(LineOf(std::string("MVI A, ") + number), "3000 MVI A 0A| 3E 0A") << number;
    }
    EXPECT_EQ(LineOf("MVI A, 'A'"), "3000 MVI A 41| 3E 41");
    EXPECT_EQ(LineOf("MVI A, \"z\""), "3000 MVI A 7A| 3E 7A");
    EXPECT_EQ(LineOf("MVI A, ''''"), "3000 MVI A 27| 3E 27") << "a doubled quote is the quote";
    EXPECT_EQ(LineOf("MVI A, ';'"), "3000 MVI A 3B| 3E 3B") << "no comment inside quotes";
    EXPECT_EQ(LineOf("MVI A, -1"), "3000 MVI A FF| 3E FF");
    EXPECT_EQ(LineOf("LXI H, -1"), "3000 LXI H FFFF| 21 FF FF");
    EXPECT_EQ(LineOf("LXI H, 0FFFFH"), "3000 LXI H FFFF| 21 FF FF");
}

// Every instruction the pad can make, written from the Intel field codes, imports to the
// pad's text and the manual's opcode; MOV M,M is the one gap.
TEST(AssemblyImport, All246InstructionsOfThe8085) {
    struct Expected {
        std::string text;
        std::vector<int> bytes;
    };
    std::string source = "        ORG 1000H\n";
    std::vector<Expected> expected;
    auto add = [&](const std::string& statement, const std::string& text, std::vector<int> bytes) {
        source += "        " + statement + "\n";
        expected.push_back({text, std::move(bytes)});
    };
    const char* r[] = {"B", "C", "D", "E", "H", "L", "M", "A"};  // field codes 0 to 7
    const char* rp[] = {"B", "D", "H", "SP"};
    const char* pp[] = {"B", "D", "H", "PSW"};
    const char* cc[] = {"NZ", "Z", "NC", "C", "PO", "PE", "P", "M"};
    for (int d = 0; d < 8; ++d) {
        for (int s = 0; s < 8; ++s) {
            if (d == 6 && s == 6) continue;
            add(std::string("MOV ") + r[d] + ", " + r[s], std::string("MOV ") + r[d] + " " + r[s] + " ",
                {0x40 + 8 * d + s});
        }
        add(std::string("MVI ") + r[d] + ", 5AH", std::string("MVI ") + r[d] + " 5A", {0x06 + 8 * d, 0x5A});
        add(std::string("INR ") + r[d], std::string("INR ") + r[d] + " ", {0x04 + 8 * d});
        add(std::string("DCR ") + r[d], std::string("DCR ") + r[d] + " ", {0x05 + 8 * d});
        const char* alu[] = {"ADD", "ADC", "SUB", "SBB", "ANA", "XRA", "ORA", "CMP"};
        for (int op = 0; op < 8; ++op)
            add(std::string(alu[op]) + " " + r[d], std::string(alu[op]) + " " + r[d] + " ", {0x80 + 8 * op + d});
        add(std::string("J") + cc[d] + " 1234H", std::string("J") + cc[d] + " 1234", {0xC2 + 8 * d, 0x34, 0x12});
        add(std::string("C") + cc[d] + " 1234H", std::string("C") + cc[d] + " 1234", {0xC4 + 8 * d, 0x34, 0x12});
        add(std::string("R") + cc[d], std::string("R") + cc[d] + " ", {0xC0 + 8 * d});
        add("RST " + std::to_string(d), "RST " + std::to_string(d), {0xC7 + 8 * d});
    }
    for (int p = 0; p < 4; ++p) {
        add(std::string("LXI ") + rp[p] + ", 1234H", std::string("LXI ") + rp[p] + " 1234",
            {0x01 + 16 * p, 0x34, 0x12});
        add(std::string("INX ") + rp[p], std::string("INX ") + rp[p] + " ", {0x03 + 16 * p});
        add(std::string("DCX ") + rp[p], std::string("DCX ") + rp[p] + " ", {0x0B + 16 * p});
        add(std::string("DAD ") + rp[p], std::string("DAD ") + rp[p] + " ", {0x09 + 16 * p});
        add(std::string("PUSH ") + pp[p], std::string("PUSH ") + pp[p] + " ", {0xC5 + 16 * p});
        add(std::string("POP ") + pp[p], std::string("POP ") + pp[p] + " ", {0xC1 + 16 * p});
    }
    for (int p = 0; p < 2; ++p) {
        add(std::string("LDAX ") + rp[p], std::string("LDAX ") + rp[p] + " ", {0x0A + 16 * p});
        add(std::string("STAX ") + rp[p], std::string("STAX ") + rp[p] + " ", {0x02 + 16 * p});
    }
    const std::pair<const char*, int> immediate[] = {{"ADI", 0xC6}, {"ACI", 0xCE}, {"SUI", 0xD6}, {"SBI", 0xDE},
                                                     {"ANI", 0xE6}, {"XRI", 0xEE}, {"ORI", 0xF6}, {"CPI", 0xFE},
                                                     {"IN", 0xDB},  {"OUT", 0xD3}};
    for (auto [name, opcode] : immediate) add(std::string(name) + " 5AH", std::string(name) + " 5A", {opcode, 0x5A});
    const std::pair<const char*, int> direct[] = {{"LDA", 0x3A},  {"STA", 0x32}, {"LHLD", 0x2A},
                                                  {"SHLD", 0x22}, {"JMP", 0xC3}, {"CALL", 0xCD}};
    for (auto [name, opcode] : direct)
        add(std::string(name) + " 1234H", std::string(name) + " 1234", {opcode, 0x34, 0x12});
    const std::pair<const char*, int> bare[] = {
        {"XCHG", 0xEB}, {"DAA", 0x27}, {"RLC", 0x07}, {"RRC", 0x0F},  {"RAL", 0x17},  {"RAR", 0x1F},  {"CMA", 0x2F},
        {"CMC", 0x3F},  {"STC", 0x37}, {"RET", 0xC9}, {"PCHL", 0xE9}, {"XTHL", 0xE3}, {"SPHL", 0xF9}, {"EI", 0xFB},
        {"DI", 0xF3},   {"HLT", 0x76}, {"NOP", 0x00}, {"RIM", 0x20},  {"SIM", 0x30}};
    for (auto [name, opcode] : bare) add(name, std::string(name) + " ", {opcode});
    ASSERT_EQ(expected.size(), 246u);

    const AssemblyImport result = Import(source);
    ASSERT_TRUE(result.ok()) << Errors(result);
    const ProgramListing& l = *result.listing;
    ASSERT_EQ(l.codeCount, 246);
    std::uint16_t address = 0x1000;
    std::vector<bool> seen(256);
    for (int i = 0; i < 246; ++i) {
        const CodeLine& line = l.codeLines[i];
        const Expected& e = expected[i];
        EXPECT_EQ(line.mnemonic, e.text) << i;
        EXPECT_EQ(line.address, address) << e.text;
        ASSERT_EQ(line.length, e.bytes.size()) << e.text;
        for (std::size_t k = 0; k < e.bytes.size(); ++k)
            EXPECT_EQ(line.bytes[k], e.bytes[k]) << e.text << " byte " << k;
        seen[line.bytes[0]] = true;
        address = static_cast<std::uint16_t>(address + line.length);
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 246) << "246 different opcodes";
    EXPECT_EQ(l.codeNext, address);

    // Case does not matter for mnemonics and registers.
    std::string lower = source;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const AssemblyImport again = Import(lower);
    ASSERT_TRUE(again.ok()) << Errors(again);
    EXPECT_EQ(WriteProgramText(*again.listing), WriteProgramText(l));
}

// Each faulty statement, on line 3 of a small program, is refused with its place and reason.
TEST(AssemblyImport, MalformedStatementsAreRefusedWithLineColumnAndWhatWasExpected) {
    struct Case {
        const char* statement;
        const char* error;
    };
    const Case cases[] = {
        {"        MOV A, X", "line 3, column 16: expected a register (A B C D E H L M), found 'X'"},
        {"        MOV A, SP", "line 3, column 16: expected a register (A B C D E H L M), found 'SP'"},
        {"        MOV M, M", "line 3, column 16: MOV M, M is not an instruction: its code is HLT's"},
        {"        MOV A B", "line 3, column 15: expected ',' between the operands, found 'B'"},
        {"        MOV A,", "line 3, column 15: expected a register (A B C D E H L M), found the end of the line"},
        {"        MOV A", "line 3, column 14: expected ',' and a second operand, found the end of the line"},
        {"        MVI A, 256",
         "line 3, column 16: '256' is 256, which does not fit in a byte (0 to 255, or -128 to -1)"},
        {"        MVI A, -129",
         "line 3, column 16: '-129' is -129, which does not fit in a byte (0 to 255, or -128 to -1)"},
        {"        LXI HL, 2000H",
         "line 3, column 13: expected a register pair (B D H SP), found 'HL' (the pair HL is written H)"},
        {"        LXI PSW, 2000H", "line 3, column 13: expected a register pair (B D H SP), found 'PSW'"},
        {"        PUSH SP", "line 3, column 14: expected a register pair (B D H PSW), found 'SP'"},
        {"        LDAX H", "line 3, column 14: expected a register pair (B D), found 'H'"},
        {"        LDA 10000H", "line 3, column 13: the number '10000H' is larger than FFFFH (65535)"},
        {"        LDA 70000", "line 3, column 13: the number '70000' is larger than FFFFH (65535)"},
        {"        LDA FFFFH",
         "line 3, column 13: unknown name 'FFFFH' (a hexadecimal number starts with a digit: 0FFFFH)"},
        {"        MVI A, 12G",
         "line 3, column 16: '12G' is not a number: write hexadecimal as 0FFH or 0xFF, binary as 1010B, octal as 17O "
         "or 17Q"},
        {"        MVI A, 102B", "line 3, column 16: '102B' is not a number: '2' is not a binary digit"},
        {"        MVI A, 0x",
         "line 3, column 16: '0x' is not a number: write hexadecimal as 0FFH or 0xFF, binary as 1010B, octal as 17O or "
         "17Q"},
        {"        LDA $2000",
         "line 3, column 13: '$2000' is not a number here: $ is the current address; write hexadecimal as 2000H"},
        {"        CPI 'AB'", "line 3, column 13: a character constant holds one character, found the string 'AB'"},
        {"        CPI 'ABCDEFGHIJKLMNOPQRSTUVWXYZ'",
         "line 3, column 13: a character constant holds one character, found the string 'ABCDEFGHIJKLMNOPQRSTUVW..."},
        {"        MVI A, 'x", "line 3, column 16: the string has no closing '"},
        {"        MVI A, B", "line 3, column 16: expected a number, a name or $, found the register 'B'"},
        {"        MVI A, #5", "line 3, column 16: unexpected character '#'"},
        {"        ADI", "line 3, column 12: expected a number, a name or $, found the end of the line"},
        {"        HLT A", "line 3, column 13: expected the end of the line (HLT takes no operand), found 'A'"},
        {"        RZ 3000H", "line 3, column 12: expected the end of the line (RZ takes no operand), found '3000H'"},
        {"        RST 8", "line 3, column 13: RST takes a number from 0 to 7, found '8'"},
        {"        JMP NOWHERE", "line 3, column 13: unknown name 'NOWHERE'"},
        {"        JMP start",
         "line 3, column 13: unknown name 'start' (names are case-sensitive: did you mean 'START'?)"},
        {"        JNX 3000H", "line 3, column 9: unknown mnemonic 'JNX'"},
        {"        DSUB",
         "line 3, column 9: 'DSUB' is one of the 8085's undocumented instructions; only the documented instructions "
         "can be entered"},
        {"LOOP    DCR C", "line 3, column 1: unknown mnemonic 'LOOP' (a label needs a ':' after it)"},
        {"5LOOP:  DCR C",
         "line 3, column 1: '5LOOP' is not a number: write hexadecimal as 0FFH or 0xFF, binary as 1010B, octal as 17O "
         "or 17Q"},
        {"B       EQU 1", "line 3, column 1: 'B' is a register name and cannot be an EQU name"},
        {"        LXI H, M", "line 3, column 16: expected a number, a name or $, found the register 'M'"},
        {"START:  NOP", "line 3, column 1: 'START' is already defined on line 2"},
        {"        EQU 5", "line 3, column 9: EQU needs a name before it: NAME EQU value"},
        {"        DB 1, 2",
         "line 3, column 9: DB belongs in the data section, which starts with an ORG at or past the end of the code "
         "(here 3001H)"},
        {"        DS 2",
         "line 3, column 9: DS belongs in the data section, which starts with an ORG at or past the end of the code "
         "(here 3001H)"},
        {"        ORG 3000H", "line 3, column 13: ORG 3000H goes back inside the code (3000H to 3000H)"},
        {"        ORG 10000H", "line 3, column 13: the number '10000H' is larger than FFFFH (65535)"},
        {"        ORG LATER",
         "line 3, column 13: 'LATER' is a label further on (line 4), but ORG and DS need values known where they "
         "stand"},
    };
    for (const Case& c : cases) {
        const std::string source = "; a program\nSTART:  NOP\n" + std::string(c.statement) + "\nLATER:  HLT\n";
        const AssemblyImport result = Import(source);
        EXPECT_FALSE(result.ok()) << c.statement;
        ASSERT_EQ(result.errors.size(), 1u) << c.statement << "\n" << Errors(result);
        EXPECT_EQ(FormatAssemblyError("", result.errors[0]), c.error) << c.statement;
    }
}

TEST(AssemblyImport, AllErrorsOfAFileAreListedAtOnceInLineOrderAndNothingIsImported) {
    const AssemblyImport result = Import(
        "        ORG 2000H\n"
        "        MVI X, 05H\n"
        "        JMP MISSING\n"
        "        NOP\n"
        "        HLT 1\n");
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.listing, nullptr);
    EXPECT_EQ(Errors(result),
              "t.asm: line 2, column 13: expected a register (A B C D E H L M), found 'X'\n"
              "t.asm: line 3, column 13: unknown name 'MISSING'\n"
              "t.asm: line 5, column 13: expected the end of the line (HLT takes no operand), found '1'");
    EXPECT_EQ(AssemblyErrorReport(result, 1),
              "t.asm: line 2, column 13: expected a register (A B C D E H L M), found 'X'\n... and 2 more");
}

TEST(AssemblyImport, ALabelOnALineWithAnErrorIsNotReportedAgainWhereItIsUsed) {
    const AssemblyImport result = Import("LOOP:   MVI Q, 1\n        JNZ LOOP\n");
    ASSERT_EQ(result.errors.size(), 1u) << Errors(result);
    EXPECT_EQ(result.errors[0].line, 1);
}

TEST(AssemblyImport, NoTextMakesTheImportHoldMoreThanAProgramNeeds) {
    std::string statements;
    for (int i = 0; i < 100001; ++i) statements += "X EQU 1\n";
    EXPECT_EQ(Errors(Import(statements)),
              "t.asm: line 100001: the file has more than 100000 statements, more than a program can hold");
    std::string sum = "        MVI A, 0";
    for (int i = 0; i < 256; ++i) sum += "+0";
    EXPECT_EQ(Errors(Import(sum + "\n")),
              "t.asm: line 1, column 528: an operand adds up at most 256 numbers and names");
    std::string many;
    for (int i = 0; i < 2000; ++i) {
        many += "        MVI A, 0";
        for (int k = 0; k < 200; ++k) many += "+1";
        many += "\n";
    }
    const AssemblyImport stopped = Import(many);
    ASSERT_FALSE(stopped.errors.empty());
    EXPECT_EQ(FormatAssemblyError("", stopped.errors.back()),
              "line 1991, column 36: the file holds more numbers and names than any program needs; reading stopped "
              "here");
    std::string values = "        NOP\n        ORG 4000H\n        DB 0";
    for (int i = 0; i < 32768; ++i) values += ",0";
    EXPECT_EQ(Errors(Import(values + "\n")),
              "t.asm: line 3, column 65548: a DB or DW line holds at most 32768 values, as many as the data listing "
              "has lines");
}

TEST(AssemblyImport, AFileOfGarbageStopsAfterAHundredErrors) {
    std::string source;
    for (int i = 0; i < 500; ++i) source += "!!\n";
    const AssemblyImport result = Import(source);
    ASSERT_EQ(result.errors.size(), kMaxAssemblyErrors + 1);
    EXPECT_EQ(result.errors.back().message, "too many errors; the first 100 are listed");
}

// Jumps and calls to labels are label references, as the pad makes them; every other use of
// a name is its number.
TEST(AssemblyImport, LabelOperandsOfJumpsAndCallsStayReferences) {
    const AssemblyImport result = Import(
        "LIMIT   EQU 3\n"
        "        ORG 2000H\n"
        "START:  MVI C, LIMIT\n"  // 2000
        "        CALL WORK\n"     // 2002: forward, a reference
        "        LXI H, TABLE\n"  // 2005: a data label as a number
        "        JMP TABLE\n"     // 2008: a data label as a reference
        "        JMP LIMIT\n"     // 200B: an EQU: its number
        "        JNZ START+0\n"   // 200E: a sum: its number
        "WORK:   DCR C\n"         // 2011
        "        JNZ WORK\n"      // 2012: backward, a reference
        "        RET\n"           // 2015
        "        ORG 2100H\n"
        "TABLE:  DB 1, 2, 3\n");
    ASSERT_TRUE(result.ok()) << Errors(result);
    const ProgramListing& l = *result.listing;
    EXPECT_EQ(Describe(l, 0), "2000 MVI C 03| 0E 03");
    EXPECT_EQ(Describe(l, 1), "2002 CALL WORK| CD 11 20");
    EXPECT_EQ(Describe(l, 2), "2005 LXI H 2100| 21 00 21");
    EXPECT_EQ(Describe(l, 3), "2008 JMP TABLE| C3 00 21");
    EXPECT_EQ(Describe(l, 4), "200B JMP 0003| C3 03 00");
    EXPECT_EQ(Describe(l, 5), "200E JNZ 2000| C2 00 20");
    EXPECT_EQ(Describe(l, 7), "2012 JNZ WORK| C2 11 20");
    ASSERT_EQ(l.refCount, 3);
    EXPECT_EQ(l.references[0].name, "WORK");
    EXPECT_EQ(l.references[0].line, 1);
    EXPECT_EQ(l.references[1].name, "TABLE");
    EXPECT_EQ(l.references[1].line, 3);
    EXPECT_EQ(l.references[2].line, 7);
    ASSERT_EQ(l.codeLabelCount, 2);
    EXPECT_EQ(l.codeLabels[0].name, "START");
    EXPECT_EQ(l.codeLabels[1].name, "WORK");
    EXPECT_EQ(l.codeLabels[1].line, 6);
    EXPECT_EQ(l.codeLines[6].label, "WORK");
    ASSERT_EQ(l.dataLabelCount, 1);
    EXPECT_EQ(l.dataLines[0].label, "TABLE");
    EXPECT_TRUE(l.codeEntry);
    EXPECT_TRUE(l.entryComplete);
}

TEST(AssemblyImport, LabelsLongerThanThePadsFiveImportUpToTheFilesFifty) {
    const std::string fifty(50, 'L');
    const std::string fortySix = "JUMP_TARGET_WITH_A_VERY_LONG_NAME_OF_46_CHARS_";
    ASSERT_EQ(fortySix.size(), 46u);
    const AssemblyImport ok =
        Import(fifty + ": NOP\n" + fortySix + ": NOP\n        JMP " + fortySix + "\n        LXI H, " + fifty + "\n");
    ASSERT_TRUE(ok.ok()) << Errors(ok);
    EXPECT_EQ(ok.listing->codeLines[0].label, fifty);
    EXPECT_EQ(ok.listing->codeLines[2].mnemonic, "JMP " + fortySix) << "50 characters, the file's limit";
    EXPECT_EQ(ok.listing->references[0].name, fortySix);
    // The listing survives the program file.
    ProgramListing back;
    EXPECT_TRUE(ParseProgramText(WriteProgramText(*ok.listing), back).loaded);

    EXPECT_EQ(Errors(Import(fifty + "X: NOP\n")), "t.asm: line 1, column 1: the label '" + fifty.substr(0, 24) +
                                                      "...' is 51 characters long; at most 50 fit in a program file");
    EXPECT_EQ(Errors(Import(fortySix + "X: NOP\n        JMP " + fortySix + "X\n")),
              "t.asm: line 2, column 13: the listing line would read 51 characters, and a program file holds at "
              "most 50; use a shorter label here");
}

TEST(AssemblyImport, ALabelOnItsOwnLineLabelsTheNextLineAndAtTheEndTheRowBeingEntered) {
    const AssemblyImport result = Import(
        "FIRST:\n"
        "        ; a comment between\n"
        "\n"
        "        NOP\n"
        "        JMP LAST\n"
        "LAST:\n"
        "        ORG 6000H\n"
        "VALUES:\n"
        "        DB 7\n"
        "SPARE:\n");
    ASSERT_TRUE(result.ok()) << Errors(result);
    const ProgramListing& l = *result.listing;
    EXPECT_EQ(l.codeLines[0].label, "FIRST");
    EXPECT_EQ(l.codeCount, 2);
    // As on the pad, a label can stand on the row after the last line; the closing HLT of a
    // run takes that row.
    EXPECT_EQ(l.codeLines[2].label, "LAST");
    EXPECT_EQ(l.codeLabels[1].line, 2);
    EXPECT_EQ(l.dataLines[0].label, "VALUES");
    EXPECT_EQ(l.dataLines[1].label, "SPARE");
    EXPECT_EQ(l.dataLabels[1].line, 1);

    // A label may take a register's name: a jump to it cannot mean the register.
    const AssemblyImport registers = Import("B:      NOP\n        JNZ B\nM:      CALL M\n");
    ASSERT_TRUE(registers.ok()) << Errors(registers);
    EXPECT_EQ(registers.listing->codeLines[1].mnemonic, "JNZ B");
    EXPECT_EQ(registers.listing->refCount, 2);

    EXPECT_EQ(Errors(Import("ONE:\nTWO:    NOP\n")),
              "t.asm: line 2, column 1: a line holds one label, and 'ONE' (line 1) already labels this one");
    EXPECT_EQ(Errors(Import("ONE:\nTWO:\n        NOP\n")),
              "t.asm: line 2, column 1: a line holds one label, and 'ONE' (line 1) already labels the next one");
}

TEST(AssemblyImport, OrgSetsTheCodeStartAndALaterOrgTheDataSection) {
    const AssemblyImport result = Import(
        "        ORG 1000H\n"
        "        ORG 2000H       ; the last ORG before the code wins\n"
        "        LDA VALUE\n"
        "        HLT\n"
        "        ORG 2004H       ; right after the code: data\n"
        "VALUE:  DB 'Hi', 0\n"
        "        DW 1234H, VALUE\n"
        "        DS 2\n"
        "        ORG $+3         ; a gap in the data is zero bytes\n"
        "LAST:   DB -1\n");
    ASSERT_TRUE(result.ok()) << Errors(result);
    const ProgramListing& l = *result.listing;
    EXPECT_EQ(l.codeStart, 0x2000);
    EXPECT_EQ(Describe(l, 0), "2000 LDA 2004| 3A 04 20");
    EXPECT_EQ(l.dataStart, 0x2004);
    const std::vector<int> bytes = {'H', 'i', 0, 0x34, 0x12, 0x04, 0x20, 0, 0, 0, 0, 0, 0xFF};
    ASSERT_EQ(l.dataCount, bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        EXPECT_EQ(l.dataLines[i].value, bytes[i]) << i;
        EXPECT_EQ(l.dataLines[i].address, 0x2004 + i) << i;
    }
    EXPECT_EQ(l.dataLines[12].label, "LAST");
    EXPECT_EQ(l.dataNext, 0x2011);
}

TEST(AssemblyImport, DataMayLieBelowTheCodeButNotOverIt) {
    const AssemblyImport below = Import("        ORG 8000H\n        HLT\n        ORG 6000H\n        DB 1, 2\n");
    ASSERT_TRUE(below.ok()) << Errors(below);
    EXPECT_EQ(below.listing->dataLines[1].address, 0x6001);

    EXPECT_EQ(Errors(Import("        ORG 8000H\n        HLT\n        ORG 7FFFH\n        DB 1, 2\n")),
              "t.asm: line 3, column 9: the data section (7FFFH to 8000H) overlaps the code (8000H to 8000H)");
}

TEST(AssemblyImport, TheCodeIsOneRunAndComesBeforeTheData) {
    EXPECT_EQ(Errors(Import("        NOP\n        ORG 3010H\n        NOP\n")),
              "t.asm: line 2, column 9: ORG 3010H leaves a gap inside the code, which ends at 3001H (an instruction "
              "follows on line 3); only the data section may follow a later ORG");
    EXPECT_TRUE(Import("        NOP\n        ORG 3001H\n        NOP\n").ok()) << "no gap, no harm";
    EXPECT_EQ(Errors(Import("        NOP\n        ORG 4000H\n        DB 1\n        NOP\n")),
              "t.asm: line 4, column 9: an instruction cannot follow the data section (begun on line 2): the code "
              "comes first, in one run");
    EXPECT_EQ(Errors(Import("        NOP\n        ORG 4000H\n        DB 1\n        ORG 3FFFH\n")),
              "t.asm: line 4, column 13: ORG 3FFFH goes back over the data already placed (4000H to 4000H)");
    EXPECT_EQ(Errors(Import("        ORG 0FFFEH\n        LXI H, 0\n")),
              "t.asm: line 2, column 9: the code runs past FFFFH, the end of the address space");
    EXPECT_EQ(Errors(Import("        NOP\n        ORG 0FFFFH\n        DB 1, 2\n")),
              "t.asm: line 3, column 9: the data runs past FFFFH, the end of the address space");
}

TEST(AssemblyImport, AProgramOfDataOnlyStartsItsDataAtItsOrg) {
    const AssemblyImport result = Import("        ORG 7000H\nTABLE:  DB 1, 2\n");
    ASSERT_TRUE(result.ok()) << Errors(result);
    EXPECT_EQ(result.listing->codeCount, 0);
    EXPECT_EQ(result.listing->codeStart, 0x3000);
    EXPECT_EQ(result.listing->dataLines[1].address, 0x7001);
    EXPECT_TRUE(Import("        DB 1\n").ok()) << "at the pad's 6000H";
}

TEST(AssemblyImport, EquNamesMayBeUsedBeforeTheirLineAndNeverInACircle) {
    const AssemblyImport result = Import(
        "        MVI A, TWICE\n"
        "TWICE   EQU ONCE + ONCE\n"
        "ONCE:   EQU 21H\n"
        "HERE    EQU $\n"
        "        LXI H, HERE\n");
    ASSERT_TRUE(result.ok()) << Errors(result);
    EXPECT_EQ(Describe(*result.listing, 0), "3000 MVI A 42| 3E 42");
    EXPECT_EQ(Describe(*result.listing, 1), "3002 LXI H 3002| 21 02 30");

    EXPECT_EQ(Errors(Import("A1 EQU B1\nB1 EQU A1+1\n        MVI A, A1\n")),
              "t.asm: line 2, column 8: the value of 'A1' depends on itself");
    EXPECT_EQ(Errors(Import("X EQU 1\nX EQU 2\n")), "t.asm: line 2, column 1: 'X' is already defined on line 1");
}

TEST(AssemblyImport, EndStopsReadingAndLineEndsMayBeCrLfOrCr) {
    const AssemblyImport result = Import("        NOP\r\n        HLT\r\n        END\r\n!! not read ##\r\n");
    ASSERT_TRUE(result.ok()) << Errors(result);
    EXPECT_EQ(result.listing->codeCount, 2);
    const AssemblyImport cr = Import("\xEF\xBB\xBF        NOP\r        MVI A, 1\r");
    ASSERT_TRUE(cr.ok()) << Errors(cr);
    EXPECT_EQ(Describe(*cr.listing, 1), "3001 MVI A 01| 3E 01");
    EXPECT_EQ(Errors(Import("        NOP\r\n        MOV A X\r\n")).substr(0, 25), "t.asm: line 2, column 15:");
}

TEST(AssemblyImport, ColumnsCountCharactersNotBytes) {
    // "é" is two bytes of UTF-8 but one column.
    EXPECT_EQ(FormatAssemblyError("", Import("        NOP ; é\n  é\n").errors.at(0)),
              "line 2, column 3: unexpected character (byte 0xC3)");
}

TEST(AssemblyImport, TheTablesLimitsAreErrorsNotTruncations) {
    std::string labels;
    for (int i = 0; i < 51; ++i) labels += "L" + std::to_string(i) + ": NOP\n";
    EXPECT_EQ(Errors(Import(labels)),
              "t.asm: line 51, column 1: a program holds at most 50 labels in its code; this is one more");
    std::string jumps = "TOP: NOP\n";
    for (int i = 0; i < 51; ++i) jumps += "        JMP TOP\n";
    EXPECT_EQ(Errors(Import(jumps)),
              "t.asm: line 52, column 13: a program can use labels as jump and call targets at most 50 times; "
              "write TOP+0 to use the address as a number instead");
    std::string many;
    for (int i = 0; i < kMaxListingLines + 1; ++i) many += "NOP\n";
    EXPECT_EQ(Errors(Import(many)),
              "t.asm: line 32769, column 1: the code has more than 32768 lines, which a listing cannot hold");
    EXPECT_EQ(Errors(Import("NOP\nORG 4000H\nDS 32769\n")),
              "t.asm: line 3, column 4: DS reserves 0 to 32768 bytes, not 32769");
}

// The same program typed on the pad and imported is the same listing, byte for byte.
TEST(AssemblyImport, AnImportedProgramIsTheListingThePadMakes) {
    ProgramListing typed;
    PadGroups groups;
    test::FakeHost host;
    PadModel pad(typed, groups, host);
    pad.ResetToIdle();
    auto type = [&](const std::string& words) {
        std::istringstream in(words);
        for (std::string w; in >> w;) pad.Click(test::ControlId(w));
    };
    type("LXI r:H 6 0 0 0");
    type("MVI r:C 0 3");
    type("XRA r:A");
    type("ADD r:M");
    SetLabel(typed, typed.codeCount - 1, "LOOP");
    type("INX r:H");
    type("DCR r:C");
    host.labelAnswers.push_back("LOOP");
    type("Jx c:NZ");
    host.labelAnswers.push_back("DONE");
    type("CALL");
    type("JMP");  // cancelled: an address
    type("3 0 0 0");
    type("STA 6 1 0 0");
    SetLabel(typed, typed.codeCount - 1, "DONE");
    type("RST 1");
    type("PUSH p:PSW");
    type("RET");
    typed.codeEntry = false;
    pad.ResetToIdle();
    type("0 1");
    SetLabel(typed, 0, "DATA");
    type("F F");
    typed.codeEntry = true;
    pad.ResetToIdle();

    const AssemblyImport imported = Import(
        "        LXI H, 6000H\n"
        "        MVI C, 3\n"
        "        XRA A\n"
        "LOOP:   ADD M\n"
        "        INX H\n"
        "        DCR C\n"
        "        JNZ LOOP\n"
        "        CALL DONE\n"
        "        JMP 3000H\n"
        "DONE:   STA 6100H\n"
        "        RST 1\n"
        "        PUSH PSW\n"
        "        RET\n"
        "        ORG 6000H\n"
        "DATA:   DB 1, 0FFH\n");
    ASSERT_TRUE(imported.ok()) << Errors(imported);
    EXPECT_EQ(WriteProgramText(*imported.listing), WriteProgramText(typed));
    EXPECT_EQ(imported.listing->codeNext, typed.codeNext);
    EXPECT_EQ(imported.listing->dataNext, typed.dataNext);
}

TEST(AssemblyImport, FilesThatCannotBeReadAreRefusedWithTheReason) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "tarnek_asm_import_test";
    std::filesystem::create_directories(dir);
    EXPECT_EQ(AssemblyErrorReport(ImportAssemblyFile(dir / "none.asm"), 5),
              (dir / "none.asm").string() + ": cannot be read: not found");
    EXPECT_EQ(AssemblyErrorReport(ImportAssemblyFile(dir), 5),
              dir.string() + ": cannot be read: not a regular file: a folder");
    const std::filesystem::path big = dir / "big.asm";
    { std::ofstream(big) << "NOP\n"; }
    std::filesystem::resize_file(big, kMaxAssemblyFileSize + 1);
    EXPECT_EQ(ImportAssemblyFile(big).errors.at(0).message,
              "cannot be read: too large: 16777217 bytes, at most 16777216 bytes (16 MiB)");
    const std::filesystem::path good = dir / "good.asm";
    { std::ofstream(good, std::ios::binary) << "        MVI A, 5\r\n        HLT\r\n"; }
    const AssemblyImport result = ImportAssemblyFile(good);
    ASSERT_TRUE(result.ok()) << AssemblyErrorReport(result, 5);
    EXPECT_EQ(result.listing->codeCount, 2);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tarnek::test
