// SPDX-License-Identifier: MIT
// The trainer's example programs: each is typed here on the Mnemonic Pad, button by button,
// and must come out as the file in examples/ byte for byte, so the files hold nothing the
// pad cannot make. Then they run as the trainer would drive them.
// TARNEK_WRITE_EXAMPLES=1 writes the typed programs into examples/ instead of comparing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "execution/Preparation.h"
#include "listing/ProgramFile.h"
#include "machine/Interpreter.h"
#include "machine/Interrupts.h"
#include "pad_fixture.h"

namespace tarnek::test {
namespace {

using test::PadFixture;

std::filesystem::path ExamplePath(const std::string& name) {
    return std::filesystem::path(TARNEK_EXAMPLES_DIR) / (name + ".sim");
}

// One line of a program as the student clicks it: an optional label on the line, the
// label the pad asks for (jumps and calls), and the click words.
struct PadLine {
    const char* label;
    const char* target;
    const char* clicks;
};

class TrainerExamples : public PadFixture {
protected:
    void TypeProgram(std::uint16_t start, const std::vector<PadLine>& lines) {
        listing.codeStart = listing.codeNext = start;  // the first line's address, clicked before anything
        for (const PadLine& line : lines) {
            if (line.target) host.labelAnswers.push_back(line.target);
            const int row = listing.codeCursor;
            Type(line.clicks);
            ASSERT_TRUE(listing.entryComplete) << line.clicks;
            if (line.label) {
                ASSERT_FALSE(SetLabel(listing, row, line.label)) << line.label;
            }
        }
    }
    void TypeData(const std::string& digits) {
        listing.codeEntry = false;
        pad.ResetToIdle();
        Type(digits);
        listing.codeEntry = true;
    }
    void CompareWithFile(const std::string& name) {
        const std::string text = WriteProgramText(listing);
        if (std::getenv("TARNEK_WRITE_EXAMPLES")) {
            std::ofstream(ExamplePath(name), std::ios::binary) << text;
        }
        std::ifstream in(ExamplePath(name), std::ios::binary);
        std::ostringstream file;
        file << in.rdbuf();
        EXPECT_EQ(file.str(), text) << name;
    }
};

std::vector<PadLine> Nops(int n) {
    return std::vector<PadLine>(static_cast<std::size_t>(n), PadLine{nullptr, nullptr, "NOP"});
}

std::vector<PadLine> Join(std::initializer_list<std::vector<PadLine>> parts) {
    std::vector<PadLine> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// From 0000, so the interrupt vectors are lines of the program: TRAP (0024) clears the
// count, RST 7.5 (003C) counts up, RST 5.5 (002C) counts down; RST 6.5 stays masked. The
// routines do not return: the program only ever waits in HLT, so each drops its return
// address and shows the new count on the LEDs of port 01.
std::vector<PadLine> CounterProgram() {
    // clang-format off
    return Join({
        {{nullptr, "MAIN", "JMP"}},                                            // 0000
        Nops(0x24 - 0x03),
        {{nullptr, "ZERO", "JMP"}},                                            // 0024 TRAP
        Nops(0x2C - 0x27),
        {{nullptr, "DOWN", "JMP"}},                                            // 002C RST 5.5
        Nops(0x3C - 0x2F),
        {{nullptr, "UP", "JMP"}},                                              // 003C RST 7.5
        {{"MAIN", nullptr, "LXI r:SP 8 0 0 0"},                                // 003F
         {nullptr, nullptr, "MVI r:A 0 A"},  // MSE with M6.5: 7.5 and 5.5 unmasked
         {nullptr, nullptr, "SIM"},
         {nullptr, nullptr, "MVI r:B 0 0"},
         {nullptr, "SHOW", "JMP"},
         {"ZERO", nullptr, "MVI r:B 0 0"},
         {nullptr, "DROP", "JMP"},
         {"UP", nullptr, "INR r:B"},
         {nullptr, "DROP", "JMP"},
         {"DOWN", nullptr, "DCR r:B"},
         {"DROP", nullptr, "POP p:H"},
         {"SHOW", nullptr, "MOV r:A r:B"},
         {nullptr, nullptr, "OUT 0 1"},
         {nullptr, nullptr, "EI"},
         {nullptr, nullptr, "HLT"}},
    });
    // clang-format on
}

// Minutes and seconds on four common-cathode digits at ports 10 to 13 (a point after the
// minutes), the segment patterns of 0 to 9 in the data listing at 6000. One tick is
// 3,072,000 T-states: a second at the 8085's 3.072 MHz, so at the real-time speed.
std::vector<PadLine> ClockProgram() {
    const std::vector<PadLine> highDigit = {{nullptr, nullptr, "RRC"},     {nullptr, nullptr, "RRC"},
                                            {nullptr, nullptr, "RRC"},     {nullptr, nullptr, "RRC"},
                                            {nullptr, nullptr, "ANI 0 F"}, {nullptr, "SEG", "CALL"}};
    const std::vector<PadLine> lowDigit = {{nullptr, nullptr, "ANI 0 F"}, {nullptr, "SEG", "CALL"}};
    // clang-format off
    return Join({
        {{nullptr, nullptr, "LXI r:SP 8 0 0 0"}, {nullptr, nullptr, "MVI r:D 0 0"}, {nullptr, nullptr, "MVI r:E 0 0"},
         {"TICK", nullptr, "MOV r:A r:D"}},
        highDigit,
        {{nullptr, nullptr, "OUT 1 0"}, {nullptr, nullptr, "MOV r:A r:D"}},
        lowDigit,
        {{nullptr, nullptr, "ORI 8 0"}, {nullptr, nullptr, "OUT 1 1"}, {nullptr, nullptr, "MOV r:A r:E"}},
        highDigit,
        {{nullptr, nullptr, "OUT 1 2"}, {nullptr, nullptr, "MOV r:A r:E"}},
        lowDigit,
        {{nullptr, nullptr, "OUT 1 3"},
         {nullptr, "DELAY", "CALL"},
         {nullptr, nullptr, "MOV r:A r:E"},
         {nullptr, nullptr, "ADI 0 1"},
         {nullptr, nullptr, "DAA"},
         {nullptr, nullptr, "MOV r:E r:A"},
         {nullptr, nullptr, "CPI 6 0"},
         {nullptr, "TICK", "Jx c:NZ"},
         {nullptr, nullptr, "MVI r:E 0 0"},
         {nullptr, nullptr, "MOV r:A r:D"},
         {nullptr, nullptr, "ADI 0 1"},
         {nullptr, nullptr, "DAA"},
         {nullptr, nullptr, "MOV r:D r:A"},
         {nullptr, nullptr, "CPI 6 0"},
         {nullptr, "TICK", "Jx c:NZ"},
         {nullptr, nullptr, "MVI r:D 0 0"},
         {nullptr, "TICK", "JMP"},
         // A = a digit 0 to 9: its segments from the table at 6000.
         {"SEG", nullptr, "MOV r:L r:A"},
         {nullptr, nullptr, "MVI r:H 6 0"},
         {nullptr, nullptr, "MOV r:A r:M"},
         {nullptr, nullptr, "RET"},
         // 4 x (7CFA x 24 + 21) T-states with the call: a tick comes to 3,071,883 T-states.
         {"DELAY", nullptr, "MVI r:H 0 4"},
         {"OUTER", nullptr, "LXI r:B 7 C F A"},
         {"INNER", nullptr, "DCX r:B"},
         {nullptr, nullptr, "MOV r:A r:C"},
         {nullptr, nullptr, "ORA r:B"},
         {nullptr, "INNER", "Jx c:NZ"},
         {nullptr, nullptr, "DCR r:H"},
         {nullptr, "OUTER", "Jx c:NZ"},
         {nullptr, nullptr, "RET"},
         {nullptr, nullptr, "HLT"}},
    });
    // clang-format on
}

TEST_F(TrainerExamples, TheInterruptCounterIsTypedOnThePad) {
    TypeProgram(0x0000, CounterProgram());
    EXPECT_EQ(listing.codeLines[listing.codeCount - 1].address, 0x0059);
    CompareWithFile("interrupt_counter");
}

TEST_F(TrainerExamples, TheClockIsTypedOnThePad) {
    TypeProgram(0x3000, ClockProgram());
    TypeData("3 F 0 6 5 B 4 F 6 6 6 D 7 D 0 7 7 F 6 F");
    CompareWithFile("seven_segment_clock");
}

struct Loaded {
    ProgramListing listing;
    std::unique_ptr<MachineState> machine = std::make_unique<MachineState>();
    MachineTouches view;
};

void LoadExample(const std::string& name, Loaded& run) {
    ASSERT_TRUE(ReadProgramFile(ExamplePath(name), run.listing).loaded) << name;
    ASSERT_EQ(UnresolvedLabelReport(run.listing), std::nullopt) << name;
    PrepareImage(run.listing, *run.machine);
    run.machine->PC = run.listing.codeLines[0].address;
    run.machine->options.haltWaits = true;  // as in the application
}

TEST(TrainerExampleRuns, TheCounterCountsTheButtonsOnTheLeds) {
    Loaded run;
    LoadExample("interrupt_counter", run);
    MachineState& m = *run.machine;
    const auto settle = [&] {
        for (int i = 0; i < 50; ++i) {
            if (ExecuteBatch(m, run.view, 1000).waiting) return true;
        }
        return false;
    };
    ASSERT_TRUE(settle());
    EXPECT_EQ(m.ports[0x01], 0x00);
    const std::pair<const char*, std::uint8_t> presses[] = {
        {"RST7.5", 1}, {"RST7.5", 2}, {"RST7.5", 3}, {"RST5.5", 2}, {"RST6.5", 2}, {"TRAP", 0}, {"RST5.5", 0xFF},
    };
    for (const auto& [line, leds] : presses) {
        SCOPED_TRACE(line);
        RaiseInterrupt(m.interrupts, *ParseInterruptName(line));
        ASSERT_TRUE(settle());
        EXPECT_EQ(m.ports[0x01], leds);
        EXPECT_EQ(m.SP, 0x8000);  // every routine drops its return address
    }
    EXPECT_EQ(m.interrupts.held65, 1);  // masked: still raised
}

TEST(TrainerExampleRuns, TheClockTicksOncePerRealTimeSecond) {
    Loaded run;
    LoadExample("seven_segment_clock", run);
    MachineState& m = *run.machine;
    // Run to each OUT 13 (the last digit of a tick) and note the T-states there.
    std::vector<std::int64_t> ticks;
    std::vector<std::array<std::uint8_t, 4>> shown;
    while (ticks.size() < 3) {
        const std::uint16_t pc = m.PC;
        ExecuteInstruction(m, run.view);
        if (ReadMemory(m, pc) == 0xD3 && ReadMemory(m, static_cast<std::uint16_t>(pc + 1)) == 0x13) {
            ticks.push_back(m.tStates);
            shown.push_back({m.ports[0x10], m.ports[0x11], m.ports[0x12], m.ports[0x13]});
        }
        ASSERT_LT(m.tStates, 20'000'000);
    }
    // 0, then 00.01 and 00.02: the point after the minutes.
    EXPECT_EQ(shown[0], (std::array<std::uint8_t, 4>{0x3F, 0xBF, 0x3F, 0x3F}));
    EXPECT_EQ(shown[1], (std::array<std::uint8_t, 4>{0x3F, 0xBF, 0x3F, 0x06}));
    EXPECT_EQ(shown[2], (std::array<std::uint8_t, 4>{0x3F, 0xBF, 0x3F, 0x5B}));
    // A second at 3.072 MHz within 0.01 %.
    EXPECT_NEAR(static_cast<double>(ticks[1] - ticks[0]), 3'072'000.0, 307.0);
    EXPECT_EQ(ticks[2] - ticks[1], ticks[1] - ticks[0]);
}

// Runs to the next OUT 13 and returns the four digits then.
std::array<std::uint8_t, 4> NextTick(MachineState& m, MachineTouches& view) {
    for (long i = 0; i < 5'000'000; ++i) {
        const std::uint16_t pc = m.PC;
        ExecuteInstruction(m, view);
        if (ReadMemory(m, pc) == 0xD3 && ReadMemory(m, static_cast<std::uint16_t>(pc + 1)) == 0x13) break;
    }
    return {m.ports[0x10], m.ports[0x11], m.ports[0x12], m.ports[0x13]};
}

TEST(TrainerExampleRuns, TheClockCarriesSecondsIntoMinutesAndWrapsAtAnHour) {
    Loaded run;
    LoadExample("seven_segment_clock", run);
    MachineState& m = *run.machine;
    NextTick(m, run.view);
    m.D = 0x09;  // as if 09.59 had just been shown
    m.E = 0x59;
    EXPECT_EQ(NextTick(m, run.view), (std::array<std::uint8_t, 4>{0x06, 0xBF, 0x3F, 0x3F}));  // 10.00
    m.D = 0x59;
    m.E = 0x59;
    EXPECT_EQ(NextTick(m, run.view), (std::array<std::uint8_t, 4>{0x3F, 0xBF, 0x3F, 0x3F}));  // 00.00
}

}  // namespace
}  // namespace tarnek::test
