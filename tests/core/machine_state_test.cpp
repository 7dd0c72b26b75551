// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "machine/MachineState.h"
#include "machine/NumberText.h"

namespace tarnek::test {
namespace {

TEST(FlagByte, PacksInTheRegistersWindowLayout) {
    MachineState m;
    m.S = m.Z = m.AC = m.P = m.CY = 1;
    EXPECT_EQ(PackFlags(m), 0xD5);
    ClearFlags(m);
    m.CY = 1;
    EXPECT_EQ(PackFlags(m), 0x01);
}

TEST(FlagByte, UnpackIgnoresTheUnusedBits) {
    MachineState m;
    UnpackFlags(m, 0xFF);
    EXPECT_EQ(PackFlags(m), 0xD5);
    UnpackFlags(m, 0x2A);
    EXPECT_EQ(m.S + m.Z + m.AC + m.P + m.CY, 0);
    for (int byte = 0; byte < 256; ++byte) {
        UnpackFlags(m, static_cast<std::uint8_t>(byte));
        EXPECT_EQ(PackFlags(m), byte & 0xD5) << byte;
    }
}

TEST(MemoryWord, WrapsFromTheTopOfMemory) {
    MachineState m;
    WriteMemory(m, 0xFFFF, 0x34);
    WriteMemory(m, 0x0000, 0x12);
    EXPECT_EQ(ReadWord(m, 0xFFFF), 0x1234);
    WriteWord(m, 0xFFFF, 0xABCD);
    EXPECT_EQ(ReadMemory(m, 0xFFFF), 0xCD);
    EXPECT_EQ(ReadMemory(m, 0x0000), 0xAB);
}

TEST(NumberText, FormatsAndCuts) {
    struct Case {
        std::string text;
        std::string expected;
    };
    // clang-format off
    const Case cases[] = {
        {FormatHex(0x3A, 2), "3A"},   {FormatHex(5, 4), "0005"},    {FormatHex(0x3000, 2), "30"},
        {FormatHex(0xabcd, 4), "ABCD"}, {FormatHex(0, 2), "00"},    {FormatHex(0xD5, 8), "000000D5"},
        {FormatDec(7, 3), "007"},     {FormatDec(255, 3), "255"},   {FormatDec(1234, 3), "123"},
        {FormatDec(0, 1), "0"},
    };
    // clang-format on
    for (const Case& c : cases) EXPECT_EQ(c.text, c.expected);
}

TEST(NumberText, ParseHexCountsEveryCharacter) {
    EXPECT_EQ(ParseHex("ffFF"), 0xFFFF);
    EXPECT_EQ(ParseHex(""), 0);
    EXPECT_EQ(ParseHex("1G"), 39);
    EXPECT_EQ(ParseHex("3000"), 0x3000);
    EXPECT_EQ(ParseHex(" "), static_cast<std::uint16_t>(-16));
    EXPECT_EQ(ParseHex("g"), 55);
    EXPECT_EQ(ParseHex("12345"), 0x2345);  // only the sum modulo 65536 is kept
}

TEST(MachineOperations, ClearAndResetKeepWhatTheyShould) {
    MachineState m;
    m.A = 1;
    m.SP = 0x1234;
    m.CY = 1;
    m.PC = 0x4000;
    m.machineCycles = 9;
    m.tStates = 30;
    m.ports[7] = 3;
    m.memory[0x3000] = {0x76, 1};
    ResetMachine(m, 0x3000);
    EXPECT_EQ(m.PC, 0x3000);
    EXPECT_EQ(m.A, 0);
    EXPECT_EQ(m.SP, 0);
    EXPECT_EQ(m.CY, 0);
    EXPECT_EQ(m.machineCycles, 0);
    EXPECT_EQ(m.tStates, 0);
    EXPECT_EQ(m.ports[7], 3);
    EXPECT_EQ(m.memory[0x3000].value, 0x76);
    EXPECT_EQ(m.memory[0x3000].breakpoint, 1);

    ClearMachine(m, 0x2000);
    EXPECT_EQ(m.PC, 0x2000);
    EXPECT_EQ(m.ports[7], 0);
    EXPECT_EQ(m.memory[0x3000].value, 0);
    EXPECT_EQ(m.memory[0x3000].breakpoint, 0);

    m.A = 5;
    m.PC = 0x1111;
    m.CY = 1;
    ClearRegisters(m);
    EXPECT_EQ(m.A, 0);
    EXPECT_EQ(m.PC, 0x1111);
    EXPECT_EQ(m.CY, 1);
}

}  // namespace
}  // namespace tarnek::test
