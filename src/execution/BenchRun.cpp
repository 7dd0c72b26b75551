#include "execution/BenchRun.h"

#include <algorithm>

namespace tarnek {
namespace {

// No instruction with an interrupt acknowledge before it takes more T-states than this
// (CALL's 18 and the acknowledge's 12), so a batch of gap / kMostTStates instructions never
// passes a deadline `gap` T-states away.
constexpr std::uint64_t kMostTStates = 18 + kAcknowledgeTStates;
constexpr std::uint64_t kChunk = 1u << 22;

struct MemoryAccess {
    std::optional<std::uint16_t> read, write;
    int width = 1;
};

// The data address the instruction at PC reads or writes (stack traffic aside): what a
// memory-mapped chip must see.
MemoryAccess AccessOf(const MachineState& m, std::uint16_t pc) {
    const std::uint8_t op = ReadMemory(m, pc);
    const auto hl = static_cast<std::uint16_t>(m.H << 8 | m.L);
    const auto operand = ReadWord(m, static_cast<std::uint16_t>(pc + 1));
    MemoryAccess a;
    if ((op & 0xC7) == 0x46 && op != 0x76)
        a.read = hl;  // MOV r,M
    else if ((op & 0xF8) == 0x70 && op != 0x76)
        a.write = hl;  // MOV M,r
    else if (op == 0x36)
        a.write = hl;  // MVI M
    else if (op == 0x34 || op == 0x35)
        a.read = a.write = hl;  // INR M, DCR M
    else if ((op & 0xC7) == 0x86)
        a.read = hl;  // ADD M ... CMP M
    else if (op == 0x0A)
        a.read = static_cast<std::uint16_t>(m.B << 8 | m.C);
    else if (op == 0x1A)
        a.read = static_cast<std::uint16_t>(m.D << 8 | m.E);
    else if (op == 0x02)
        a.write = static_cast<std::uint16_t>(m.B << 8 | m.C);
    else if (op == 0x12)
        a.write = static_cast<std::uint16_t>(m.D << 8 | m.E);
    else if (op == 0x3A)
        a.read = operand;
    else if (op == 0x32)
        a.write = operand;
    else if (op == 0x2A)
        a.read = operand, a.width = 2;
    else if (op == 0x22)
        a.write = operand, a.width = 2;
    return a;
}

// Would the lines the device event at `at` raises end a halt? Tried on a copy.
bool EventWakes(const InterruptState& irq, const bench::Bench& bench, std::uint64_t at) {
    InterruptState trial = irq;
    for (const InterruptLine line : bench.LinesRaisedAt(at)) RaiseInterrupt(trial, line);
    return AcceptableInterrupt(trial).has_value();
}

}  // namespace

BenchRunResult RunOnBench(MachineState& m, MachineTouches& touched, bench::Bench* bench, const BenchRunLimits& limits,
                          InterruptSchedule& schedule, const TraceWriter& trace) {
    BenchRunResult run;
    std::string lines;
    const bool stepwise = trace || (bench && bench->HasMemoryMapped());
    while (run.steps < limits.maxSteps) {
        const std::uint64_t now = m.tStates;
        if (limits.maxTStates && now >= *limits.maxTStates) {
            run.timeUp = true;
            break;
        }
        if (bench) bench->RaiseDue(m, now, run.steps);
        RaiseDueInterrupts(m, schedule, run.steps);
        std::uint64_t room =
            std::min({limits.maxSteps - run.steps, StepsBeforeNextInterrupt(schedule, run.steps), kChunk});
        std::optional<std::uint64_t> deadline = limits.maxTStates;
        if (bench) {
            if (const auto event = bench->NextEvent(now); event && (!deadline || *event < *deadline)) deadline = event;
        }
        if (deadline) room = std::min(room, std::max<std::uint64_t>(1, (*deadline - now) / kMostTStates));
        if (stepwise) room = 1;
        if (bench) bench->SetStepBase(run.steps);

        std::uint16_t address = m.PC;
        MemoryAccess access;
        if (stepwise) {
            const InterruptState& irq = m.interrupts;
            const std::optional<InterruptLine> taken = irq.attention ? AcceptableInterrupt(irq) : std::nullopt;
            address = taken ? VectorOf(*taken) : m.PC;
            if (bench && bench->HasMemoryMapped() && !taken) {
                access = AccessOf(m, address);
                const std::uint64_t end = m.tStates + TimingOf(ReadMemory(m, address)).tStates;
                if (access.read) {
                    for (int k = 0; k < access.width; ++k) {
                        const auto at = static_cast<std::uint16_t>(*access.read + k);
                        if (bench->IsMapped(at)) WriteMemory(m, at, bench->MemoryRead(at, end));
                    }
                }
            }
        }
        const BatchResult batch = ExecuteBatch(m, touched, static_cast<std::uint32_t>(room));
        run.steps += batch.executed;
        run.halted = batch.halted;
        if (access.write) {
            for (int k = 0; k < access.width; ++k) {
                const auto at = static_cast<std::uint16_t>(*access.write + k);
                if (bench->IsMapped(at)) bench->MemoryWrite(at, ReadMemory(m, at), m.tStates);
            }
        }
        if (trace && batch.executed) {
            AppendTraceLine(lines, m, address);
            lines += '\n';
            if (lines.size() > (1u << 16)) {
                trace(lines);
                lines.clear();
            }
        }
        if (bench && !bench->StopMessage().empty()) {
            run.deviceStop = bench->StopMessage();
            break;
        }
        if (batch.waiting) break;
        if (run.halted) {
            // A halted 8085 lets time pass until an interrupt it accepts; with only device
            // interrupts to come, it waits for the first one that does.
            if (run.steps == limits.maxSteps) break;
            // Scheduled entries count steps, and no more pass while halted: they come first.
            if (WakeFromHalt(m, schedule)) {
                run.halted = false;
                continue;
            }
            if (!bench) break;
            std::uint64_t at = m.tStates;
            bool woken = false;
            for (int tries = 0; tries < 64; ++tries) {
                const auto event = bench->NextEvent(at);
                if (!event) break;
                if (limits.maxTStates && *event > *limits.maxTStates) {
                    m.tStates = std::max(m.tStates, *limits.maxTStates);
                    run.timeUp = true;
                    break;
                }
                if (EventWakes(m.interrupts, *bench, *event)) {
                    m.tStates = *event;
                    woken = true;
                    break;
                }
                at = *event;
            }
            if (!woken) break;
            run.halted = false;
        }
    }
    if (!lines.empty()) trace(lines);
    return run;
}

}  // namespace tarnek
