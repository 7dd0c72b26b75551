// SPDX-License-Identifier: MIT
// The observed run of a lab case: interrupts raised by T-state, the stop after so many
// T-states, what it records (port writes, SOD levels, stack depth), and the generator of
// random inputs. Timings are the 8085 user's manual's: MVI 7, SIM 4, EI 4, NOP 4, JMP 10,
// LXI 10, PUSH 12, POP 10, OUT 10, HLT 5, an interrupt's acknowledge 12.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <optional>
#include <variant>

#include "bench/BenchFile.h"
#include "grading/Cases.h"
#include "grading/LabRun.h"

namespace tarnek::grading {
namespace {

// A machine with `code` at 3000 and `isr` at the RST 7.5 vector (003C), PC at 3000.
std::unique_ptr<MachineState> MachineWith(std::initializer_list<std::uint8_t> code,
                                          std::initializer_list<std::uint8_t> isr = {}) {
    auto m = std::make_unique<MachineState>();
    std::uint16_t at = 0x3000;
    for (std::uint8_t b : code) WriteMemory(*m, at++, b);
    at = 0x003C;
    for (std::uint8_t b : isr) WriteMemory(*m, at++, b);
    m->PC = 0x3000;
    m->SP = 0x4000;
    return m;
}

GradeCase LabCase() {
    GradeCase c;
    c.name = "lab";
    c.maxSteps = 100000;
    return c;
}

// MVI A,0B; SIM (RST 7.5 unmasked); EI; then NOPs. The vector: MVI A,55; OUT 02; HLT.
constexpr std::initializer_list<std::uint8_t> kUnmaskThenNops = {0x3E, 0x0B, 0x30, 0xFB, 0x00, 0x00, 0x00, 0x00};
constexpr std::initializer_list<std::uint8_t> kWriteAndHalt = {0x3E, 0x55, 0xD3, 0x02, 0x76};

TEST(LabRun, ATimedInterruptIsTakenAtTheFirstBoundaryAtOrAfterItsTState) {
    // Boundaries after MVI, SIM, EI, NOP, NOP fall at T-states 7, 11, 15, 19, 23, 27.
    struct Row {
        std::uint64_t tState;
        std::uint64_t steps, tStates;
    };
    for (const Row& row : {Row{20, 8, 23 + 12 + 22}, Row{23, 8, 23 + 12 + 22}, Row{24, 9, 27 + 12 + 22}}) {
        auto m = MachineWith(kUnmaskThenNops, kWriteAndHalt);
        DebugViewState view;
        GradeCase c = LabCase();
        c.timedInterrupts.push_back({row.tState, InterruptLine::Rst75});
        Observation observe;
        observe.ports = {0x02};
        const LabRunResult run = RunObserved(*m, view, c, observe, std::nullopt);
        EXPECT_TRUE(run.stop.halted) << row.tState;
        EXPECT_EQ(run.stop.steps, row.steps) << row.tState;
        EXPECT_EQ(run.tStates, row.tStates) << row.tState;
        ASSERT_EQ(run.writes.size(), 1u);
        EXPECT_EQ(run.writes[0].values, std::vector<std::uint8_t>{0x55});
    }
}

TEST(LabRun, AHaltWaitsForATimedInterruptAndTheTStatesMoveOnToIt) {
    // MVI A,0B; SIM; EI; HLT (20 T-states), woken at 1000; the vector's HLT ends the run.
    auto m = MachineWith({0x3E, 0x0B, 0x30, 0xFB, 0x76}, {0x76});
    DebugViewState view;
    GradeCase c = LabCase();
    c.timedInterrupts.push_back({1000, InterruptLine::Rst75});
    const LabRunResult run = RunObserved(*m, view, c, {}, std::nullopt);
    EXPECT_TRUE(run.stop.halted);
    EXPECT_EQ(run.stop.steps, 5u);
    EXPECT_EQ(run.tStates, 1000u + 12 + 5);
}

TEST(LabRun, RunForTStatesStopsAProgramThatNeverHaltsAtTheFirstBoundaryPastIt) {
    for (const std::uint64_t limit : {std::uint64_t{100}, std::uint64_t{95}}) {
        auto m = MachineWith({0xC3, 0x00, 0x30});  // JMP 3000, 10 T-states a pass
        DebugViewState view;
        GradeCase c = LabCase();
        c.runForTStates = limit;
        const LabRunResult run = RunObserved(*m, view, c, {}, std::nullopt);
        EXPECT_FALSE(run.stop.halted);
        EXPECT_EQ(run.stop.steps, 10u);
        EXPECT_EQ(run.tStates, 100u);
    }
}

TEST(LabRun, KeepsSodLevelsOnlyWhenSimSetsSde) {
    // SIM with C0 (SOD 1, SDE 1), 40 (SOD 0, SDE 1), 80 (SDE 0: the latch keeps its level).
    auto m = MachineWith({0x3E, 0xC0, 0x30, 0x3E, 0x40, 0x30, 0x3E, 0x80, 0x30, 0x76});
    DebugViewState view;
    const LabRunResult run = RunObserved(*m, view, LabCase(), {}, std::nullopt);
    EXPECT_EQ(run.sod, "10");
    EXPECT_EQ(run.sodCount, 2u);
}

TEST(LabRun, StackDepthCountsFromTheStackAnLxiSpSets) {
    // LXI SP,5000; PUSH B; PUSH D; POP D; HLT: four bytes below 5000 at the deepest.
    auto m = MachineWith({0x31, 0x00, 0x50, 0xC5, 0xD5, 0xD1, 0x76});
    DebugViewState view;
    const LabRunResult run = RunObserved(*m, view, LabCase(), {}, std::nullopt);
    EXPECT_EQ(run.stackDepth, 4u);
    EXPECT_EQ(run.tStates, 10u + 12 + 12 + 10 + 5);
}

TEST(LabRun, KeepsTheFirstWritesOfAPortAndCountsAll) {
    // MVI A,01; OUT 01; OUT 01; OUT 01; OUT 03; HLT, keeping two values.
    auto m = MachineWith({0x3E, 0x01, 0xD3, 0x01, 0xD3, 0x01, 0xD3, 0x01, 0xD3, 0x03, 0x76});
    DebugViewState view;
    Observation observe;
    observe.ports = {0x01};
    observe.keep = 2;
    const LabRunResult run = RunObserved(*m, view, LabCase(), observe, std::nullopt);
    ASSERT_EQ(run.writes.size(), 1u);
    EXPECT_EQ(run.writes[0].values, (std::vector<std::uint8_t>{0x01, 0x01}));
    EXPECT_EQ(run.writes[0].count, 3u);
}

TEST(LabRun, OnABenchAHaltSitsThroughMaskedDeviceInterruptsUntilATimedOne) {
    // An 8253 at 84H, clocked at half the CPU's clock, OUT0 on RST 7.5. Counter 0 in mode 3
    // (control word 36H) with a count of 2: a square wave of two CLK periods, a rise on
    // RST 7.5 every 4 T-states, all masked (SIM 0F). A TRAP at 50000 still wakes the HLT,
    // however many rises come before it, and the TRAP vector's HLT ends the run.
    auto read = bench::ParseBench("[[chip]]\ntype = \"8253\"\nio = \"84\"\nclock = \"cpu/2\"\nout0 = \"RST7.5\"\n",
                                  "timer.bench");
    ASSERT_TRUE(std::holds_alternative<bench::BenchConfig>(read));
    const auto config = std::make_shared<const bench::BenchConfig>(std::get<bench::BenchConfig>(read));
    // MVI A,36; OUT 87; MVI A,02; OUT 84; XRA A; OUT 84; MVI A,0F; SIM; HLT: 64 T-states.
    struct Row {
        std::optional<std::uint64_t> trapAt;
        std::uint64_t steps, tStates;
    };
    for (const Row& row : {Row{50000, 10, 50000 + 12 + 5}, Row{std::nullopt, 9, 64}}) {
        auto m =
            MachineWith({0x3E, 0x36, 0xD3, 0x87, 0x3E, 0x02, 0xD3, 0x84, 0xAF, 0xD3, 0x84, 0x3E, 0x0F, 0x30, 0x76});
        WriteMemory(*m, 0x0024, 0x76);
        DebugViewState view;
        GradeCase c = LabCase();
        c.bench = config;
        if (row.trapAt) c.timedInterrupts.push_back({*row.trapAt, InterruptLine::Trap});
        Observation observe;
        observe.ports = {0x84, 0x87};
        std::string deviceStop;
        const LabRunResult run = RunLabCase(*m, view, c, observe, std::nullopt, &deviceStop);
        EXPECT_EQ(deviceStop, "");
        EXPECT_TRUE(run.stop.halted);
        EXPECT_EQ(run.stop.steps, row.steps);
        EXPECT_EQ(run.tStates, row.tStates);
        // The writes to the timer's ports are the program's OUTs all the same.
        ASSERT_EQ(run.writes.size(), 2u);
        EXPECT_EQ(run.writes[0].values, (std::vector<std::uint8_t>{0x02, 0x00}));
        EXPECT_EQ(run.writes[1].values, std::vector<std::uint8_t>{0x36});
    }
}

TEST(RandomStream, IsSplitmix64) {
    // The published first outputs of splitmix64 from seed 0.
    RandomStream random(0);
    EXPECT_EQ(random.Next(), 0xE220A8397B1DCDAFull);
    EXPECT_EQ(random.Next(), 0x6E789E6AA1B965F4ull);
    EXPECT_EQ(random.Next(), 0x06C45D188009454Full);
}

TEST(CasesFile, ReadsTheLabKeys) {
    const auto parsed = ParseCasesFile(R"(reference = "solution.asm"
[[case]]
name = "clock"
interrupts = [ { step = 100, line = "RST7.5" }, { tstate = 30720, line = "TRAP" } ]
run-for-tstates = 3072000
visibility = "after_due_date"
[case.random]
seed = 7
repeat = 20
mem = { "6000" = 5 }
set = [ "B", "c" ]
[case.expect]
halted = false
port-writes = { "01" = "01 02 04 08 01", "02" = { values = "FF", prefix = true } }
sod = "1010 1010"
max-tstates = 2000
max-bytes = 24
max-stack = 6
from-reference = [ "A", "mem 6010:2", "port-writes 01" ]
)",
                                       "c.toml");
    ASSERT_TRUE(std::holds_alternative<CasesFile>(parsed)) << std::get<std::vector<CasesError>>(parsed)[0].reason;
    const CasesFile& file = std::get<CasesFile>(parsed);
    EXPECT_EQ(file.reference, "solution.asm");
    const GradeCase& c = file.cases.at(0);
    ASSERT_EQ(c.interrupts.entries.size(), 1u);
    EXPECT_EQ(c.interrupts.entries[0].step, 100u);
    ASSERT_EQ(c.timedInterrupts.size(), 1u);
    EXPECT_EQ(c.timedInterrupts[0].tState, 30720u);
    EXPECT_EQ(c.timedInterrupts[0].line, InterruptLine::Trap);
    EXPECT_EQ(c.runForTStates, 3072000u);
    EXPECT_EQ(c.maxSteps, UINT64_MAX);  // the T-states stop it, not a step count
    EXPECT_EQ(c.visibility, Visibility::AfterDueDate);
    ASSERT_TRUE(c.random);
    EXPECT_EQ(c.random->repeat, 20u);
    EXPECT_EQ(c.random->registers, (std::vector<std::string>{"B", "C"}));
    ASSERT_EQ(c.random->memory.size(), 1u);
    EXPECT_EQ(c.random->memory[0].bytes.size(), 5u);
    EXPECT_FALSE(c.expect.halted);
    ASSERT_EQ(c.expect.portWrites.size(), 2u);
    EXPECT_EQ(c.expect.portWrites[0].values, (std::vector<std::uint8_t>{1, 2, 4, 8, 1}));
    EXPECT_FALSE(c.expect.portWrites[0].prefix);
    EXPECT_TRUE(c.expect.portWrites[1].prefix);
    EXPECT_EQ(c.expect.sod, "10101010");
    EXPECT_EQ(c.expect.maxStack, 6u);
    ASSERT_EQ(c.expect.fromReference.size(), 3u);
    EXPECT_EQ(c.expect.fromReference[1].kind, ReferenceValue::Kind::Memory);
    EXPECT_EQ(c.expect.fromReference[1].count, 2);
}

TEST(CasesFile, TellsEveryErrorOfTheFileInTheOrderOfTheirPlaces) {
    const auto parsed = ParseCasesFile(
        "[[case]]\nname = \"a\"\nvisibility = \"secret\"\npoints = -1\n[case.expect]\n"
        "max-bytes = \"x\"\n[[case]]\nname = \"a\"\n",
        "c.toml");
    ASSERT_TRUE(std::holds_alternative<std::vector<CasesError>>(parsed));
    const auto& errors = std::get<std::vector<CasesError>>(parsed);
    ASSERT_EQ(errors.size(), 4u);
    EXPECT_EQ(errors[0].line, 3);  // visibility
    EXPECT_EQ(errors[1].line, 4);  // points
    EXPECT_EQ(errors[2].line, 6);  // max-bytes
    EXPECT_EQ(errors[3].line, 7);  // the second case of the same name
    EXPECT_NE(errors[3].reason.find("two cases are named"), std::string::npos);
}

}  // namespace
}  // namespace tarnek::grading
