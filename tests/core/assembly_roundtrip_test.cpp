// SPDX-License-Identifier: MIT
// Programs out as assembly and back in: the examples, listings made on the pad, and runs
// of imported programs against the same programs as listings.
#include <gtest/gtest.h>

#include <sstream>

#include "assembly/AssemblyImport.h"
#include "assembly/ProgramExport.h"
#include "assembly_support.h"
#include "listing/ProgramFile.h"
#include "pad_fixture.h"

namespace tarnek::test {
namespace {

using test::Canonical;
using test::ReadText;

std::unique_ptr<ProgramListing> ImportOrFail(const std::string& text, const std::string& name) {
    AssemblyImport result = ImportAssembly(text, name);
    EXPECT_TRUE(result.ok()) << AssemblyErrorReport(result, 20);
    return std::move(result.listing);
}

std::string ExportOrFail(const ProgramListing& listing) {
    const ExportResult result = ExportProgram(listing, ExportFormat::Assembly, {"test.sim"});
    EXPECT_TRUE(result.ok()) << result.refusal;
    return result.bytes;
}

TEST(AssemblyRoundTrip, EveryExampleProgramHasItsAssemblyTextThatImportsToExactlyItsListing) {
    const auto sims = test::ExampleFiles(".sim");
    ASSERT_GE(sims.size(), 5u);
    for (const auto& sim : sims) {
        std::filesystem::path asmFile = sim;
        asmFile.replace_extension(".asm");
        ASSERT_TRUE(std::filesystem::exists(asmFile)) << asmFile;
        auto imported = ImportOrFail(ReadText(asmFile), asmFile.filename().string());
        ASSERT_TRUE(imported) << asmFile;
        // The stored files hold the pad's program; the comments and names the text adds
        // ride in the file's extension, which the examples' files predate.
        for (int i = 0; i < imported->codeCount; ++i) {
            imported->codeLines[i].comment.clear();
            imported->codeLines[i].operandName.clear();
        }
        for (int i = 0; i < imported->dataCount; ++i) imported->dataLines[i].comment.clear();
        imported->names.clear();
        if (sim.filename() == "interrupt_counter.sim") {
            // The text puts its routines on their vectors; the stored file is the program
            // typed on the pad, NOPs between the vectors: the same bytes at the same places.
            ProgramListing typed;
            ASSERT_TRUE(ReadProgramFile(sim, typed).loaded);
            auto a = std::make_unique<MachineState>();
            auto b = std::make_unique<MachineState>();
            LoadImage(typed, *a);
            LoadImage(*imported, *b);
            for (int address = 0; address < 0x10000; ++address)
                ASSERT_EQ(a->memory[address].value, b->memory[address].value) << address;
            EXPECT_GT(imported->codeLines[2].address, imported->codeLines[1].address + 3) << "a run on its vector";
            continue;
        }
        // The comment-only lines ride in the extension too, kept by the lab kit's files only.
        ProgramListing stored;
        ASSERT_TRUE(ParseProgramText(ReadText(sim), stored).loaded) << sim;
        EXPECT_EQ(WriteProgramText(stored), ReadText(sim)) << sim;
        for (ProgramListing* l : {imported.get(), &stored}) {
            for (int i = 0; i < l->codeCount; ++i) l->codeLines[i].commentLines.clear();
            for (int i = 0; i < l->dataCount; ++i) l->dataLines[i].commentLines.clear();
            l->endComments.clear();
        }
        EXPECT_EQ(WriteProgramText(*imported), WriteProgramText(stored)) << asmFile;
    }
}

TEST(AssemblyRoundTrip, EveryExampleImportsExportsAndImportsToTheSameListing) {
    const auto files = test::ExampleFiles(".asm");
    ASSERT_GE(files.size(), 10u);
    for (const auto& file : files) {
        auto first = ImportOrFail(ReadText(file), file.filename().string());
        ASSERT_TRUE(first) << file;
        const std::string exported = ExportOrFail(*first);
        auto second = ImportOrFail(exported, "exported");
        ASSERT_TRUE(second) << file << "\n" << exported;
        EXPECT_EQ(WriteProgramText(*second), WriteProgramText(*first)) << file << "\n" << exported;
        EXPECT_EQ(ExportOrFail(*second), exported) << "the export is stable: " << file;
    }
}

TEST(AssemblyRoundTrip, ImportedExamplesRunExactlyAsTheirListings) {
    for (const auto& sim : test::ExampleFiles(".sim")) {
        ProgramListing listing;
        ASSERT_TRUE(ReadProgramFile(sim, listing).loaded) << sim;
        std::filesystem::path asmFile = sim;
        asmFile.replace_extension(".asm");
        auto imported = ImportOrFail(ReadText(asmFile), asmFile.string());
        ASSERT_TRUE(imported);
        const test::Run a = test::RunToHalt(listing);
        const test::Run b = test::RunToHalt(*imported);
        // The clock and the traffic light run for ever, and without its bench the ADC example
        // waits for ever for the end of a conversion: they are compared after the step limit.
        const std::string name = std::filesystem::path(sim).filename().string();
        const bool runsForEver =
            name == "seven_segment_clock.sim" || name == "lab_traffic_light.sim" || name == "lab_adc.sim";
        ASSERT_EQ(a.halted, b.halted) << sim;
        ASSERT_TRUE(a.halted || runsForEver) << sim;
        EXPECT_EQ(test::MachineText(*b.machine), test::MachineText(*a.machine)) << sim;
        EXPECT_EQ(b.steps, a.steps);
    }
}

test::Run RunExample(const std::string& name) {
    auto listing = ImportOrFail(ReadText(test::ExamplesDir() / (name + ".asm")), name);
    if (!listing) return {};
    test::Run run = test::RunToHalt(*listing);
    EXPECT_TRUE(run.halted) << name;
    return run;
}

TEST(AssemblyRoundTrip, TheTextbookExamplesComputeWhatTheirCommentsSay) {
    {
        // LXI 10, then 4095 passes of 24 and a last one of 21, then HLT 5 (Intel's counts).
        const test::Run run = RunExample("delay_loop");
        EXPECT_EQ(run.machine->tStates, 10 + 4095 * 24 + 21 + 5);
        EXPECT_EQ(run.machine->B, 0);
        EXPECT_EQ(run.machine->C, 0);
    }
    {
        const test::Run run = RunExample("block_move");
        std::string moved;
        for (std::uint16_t a = 0x6008; a < 0x6010; ++a) moved += static_cast<char>(ReadMemory(*run.machine, a));
        EXPECT_EQ(moved, "TARNEK\r\n");
        EXPECT_EQ(run.machine->C, 0);
    }
    {
        const test::Run run = RunExample("bcd_counter");
        EXPECT_EQ(run.machine->B, 0x60);
        EXPECT_EQ(run.machine->ports[1], 0x59) << "the last count shown";
        for (int count = 0; count < 60; ++count) {
            const int bcd = count / 10 * 16 + count % 10;
            EXPECT_EQ(ReadMemory(*run.machine, static_cast<std::uint16_t>(0x6000 + count)), bcd) << count;
        }
    }
    {
        const test::Run run = RunExample("stack_subroutine");
        EXPECT_EQ(ReadMemory(*run.machine, 0x6004), 8);  // FF
        EXPECT_EQ(ReadMemory(*run.machine, 0x6005), 0);  // 00
        EXPECT_EQ(ReadMemory(*run.machine, 0x6006), 4);  // 55
        EXPECT_EQ(ReadMemory(*run.machine, 0x6007), 2);  // 81
        EXPECT_EQ(run.machine->SP, 0x8000) << "every call returned";
        EXPECT_EQ(run.machine->B, 0) << "the caller's counter ran down: ONES kept it";
    }
    {
        const test::Run run = RunExample("lookup_table");
        // 2, 0, 2, 6 in seven segments.
        EXPECT_EQ(ReadMemory(*run.machine, 0x600F), 0x5B);
        EXPECT_EQ(ReadMemory(*run.machine, 0x6010), 0x3F);
        EXPECT_EQ(ReadMemory(*run.machine, 0x6011), 0x5B);
        EXPECT_EQ(ReadMemory(*run.machine, 0x6012), 0x7D);
        EXPECT_EQ(run.machine->ports[1], 0x7D);
    }
}

// Listings made the way a student makes them, clicks and edits, go out and come back as
// the same program.
class PadRoundTrip : public test::PadFixture {
protected:
    void ExpectRoundTrip() {
        const std::string exported = ExportOrFail(listing);
        auto back = ImportOrFail(exported, "exported");
        ASSERT_TRUE(back) << exported;
        EXPECT_EQ(Canonical(*back), Canonical(listing)) << exported;
    }
    void Label(int line, const char* name) { ASSERT_EQ(SetLabel(listing, line, name), std::nullopt); }
    void DataMode(bool data) {
        listing.codeEntry = !data;
        pad.ResetToIdle();
    }
};

TEST_F(PadRoundTrip, LabelsEnteredInAnyOrderWithForwardAndBackwardJumps) {
    Type("LXI r:H 6 0 0 0");
    Type("MVI r:C 0 4");
    host.labelAnswers.push_back("SUM");
    Type("CALL");
    Type("HLT");
    Type("XRA r:A");
    Type("ADD r:M");
    Type("INX r:H");
    Type("DCR r:C");
    host.labelAnswers.push_back("NEXT");
    Type("Jx c:NZ");
    Type("RET");
    Label(5, "NEXT");  // the loop's label first, then the subroutine's
    Label(4, "SUM");
    Type("Cx c:PE 3 0 0 0");  // cancelled label: a typed address
    DataMode(true);
    Type("0 1 0 2 0 3 0 4");
    Label(0, "LIST");
    DataMode(false);
    ExpectRoundTrip();
}

TEST_F(PadRoundTrip, LinesInsertedAndDeletedAfterwards) {
    Type("MVI r:A 0 1");
    host.labelAnswers.push_back("END");
    Type("JMP");
    Type("NOP");
    Type("HLT");
    Label(3, "END");
    ASSERT_EQ(InsertLine(listing, 1), std::nullopt);
    listing.insertMode = true;
    ResolveLabels(listing);
    Type("LXI r:SP 8 0 0 0");  // closes the opened line
    DeleteLine(listing, 3);    // the NOP
    ResolveLabels(listing);
    ExpectRoundTrip();
    EXPECT_EQ(listing.codeLines[3].address, 0x3008);
}

TEST_F(PadRoundTrip, ALineReplacedByTheNextInstructionKeepsItsLabelAndBreakpoint) {
    Type("MVI r:A 0 1");  // 3000 LOOP
    Type("DCR r:A");      // 3002
    host.labelAnswers.push_back("LOOP");
    Type("Jx c:NZ");  // 3003 JNZ LOOP
    Type("HLT");      // 3006
    Label(0, "LOOP");
    ResolveLabels(listing);
    SetBreakpoint(listing, 0, true);
    // The wrong operand: MVI A,01 becomes MVI A,05 without a delete and a re-insert.
    ReplaceLine(listing, 0);
    listing.insertMode = true;
    Type("MVI r:A 0 5");
    EXPECT_FALSE(listing.insertMode);
    EXPECT_EQ(listing.codeCount, 4);
    EXPECT_EQ(listing.codeLines[0].mnemonic, "MVI A 05");
    EXPECT_EQ(listing.codeLines[0].bytes[1], 0x05);
    EXPECT_EQ(listing.codeLines[0].breakpoint, 1);
    EXPECT_EQ(listing.breakpointCount, 1);
    EXPECT_EQ(FindLabelEntryOfLine(listing, 0).has_value(), true);
    // A one-byte line replaced by a three-byte one: the lines after it move, the jump follows.
    ReplaceLine(listing, 1);
    listing.insertMode = true;
    Type("LXI r:H 6 0 0 0");
    EXPECT_EQ(listing.codeLines[1].mnemonic, "LXI H 6000");
    EXPECT_EQ(listing.codeLines[2].address, 0x3005);
    EXPECT_EQ(listing.codeLines[3].address, 0x3008);
    EXPECT_EQ(listing.codeLines[2].bytes[1], 0x00);  // JNZ LOOP: still 3000
    EXPECT_EQ(listing.codeLines[2].bytes[2], 0x30);
    EXPECT_EQ(listing.codeNext, 0x3009);
    ExpectRoundTrip();
}

TEST_F(PadRoundTrip, ACodeStartThatIsNotThePadsAndDataBelowTheCode) {
    listing.codeStart = listing.codeNext = 0x8000;
    Type("LDA 6 0 0 0");
    Type("RST 7");
    Type("PUSH p:PSW");
    Type("Rx c:NC");
    DataMode(true);
    Type("F F");
    DataMode(false);
    ExpectRoundTrip();
}

TEST_F(PadRoundTrip, LabelsOnTheRowsBeingEnteredAndADataOnlyProgram) {
    Type("NOP");
    host.labelAnswers.push_back("LAST");
    Type("JMP");
    Label(2, "LAST");  // the code's row being entered
    DataMode(true);
    Type("1 2");
    Label(1, "MORE");  // the data's row being entered
    DataMode(false);
    ExpectRoundTrip();

    ResetListing(listing);
    DataMode(true);
    Type("A A B B");
    Label(1, "SECOND");
    DataMode(false);
    ExpectRoundTrip();

    // No code line, but a label waiting on the code's row; and no data byte but a label.
    Label(0, "CODE");
    ExpectRoundTrip();
    ResetListing(listing);
    DataMode(true);
    Label(0, "EMPTY");
    DataMode(false);
    ExpectRoundTrip();
}

TEST_F(PadRoundTrip, LabelsNamedLikeRegistersAndInAnyCase) {
    Type("NOP");
    host.labelAnswers.push_back("B");
    Type("Jx c:M");
    host.labelAnswers.push_back("psw");
    Type("CALL");
    Type("RET");
    Label(0, "B");
    Label(3, "psw");
    DataMode(true);
    Type("0 9");
    Label(0, "SP");
    DataMode(false);
    host.labelAnswers.push_back("SP");
    Type("JMP");
    ExpectRoundTrip();
}

TEST_F(PadRoundTrip, ZeroBytesAreWrittenAsDsAndComeBackAsBytes) {
    DataMode(true);
    for (int i = 0; i < 20; ++i) Type("0 0");
    Type("0 7");
    for (int i = 0; i < 3; ++i) Type("0 0");
    Label(10, "MID");
    DataMode(false);
    Type("HLT");
    const std::string exported = ExportOrFail(listing);
    EXPECT_NE(exported.find("        DS 10\nMID:    DS 10\n        DB 07H, 00H, 00H, 00H\n"), std::string::npos)
        << exported;
    ExpectRoundTrip();
}

TEST(AssemblyRoundTrip, TheWholeInstructionSetGoesOutAndComesBack) {
    std::string source = "        ORG 0100H\nTOP:    NOP\n";
    for (const InstructionKeyEntry& key : InstructionKeys()) {
        // The table's own texts with operands; the import test checks them against the manual.
        std::istringstream words(key.text);
        std::string word, statement;
        std::vector<std::string> operands;
        words >> statement;
        while (words >> word) operands.push_back(word);
        if (key.length == 2) operands.push_back("0A5H");
        if (key.length == 3) operands.push_back(key.opcode % 2 ? "TOP" : "1234H");
        for (std::size_t k = 0; k < operands.size(); ++k) statement += (k ? ", " : " ") + operands[k];
        source += "        " + statement + "\n";
    }
    auto first = ImportOrFail(source, "all");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->codeCount, 247);
    auto second = ImportOrFail(ExportOrFail(*first), "again");
    ASSERT_TRUE(second);
    EXPECT_EQ(WriteProgramText(*second), WriteProgramText(*first));
}

}  // namespace
}  // namespace tarnek::test
