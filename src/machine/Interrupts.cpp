// SPDX-License-Identifier: MIT
#include "machine/Interrupts.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <string>
#include <type_traits>

#include "machine/MachineState.h"

namespace tarnek {
namespace {

bool Unmasked(const InterruptState& irq) { return !irq.M75 || !irq.M65 || !irq.M55; }

// Only what can change the next boundary keeps the batch looking; everything else runs
// unchecked at full speed.
void UpdateAttention(InterruptState& irq) {
    irq.attention = irq.eiDelay || irq.halted || AcceptableInterrupt(irq).has_value();
}

// The counters wrap rather than overflow, whatever their width.
template <typename Counter>
void AddWrapping(Counter& counter, int amount) {
    using Unsigned = std::make_unsigned_t<Counter>;
    counter = static_cast<Counter>(static_cast<Unsigned>(counter) + static_cast<Unsigned>(amount));
}

void Acknowledge(MachineState& m, InterruptLine line) {
    InterruptState& irq = m.interrupts;
    switch (line) {
        case InterruptLine::Trap:
            irq.trap = 0;
            irq.ieBeforeTrap = irq.IE;
            irq.rimAfterTrap = 1;
            break;
        case InterruptLine::Rst75: irq.latch75 = 0; break;
        case InterruptLine::Rst65: irq.held65 = 0; break;
        case InterruptLine::Rst55: irq.held55 = 0; break;
    }
    irq.IE = 0;
    irq.eiDelay = 0;
    irq.halted = 0;
    m.SP = static_cast<std::uint16_t>(m.SP - 2);
    WriteWord(m, m.SP, m.PC);
    m.PC = VectorOf(line);
    AddWrapping(m.machineCycles, kAcknowledgeMachineCycles);
    AddWrapping(m.tStates, kAcknowledgeTStates);
}

}  // namespace

std::uint16_t VectorOf(InterruptLine line) {
    switch (line) {
        case InterruptLine::Trap: return kTrapVector;
        case InterruptLine::Rst75: return kRst75Vector;
        case InterruptLine::Rst65: return kRst65Vector;
        case InterruptLine::Rst55: return kRst55Vector;
    }
    return kTrapVector;
}

void ResetInterrupts(InterruptState& irq) { irq = InterruptState{}; }

std::uint8_t PeekInterruptMask(const InterruptState& irq) {
    const std::uint8_t ie = irq.rimAfterTrap ? irq.ieBeforeTrap : irq.IE;
    return static_cast<std::uint8_t>(irq.latch75 << 6 | irq.held65 << 5 | irq.held55 << 4 | ie << 3 | irq.M75 << 2 |
                                     irq.M65 << 1 | irq.M55);
}

std::uint8_t ReadInterruptMask(InterruptState& irq) {
    const std::uint8_t value = PeekInterruptMask(irq);
    irq.rimAfterTrap = 0;
    return value;
}

void SetInterruptMask(InterruptState& irq, std::uint8_t a) {
    if (a & 0x08) {
        irq.M75 = (a >> 2) & 1;
        irq.M65 = (a >> 1) & 1;
        irq.M55 = a & 1;
    }
    if (a & 0x10) irq.latch75 = 0;
    irq.SDE = (a >> 6) & 1;
    if (irq.SDE) irq.SOD = a >> 7;
    irq.used = 1;
    UpdateAttention(irq);
}

void EnableInterrupts(InterruptState& irq) {
    irq.IE = 1;
    irq.eiDelay = 1;
    irq.attention = 1;
}

void DisableInterrupts(InterruptState& irq) {
    irq.IE = 0;
    irq.eiDelay = 0;
    UpdateAttention(irq);
}

bool HaltAndWait(InterruptState& irq, const MachineOptions& options) {
    // A plain halt leaves no trace here, so a caller that goes on past it runs as before.
    if (!options.haltWaits || !irq.IE || !Unmasked(irq)) return false;
    irq.halted = 1;
    irq.attention = 1;
    return true;
}

void RaiseInterrupt(InterruptState& irq, InterruptLine line) {
    switch (line) {
        case InterruptLine::Trap: irq.trap = 1; break;
        case InterruptLine::Rst75: irq.latch75 = 1; break;
        case InterruptLine::Rst65: irq.held65 = 1; break;
        case InterruptLine::Rst55: irq.held55 = 1; break;
    }
    irq.used = 1;
    UpdateAttention(irq);
}

std::optional<InterruptLine> AcceptableInterrupt(const InterruptState& irq) {
    if (irq.trap) return InterruptLine::Trap;
    // EI takes effect only after the instruction that follows it.
    if (!irq.IE || irq.eiDelay) return std::nullopt;
    if (irq.latch75 && !irq.M75) return InterruptLine::Rst75;
    if (irq.held65 && !irq.M65) return InterruptLine::Rst65;
    if (irq.held55 && !irq.M55) return InterruptLine::Rst55;
    return std::nullopt;
}

bool IsPending(const InterruptState& irq, InterruptLine line) {
    switch (line) {
        case InterruptLine::Trap: return irq.trap != 0;
        case InterruptLine::Rst75: return irq.latch75 != 0;
        case InterruptLine::Rst65: return irq.held65 != 0;
        case InterruptLine::Rst55: return irq.held55 != 0;
    }
    return false;
}

Boundary ServiceInterrupts(MachineState& m) {
    InterruptState& irq = m.interrupts;
    if (const std::optional<InterruptLine> line = AcceptableInterrupt(irq)) {
        Acknowledge(m, *line);
    } else if (irq.eiDelay) {
        irq.eiDelay = 0;
        irq.attention = 1;
        return Boundary::RunOne;
    } else if (irq.halted) {
        return Boundary::Waiting;
    }
    UpdateAttention(irq);
    return irq.attention ? Boundary::RunOne : Boundary::Run;
}

std::optional<InterruptLine> ParseInterruptName(std::string_view name) {
    std::string key;
    for (const char c : name) {
        if (c != ' ') key += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    if (key == "TRAP") return InterruptLine::Trap;
    if (key == "RST7.5") return InterruptLine::Rst75;
    if (key == "RST6.5") return InterruptLine::Rst65;
    if (key == "RST5.5") return InterruptLine::Rst55;
    return std::nullopt;
}

std::string_view InterruptName(InterruptLine line) {
    switch (line) {
        case InterruptLine::Trap: return "TRAP";
        case InterruptLine::Rst75: return "RST7.5";
        case InterruptLine::Rst65: return "RST6.5";
        case InterruptLine::Rst55: return "RST5.5";
    }
    return "TRAP";
}

bool ScheduleInterrupt(InterruptSchedule& schedule, std::uint64_t step, std::string_view name) {
    const std::optional<InterruptLine> line = ParseInterruptName(name);
    if (!line) return false;
    auto& entries = schedule.entries;
    const auto at = std::upper_bound(entries.begin(), entries.end(), step,
                                     [](std::uint64_t s, const ScheduledInterrupt& e) { return s < e.step; });
    entries.insert(at, ScheduledInterrupt{step, *line});
    return true;
}

int RaiseDueInterrupts(MachineState& m, InterruptSchedule& schedule, std::uint64_t step) {
    int raised = 0;
    while (schedule.next < schedule.entries.size() && schedule.entries[schedule.next].step <= step) {
        RaiseInterrupt(m.interrupts, schedule.entries[schedule.next].line);
        ++schedule.next;
        ++raised;
    }
    return raised;
}

std::uint64_t StepsBeforeNextInterrupt(const InterruptSchedule& schedule, std::uint64_t step) {
    if (schedule.next >= schedule.entries.size()) return std::numeric_limits<std::uint64_t>::max();
    const std::uint64_t due = schedule.entries[schedule.next].step;
    return due > step ? due - step : 0;
}

}  // namespace tarnek
