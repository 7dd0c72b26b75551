// SPDX-License-Identifier: MIT
#include "execution/LabBench.h"

#include <algorithm>

#include "machine/Interrupts.h"

namespace tarnek {
namespace {

// As in BenchRun: no instruction with an acknowledge before it takes more T-states.
constexpr std::uint64_t kMostTStates = 18 + kAcknowledgeTStates;

// Would the lines the device event at `at` raises end a halt? Tried on a copy.
bool EventWakes(const InterruptState& irq, const bench::Bench& bench, std::uint64_t at) {
    InterruptState trial = irq;
    for (const InterruptLine line : bench.LinesRaisedAt(at)) RaiseInterrupt(trial, line);
    return AcceptableInterrupt(trial).has_value();
}

}  // namespace

void LabBenchHolder::Put(MachineState& m, std::unique_ptr<bench::Bench> bench, std::string path) {
    Remove(m);
    bench_ = std::move(bench);
    path_ = std::move(path);
    if (bench_) bench_->Attach(m);
    ++generation_;
}

void LabBenchHolder::Remove(MachineState& m) {
    if (bench_) bench_->Detach(m);
    bench_.reset();
    path_.clear();
    ++generation_;
}

void LabBenchHolder::ResetChips(MachineState& m) {
    if (!bench_) return;
    // A fresh bench from the same wiring: chips as after RESET, boards as they start.
    auto fresh = std::make_unique<bench::Bench>(bench_->Config());
    // The switches and the knob stay where the student set them, as on a kit.
    const auto& old = bench_->Boards();
    for (std::size_t k = 0; k < old.size(); ++k) {
        fresh->SetSwitches(k, old[k].value);
        fresh->SetVolts(k, old[k].adc.volts);
    }
    std::string path = path_;
    Put(m, std::move(fresh), std::move(path));
}

std::uint64_t BeginBenchBatch(MachineState& m, bench::Bench& bench, std::uint64_t count, BenchBatch& batch) {
    const std::uint64_t now = m.tStates;
    const std::uint64_t before = bench.Accesses();
    const InterruptState was = m.interrupts;
    bench.RaiseDue(m, now, 0);
    batch.raised = m.interrupts.latch75 != was.latch75 || m.interrupts.held65 != was.held65 ||
                   m.interrupts.held55 != was.held55 || m.interrupts.trap != was.trap;
    batch.accesses = before;
    if (const auto event = bench.NextEvent(now))
        count = std::min(count, std::max<std::uint64_t>(1, (*event - now) / kMostTStates));
    if (bench.HasMemoryMapped()) {
        count = 1;
        batch.memory = BenchMemoryBefore(m, bench);
    }
    return count;
}

std::string EndBenchBatch(MachineState& m, bench::Bench& bench, const BatchResult& result, const BenchBatch& batch,
                          ExecutionHistory& history) {
    BenchMemoryAfter(m, bench, batch.memory);
    if (result.waiting) {
        // A halted 8085 lets time pass until an interrupt it accepts: to the first device
        // event that brings one (the pacing then waits for it in real time).
        std::uint64_t at = m.tStates;
        for (int tries = 0; tries < 64; ++tries) {
            const auto event = bench.NextEvent(at);
            if (!event) break;
            if (EventWakes(m.interrupts, bench, *event)) {
                m.tStates = *event;
                break;
            }
            at = *event;
        }
    }
    if (batch.raised || bench.Accesses() != batch.accesses) history.Clear();
    std::string stop = bench.StopMessage();
    bench.ClearStop();
    return stop;
}

}  // namespace tarnek
