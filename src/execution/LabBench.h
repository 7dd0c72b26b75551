// SPDX-License-Identifier: MIT
// The lab bench of the program window's machine: at most one, on Machine().bus while
// attached, kept with the process-wide records (program/ProgramRecords.h) so the run thread
// ends before it goes. Attached, replaced and removed only while no run thread runs, under
// the machine lock; the run thread and the steps drive it through the helpers below.
//
// Step Back and the devices: the chips and boards cannot be put back (a timer's count, a
// stepper's turns, the scope's trace), so the history is cut after every instruction run that
// reached the bench (an IN, an OUT, a memory-mapped access or an interrupt a device raised):
// Step Back never undoes an instruction whose effect on the devices would stay.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "bench/Bench.h"
#include "execution/BenchRun.h"
#include "history/ExecutionHistory.h"
#include "machine/Interpreter.h"
#include "machine/MachineState.h"

namespace tarnek {

class LabBenchHolder {
public:
    bench::Bench* Get() const { return bench_.get(); }
    const std::string& Path() const { return path_; }
    // Puts `bench` (read from `path`, empty for a bench not saved) on the machine's bus, every
    // chip as after RESET; the previous one goes.
    void Put(MachineState& m, std::unique_ptr<bench::Bench> bench, std::string path);
    void Remove(MachineState& m);
    // RESET of the 8085 resets the chips on its bus too (Reset, a new start of Execute).
    void ResetChips(MachineState& m);
    // Bumped by every Put and Remove: the bench window rebuilds its boards when it moved.
    std::uint64_t Generation() const { return generation_; }

private:
    std::unique_ptr<bench::Bench> bench_;
    std::string path_;
    std::uint64_t generation_ = 0;
};

LabBenchHolder& LabBench();

// One batch of the run thread or a step on the bench, under the machine lock. Before: raises
// the device interrupts due now and limits `count` so the batch never passes the next device
// event (one instruction at a time with memory-mapped chips). After: hands memory-mapped
// writes on, lets a waiting HLT's time pass to the device event that wakes it, cuts the
// history where the bench was reached, and takes the bench's refusal (empty when none).
struct BenchBatch {
    std::uint64_t accesses = 0;
    BenchMemoryAccess memory;
    bool raised = false;
};
std::uint64_t BeginBenchBatch(MachineState& m, bench::Bench& bench, std::uint64_t count, BenchBatch& batch);
std::string EndBenchBatch(MachineState& m, bench::Bench& bench, const BatchResult& result, const BenchBatch& batch,
                          ExecutionHistory& history);

}  // namespace tarnek
