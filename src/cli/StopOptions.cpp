// SPDX-License-Identifier: MIT
#include "cli/StopOptions.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "debug/BreakCondition.h"
#include "debug/DebugSession.h"
#include "entry/Disassembly.h"
#include "grading/MachineSetup.h"
#include "machine/NumberText.h"

namespace tarnek::cli {
namespace {

using Json = nlohmann::ordered_json;

Json Number(unsigned value, int hexWidth, bool hex) {
    if (hex) return FormatHex(value, hexWidth);
    return value;
}

}  // namespace

std::optional<std::string> AddWatch(const std::string& value, StopOptions& into) {
    const WatchParse parsed = ParseMemoryWatch(value);
    if (!parsed.error.empty())
        return "bad value for --watch: " + value + " (" + parsed.error + "; ADDR[:LEN][=w|r|rw], hexadecimal)";
    into.watches.push_back(parsed.watch);
    return std::nullopt;
}

std::optional<std::string> AddWatchPort(const std::string& value, StopOptions& into) {
    const WatchParse parsed = ParsePortWatch(value);
    if (!parsed.error.empty())
        return "bad value for --watch-port: " + value + " (" + parsed.error + "; PORT[=w|r|rw], hexadecimal)";
    into.watches.push_back(parsed.watch);
    return std::nullopt;
}

std::optional<std::string> AddBreak(const std::string& value, StopOptions& into) {
    const std::size_t colon = value.find(':');
    const std::string addressText = value.substr(0, colon);
    const auto address = grading::ParseHexValue(addressText, 0xFFFF);
    if (!address)
        return "bad value for --break: " + value + " (address '" + addressText +
               "' is not a hexadecimal address 0000..FFFF; ADDR[:COND])";
    BreakRequest request;
    request.address = static_cast<std::uint16_t>(*address);
    if (colon != std::string::npos) {
        const std::string condition = value.substr(colon + 1);
        BreakCondition parsed;
        ConditionError error;
        if (!parsed.Parse(condition, error))
            return "bad value for --break: " + value + " (condition " + DescribeConditionError(error) + ")";
        request.condition = parsed.Text();
    }
    const bool twice = std::any_of(into.breaks.begin(), into.breaks.end(),
                                   [&](const BreakRequest& b) { return b.address == request.address; });
    if (twice)
        return "bad value for --break: " + value + " (a breakpoint at " + FormatHex(request.address, 4) +
               " is given twice; join the conditions with || or &&)";
    into.breaks.push_back(request);
    return std::nullopt;
}

StopRun RunWithStops(MachineState& m, MachineTouches& touched, std::uint64_t maxSteps, const StopOptions& options,
                     InterruptSchedule& schedule) {
    DebugSession session;
    for (const Watchpoint& watch : options.watches) session.AddWatchpoint(watch);
    // Only the breakpoints given here stop the run: the ones saved in the file mean nothing
    // to the runner, as in a run without --break.
    if (!options.breaks.empty()) {
        for (MemoryCell& cell : m.memory) cell.breakpoint = 0;
    }
    for (const BreakRequest& request : options.breaks) {
        SetBreakpointMark(m, request.address, true);
        if (!request.condition.empty()) session.SetCondition(request.address, request.condition);
    }
    BatchStops stops;
    session.ApplyTo(stops);
    stops.breakpoints = !options.breaks.empty();
    // Asked at every mark, conditional or not, so each breakpoint's hits are counted.
    if (stops.breakpoints) stops.filter = &session;

    StopRun run;
    constexpr std::uint64_t kChunk = 1u << 30;
    while (run.steps < maxSteps) {
        RaiseDueInterrupts(m, schedule, run.steps);
        const auto chunk = static_cast<std::uint32_t>(
            std::min({maxSteps - run.steps, StepsBeforeNextInterrupt(schedule, run.steps), kChunk}));
        const BatchResult batch = ExecuteBatch(m, touched, chunk, stops);
        run.steps += batch.executed;
        if (batch.halted) {
            // At the step limit a halt stays a halt: nothing would run after the wake.
            if (run.steps < maxSteps && WakeFromHalt(m, schedule)) continue;
            run.halted = true;
            break;
        }
        if (batch.atWatchpoint) {
            run.atWatchpoint = true;
            run.watch = batch.watch;
            break;
        }
        if (batch.atBreakpoint) {
            run.atBreakpoint = true;
            run.condition = session.ConditionText(m.PC);
            run.hits = session.Hits(m.PC);
            break;
        }
        // Only a machine set to wait in HLT gets here; nothing in this run could wake it.
        if (batch.waiting) break;
    }
    return run;
}

std::string StopJsonMember(const MachineState& m, const StopRun& run, bool hex) {
    Json stop;
    if (run.atWatchpoint) {
        const WatchHit& hit = run.watch;
        auto byteAt = [&](int offset) { return ReadMemory(m, static_cast<std::uint16_t>(hit.pc + offset)); };
        stop["kind"] = "watchpoint";
        stop["pc"] = Number(hit.pc, 4, hex);
        stop["instruction"] = DescribeInstruction(byteAt(0), byteAt(1), byteAt(2));
        stop["access"] = hit.write ? "write" : "read";
        if (hit.port) {
            stop["port"] = Number(hit.address, 2, hex);
        } else {
            stop["address"] = Number(hit.address, 4, hex);
        }
        stop["value"] = Number(hit.value, 2, hex);
        stop["text"] = WatchStopText(m, hit);
    } else if (run.atBreakpoint) {
        stop["kind"] = "breakpoint";
        stop["pc"] = Number(m.PC, 4, hex);
        if (!run.condition.empty()) stop["condition"] = run.condition;
        stop["hits"] = run.hits;
    } else {
        return {};
    }
    return ",\"stop\":" + stop.dump();
}

}  // namespace tarnek::cli
