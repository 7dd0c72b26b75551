// tarnek-run: runs a .sim program headless, the way the first Execute would, and prints
// the machine afterwards as one JSON object. Teachers grade programs with it.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "cli/RunOptions.h"
#include "cli/RunReport.h"
#include "debugwin/DebugViewState.h"
#include "execution/HeadlessRun.h"
#include "execution/Preparation.h"
#include "listing/ProgramFile.h"
#include "listing/ProgramListing.h"
#include "machine/MachineState.h"

namespace {

enum ExitStatus { kHalted = 0, kStepLimit = 1, kUsageOrFile = 2, kUnresolvedLabels = 3 };

void ApplySettings(const tarnek::cli::RunOptions& options, tarnek::MachineState& m) {
    for (const auto& reg : options.registers) {
        const auto byte = static_cast<std::uint8_t>(reg.value);
        if (reg.name == "A") m.A = byte;
        else if (reg.name == "B") m.B = byte;
        else if (reg.name == "C") m.C = byte;
        else if (reg.name == "D") m.D = byte;
        else if (reg.name == "E") m.E = byte;
        else if (reg.name == "H") m.H = byte;
        else if (reg.name == "L") m.L = byte;
        else if (reg.name == "F") tarnek::UnpackFlags(m, byte);
        else if (reg.name == "SP") m.SP = reg.value;
        else if (reg.name == "PC") m.PC = reg.value;
    }
    for (const auto& setting : options.memory) {
        for (std::size_t i = 0; i < setting.bytes.size(); ++i)
            tarnek::WriteMemory(m, static_cast<std::uint16_t>(setting.address + i), setting.bytes[i]);
    }
    for (const auto& port : options.ports) m.ports[port.port] = port.value;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const auto parsed = tarnek::cli::ParseRunOptions(args);
    if (!parsed.options) {
        std::cerr << "tarnek-run: " << parsed.error << "\n" << tarnek::cli::kUsage;
        return kUsageOrFile;
    }
    const tarnek::cli::RunOptions& options = *parsed.options;
    if (options.help) {
        std::cout << tarnek::cli::kUsage;
        return kHalted;
    }

    tarnek::ProgramListing& listing = tarnek::Listing();
    if (!tarnek::ReadProgramFile(options.file, listing).loaded) {
        std::cerr << tarnek::kErrorOpeningFile << "\n";
        return kUsageOrFile;
    }
    if (const auto report = tarnek::UnresolvedLabelReport(listing)) {
        std::cerr << *report << "\n";
        return kUnresolvedLabels;
    }

    tarnek::MachineState& machine = tarnek::Machine();
    tarnek::DebugViewState& view = tarnek::DebugView();
    tarnek::PrepareImage(listing, machine);
    machine.PC = options.start.value_or(listing.codeLines[0].address);
    ApplySettings(options, machine);

    // Breakpoints mean nothing here: the runner goes until HLT or the step limit.
    tarnek::TraceWriter trace;
    if (options.trace) trace = [](std::string_view lines) { std::fwrite(lines.data(), 1, lines.size(), stderr); };
    const tarnek::HeadlessRunResult run = tarnek::RunHeadless(machine, view, options.maxSteps, trace);
    const bool halted = run.halted;
    const std::uint64_t steps = run.steps;
    std::cout << tarnek::cli::MachineReportJson(machine, halted, steps, options) << "\n";
    return halted ? kHalted : kStepLimit;
}
