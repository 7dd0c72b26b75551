// SPDX-License-Identifier: MIT
#include "debugwin/TimingContent.h"

#include <memory>

#include "history/Changes.h"
#include "machine/NumberText.h"
#include "timing/TimingSvg.h"

namespace tarnek {
namespace {

std::vector<InstructionCycles> EntriesOf(const StepCycles& step) {
    std::vector<InstructionCycles> entries;
    if (step.acknowledge) entries.push_back(*step.acknowledge);
    entries.push_back(step.instruction);
    return entries;
}

InstructionCycles CyclesWithPcAt(const MachineState& m, std::uint16_t address) {
    // A machine is 64 KiB of memory: kept off the stack.
    auto moved = std::make_unique<MachineState>(m);
    moved->PC = address;
    return CyclesOfInstruction(*moved);
}

}  // namespace

TimingContent TimingOfLastStep(const MachineState& m, const ExecutionHistory& history) {
    if (history.Empty()) {
        return {{},
                "No instruction executed since the program was loaded, reset or changed by hand: Step Execute (F10) "
                "runs the one at the arrow."};
    }
    auto before = std::make_unique<MachineState>();
    history.StateBeforeLast(m, *before);
    return {EntriesOf(CyclesOfStep(*before)), "Last executed: " + ExplainInstructionCycles(*before, m)};
}

TimingContent TimingOfNextStep(const MachineState& m) {
    const StepCycles step = CyclesOfStep(m);
    return {EntriesOf(step), "Next at the arrow: " + CyclesHeading(step.instruction) + ": " + CyclesText(step)};
}

TimingContent TimingOfInstructionAt(const MachineState& m, std::uint16_t address) {
    const InstructionCycles cycles = CyclesWithPcAt(m, address);
    return {{cycles},
            "Listing line " + FormatHex(address, 4) + " with the machine as it is: " + CyclesHeading(cycles) + ": " +
                CyclesText(cycles)};
}

std::vector<InstructionCycles> TimingOfListing(const MachineState& m, const ProgramListing& listing) {
    std::vector<InstructionCycles> entries;
    auto moved = std::make_unique<MachineState>(m);
    for (int i = 0; i < listing.codeCount; ++i) {
        const CodeLine& line = listing.codeLines[static_cast<std::size_t>(i)];
        if (line.length == 0) continue;  // a line still waiting for its instruction
        moved->PC = line.address;
        entries.push_back(CyclesOfInstruction(*moved));
    }
    return entries;
}

}  // namespace tarnek
