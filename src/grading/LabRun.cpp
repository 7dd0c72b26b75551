// SPDX-License-Identifier: MIT
#include "grading/LabRun.h"

#include <algorithm>

#include "bench/Bench.h"
#include "execution/BenchRun.h"
#include "execution/HeadlessRun.h"
#include "machine/Interpreter.h"

namespace tarnek::grading {
namespace {

constexpr std::uint8_t kOut = 0xD3;
constexpr std::uint8_t kSim = 0x30;
constexpr std::uint8_t kLxiSp = 0x31;
// The clocks are read once in this many instructions: often enough to stop within a
// millisecond, rarely enough to cost nothing.
constexpr std::uint64_t kClockEvery = 4096;

// Raises the timed entries due at `elapsed`; returns the index of the first not raised.
std::size_t RaiseTimed(MachineState& m, const std::vector<TimedInterrupt>& timed, std::size_t next,
                       std::uint64_t elapsed) {
    while (next < timed.size() && timed[next].tState <= elapsed) RaiseInterrupt(m.interrupts, timed[next++].line);
    return next;
}

// A halt stops looking at the bench's events after this many that do not wake it (a timer's
// rises while its line is masked), as the bench's own run does; the timed entries after them
// are still looked at.
constexpr int kMostHaltEvents = 64;

// After an HLT: wakes it with the scheduled interrupts that come next, step entries first
// (no instruction runs to count steps while halted), then the timed entries and the bench's
// device events in the order of their T-states, the T-states moving on to the one that
// wakes it. False, with the T-states where they were, when nothing left would wake it
// before the run's end.
bool WakeHalt(MachineState& m, InterruptSchedule& steps, const std::vector<TimedInterrupt>& timed,
              std::size_t& nextTimed, std::uint64_t startTStates, std::optional<std::uint64_t> runFor,
              const bench::Bench* bench) {
    if (WakeFromHalt(m, steps)) return true;
    InterruptState trial = m.interrupts;
    std::size_t k = nextTimed;
    std::uint64_t benchFrom = m.tStates;
    for (int benchEvents = 0;;) {
        const std::optional<std::uint64_t> timedAt =
            k < timed.size() ? std::optional(startTStates + timed[k].tState) : std::nullopt;
        const std::optional<std::uint64_t> benchAt =
            bench && benchEvents < kMostHaltEvents ? bench->NextEvent(benchFrom) : std::nullopt;
        if (!timedAt && !benchAt) return false;
        // At the same T-state the timed entries go first, so both are seen together.
        const bool fromTimed = timedAt && (!benchAt || *timedAt <= *benchAt);
        const std::uint64_t when = fromTimed ? *timedAt : *benchAt;
        if (runFor && when - startTStates >= *runFor) return false;
        if (fromTimed) {
            RaiseInterrupt(trial, timed[k++].line);
            if (k < timed.size() && startTStates + timed[k].tState == when) continue;
        } else {
            for (const InterruptLine line : bench->LinesRaisedAt(when)) RaiseInterrupt(trial, line);
            benchFrom = when;
            ++benchEvents;
        }
        if (AcceptableInterrupt(trial)) {
            // The bench raises its own lines due by then at the next boundary (RaiseDue).
            m.tStates = std::max(m.tStates, when);
            nextTimed = RaiseTimed(m, timed, nextTimed, when - startTStates);
            return true;
        }
    }
}

// The observed run, on the bench when there is one: every instruction looked at, the
// bench's chips reached by IN, OUT and SIM through the bus and by memory-mapped accesses
// around each instruction, its device interrupts raised at their T-states.
LabRunResult RunStepwise(MachineState& m, MachineTouches& view, const GradeCase& gradeCase, const Observation& observe,
                         std::optional<RunTimeLimit> limit, bench::Bench* bench, std::string* deviceStop) {
    LabRunResult result;
    for (std::uint8_t port : observe.ports) result.writes.push_back({port, {}, 0});
    std::array<int, 256> logOf{};
    logOf.fill(-1);
    for (std::size_t i = 0; i < result.writes.size(); ++i) logOf[result.writes[i].port] = static_cast<int>(i);

    InterruptSchedule steps = gradeCase.interrupts;
    steps.next = 0;
    const std::vector<TimedInterrupt>& timed = gradeCase.timedInterrupts;
    std::size_t nextTimed = 0;
    const std::uint64_t startTStates = m.tStates;
    std::uint16_t stackStart = m.SP;
    const bool memoryMapped = bench && bench->HasMemoryMapped();
    const std::chrono::nanoseconds cpuStart = limit ? ThreadCpuTime() : std::chrono::nanoseconds{0};
    RunStop& stop = result.stop;
    while (stop.steps < gradeCase.maxSteps) {
        const std::uint64_t elapsed = m.tStates - startTStates;
        if (gradeCase.runForTStates && elapsed >= *gradeCase.runForTStates) break;
        if (limit && stop.steps % kClockEvery == 0) {
            if (ThreadCpuTime() - cpuStart >= limit->cpu) {
                stop.timedOut = true;
                break;
            }
            if (Clock::now() >= limit->wallDeadline) {
                stop.timedOut = stop.wallClock = true;
                break;
            }
        }
        if (bench) {
            bench->RaiseDue(m, m.tStates, stop.steps);
            bench->SetStepBase(stop.steps);
        }
        RaiseDueInterrupts(m, steps, stop.steps);
        nextTimed = RaiseTimed(m, timed, nextTimed, elapsed);
        // An acknowledge at this boundary moves PC to the vector before the instruction.
        const InterruptState& irq = m.interrupts;
        const std::optional<InterruptLine> taken = irq.attention ? AcceptableInterrupt(irq) : std::nullopt;
        const std::uint16_t address = taken ? VectorOf(*taken) : m.PC;
        const std::uint8_t opcode = ReadMemory(m, address);
        const BenchMemoryAccess access = memoryMapped ? BenchMemoryBefore(m, *bench) : BenchMemoryAccess{};
        const BatchResult one = ExecuteBatch(m, view, 1);
        if (memoryMapped) BenchMemoryAfter(m, *bench, access);
        stop.steps += one.executed;
        if (opcode == kOut && one.executed) {
            // The byte OUT put on the port, whether a bench chip decodes the port or not.
            const std::uint8_t port = ReadMemory(m, static_cast<std::uint16_t>(address + 1));
            if (logOf[port] >= 0) {
                PortLog& log = result.writes[static_cast<std::size_t>(logOf[port])];
                if (log.values.size() < observe.keep) log.values.push_back(m.A);
                ++log.count;
            }
        } else if (opcode == kSim && one.executed && m.interrupts.SDE) {
            if (result.sod.size() < observe.keep) result.sod += static_cast<char>('0' + m.interrupts.SOD);
            ++result.sodCount;
        } else if (opcode == kLxiSp && one.executed) {
            stackStart = m.SP;
        }
        const int depth = int{stackStart} - int{m.SP};
        if (depth > 0)
            result.stackDepth = std::max<std::uint64_t>(result.stackDepth, static_cast<std::uint64_t>(depth));
        if (bench && !bench->StopMessage().empty()) {
            if (deviceStop) *deviceStop = bench->StopMessage();
            break;
        }
        if (one.halted) {
            // At the step limit a halt stays a halt: nothing would run after the wake.
            if (stop.steps == gradeCase.maxSteps ||
                !WakeHalt(m, steps, timed, nextTimed, startTStates, gradeCase.runForTStates, bench)) {
                stop.halted = true;
                break;
            }
        }
        if (one.executed == 0 && !one.halted) break;  // nothing could run: never spin
    }
    result.tStates = m.tStates - startTStates;
    return result;
}

}  // namespace

LabRunResult RunLabCase(MachineState& m, DebugViewState& view, const GradeCase& gradeCase, const Observation& observe,
                        std::optional<RunTimeLimit> limit, std::string* deviceStop) {
    if (!gradeCase.bench) return RunObserved(m, view, gradeCase, observe, limit);
    // Every run on a bench of its own, every chip as after RESET.
    bench::Bench bench(*gradeCase.bench);
    bench.Attach(m);
    LabRunResult result = RunStepwise(m, view, gradeCase, observe, limit, &bench, deviceStop);
    bench.Detach(m);
    return result;
}

LabRunResult RunObservedOnBench(MachineState& m, MachineTouches& touched, const GradeCase& gradeCase,
                                const Observation& observe, bench::Bench& bench, std::string* deviceStop) {
    return RunStepwise(m, touched, gradeCase, observe, std::nullopt, &bench, deviceStop);
}

std::uint64_t RandomStream::Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

LabRunResult RunObserved(MachineState& m, DebugViewState& view, const GradeCase& gradeCase, const Observation& observe,
                         std::optional<RunTimeLimit> limit) {
    return RunStepwise(m, view, gradeCase, observe, limit, nullptr, nullptr);
}

}  // namespace tarnek::grading
