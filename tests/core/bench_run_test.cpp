// Programs on a lab bench through the headless run: a memory-mapped 8255, and a timer GATE
// driven from an 8255 port bit with the wired OUT's interrupts at their T-states.
#include <gtest/gtest.h>

#include <memory>

#include "assembly/AssemblyImport.h"
#include "bench/Bench.h"
#include "bench/BenchFile.h"
#include "execution/BenchRun.h"
#include "execution/Preparation.h"

namespace tarnek {
namespace {

struct BenchFixture {
    std::unique_ptr<MachineState> machine = std::make_unique<MachineState>();
    MachineTouches touched;
    std::unique_ptr<bench::Bench> lab;
    BenchRunResult run;

    void Run(const char* benchText, const char* program) {
        auto config = bench::ParseBench(benchText, "test.bench");
        ASSERT_TRUE(std::holds_alternative<bench::BenchConfig>(config));
        lab = std::make_unique<bench::Bench>(std::get<bench::BenchConfig>(config));
        lab->LogIo(1000);
        const AssemblyImport import = ImportAssembly(program);
        ASSERT_TRUE(import.ok()) << AssemblyErrorReport(import, 5);
        PrepareImage(*import.listing, *machine);
        machine->PC = import.listing->codeLines[0].address;
        lab->Attach(*machine);
        InterruptSchedule none;
        run = RunOnBench(*machine, touched, lab.get(), {100000, std::nullopt}, none);
        lab->Detach(*machine);
    }
};

TEST(BenchRun, MemoryMappedChipIsReachedByLoadsAndStores) {
    BenchFixture f;
    f.Run(R"([[chip]]
type = "8255"
mem = "E000"
[[board]]
type = "leds"
on = "8255@E000:A"
[[board]]
type = "switches"
on = "8255@E000:B"
value = "3C"
)",
          "        ORG 2000H\n"
          "        MVI A, 82H\n"  // A output, B input, C output
          "        STA 0E003H\n"
          "        MVI A, 5AH\n"
          "        STA 0E000H\n"
          "        LXI H, 0E001H\n"
          "        MOV B, M\n"
          "        LDA 0E000H\n"
          "        HLT\n"
          "        END\n");
    EXPECT_TRUE(f.run.halted);
    EXPECT_EQ(f.machine->B, 0x3C);
    EXPECT_EQ(f.machine->A, 0x5A);  // an output port reads back its latch
    EXPECT_EQ(f.lab->Boards()[0].value, 0x5A);
    EXPECT_EQ(f.lab->Ppi(0)->ControlWord(), 0x82);
}

// Counter 1 in mode 2 (count 10, clock "cpu") with its GATE on PC0: the mode set at T=17
// drives PC0 low, so the count written at T=51 waits; setting PC0 at T=68 reloads it on the
// next pulse (69), and OUT1 rises every 10 pulses from 79. The run stops at the HLT that
// begins at T=108 (RST 7.5 stays masked), so the rises up to then are raised.
TEST(BenchRun, GateFromAPortBitStartsTheTimerAndItsInterruptsComeOnTime) {
    BenchFixture f;
    f.Run(R"([[chip]]
type = "8255"
io = "80"
[[chip]]
type = "8253"
io = "84"
clock = "cpu"
out1 = "RST7.5"
gate1 = "8255@80:C0"
)",
          "        ORG 2000H\n"
          "        MVI A, 80H\n"
          "        OUT 83H\n"
          "        MVI A, 54H\n"
          "        OUT 87H\n"
          "        MVI A, 0AH\n"
          "        OUT 85H\n"
          "        MVI A, 01H\n"
          "        OUT 83H\n"
          "        NOP\n        NOP\n        NOP\n        NOP\n        NOP\n"
          "        NOP\n        NOP\n        NOP\n        NOP\n        NOP\n"
          "        HLT\n"
          "        END\n");
    EXPECT_TRUE(f.run.halted);
    std::vector<std::uint64_t> raised;
    for (const bench::IoEvent& e : f.lab->Log()) {
        if (e.kind == bench::IoEvent::Kind::Interrupt) {
            EXPECT_EQ(e.line, InterruptLine::Rst75);
            raised.push_back(e.tstate);
        }
    }
    EXPECT_EQ(raised, (std::vector<std::uint64_t>{79, 89, 99}));
    EXPECT_TRUE(IsPending(f.machine->interrupts, InterruptLine::Rst75));
}

}  // namespace
}  // namespace tarnek
