// SPDX-License-Identifier: MIT
// The application's batches on the lab bench (execution/LabBench): a refused write told once,
// the history cut where the bench was reached and kept where it was not, a batch never
// passing the next device interrupt, and a waiting HLT woken by the timer at its T-state.
#include <gtest/gtest.h>

#include <memory>

#include "assembly/AssemblyImport.h"
#include "bench/Bench.h"
#include "bench/BenchFile.h"
#include "execution/LabBench.h"
#include "execution/Preparation.h"
#include "history/ExecutionHistory.h"

namespace tarnek {
namespace {

struct BatchFixture {
    std::unique_ptr<MachineState> machine = std::make_unique<MachineState>();
    MachineTouches touched;
    std::unique_ptr<bench::Bench> lab;
    ExecutionHistory history;

    void Load(const char* benchText, const char* program) {
        auto config = bench::ParseBench(benchText, "test.bench");
        ASSERT_TRUE(std::holds_alternative<bench::BenchConfig>(config));
        lab = std::make_unique<bench::Bench>(std::get<bench::BenchConfig>(config));
        const AssemblyImport import = ImportAssembly(program);
        ASSERT_TRUE(import.ok()) << AssemblyErrorReport(import, 5);
        PrepareImage(*import.listing, *machine);
        machine->PC = import.listing->codeLines[0].address;
        lab->Attach(*machine);
    }
    // One batch as the run thread runs it; the refusal it returns.
    std::string Batch(std::uint64_t count, BatchResult* result = nullptr) {
        BenchBatch onBench;
        const std::uint64_t limited = BeginBenchBatch(*machine, *lab, count, onBench);
        const BatchResult batch = history.Run(*machine, touched, limited, BatchStops{});
        if (result) *result = batch;
        return EndBenchBatch(*machine, *lab, batch, onBench, history);
    }
};

TEST(LabBenchBatch, ARefusedControlWordIsToldOnceAndTheHistoryEndsAtTheOut) {
    BatchFixture f;
    f.Load("[[chip]]\ntype = \"8255\"\nio = \"80\"\n",
           "        ORG 2000H\n"
           "        MVI A, 0C0H\n"  // mode 2 on group A: refused
           "        OUT 83H\n"
           "        NOP\n"
           "        NOP\n"
           "        HLT\n");
    EXPECT_EQ(f.Batch(2),
              "OUT 83H with C0H: the 8255@80 cannot take it: mode 2 (bidirectional port A) is not supported; use "
              "mode 0 or mode 1");
    EXPECT_TRUE(f.history.Empty());  // Step Back cannot undo what the chip was told
    // Told once: the program may go on, and instructions that reach no device stay undoable.
    EXPECT_EQ(f.Batch(2), "");
    EXPECT_EQ(f.history.Size(), 2u);
    EXPECT_EQ(f.machine->PC, 0x2006);
}

constexpr const char* kTimerBench = "[[chip]]\ntype = \"8253\"\nio = \"84\"\nclock = \"cpu\"\nout0 = \"RST7.5\"\n";

TEST(LabBenchBatch, AWaitingHaltWakesAtTheTimersEdgeAndNoBatchPassesIt) {
    BatchFixture f;
    f.machine->options.haltWaits = true;
    // Counter 0 in mode 2 with a count of 100 on the CPU clock: OUT0 goes low for one clock
    // when the count reaches 1 and rises as the count reloads (data sheet, mode 2); that
    // rise is RST 7.5's edge. RST 7.5 unmasked, interrupts on, HLT.
    f.Load(kTimerBench,
           "        ORG 2000H\n"
           "        MVI A, 14H\n"  // counter 0, LSB only, mode 2, binary
           "        OUT 87H\n"
           "        MVI A, 100\n"
           "        OUT 84H\n"  // 10 T-states: the load ends at T-state 7 + 10 + 7 + 10 = 34
           "        MVI A, 0BH\n"
           "        SIM\n"
           "        EI\n"
           "        HLT\n"
           "        NOP\n");
    BatchResult batch;
    while (!batch.waiting) {
        ASSERT_EQ(f.Batch(16384, &batch), "");
        ASSERT_LT(f.machine->tStates, 200u);
    }
    // Time passed to the edge itself: the count is taken in at the first clock after the
    // write (T-state 35), counts down 100 clocks, and OUT0 rises as it reloads: 135.
    EXPECT_EQ(f.machine->tStates, 135u);
    ASSERT_EQ(f.Batch(1, &batch), "");
    // Accepted at once: the acknowledge to RST 7.5's vector 003CH and the NOP there.
    EXPECT_EQ(f.machine->PC, 0x003D);
}

}  // namespace
}  // namespace tarnek
