// SPDX-License-Identifier: MIT
// The headless run with scheduled interrupts (tarnek-run --interrupt): the batch, the traced
// run and a run cut into pieces all end in the same machine, and a halt waits only for an
// entry that would end it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "InterpreterHarness.h"
#include "execution/HeadlessRun.h"
#include "machine/Interrupts.h"

namespace tarnek::test {
namespace {

using test::Differences;
using test::Load;
using test::NewMachine;

struct Entry {
    std::uint64_t step;
    const char* name;
};

InterruptSchedule Schedule(const std::vector<Entry>& entries) {
    InterruptSchedule schedule;
    for (const Entry& e : entries) EXPECT_TRUE(ScheduleInterrupt(schedule, e.step, e.name)) << e.name;
    return schedule;
}

std::string InterruptDifferences(const InterruptState& a, const InterruptState& b) {
    return std::memcmp(&a, &b, sizeof a) == 0 ? "" : "interrupt state differs";
}

// LXI SP,4000; MVI A,08; SIM; EI; then a loop counting B down from 30 with DCR B / JNZ, HLT.
// The vectors count in C (7.5), D (6.5), E (5.5) and L (TRAP), each ending EI; RET.
std::unique_ptr<MachineState> LoopingProgram() {
    auto m = NewMachine();
    Load(*m, 0x3000, {0x31, 0x00, 0x40, 0x3E, 0x08, 0x30, 0xFB, 0x06, 0x1E, 0x05, 0xC2, 0x09, 0x30, 0x76});
    const std::pair<std::uint16_t, std::uint8_t> routines[] = {
        {kRst75Vector, 0x0C}, {kRst65Vector, 0x14}, {kRst55Vector, 0x1C}, {kTrapVector, 0x2C}};
    for (const auto& [vector, increment] : routines) {
        WriteMemory(*m, vector, increment);
        WriteMemory(*m, static_cast<std::uint16_t>(vector + 1), 0xFB);
        WriteMemory(*m, static_cast<std::uint16_t>(vector + 2), 0xC9);
    }
    return m;
}

const std::vector<Entry> kMixed = {{5, "RST5.5"},  {5, "RST7.5"},  {5, "RST6.5"}, {12, "TRAP"},
                                   {13, "RST7.5"}, {40, "RST6.5"}, {41, "TRAP"}};

TEST(ScheduledRun, CountsEveryAcknowledgedRoutineInPriorityOrder) {
    auto m = LoopingProgram();
    MachineTouches touched;
    InterruptSchedule schedule = Schedule(kMixed);
    const HeadlessRunResult run = RunWithInterrupts(*m, touched, 10000, schedule);
    EXPECT_TRUE(run.halted);
    // Each routine ran once per acknowledged raise: 7.5 twice, 6.5 twice, 5.5 once, TRAP twice.
    EXPECT_EQ(m->C, 2);
    EXPECT_EQ(m->D, 2);
    EXPECT_EQ(m->E, 1);
    EXPECT_EQ(m->L, 2);
    EXPECT_EQ(m->B, 0);
    EXPECT_EQ(m->SP, 0x4000);
    // 4 setup instructions, MVI B, 30 x (DCR, JNZ), HLT, and 3 instructions per routine.
    EXPECT_EQ(run.steps, 4u + 1 + 60 + 1 + 7 * 3);
}

TEST(ScheduledRun, BatchTraceAndPiecesEndAlike) {
    auto batch = LoopingProgram();
    MachineTouches touched;
    InterruptSchedule whole = Schedule(kMixed);
    const HeadlessRunResult expected = RunWithInterrupts(*batch, touched, 10000, whole);

    auto traced = LoopingProgram();
    InterruptSchedule forTrace = Schedule(kMixed);
    int lines = 0;
    const HeadlessRunResult viaTrace =
        RunWithInterrupts(*traced, touched, 10000, forTrace, 0, [&](std::string_view text) {
            for (char c : text) lines += c == '\n';
        });
    EXPECT_EQ(viaTrace.steps, expected.steps);
    EXPECT_EQ(lines, static_cast<int>(expected.steps));
    EXPECT_EQ(Differences(*traced, *batch), "");
    EXPECT_EQ(InterruptDifferences(traced->interrupts, batch->interrupts), "");

    // Cut anywhere, including right at an entry's step and inside a routine.
    for (const std::uint64_t cut : {1u, 5u, 6u, 12u, 13u, 14u, 40u, 70u}) {
        auto pieces = LoopingProgram();
        InterruptSchedule schedule = Schedule(kMixed);
        const HeadlessRunResult first = RunWithInterrupts(*pieces, touched, cut, schedule);
        ASSERT_EQ(first.steps, cut);
        const HeadlessRunResult rest = RunWithInterrupts(*pieces, touched, 10000, schedule, cut);
        EXPECT_EQ(cut + rest.steps, expected.steps) << "cut at " << cut;
        EXPECT_TRUE(rest.halted);
        EXPECT_EQ(Differences(*pieces, *batch), "") << "cut at " << cut;
        EXPECT_EQ(InterruptDifferences(pieces->interrupts, batch->interrupts), "") << "cut at " << cut;
    }
}

struct HaltCase {
    const char* name;
    std::vector<std::uint8_t> code;  // at 3000, after LXI SP,4000
    std::vector<Entry> entries;
    bool woken;
    std::uint8_t rim;  // RIM after the run: I7.5 I6.5 I5.5 IE M7.5 M6.5 M5.5
};

TEST(ScheduledRun, AHaltWaitsOnlyForAnEntryThatEndsIt) {
    // clang-format off
    const HaltCase cases[] = {
        // EI, all masked (as after Reset): no RST entry ends the halt; nothing is raised.
        {"masked lines leave the halt a halt", {0xFB, 0x76, 0x06, 0x01, 0x76}, {{50, "RST7.5"}, {60, "RST5.5"}}, false,
         0x0F},
        // Interrupts disabled: only TRAP ends it, after the masked 7.5 before it was latched.
        {"TRAP ends a halt with interrupts off", {0x76, 0x06, 0x01, 0x76}, {{50, "RST7.5"}, {60, "TRAP"}}, true, 0x47},
        // SIM 08 unmasks all, EI: the 6.5 at step 99 ends it. Its acknowledge turned IE off, so
        // the 5.5 cannot end the second halt and is never raised.
        {"an unmasked line ends an enabled halt",
         {0x3E, 0x08, 0x30, 0xFB, 0x76, 0x06, 0x01, 0x76},
         {{99, "RST6.5"}, {200, "RST5.5"}},
         true, 0x00},
    };
    // clang-format on
    for (const HaltCase& c : cases) {
        auto m = NewMachine();
        std::vector<std::uint8_t> code = {0x31, 0x00, 0x40};
        code.insert(code.end(), c.code.begin(), c.code.end());
        Load(*m, 0x3000, code);
        // Every vector: RET, so a woken program runs on to MVI B,01 and its HLT.
        for (const std::uint16_t v : {kTrapVector, kRst75Vector, kRst65Vector, kRst55Vector}) WriteMemory(*m, v, 0xC9);
        MachineTouches touched;
        InterruptSchedule schedule = Schedule(c.entries);
        const HeadlessRunResult run = RunWithInterrupts(*m, touched, 10000, schedule);
        EXPECT_TRUE(run.halted) << c.name;
        EXPECT_EQ(m->B, c.woken ? 1 : 0) << c.name;
        EXPECT_EQ(PeekInterruptMask(m->interrupts), c.rim) << c.name;
    }
}

TEST(ScheduledRun, AHaltAtTheStepLimitStaysAHalt) {
    auto m = NewMachine();
    Load(*m, 0x3000, {0x76, 0x06, 0x01, 0x76});
    MachineTouches touched;
    InterruptSchedule schedule = Schedule({{5, "TRAP"}});
    const HeadlessRunResult run = RunWithInterrupts(*m, touched, 1, schedule);
    EXPECT_TRUE(run.halted);
    EXPECT_EQ(run.steps, 1u);
    EXPECT_FALSE(IsPending(m->interrupts, InterruptLine::Trap));
}

}  // namespace
}  // namespace tarnek::test
