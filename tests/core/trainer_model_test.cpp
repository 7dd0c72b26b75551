// SPDX-License-Identifier: MIT
// The trainer's devices read from the ports, and the names a screen reader gets for them.
#include <gtest/gtest.h>

#include <memory>

#include "InterpreterHarness.h"
#include "bench/BenchFile.h"
#include "trainer/TrainerModel.h"

namespace tarnek::test {
namespace {

TEST(TrainerModel, DigitsAreReadFromTheirSegmentsInEitherPolarity) {
    struct Case {
        std::uint8_t byte;
        bool commonAnode;
        const char* name;
    };
    // Segment bits a=0 .. g=6, point 7; on a common anode a 0 lights the segment.
    // clang-format off
    const Case cases[] = {
        {0x3F, false, "digit 1 shows 0"}, {0x06, false, "digit 1 shows 1"}, {0x5B, false, "digit 1 shows 2"},
        {0x4F, false, "digit 1 shows 3"}, {0x66, false, "digit 1 shows 4"}, {0x6D, false, "digit 1 shows 5"},
        {0x7D, false, "digit 1 shows 6"}, {0x07, false, "digit 1 shows 7"}, {0x27, false, "digit 1 shows 7"},
        {0x7F, false, "digit 1 shows 8"}, {0x6F, false, "digit 1 shows 9"}, {0x67, false, "digit 1 shows 9"},
        {0x77, false, "digit 1 shows A"}, {0x7C, false, "digit 1 shows b"}, {0x39, false, "digit 1 shows C"},
        {0x5E, false, "digit 1 shows d"}, {0x79, false, "digit 1 shows E"}, {0x71, false, "digit 1 shows F"},
        {0x40, false, "digit 1 shows -"}, {0x00, false, "digit 1 blank"},   {0x86, false, "digit 1 shows 1 with point"},
        {0x09, false, "digit 1 shows segments a d"}, {0xC0, true, "digit 1 shows 0"}, {0xF9, true, "digit 1 shows 1"},
        {0xFF, true, "digit 1 blank"},   {0x00, true, "digit 1 shows 8 with point"},
    };
    // clang-format on
    auto m = test::NewMachine();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrainerPorts ports;
        ports.commonAnode = c.commonAnode;
        m->ports[ports.digitPort] = c.byte;
        const TrainerReading r = ReadTrainer(*m, ports);
        EXPECT_EQ(DigitName(1, r.lit[0]), c.name);
    }
}

TEST(TrainerModel, DevicesSitOnTheirPorts) {
    auto m = test::NewMachine();
    TrainerPorts ports;
    ports.ledPort = 0x42;
    ports.switchPort = 0x43;
    ports.digitPort = 0xFE;  // six digits from FE wrap to 00..03
    ports.digitCount = 6;
    m->ports[0x42] = 0x81;
    m->ports[0xFF] = 0x06;
    m->ports[0x03] = 0x3F;
    const TrainerReading r = ReadTrainer(*m, ports);
    EXPECT_EQ(r.leds, 0x81);
    EXPECT_EQ(r.lit[1], 0x06);
    EXPECT_EQ(r.lit[5], 0x3F);
    EXPECT_EQ(r.rim, 0x07);
    EXPECT_TRUE(DriveSwitches(*m, ports, 0xA0));
    EXPECT_EQ(m->ports[0x43], 0xA0);
    EXPECT_FALSE(DriveSwitches(*m, ports, 0xA0));
    EXPECT_EQ(LedName(3, true), "LED 3 on");
    EXPECT_EQ(SwitchName(5, false), "switch 5 off");
}

// The trainer's devices are bench boards on plain ports: named as a bench file names the same
// port, the LEDs showing the port's byte, four of six common-anode digits lit, the rest dark.
TEST(TrainerModel, TheDevicesAreBenchBoardsOnTheirPorts) {
    auto machine = std::make_unique<MachineState>();
    TrainerPorts ports;
    ports.ledPort = 0x1F;
    ports.switchPort = 0xA0;
    ports.digitPort = 0x10;
    ports.digitCount = 4;
    ports.commonAnode = true;
    machine->ports[0x1F] = 0xA5;
    machine->ports[0x10] = 0xC0;  // "0" on a common anode: segments a-f low
    machine->ports[0x13] = 0xF9;  // "1"
    machine->ports[0x14] = 0x00;  // a fifth digit's port: not shown with four
    const TrainerBoards boards = TrainerBoardStates(ReadTrainer(*machine, ports), ports, 0x81);

    auto parsed = bench::ParseBench("[[board]]\ntype = \"leds\"\non = \"port:1F\"\n", "kit.bench");
    ASSERT_TRUE(std::holds_alternative<bench::BenchConfig>(parsed));
    const bench::BoardConfig& fromFile = std::get<bench::BenchConfig>(parsed).boards[0];
    EXPECT_EQ(boards.leds.config.name, fromFile.name);
    EXPECT_EQ(boards.leds.config.on.plain, fromFile.on.plain);
    EXPECT_EQ(boards.leds.config.on.chip, -1);
    EXPECT_EQ(boards.leds.value, 0xA5);

    EXPECT_EQ(boards.switches.config.name, "switches on port:A0");
    EXPECT_EQ(boards.switches.value, 0x81);
    EXPECT_EQ(boards.digits.config.digits, 4);
    EXPECT_EQ(boards.digits.digits[0], 0x3F);
    EXPECT_EQ(boards.digits.digits[3], 0x06);
    EXPECT_EQ(boards.digits.digits[4], 0x00);
}

}  // namespace
}  // namespace tarnek::test
