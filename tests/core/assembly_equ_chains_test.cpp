// SPDX-License-Identifier: MIT
// EQUs that name each other in long chains: summed without recursion (a chain of 60,000
// links overflowed the stack of the runner and of the application), within a bound that no
// sum can pass unseen (a chain of doublings overflowed 64 bits), with the errors of a
// recursive evaluation in the same order; and text in UTF-16 told as such.
#include <gtest/gtest.h>

#include <string>

#include "assembly/AssemblyImport.h"
#include "listing/ProgramListing.h"

namespace tarnek {
namespace {

std::string Errors(const AssemblyImport& result) { return AssemblyErrorReport(result, 100); }

// "        MVI A, A0" and A0 EQU A1, A1 EQU A2, ... A<links> EQU `last`.
std::string Chain(int links, const std::string& last) {
    std::string text = "        MVI A, A0\n        HLT\n";
    for (int i = 0; i < links; ++i) text += "A" + std::to_string(i) + " EQU A" + std::to_string(i + 1) + "\n";
    return text + "A" + std::to_string(links) + " EQU " + last + "\n";
}

TEST(AssemblyEquChains, AChainAsLongAsAFileMayHoldHasItsValue) {
    // 99,997 EQUs and the two instructions: just under the 100,000 statements a file holds.
    const AssemblyImport result = ImportAssembly(Chain(99997, "2AH"), "t.asm");
    ASSERT_TRUE(result.ok()) << Errors(result);
    EXPECT_EQ(result.listing->codeLines[0].bytes[1], 0x2A);
    // Backwards, each link adding one: A0 = 0, A1 = 1, ... the last is 60000 = EA60H.
    std::string backwards = "A0 EQU 0\n";
    for (int i = 1; i <= 60000; ++i) backwards += "A" + std::to_string(i) + " EQU A" + std::to_string(i - 1) + "+1\n";
    const AssemblyImport added = ImportAssembly(backwards + "        LXI H, A60000\n", "t.asm");
    ASSERT_TRUE(added.ok()) << Errors(added);
    EXPECT_EQ(added.listing->codeLines[0].bytes[1], 0x60);
    EXPECT_EQ(added.listing->codeLines[0].bytes[2], 0xEA);
}

TEST(AssemblyEquChains, ALongCircleIsReportedWhereItClosesOnce) {
    EXPECT_EQ(Errors(ImportAssembly(Chain(60000, "A0"), "t.asm")),
              "t.asm: line 60003, column 12: the value of 'A0' depends on itself");
    // Every use of a name in the circle fails quietly after that, as the failed EQU it is.
    EXPECT_EQ(Errors(ImportAssembly("        MVI A, X\n        MVI B, Y+X\nX EQU Y\nY EQU X+1\n", "t.asm")),
              "t.asm: line 4, column 7: the value of 'X' depends on itself");
}

TEST(AssemblyEquChains, ErrorsInsideTheChainAreReportedWhereTheyStand) {
    // Each unknown name down the chain is reported at its own place, and only once.
    EXPECT_EQ(Errors(ImportAssembly("        MVI A, ONE+NOPE3\nONE EQU TWO+NOPE2\nTWO EQU NOPE1\n", "t.asm")),
              "t.asm: line 1, column 20: unknown name 'NOPE3'\n"
              "t.asm: line 2, column 13: unknown name 'NOPE2'\n"
              "t.asm: line 3, column 9: unknown name 'NOPE1'");
}

TEST(AssemblyEquChains, SumsBeyondThirtyTwoBitsAreRefusedWhereTheyPassTheBound) {
    // X(i) = 2 * X(i + 1) and X70 = 1: X38 = 2^32 is the first to pass FFFFFFFFH.
    std::string text = "        MVI A, X0\n";
    for (int i = 0; i < 70; ++i)
        text += "X" + std::to_string(i) + " EQU X" + std::to_string(i + 1) + "+X" + std::to_string(i + 1) + "\n";
    text += "X70 EQU 1\n";
    EXPECT_EQ(Errors(ImportAssembly(text, "t.asm")),
              "t.asm: line 40, column 13: 'X39+X39' adds up to more than 4294967295 (FFFFFFFFH); no operand "
              "takes a value that large");
    // At the bound itself the sum stands, and only the operand's width refuses it.
    std::string atBound = "B0 EQU 0FFFFH\n";  // 65535 * 65537 = FFFFFFFFH
    for (int i = 1; i <= 16; ++i)
        atBound += "B" + std::to_string(i) + " EQU B" + std::to_string(i - 1) + "+B" + std::to_string(i - 1) +
                   "\n";  // B16 = 0FFFFH << 16
    atBound += "T EQU B16+B0\n        LXI H, T\n";
    EXPECT_EQ(Errors(ImportAssembly(atBound, "t.asm")),
              "t.asm: line 19, column 16: 'T' is 4294967295, which does not fit in 16 bits (0 to 65535, or -32768 "
              "to -1)");
    EXPECT_EQ(Errors(ImportAssembly(atBound + "        LXI D, -T-1\n", "t.asm")),
              "t.asm: line 19, column 16: 'T' is 4294967295, which does not fit in 16 bits (0 to 65535, or -32768 "
              "to -1)\nt.asm: line 20, column 19: '-T-1' adds up to less than -4294967295; no operand takes a value "
              "that large");
}

TEST(AssemblyEquChains, Utf16AndUtf32TextIsOneErrorSayingHowToSaveIt) {
    const std::string utf16le("\xFF\xFE \0H\0L\0T\0\n\0", 12);
    const std::string utf16be("\0 \0H\0L\0T\0\n", 10);
    const std::string utf32("\0\0\xFE\xFF\0\0\0H", 8);
    EXPECT_EQ(Errors(ImportAssembly(utf16le, "t.asm")), "t.asm: the file is UTF-16 text; save it as UTF-8 or ASCII");
    EXPECT_EQ(Errors(ImportAssembly(utf16be, "t.asm")), "t.asm: the file is UTF-16 text; save it as UTF-8 or ASCII");
    EXPECT_EQ(Errors(ImportAssembly(utf32, "t.asm")), "t.asm: the file is UTF-32 text; save it as UTF-8 or ASCII");
    // A zero byte in a comment of a good file is no encoding: the file imports.
    EXPECT_TRUE(ImportAssembly(std::string("        HLT ; \0\n", 16), "t.asm").ok());
}

}  // namespace
}  // namespace tarnek
