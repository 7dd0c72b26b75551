// SPDX-License-Identifier: MIT
#include "cli/CycleRecording.h"

#include <cerrno>
#include <cstring>

#include "cli/Output.h"
#include "machine/NumberText.h"
#include "timing/TimingSvg.h"

namespace tarnek::cli {
namespace {

// A number, or with --hex its quoted hex digits, as the rest of the report writes values.
void AppendValue(std::string& out, unsigned value, int hexWidth, bool hex) {
    if (hex) {
        out += '"' + FormatHex(value, hexWidth) + '"';
    } else {
        out += std::to_string(value);
    }
}

void AppendEntry(std::string& out, const InstructionCycles& entry, bool hex) {
    out += "{\"pc\":";
    AppendValue(out, entry.pc, 4, hex);
    if (entry.acknowledge) {
        out += ",\"interrupt\":\"" + std::string(InterruptName(*entry.acknowledge)) + '"';
    } else {
        out += ",\"op\":";
        AppendValue(out, entry.opcode, 2, hex);
    }
    out += ",\"m\":[";
    bool first = true;
    for (const MachineCycle& cycle : entry) {
        out += first ? "{\"type\":\"" : ",{\"type\":\"";
        first = false;
        out += CycleCode(cycle.type);
        out += "\",\"t\":" + std::to_string(cycle.tStates);
        if (cycle.addressSent) {
            out += ",\"addr\":";
            AppendValue(out, cycle.address, 4, hex);
        }
        if (cycle.dataOnBus) {
            out += ",\"data\":";
            AppendValue(out, cycle.data, 2, hex);
        }
        out += '}';
    }
    out += "]}";
}

}  // namespace

CycleRecording::~CycleRecording() {
    if (entries_) std::fclose(entries_);
}

std::optional<std::string> CycleRecording::Open() {
    if (!options_.cycles) return std::nullopt;
    entries_ = std::tmpfile();
    if (!entries_) return std::string("--cycles cannot make its temporary file: ") + std::strerror(errno);
    return std::nullopt;
}

void CycleRecording::Record(const InstructionCycles& entry) {
    if (entries_) {
        std::string text = recorded_ ? "," : "";
        AppendEntry(text, entry, options_.hex);
        if (std::fwrite(text.data(), 1, text.size(), entries_) != text.size()) failed_ = true;
    }
    ++recorded_;
    if (!options_.timingSvg.empty() && diagram_.size() < kDiagramLimit) diagram_.push_back(entry);
}

grading::RunStop CycleRecording::Run(MachineState& m, MachineTouches& touched, InterruptSchedule& interrupts,
                                     const TraceWriter& trace) {
    grading::RunStop stop;
    TraceChunks lines(trace);
    while (stop.steps < options_.maxSteps) {
        RaiseDueInterrupts(m, interrupts, stop.steps);
        // Worked out before the step: the bytes it reads are still there, its writes not yet.
        const StepCycles step = CyclesOfStep(m);
        const BatchResult one = ExecuteBatch(m, touched, 1);
        if (one.executed == 0) break;  // a machine set to wait in HLT: nothing here wakes it
        if (step.acknowledge) Record(*step.acknowledge);
        Record(step.instruction);
        lines.Add(m, step.instruction.pc);
        stop.steps += one.executed;
        stop.halted = one.halted;
        // At the step limit a halt stays a halt: nothing would run after the wake.
        if (stop.halted) {
            if (stop.steps == options_.maxSteps || !WakeFromHalt(m, interrupts)) break;
            stop.halted = false;
        }
    }
    lines.Flush();
    return stop;
}

bool CycleRecording::WriteJsonTail(std::FILE* out) {
    if (!entries_) return true;
    if (failed_ || std::fflush(entries_) != 0 || std::fseek(entries_, 0, SEEK_SET) != 0) return false;
    std::fputs(",\"cycles\":[", out);
    char buffer[1 << 16];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, entries_)) > 0) {
        if (std::fwrite(buffer, 1, got, out) != got) return false;
    }
    if (std::ferror(entries_)) return false;
    std::fputs("]", out);
    return std::ferror(out) == 0;
}

std::optional<std::string> CycleRecording::WriteDiagram() const {
    if (options_.timingSvg.empty()) return std::nullopt;
    // Written as a saved program is, and never over the program it comes from.
    FileReplacement file;
    FileProblem problem = OpenOutput(file, options_.timingSvg, {{"the program file", options_.file}});
    if (!problem) {
        file.Write(TimingDiagramSvg(diagram_));
        problem = FinishOutput(file);
    }
    if (problem) return problem.reason;
    return std::nullopt;
}

std::string CycleRecording::Notes(const grading::RunStop& stop) const {
    std::string notes;
    if (options_.cycles && !stop.halted) {
        notes += "tarnek-run: the run stopped at the step limit of " + std::to_string(options_.maxSteps) +
                 " instructions; \"cycles\" lists the cycles up to there (--max-steps sets the limit)\n";
    }
    if (!options_.timingSvg.empty() && recorded_ > kDiagramLimit) {
        notes += "tarnek-run: the timing diagram shows the first " + std::to_string(kDiagramLimit) + " of " +
                 std::to_string(recorded_) + " instructions and acknowledges\n";
    }
    return notes;
}

}  // namespace tarnek::cli
