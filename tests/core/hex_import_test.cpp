// SPDX-License-Identifier: MIT
// Intel HEX and binary in: bytes assembled elsewhere become the pad's lines, exact to the
// byte; every example goes out through the HEX exporter and comes back running the same.
#include <gtest/gtest.h>

#include <string>

#include "assembly/AssemblyImport.h"
#include "assembly/HexImport.h"
#include "assembly/ProgramExport.h"
#include "assembly_support.h"

namespace tarnek {
namespace {

std::string Image(const ProgramListing& l) {
    auto m = std::make_unique<MachineState>();
    LoadImage(l, *m);
    std::string out;
    for (int a = 0; a < 0x10000; ++a)
        if (m->memory[a].value)
            out += FormatHex(static_cast<std::uint32_t>(a), 4) + "=" + FormatHex(m->memory[a].value, 2) + " ";
    return out;
}

TEST(HexImport, EveryExampleRoundTripsThroughTheHexExporter) {
    for (const auto& file : test::ExampleFiles(".asm")) {
        const AssemblyImport original = ImportAssembly(test::ReadText(file), file.filename().string());
        ASSERT_TRUE(original.ok()) << file;
        const ExportResult hex = ExportProgram(*original.listing, ExportFormat::IntelHex);
        ASSERT_TRUE(hex.ok()) << hex.refusal;
        const AssemblyImport back = ImportHex(hex.bytes, "p.hex");
        ASSERT_TRUE(back.ok()) << file << "\n" << AssemblyErrorReport(back, 10);
        EXPECT_EQ(Image(*back.listing), Image(*original.listing)) << file;
        if (file.filename() == "seven_segment_clock.asm") continue;  // it runs for ever
        const test::Run a = test::RunToHalt(*original.listing);
        const test::Run b = test::RunToHalt(*back.listing);
        EXPECT_EQ(test::MachineText(*b.machine), test::MachineText(*a.machine)) << file;
    }
}

TEST(HexImport, CodeIsFoundByFollowingJumpsFromTheStartRecordAndTheRestIsData) {
    // 2000: JMP 2005 / 2003: 01 02 (a table) / 2005: LXI H, 2003 / 2008: HLT, start 2000.
    const std::string hex =
        ":09200000C3052001022103207632\n"
        ":0400000500002000D7\n"
        ":00000001FF\n";
    const AssemblyImport r = ImportHex(hex, "p.hex");
    ASSERT_TRUE(r.ok()) << AssemblyErrorReport(r, 10);
    const ProgramListing& l = *r.listing;
    ASSERT_EQ(l.codeCount, 3);
    EXPECT_EQ(l.codeLines[0].mnemonic, "JMP 2005");
    EXPECT_EQ(l.codeLines[1].address, 0x2005);
    EXPECT_TRUE(l.codeLines[1].origin);
    EXPECT_EQ(l.codeLines[2].mnemonic, "HLT ");
    ASSERT_EQ(l.dataCount, 2);
    EXPECT_EQ(l.dataLines[0].address, 0x2003);
    EXPECT_EQ(l.dataLines[1].value, 0x02);
}

TEST(HexImport, BinaryBytesAreCodeFromTheirAddress) {
    const AssemblyImport r = ImportBinary(std::string("\x3E\x05\x76\xFF", 4), 0x4000, "p.bin");
    ASSERT_TRUE(r.ok()) << AssemblyErrorReport(r, 10);
    EXPECT_EQ(r.listing->codeLines[0].mnemonic, "MVI A 05");
    EXPECT_EQ(r.listing->codeLines[1].address, 0x4002);
    ASSERT_EQ(r.listing->dataCount, 1);  // after HLT: data
    EXPECT_EQ(r.listing->dataLines[0].address, 0x4003);
}

TEST(HexImport, DataBlocksApartStayApartWithNoZeroBytesBetween) {
    // HLT at 2000; one byte at 6000 and one at 6010, nothing between (found by fuzz_hex:
    // the gap came back as 15 zero bytes the file never gave, and a listing too long).
    const AssemblyImport r = ImportHex(":012000007669\n:01600000118E\n:01601000226D\n:00000001FF\n", "p.hex");
    ASSERT_TRUE(r.ok()) << AssemblyErrorReport(r, 10);
    const ProgramListing& l = *r.listing;
    ASSERT_EQ(l.dataCount, 2);
    EXPECT_EQ(l.dataLines[1].address, 0x6010);
    EXPECT_TRUE(l.dataLines[1].origin);
    const ExportResult hex = ExportProgram(l, ExportFormat::IntelHex);
    EXPECT_EQ(hex.bytes, ":012000007669\r\n:01600000118E\r\n:01601000226D\r\n:00000001FF\r\n");
    // Assembly text would fill the gap: that export says why it cannot be written.
    const ExportResult text = ExportProgram(l, ExportFormat::Assembly);
    EXPECT_NE(text.refusal.find("starts a block of its own"), std::string::npos) << text.refusal;
    // Two bytes at the ends of memory, no code: a gap far longer than a listing holds.
    const AssemblyImport ends = ImportHex(":0100000011EE\n:01FFFF0022DF\n:00000001FF\n", "p.hex");
    ASSERT_TRUE(ends.ok()) << AssemblyErrorReport(ends, 10);
    EXPECT_EQ(ends.listing->dataCount + ends.listing->codeCount, 2);
}

}  // namespace
}  // namespace tarnek
