// SPDX-License-Identifier: MIT
#include "cli/ProfileRun.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "machine/NumberText.h"

namespace tarnek::cli {

grading::RunStop RunProfiled(MachineState& m, MachineTouches& touched, std::uint64_t maxSteps,
                             InterruptSchedule& interrupts, const TraceWriter& trace, ExecutionProfile& profile) {
    profile.Start(m);
    grading::RunStop stop;
    std::string lines;
    while (stop.steps < maxSteps) {
        RaiseDueInterrupts(m, interrupts, stop.steps);
        // The step's own address: where an acknowledge sends PC, the vector's instruction.
        const BatchResult one = ObservedStep(m, touched, profile, stop.steps);
        if (one.executed == 0) break;  // a machine set to wait in HLT: nothing here wakes it
        if (trace) {
            // The trace names the instruction just run, found as the plain trace finds it.
            const std::uint16_t address = profile.LastAddress();
            AppendTraceLine(lines, m, address);
            lines += '\n';
            if (lines.size() > (1u << 16)) {
                trace(lines);
                lines.clear();
            }
        }
        stop.steps += one.executed;
        stop.halted = one.halted;
        // At the step limit a halt stays a halt: nothing would run after the wake.
        if (stop.halted) {
            if (stop.steps == maxSteps || !WakeFromHalt(m, interrupts)) break;
            stop.halted = false;
        }
    }
    if (!lines.empty()) trace(lines);
    return stop;
}

std::string ProfileJsonTail(const ExecutionProfile& profile, const ProgramListing& listing, bool hex) {
    using Json = nlohmann::ordered_json;
    const ProfileSummary summary = profile.Summary(listing);
    Json block;
    block["instructions"] = summary.instructions;
    block["tStates"] = summary.tStates;
    // Microseconds at 3.072 MHz to the nanosecond: enough for a handout, stable in a golden.
    block["microseconds"] = std::round(summary.microseconds * 1000.0) / 1000.0;
    block["codeBytes"] = summary.codeBytes;
    block["dataBytes"] = summary.dataBytes;
    block["deepestStack"] = summary.deepestStack;
    Json registers = Json::array();
    const std::string names = RegisterNames(summary.registersUsed);
    for (std::size_t from = 0; from < names.size();) {
        const std::size_t end = std::min(names.find(' ', from), names.size());
        registers.push_back(names.substr(from, end - from));
        from = end + 1;
    }
    block["registersUsed"] = registers;
    block["interrupts"] = summary.interrupts;
    Json lines = Json::array();
    for (const AddressCost& line : profile.LinesRun()) {
        Json entry;
        if (hex) {
            entry["address"] = FormatHex(line.address, 4);
        } else {
            entry["address"] = line.address;
        }
        entry["count"] = line.cost.count;
        entry["tStates"] = line.cost.tStates;
        lines.push_back(std::move(entry));
    }
    block["lines"] = std::move(lines);
    return ",\"profile\":" + block.dump();
}

}  // namespace tarnek::cli
