// SPDX-License-Identifier: MIT
// tarnek-run's watchpoints and breakpoints: --watch, --watch-port and --break, the run that
// honours them and the "stop" object its JSON then carries. A run without any of them is
// the plain run, byte for byte.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "debug/Watchpoints.h"
#include "execution/HeadlessRun.h"
#include "machine/Interpreter.h"
#include "machine/Interrupts.h"
#include "machine/MachineState.h"

namespace tarnek::cli {

// --break ADDR[:COND]: a breakpoint on the instruction at ADDR, stopping only where COND holds.
struct BreakRequest {
    std::uint16_t address = 0;
    std::string condition;  // empty: always
};

struct StopOptions {
    std::vector<Watchpoint> watches;  // --watch and --watch-port, in the order given
    std::vector<BreakRequest> breaks;
    bool Any() const { return !watches.empty() || !breaks.empty(); }
};

// Reads one --watch, --watch-port or --break value into `into`; the reason when it is refused
// (printed after "tarnek-run: ").
std::optional<std::string> AddWatch(const std::string& value, StopOptions& into);
std::optional<std::string> AddWatchPort(const std::string& value, StopOptions& into);
std::optional<std::string> AddBreak(const std::string& value, StopOptions& into);

// How the run with stops ended.
struct StopRun {
    std::uint64_t steps = 0;
    bool halted = false;
    bool atBreakpoint = false;  // PC at a breakpoint, before its instruction
    bool atWatchpoint = false;  // after the instruction that made `watch`
    WatchHit watch;
    std::string condition;   // the breakpoint's condition, when it has one
    std::uint32_t hits = 0;  // times the breakpoint was reached, this stop included
};

// From PC until HLT, `maxSteps` instructions, a breakpoint whose condition holds or a watched
// access, whichever comes first; the schedule's interrupts raised before their steps, and an
// HLT a later entry wakes waits for it, as RunWithInterrupts does.
StopRun RunWithStops(MachineState& m, MachineTouches& touched, std::uint64_t maxSteps, const StopOptions& options,
                     InterruptSchedule& schedule);

// ",\"stop\":{...}" for the JSON report when the run stopped at a breakpoint or watchpoint,
// nothing otherwise; numbers as the rest of the report writes them (`hex`).
std::string StopJsonMember(const MachineState& m, const StopRun& run, bool hex);

}  // namespace tarnek::cli
