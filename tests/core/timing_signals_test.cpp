// SPDX-License-Identifier: MIT
// The pins of each cycle type T-state by T-state, written from the manual's status table
// (IO/M, S1, S0 per cycle type) and its cycle figures: ALE in T1, the address on A15-A8
// through T3 and on AD7-AD0 in T1, the byte in T2 and T3 with RD or WR low, the fetch's T4
// onward with AD7-AD0 floating and A15-A8 unspecified.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine/NumberText.h"
#include "timing/BusSignals.h"
#include "timing/TimingSvg.h"

namespace tarnek {
namespace {

std::string Bus(const BusLevel& b) {
    switch (b.kind) {
        case BusLevel::Kind::Address: return "A:" + FormatHex(b.value, 2);
        case BusLevel::Kind::Data: return "D:" + FormatHex(b.value, 2);
        case BusLevel::Kind::Float: return "Z";
        case BusLevel::Kind::DontCare: return "X";
    }
    return "?";
}

// "ALE A15-A8 AD7-AD0 IO/M S1 S0 RD WR" of one T-state.
std::string Pins(const TStateSignals& s) {
    return std::string(LevelText(s.ale)) + " " + Bus(s.addressHigh) + " " + Bus(s.addressData) + " " +
           LevelText(s.ioM) + " " + LevelText(s.s1) + " " + LevelText(s.s0) + " " + LevelText(s.rd) + " " +
           LevelText(s.wr);
}

struct SignalCase {
    const char* name;
    MachineCycle cycle;
    std::vector<std::string> states;  // T1 first
};

class CycleSignals : public ::testing::TestWithParam<SignalCase> {};

TEST_P(CycleSignals, MatchTheManual) {
    const SignalCase& c = GetParam();
    std::vector<std::string> got;
    for (const TStateSignals& s : SignalsOf(c.cycle)) got.push_back(Pins(s));
    EXPECT_EQ(got, c.states);
}

INSTANTIATE_TEST_SUITE_P(
    Manual, CycleSignals,
    ::testing::Values(SignalCase{"OpcodeFetch",
                                 {CycleType::OpcodeFetch, 4, true, true, 0x3000, 0x3E},
                                 {"1 A:30 A:00 0 1 1 1 1", "0 A:30 D:3E 0 1 1 0 1", "0 A:30 D:3E 0 1 1 0 1",
                                  "0 X Z 0 1 1 1 1"}},
                      SignalCase{"OpcodeFetchOfSix",
                                 {CycleType::OpcodeFetch, 6, true, true, 0x3000, 0xC5},
                                 {"1 A:30 A:00 0 1 1 1 1", "0 A:30 D:C5 0 1 1 0 1", "0 A:30 D:C5 0 1 1 0 1",
                                  "0 X Z 0 1 1 1 1", "0 X Z 0 1 1 1 1", "0 X Z 0 1 1 1 1"}},
                      SignalCase{"MemoryRead",
                                 {CycleType::MemoryRead, 3, true, true, 0x3001, 0x32},
                                 {"1 A:30 A:01 0 1 0 1 1", "0 A:30 D:32 0 1 0 0 1", "0 A:30 D:32 0 1 0 0 1"}},
                      SignalCase{"MemoryWrite",
                                 {CycleType::MemoryWrite, 3, true, true, 0x7FFF, 0x12},
                                 {"1 A:7F A:FF 0 0 1 1 1", "0 A:7F D:12 0 0 1 1 0", "0 A:7F D:12 0 0 1 1 0"}},
                      SignalCase{"IoRead",
                                 {CycleType::IoRead, 3, true, true, 0x0101, 0xA7},
                                 {"1 A:01 A:01 1 1 0 1 1", "0 A:01 D:A7 1 1 0 0 1", "0 A:01 D:A7 1 1 0 0 1"}},
                      SignalCase{"IoWrite",
                                 {CycleType::IoWrite, 3, true, true, 0x0202, 0x42},
                                 {"1 A:02 A:02 1 0 1 1 1", "0 A:02 D:42 1 0 1 1 0", "0 A:02 D:42 1 0 1 1 0"}},
                      // DAD: a memory read's status without ALE and without RD.
                      SignalCase{"BusIdleOfDad",
                                 {CycleType::BusIdle, 3, false, false, 0, 0},
                                 {"0 X X 0 1 0 1 1", "0 X X 0 1 0 1 1", "0 X X 0 1 0 1 1"}},
                      // TRAP and RST n.5: the acknowledge's status (IO/M 1 S1 1 S0 1), PC
                      // sent, no INTA and no RD, since no byte is read.
                      SignalCase{"AcknowledgeOfTrapOrRstHalf",
                                 {CycleType::InterruptAcknowledge, 6, true, false, 0x3006, 0},
                                 {"1 A:30 A:06 1 1 1 1 1", "0 A:30 Z 1 1 1 1 1", "0 A:30 Z 1 1 1 1 1",
                                  "0 X Z 1 1 1 1 1", "0 X Z 1 1 1 1 1", "0 X Z 1 1 1 1 1"}},
                      // INTR's acknowledge reads the device's byte with INTA, RD stays high.
                      SignalCase{"InterruptAcknowledge",
                                 {CycleType::InterruptAcknowledge, 6, true, true, 0x3006, 0xCF},
                                 {"1 A:30 A:06 1 1 1 1 1", "0 A:30 D:CF 1 1 1 1 1", "0 A:30 D:CF 1 1 1 1 1",
                                  "0 X Z 1 1 1 1 1", "0 X Z 1 1 1 1 1", "0 X Z 1 1 1 1 1"}},
                      SignalCase{"Halt", {CycleType::Halt, 1, false, false, 0, 0}, {"0 Z Z Z 0 0 Z Z"}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(TimingSvg, LabelsEveryCycleAndTState) {
    InstructionCycles mvi;
    mvi.pc = 0x3000;
    mvi.opcode = 0x3E;
    mvi.byte2 = 0x32;
    mvi.cycles[0] = {CycleType::OpcodeFetch, 4, true, true, 0x3000, 0x3E};
    mvi.cycles[1] = {CycleType::MemoryRead, 3, true, true, 0x3001, 0x32};
    mvi.count = 2;
    const std::string svg = TimingDiagramSvg({mvi});
    EXPECT_NE(svg.find(">M1 Opcode Fetch</text>"), std::string::npos);
    EXPECT_NE(svg.find(">M2 Memory Read</text>"), std::string::npos);
    EXPECT_NE(svg.find(">3000 MVI A 32"), std::string::npos);
    auto count = [&](const std::string& what) {
        std::size_t n = 0;
        for (std::size_t at = svg.find(what); at != std::string::npos; at = svg.find(what, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("class=\"tstate\""), 7u);
    EXPECT_EQ(count(">T4</text>"), 1u);
    // "30" on A15-A8 in both cycles, "00" then "3E" on AD7-AD0, "01" then "32".
    EXPECT_EQ(count(">30</text>"), 2u);
    EXPECT_EQ(count(">3E</text>"), 1u);
    EXPECT_EQ(svg.rfind("</svg>\n"), svg.size() - 7);
}

TEST(TimingSvg, EscapesWhatItWritesAsText) {
    // An acknowledge's heading and an empty list still make a well-formed document.
    InstructionCycles ack;
    ack.acknowledge = InterruptLine::Rst75;
    ack.pc = 0x3005;
    const std::string svg = TimingDiagramSvg({ack});
    EXPECT_NE(svg.find("RST7.5 acknowledge at 3005"), std::string::npos);
    EXPECT_EQ(svg.find('&'), std::string::npos);
}

}  // namespace
}  // namespace tarnek
