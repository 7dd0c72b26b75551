// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <memory>

#include "debugwin/WatchList.h"

namespace tarnek::test {
namespace {

// Values and texts worked out by hand: two's complement for the signed column, 7-bit ASCII
// (printable 20-7E) for the last one.
TEST(WatchTexts, EachColumnOfBytesAndPairs) {
    struct Case {
        std::uint16_t value;
        int bits;
        const char *hex, *decimal, *signedValue, *binary, *ascii;
    };
    const Case cases[] = {
        {0x0F, 8, "0F", "15", "15", "00001111", "."},
        {0x41, 8, "41", "65", "65", "01000001", "A"},
        {0x7F, 8, "7F", "127", "127", "01111111", "."},  // DEL is no printable character
        {0x80, 8, "80", "128", "-128", "10000000", "."},
        {0xFF, 8, "FF", "255", "-1", "11111111", "."},
        {0x8001, 16, "8001", "32769", "-32767", "10000000 00000001", ".."},
        {0x4142, 16, "4142", "16706", "16706", "01000001 01000010", "AB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hex);
        EXPECT_EQ(WatchColumnText(WatchColumn::Hex, c.value, c.bits), c.hex);
        EXPECT_EQ(WatchColumnText(WatchColumn::Decimal, c.value, c.bits), c.decimal);
        EXPECT_EQ(WatchColumnText(WatchColumn::Signed, c.value, c.bits), c.signedValue);
        EXPECT_EQ(WatchColumnText(WatchColumn::Binary, c.value, c.bits), c.binary);
        EXPECT_EQ(WatchColumnText(WatchColumn::Ascii, c.value, c.bits), c.ascii);
    }
}

TEST(WatchValues, TypedIntoEachColumnOrRefused) {
    struct Case {
        WatchColumn column;
        const char* text;
        int bits;
        std::optional<std::uint16_t> value;  // nullopt: refused with a reason
    };
    const Case cases[] = {
        {WatchColumn::Hex, "0f", 8, 0x0F},
        {WatchColumn::Hex, "3Ch", 8, 0x3C},
        {WatchColumn::Hex, "1FF", 8, std::nullopt},
        {WatchColumn::Hex, "G1", 8, std::nullopt},
        {WatchColumn::Hex, "FFFF", 16, 0xFFFF},
        {WatchColumn::Decimal, "255", 8, 0xFF},
        {WatchColumn::Decimal, "256", 8, std::nullopt},
        {WatchColumn::Decimal, "-1", 8, std::nullopt},
        {WatchColumn::Signed, "-1", 8, 0xFF},
        {WatchColumn::Signed, "-128", 8, 0x80},
        {WatchColumn::Signed, "-129", 8, std::nullopt},
        {WatchColumn::Signed, "128", 8, std::nullopt},
        {WatchColumn::Signed, "-32768", 16, 0x8000},
        {WatchColumn::Binary, "1010 0101", 8, 0xA5},
        {WatchColumn::Binary, "111111111", 8, std::nullopt},
        {WatchColumn::Binary, "102", 8, std::nullopt},
        {WatchColumn::Ascii, "'A'", 8, 0x41},
        {WatchColumn::Ascii, "z", 8, 0x7A},
        {WatchColumn::Ascii, "AB", 8, std::nullopt},
        {WatchColumn::Ascii, "AB", 16, 0x4142},
        {WatchColumn::Ascii, "", 8, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_EQ(ParseWatchValue(c.column, c.text, c.bits, error), c.value);
        EXPECT_EQ(error.empty(), c.value.has_value()) << error;
    }
}

class WatchListing : public ::testing::Test {
protected:
    void SetUp() override {
        // COUNT at 6003 and a byte named B at 6001; LOOP on the code line at 3004.
        listing->dataLines[1].address = 0x6001;
        listing->dataLines[3].address = 0x6003;
        listing->dataLabels[0] = {"COUNT", 3};
        listing->dataLabels[1] = {"B", 1};
        listing->dataLabelCount = 2;
        listing->codeLines[2].address = 0x3004;
        listing->codeLabels[0] = {"LOOP", 2};
        listing->codeLabelCount = 1;
    }
    std::unique_ptr<ProgramListing> listing = std::make_unique<ProgramListing>();
};

TEST_F(WatchListing, DataLabelsAreOfferedFirst) {
    const std::vector<std::string> names = WatchOfferedNames(*listing);
    ASSERT_GE(names.size(), 4u);
    EXPECT_EQ(names[0], "COUNT");
    EXPECT_EQ(names[1], "B");
    EXPECT_EQ(names[2], "LOOP");
    EXPECT_EQ(names[3], "A");  // then the registers
}

TEST_F(WatchListing, TargetsByLabelRegisterOrAddress) {
    struct Case {
        const char* text;
        bool ok;
        bool isRegister;
        WatchRegister reg;
        std::uint16_t address;
        const char* name;
    };
    const Case cases[] = {
        {"COUNT", true, false, WatchRegister::A, 0x6003, "COUNT"},
        {"B", true, false, WatchRegister::A, 0x6001, "B"},  // the program's byte before the register
        {"LOOP", true, false, WatchRegister::A, 0x3004, "LOOP"},
        {" hl ", true, true, WatchRegister::HL, 0, "HL"},
        {"c", true, true, WatchRegister::C, 0, "C"},
        {"6010h", true, false, WatchRegister::A, 0x6010, "6010"},
        {"ff", true, false, WatchRegister::A, 0x00FF, "00FF"},
        {"count", false, false, WatchRegister::A, 0, ""},  // labels match byte for byte
        {"12345", false, false, WatchRegister::A, 0, ""},
        {"", false, false, WatchRegister::A, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        const std::optional<WatchEntry> entry = ParseWatchTarget(c.text, *listing, error);
        ASSERT_EQ(entry.has_value(), c.ok) << error;
        if (!c.ok) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        EXPECT_EQ(entry->isRegister, c.isRegister);
        EXPECT_EQ(entry->name, c.name);
        if (c.isRegister) {
            EXPECT_EQ(entry->reg, c.reg);
        } else {
            EXPECT_EQ(entry->address, c.address);
        }
    }
}

class WatchMachine : public ::testing::Test {
protected:
    std::unique_ptr<MachineState> machine = std::make_unique<MachineState>();
    MachineState& m = *machine;
    static WatchEntry Reg(WatchRegister reg) { return {"", true, reg, 0}; }
    static WatchEntry Byte(std::uint16_t address) { return {"", false, WatchRegister::A, address}; }
};

TEST_F(WatchMachine, PairsAndFlagsReadAndWriteTheirParts) {
    WriteWatchValue(m, Reg(WatchRegister::BC), 0x1234);
    EXPECT_EQ(m.B, 0x12);
    EXPECT_EQ(m.C, 0x34);
    WriteWatchValue(m, Reg(WatchRegister::HL), 0xBEEF);
    EXPECT_EQ(WatchValue(m, Reg(WatchRegister::HL)), 0xBEEF);
    EXPECT_EQ(WatchBits(Reg(WatchRegister::HL)), 16);
    // D7 = 1101 0111: S Z - AC - P - CY all set.
    WriteWatchValue(m, Reg(WatchRegister::F), 0xD7);
    EXPECT_EQ(m.S + m.Z + m.AC + m.P + m.CY, 5);
    m.Z = 0;
    // S AC P CY set, Z clear: 1001 0101, the unused bits 5, 3, 1 read as 0.
    EXPECT_EQ(WatchValue(m, Reg(WatchRegister::F)), 0x95);
    WriteWatchValue(m, Byte(0x6010), 0x0F);
    EXPECT_EQ(ReadMemory(m, 0x6010), 0x0F);
    EXPECT_EQ(WatchBits(Byte(0x6010)), 8);
}

TEST_F(WatchMachine, MarkedWhenAnyPartChanged) {
    ChangeRecord changes;
    changes.fields = 1u << static_cast<int>(MachineField::C) | 1u << static_cast<int>(MachineField::Z);
    changes.memory = {{0x6010, 0x00, 0x0F}};
    EXPECT_TRUE(WatchChanged(changes, Reg(WatchRegister::C)));
    EXPECT_TRUE(WatchChanged(changes, Reg(WatchRegister::BC)));
    EXPECT_FALSE(WatchChanged(changes, Reg(WatchRegister::B)));
    EXPECT_FALSE(WatchChanged(changes, Reg(WatchRegister::DE)));
    EXPECT_TRUE(WatchChanged(changes, Reg(WatchRegister::F)));
    EXPECT_FALSE(WatchChanged(changes, Reg(WatchRegister::A)));
    EXPECT_TRUE(WatchChanged(changes, Byte(0x6010)));
    EXPECT_FALSE(WatchChanged(changes, Byte(0x6011)));
}

}  // namespace
}  // namespace tarnek::test
