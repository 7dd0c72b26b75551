// SPDX-License-Identifier: MIT
// Programs out of Tarnek: Intel HEX read back by a loader of its own (and by objcopy), the
// binary's layout, what cannot be written and why, and files written whole or not at all.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "assembly/AssemblyImport.h"
#include "assembly/ProgramExport.h"
#include "assembly_support.h"
#include "listing/ProgramFile.h"

namespace tarnek::test {
namespace {

std::unique_ptr<ProgramListing> Program(const std::string& text) {
    AssemblyImport result = ImportAssembly(text);
    EXPECT_TRUE(result.ok()) << AssemblyErrorReport(result, 10);
    return std::move(result.listing);
}

std::string Export(const ProgramListing& l, ExportFormat format) {
    const ExportResult r = ExportProgram(l, format);
    EXPECT_TRUE(r.ok()) << r.refusal;
    return r.bytes;
}

// A HEX loader written from the format's description, sharing nothing with the exporter:
// every record checked for its colon, length, checksum and type.
struct HexLoad {
    std::map<int, int> bytes;
    std::vector<std::string> faults;
    int dataRecords = 0;
    int endRecords = 0;
    int longestRecord = 0;
};

HexLoad LoadHex(const std::string& text) {
    HexLoad load;
    std::istringstream in(text);
    std::string line;
    bool ended = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        if (ended) load.faults.push_back("a record after the end record");
        if (line[0] != ':' || line.size() % 2 == 0) {
            load.faults.push_back("bad record " + line);
            continue;
        }
        std::vector<int> b;
        for (std::size_t i = 1; i + 1 < line.size(); i += 2) b.push_back(std::stoi(line.substr(i, 2), nullptr, 16));
        int sum = 0;
        for (int v : b) sum += v;
        if (b.size() < 5 || static_cast<int>(b.size()) != b[0] + 5) load.faults.push_back("wrong length " + line);
        if (sum % 256 != 0) load.faults.push_back("wrong checksum " + line);
        const int address = b[1] * 256 + b[2];
        if (b[3] == 0x00) {
            ++load.dataRecords;
            load.longestRecord = std::max(load.longestRecord, b[0]);
            for (int i = 0; i < b[0]; ++i) {
                if (!load.bytes.emplace(address + i, b[4 + i]).second) load.faults.push_back("a byte loaded twice");
            }
        } else if (b[3] == 0x01) {
            ++load.endRecords;
            ended = true;
            if (b[0] != 0) load.faults.push_back("an end record with data");
        } else {
            load.faults.push_back("record type " + std::to_string(b[3]));
        }
    }
    return load;
}

// The cells a program's lines give a value, from the listing itself.
std::map<int, int> ProgramBytes(const ProgramListing& l) {
    std::map<int, int> bytes;
    for (int i = 0; i < l.codeCount; ++i)
        for (int k = 0; k < l.codeLines[i].length; ++k)
            bytes[(l.codeLines[i].address + k) & 0xFFFF] = l.codeLines[i].bytes[k];
    for (int i = 0; i < l.dataCount; ++i) bytes[l.dataLines[i].address] = l.dataLines[i].value;
    return bytes;
}

TEST(ProgramExport, IntelHexOfASmallProgramIsWhatTheFormatSays) {
    auto l = Program("        MVI A, 5\n        HLT\n");
    // 03 bytes at 3000, type 00, 3E 05 76; the checksum makes the sum 0: 100H - ECH = 14H.
    EXPECT_EQ(Export(*l, ExportFormat::IntelHex), ":033000003E057614\r\n:00000001FF\r\n");
}

TEST(ProgramExport, IntelHexLoadsByteExactWithRecordsOfAtMostSixteenBytes) {
    std::vector<std::unique_ptr<ProgramListing>> programs;
    for (const auto& file : test::ExampleFiles(".asm")) programs.push_back(Program(test::ReadText(file)));
    // A long run, a gap, data below the code and bytes up to FFFF.
    programs.push_back(Program("        ORG 0FFE0H\n        LXI H, 0\n" + std::string(26, ' ') + "\n" + [] {
        std::string s;
        for (int i = 0; i < 28; ++i) s += "        INX H\n";
        return s;
    }() + "        HLT\n        ORG 0100H\n        DB 1, 2, 3\n        ORG 0110H\n        DB 4\n"));
    for (const auto& program : programs) {
        ASSERT_TRUE(program);
        const HexLoad load = LoadHex(Export(*program, ExportFormat::IntelHex));
        EXPECT_TRUE(load.faults.empty()) << load.faults.front();
        EXPECT_EQ(load.endRecords, 1);
        EXPECT_LE(load.longestRecord, 16);
        EXPECT_EQ(load.bytes, ProgramBytes(*program));
        // And what a run would find in memory.
        auto machine = std::make_unique<MachineState>();
        LoadImage(*program, *machine);
        for (const auto& [address, value] : load.bytes) EXPECT_EQ(machine->memory[address].value, value);
    }
    const HexLoad last = LoadHex(Export(*programs.back(), ExportFormat::IntelHex));
    EXPECT_EQ(last.dataRecords, 2 + 2)
        << "data 0100 to 0110 (17 bytes: the ORG filled the gap), code FFE0 to FFFF (32)";
}

TEST(ProgramExport, ObjcopyReadsTheHexToTheSameBytesAsTheBinary) {
    if (std::system("objcopy --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "objcopy (binutils) is missing";
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "tarnek_hex_objcopy";
    std::filesystem::create_directories(dir);
    for (const char* name : {"sum_array", "lookup_table", "bcd_counter"}) {
        auto program = Program(test::ReadText(test::ExamplesDir() / (std::string(name) + ".asm")));
        ASSERT_TRUE(program);
        std::ofstream(dir / "p.hex", std::ios::binary) << Export(*program, ExportFormat::IntelHex);
        const std::string command =
            "objcopy -I ihex -O binary '" + (dir / "p.hex").string() + "' '" + (dir / "p.bin").string() + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        EXPECT_EQ(test::ReadText(dir / "p.bin"), Export(*program, ExportFormat::Binary)) << name;
    }
    std::filesystem::remove_all(dir);
}

TEST(ProgramExport, TheBinaryRunsFromTheLowestToTheHighestAddressWithGapsAsZero) {
    auto l = Program("        MVI A, 5\n        HLT\n        ORG 3005H\n        DB 0AAH\n");
    EXPECT_EQ(Export(*l, ExportFormat::Binary), std::string("\x3E\x05\x76\x00\x00\xAA", 6));
    auto below = Program("        ORG 3000H\n        HLT\n        ORG 2FFEH\n        DB 1\n");
    EXPECT_EQ(Export(*below, ExportFormat::Binary), std::string("\x01\x00\x76", 3));
}

TEST(ProgramExport, WhatCannotBeWrittenIsRefusedWithTheReason) {
    ProgramListing empty;
    EXPECT_EQ(ExportProgram(empty, ExportFormat::IntelHex).refusal,
              "The program is empty: there are no bytes to write.");
    EXPECT_EQ(ExportProgram(empty, ExportFormat::Binary).refusal, "The program is empty: there are no bytes to write.");
    EXPECT_EQ(Export(empty, ExportFormat::Assembly),
              "; program: 8085 assembly written by Tarnek\n; 0 instructions, 0 data bytes\n        ORG 3000H\n"
              "        END\n");

    // A jump to a label that is nowhere: the pad allows it, a run refuses it.
    auto missing = std::make_unique<ProgramListing>();
    CodeLine& jump = missing->codeLines[0];
    jump.length = 3;
    jump.address = 0x3000;
    jump.mnemonic = "JMP FAR";
    jump.bytes = {0xC3, 0, 0};
    missing->codeCount = missing->codeCursor = 1;
    missing->codeNext = 0x3003;
    missing->references[0] = LabelEntry{"FAR", 0};
    missing->refCount = 1;
    EXPECT_EQ(ExportProgram(*missing, ExportFormat::IntelHex).refusal,
              "Code line 1 uses the label FAR, which labels no line:\nits address is not known.");
    EXPECT_EQ(ExportProgram(*missing, ExportFormat::Assembly).refusal,
              "The program cannot be written as assembly that reads back the same:\n"
              "code line 1 (3000H) uses the label 'FAR', which labels no line");

    // A label no assembler reads as one, and a byte that is no instruction (a hand-made file).
    auto odd = Program("        NOP\n        NOP\n");
    odd->codeLines[1].bytes[0] = 0x08;
    ASSERT_EQ(SetLabel(*odd, 0, "1ST"), std::nullopt);
    EXPECT_EQ(ExportProgram(*odd, ExportFormat::Assembly).refusal,
              "The program cannot be written as assembly that reads back the same:\n"
              "the code label '1ST' is no assembly name (letters, digits, _ ? @, not starting with a digit, at most "
              "50)\n"
              "code line 2 (3001H) holds 08H, which is no instruction of the pad");
    EXPECT_TRUE(ExportProgram(*odd, ExportFormat::Binary).ok()) << "the bytes are what they are";
    // The clipboard takes what can be written.
    EXPECT_EQ(ListingAsAssembly(*odd),
              "; program: 8085 assembly written by Tarnek\n; 2 instructions, 0 data bytes\n        ORG 3000H\n"
              "1ST:    NOP\n        ; 08H: not an instruction\n        END\n");

    // An inserted line still being entered: the addresses after it are not final.
    auto inserting = Program("        NOP\n        HLT\n");
    ASSERT_EQ(InsertLine(*inserting, 1), std::nullopt);
    inserting->insertMode = true;
    for (ExportFormat f : {ExportFormat::Assembly, ExportFormat::IntelHex, ExportFormat::Binary})
        EXPECT_FALSE(ExportProgram(*inserting, f).ok());
}

TEST(ProgramExport, FormatsByTheirCommandLineNames) {
    EXPECT_EQ(ExportFormatNamed("asm"), ExportFormat::Assembly);
    EXPECT_EQ(ExportFormatNamed("hex"), ExportFormat::IntelHex);
    EXPECT_EQ(ExportFormatNamed("bin"), ExportFormat::Binary);
    EXPECT_EQ(ExportFormatNamed("elf"), std::nullopt);
    EXPECT_EQ(ExportExtension(ExportFormat::IntelHex), "hex");
}

class ExportFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("tarnek_export_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    int Entries() const { return static_cast<int>(std::distance(std::filesystem::directory_iterator(dir), {})); }
    std::filesystem::path dir;
};

TEST_F(ExportFileTest, AFileIsWrittenWholeAndKeepsItsMode) {
    const auto path = dir / "out.hex";
    const mode_t mask = ::umask(022);
    ASSERT_FALSE(WriteExportFile(path, "first"));
    ::umask(mask);
    EXPECT_EQ(test::ReadText(path), "first");
    struct stat fresh {};
    ASSERT_EQ(::stat(path.c_str(), &fresh), 0);
    EXPECT_EQ(fresh.st_mode & 0777, 0644u) << "a new file as the umask allows, not private";
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                           std::filesystem::perms::group_read);
    ASSERT_FALSE(WriteExportFile(path, "second"));
    EXPECT_EQ(test::ReadText(path), "second");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(Entries(), 1) << "no temporary file is left";
}

TEST_F(ExportFileTest, ALinkIsFollowedAndStaysALink) {
    const auto target = dir / "real.asm";
    std::ofstream(target) << "old";
    std::filesystem::create_symlink(target, dir / "link.asm");
    ASSERT_FALSE(WriteExportFile(dir / "link.asm", "new"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.asm"));
    EXPECT_EQ(test::ReadText(target), "new");
}

TEST_F(ExportFileTest, WhatIsNoFileIsRefusedAndNothingIsLeftBehind) {
    EXPECT_EQ(WriteExportFile(dir, "x").reason, "not a regular file: a folder");
    EXPECT_EQ(WriteExportFile(dir / "no" / "such" / "folder.bin", "x").reason, "not found: its folder does not exist");
    EXPECT_EQ(Entries(), 0);
}

}  // namespace
}  // namespace tarnek::test
