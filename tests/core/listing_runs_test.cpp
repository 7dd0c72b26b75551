// SPDX-License-Identifier: MIT
// Code in several places and data beside it: the textbook layouts import, run and survive
// a save; editing renumbers only the run it touches and never lets a run grow into another.
// Every address and byte below is worked out by hand from the Intel opcodes.
#include <gtest/gtest.h>

#include <string>

#include "assembly/AssemblyImport.h"
#include "assembly/ProgramExport.h"
#include "assembly_support.h"
#include "execution/Preparation.h"
#include "listing/ListingRowText.h"
#include "listing/ProgramFile.h"
#include "listing/ProgramListing.h"
#include "machine/NumberText.h"
#include "pad_fixture.h"

namespace tarnek {
namespace {

// "ORG 003C" before a line that starts a run, then "address: bytes".
std::string Lines(const ProgramListing& l) {
    std::string out;
    for (int i = 0; i < l.codeCount; ++i) {
        const CodeLine& c = l.codeLines[i];
        if (c.origin) out += "ORG " + FormatHex(c.address, 4) + "\n";
        out += FormatHex(c.address, 4) + ":";
        for (int k = 0; k < c.length; ++k) out += " " + FormatHex(c.bytes[k], 2);
        out += "\n";
    }
    out += "data";
    for (int i = 0; i < l.dataCount; ++i) {
        const DataLine& d = l.dataLines[i];
        out += (d.origin || i == 0 ? " @" + FormatHex(d.address, 4) + " " : " ") + FormatHex(d.value, 2);
    }
    return out;
}

std::unique_ptr<ProgramListing> Imported(const std::string& text) {
    AssemblyImport r = ImportAssembly(text, "t.asm");
    EXPECT_TRUE(r.ok()) << AssemblyErrorReport(r, 20);
    return r.ok() ? std::move(r.listing) : std::make_unique<ProgramListing>();
}

const char* kInterruptLayout =
    "        ORG 0000H\n"
    "        JMP MAIN\n"
    "        ORG 003CH       ; RST 7.5\n"
    "ISR:    INR B\n"
    "        RET\n"
    "        ORG 2000H\n"
    "MAIN:   LXI SP, 3000H\n"
    "        MVI B, 5\n"
    "        CALL ISR\n"
    "        HLT\n";

TEST(ListingRuns, TheTextbookInterruptLayoutImportsAsThreeRunsAndRuns) {
    const auto l = Imported(kInterruptLayout);
    EXPECT_EQ(Lines(*l),
              "0000: C3 00 20\n"
              "ORG 003C\n003C: 04\n003D: C9\n"
              "ORG 2000\n2000: 31 00 30\n2003: 06 05\n2005: CD 3C 00\n2008: 76\n"
              "data");
    // What the listing shows (and a screen reader reads) of the run on the vector.
    EXPECT_EQ(RowText(*l, 1), "ISR 003C INR B 04 ORG 003C");
    EXPECT_EQ(RowText(*l, 2), "003D RET C9");
    EXPECT_EQ(l->codeStart, 0x0000);
    EXPECT_EQ(l->codeNext, 0x2009);
    const test::Run run = test::RunToHalt(*l);
    EXPECT_TRUE(run.halted);
    EXPECT_EQ(run.machine->B, 6);
    EXPECT_EQ(run.machine->SP, 0x3000);
}

// The vectors in the order a textbook lists the interrupts (TRAP, RST 5.5, RST 7.5), not by
// address: a run below the one before and a third above both (the third was refused as if
// the second run stretched from 001C to it; found by the assembly fuzz target).
TEST(ListingRuns, RunsWrittenOutOfAddressOrderImport) {
    const auto l = Imported(
        "        ORG 0024H\n        JMP 2000H\n"
        "        ORG 001CH\n        JMP 2000H\n"
        "        ORG 003CH\n        NOP\n        HLT\n");
    EXPECT_EQ(Lines(*l),
              "0024: C3 00 20\n"
              "ORG 001C\n001C: C3 00 20\n"
              "ORG 003C\n003C: 00\n003D: 76\n"
              "data");
    // Two runs on one address are still refused, whichever comes first in the file.
    const AssemblyImport clash = ImportAssembly("ORG 0024H\nNOP\nORG 001CH\nNOP\nORG 0024H\nNOP\n", "t.asm");
    ASSERT_FALSE(clash.ok());
    EXPECT_EQ(clash.errors[0].line, 6);
}

// Thousands of one-line runs, each below the one before: each line is checked against the
// runs before it once (this took a minute when every pair was compared for every line).
TEST(ListingRuns, AFileOfThousandsOfRunsImportsAndAnOverlapAmongThemIsFound) {
    std::string text;
    for (int i = 0; i < 8000; ++i)
        text += "ORG " + FormatHex(static_cast<std::uint16_t>(0x8000 - 2 * i), 4) + "H\nNOP\n";
    const auto l = Imported(text);
    EXPECT_EQ(l->codeCount, 8000);
    EXPECT_FALSE(RunOverlap(*l, true).has_value());
    l->codeLines[4000].length = 3;  // line 4001 at 60C0 now reaches 60C2, line 4000
    EXPECT_EQ(RunOverlap(*l, true),
              "the code run at 60C0 (line 4001) would grow into the code run at 60C2 (line 4000)");
}

TEST(ListingRuns, DataAfterTheLastInstructionAndBetweenCodeGoesToTheDataListing) {
    const auto after = Imported(
        "        ORG 2000H\n"
        "        LDA BCD\n"
        "        MOV B, A\n"
        "        HLT\n"
        "BCD:    DB 23H\n");
    EXPECT_EQ(Lines(*after), "2000: 3A 05 20\n2003: 47\n2004: 76\ndata @2005 23");
    EXPECT_EQ(after->dataLines[0].label, "BCD");
    EXPECT_EQ(test::RunToHalt(*after).machine->B, 0x23);

    const auto between = Imported(
        "        ORG 2000H\n"
        "        JMP START\n"
        "TABLE:  DB 1, 2\n"
        "START:  LXI H, TABLE\n"
        "        MOV A, M\n"
        "        INX H\n"
        "        ADD M\n"
        "        HLT\n"
        "        DS 1\n");
    EXPECT_EQ(Lines(*between),
              "2000: C3 05 20\nORG 2005\n2005: 21 03 20\n2008: 7E\n2009: 23\n200A: 86\n200B: 76\n"
              "data @2003 01 02 @200C 00");
    EXPECT_EQ(test::RunToHalt(*between).machine->A, 3);
}

TEST(ListingRuns, SavedAndOpenedTheRunsComeBackFromTheLinesAddresses) {
    const auto l = Imported(kInterruptLayout);
    const std::string text = WriteProgramText(*l);
    EXPECT_NE(text.find("3::0:JMP MAIN:195:0:32:\n"), std::string::npos) << text;
    EXPECT_NE(text.find("1:ISR:60:INR B :4:0:0:\n"), std::string::npos) << text;
    ProgramListing back;
    ASSERT_TRUE(ParseProgramText(text, back).loaded);
    EXPECT_EQ(Lines(back), Lines(*l));
    EXPECT_EQ(WriteProgramText(back), text);
    EXPECT_TRUE(back.mayHaveRuns);
}

TEST(ListingRuns, ImportSaveOpenExportImportGivesTheSameListing) {
    const char* programs[] = {
        kInterruptLayout,
        "        ORG 2000H\n        LDA BCD\n        HLT\nBCD:    DB 23H\n",
        "        ORG 2000H\n        JMP START\nTABLE:  DB 1, 2\nSTART:  LXI H, TABLE\n        HLT\n"
        "        ORG 3000H\nRESULT: DS 2\n",
        "        ORG 2000H\nMAIN:   CALL SUB\n        HLT\n        ORG 1000H\nSUB:    RET\n",
    };
    for (const char* text : programs) {
        const auto imported = Imported(text);
        ProgramListing opened;
        ASSERT_TRUE(ParseProgramText(WriteProgramText(*imported), opened).loaded) << text;
        const ExportResult exported = ExportProgram(opened, ExportFormat::Assembly);
        ASSERT_TRUE(exported.ok()) << exported.refusal;
        const auto again = Imported(exported.bytes);
        EXPECT_EQ(Lines(*again), Lines(*imported)) << exported.bytes;
        EXPECT_EQ(test::Canonical(*again), test::Canonical(*imported)) << exported.bytes;
    }
}

TEST(ListingRuns, TheClosingHaltNeverLandsOnAnotherRunsByte) {
    // The ISR is listed last and ends in RET at 003D; 003E starts the next vector's run.
    auto l = Imported(
        "        ORG 2000H\n        HLT\n        ORG 003EH\nNEXT:   NOP\n        ORG 003CH\n        INR B\n"
        "        RET\n");
    auto machine = std::make_unique<MachineState>();
    PrepareImage(*l, *machine);
    EXPECT_EQ(l->codeCount, 4) << "no HLT appended over 003E";
    EXPECT_EQ(machine->memory[0x003E].value, 0x00);
    // With room after the last line, the closing HLT comes as always.
    auto room = Imported("        ORG 2000H\n        HLT\n        ORG 003CH\n        RET\n");
    PrepareImage(*room, *machine);
    EXPECT_EQ(room->codeCount, 3);
    EXPECT_EQ(machine->memory[0x003D].value, 0x76);
}

class RunEditing : public test::PadFixture {
protected:
    void Load(const std::string& text) {
        listing = *Imported(text);
        pad.ResetToIdle();
    }
    void InsertBefore(int k, const std::string& clicks) {
        ASSERT_EQ(InsertLine(listing, k), std::nullopt);
        listing.insertMode = true;
        ResolveLabels(listing);
        Type(clicks);
    }
};

TEST_F(RunEditing, InsertingAndDeletingRenumbersOnlyTheRunOfTheLine) {
    Load(kInterruptLayout);
    InsertBefore(2, "NOP");  // between INR B and RET
    EXPECT_EQ(Lines(listing),
              "0000: C3 00 20\nORG 003C\n003C: 04\n003D: 00\n003E: C9\n"
              "ORG 2000\n2000: 31 00 30\n2003: 06 05\n2005: CD 3C 00\n2008: 76\ndata");
    EXPECT_TRUE(host.messages.empty());

    DeleteLine(listing, 1);  // the run's first line: the next takes its address
    ResolveLabels(listing);
    EXPECT_EQ(Lines(listing),
              "0000: C3 00 20\nORG 003C\n003C: 00\n003D: C9\n"
              "ORG 2000\n2000: 31 00 30\n2003: 06 05\n2005: CD 00 00\n2008: 76\ndata")
        << "the label ISR went with its line, so CALL ISR finds nothing";
    EXPECT_EQ(listing.codeNext, 0x2009);

    InsertBefore(1, "MVI r:A 0 1");  // before the run's first line: the new line starts the run
    EXPECT_EQ(Lines(listing).substr(0, 45), "0000: C3 00 20\nORG 003C\n003C: 3E 01\n003E: 00\n");
}

TEST_F(RunEditing, ARunThatWouldGrowIntoTheNextIsRefusedNamingBoth) {
    Load("        ORG 0000H\n        JMP 0004H\n        ORG 0004H\n        NOP\n");
    const std::string before = Lines(listing);
    InsertBefore(0, "NOP");  // one byte fits before 0004
    EXPECT_TRUE(host.messages.empty());
    DeleteLine(listing, 0);
    InsertBefore(0, "MVI r:A 0 1");  // two do not
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0],
              "the code run at 0000 (line 1) would grow into the code run at 0004 (line 3); the instruction was not "
              "added");
    EXPECT_EQ(Lines(listing), before);
    EXPECT_FALSE(listing.insertMode);

    Load("        ORG 2000H\n        NOP\n        ORG 1FFFH\n        NOP\n");
    host.messages.clear();
    Type("NOP");  // the last run, 1FFF, is followed by 2000
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0],
              "the code run at 1FFF (line 2) would grow into the code run at 2000 (line 1); the instruction was not "
              "added");
    EXPECT_EQ(listing.codeCount, 2);
    EXPECT_EQ(listing.codeNext, 0x2000);
}

}  // namespace
}  // namespace tarnek
