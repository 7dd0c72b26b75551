// SPDX-License-Identifier: MIT
// tarnek-run --cycles and --timing-svg: the run one step at a time, each step's machine
// cycles (an acknowledge, then the instruction) worked out before it executes. Only a run
// given one of the two options comes here; every other run is the unchecked batch.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "cli/RunOptions.h"
#include "execution/HeadlessRun.h"
#include "grading/CaseRun.h"
#include "machine/Interpreter.h"
#include "timing/MachineCycles.h"

namespace tarnek::cli {

// How many instructions a --timing-svg diagram shows at most: a handout, not a trace.
inline constexpr std::size_t kDiagramLimit = 200;

class CycleRecording {
public:
    explicit CycleRecording(const RunOptions& options) : options_(options) {}
    ~CycleRecording();
    CycleRecording(const CycleRecording&) = delete;
    CycleRecording& operator=(const CycleRecording&) = delete;

    // Where the JSON entries wait until the report is written: a temporary file, so a run
    // of a million steps holds none of them in memory. The reason when it cannot be made.
    std::optional<std::string> Open();
    // Until HLT or the step limit, as the traced run goes, with the scheduled interrupts;
    // with --trace also its lines, through `trace`.
    grading::RunStop Run(MachineState& m, MachineTouches& touched, InterruptSchedule& interrupts,
                         const TraceWriter& trace);
    // ,"cycles":[...] for the report; false when a write failed.
    bool WriteJsonTail(std::FILE* out);
    // The diagram of the first kDiagramLimit entries into the --timing-svg file.
    std::optional<std::string> WriteDiagram() const;
    // What the runner says on stderr about the limits the run met; empty when none.
    std::string Notes(const grading::RunStop& stop) const;

private:
    void Record(const InstructionCycles& entry);

    const RunOptions& options_;
    std::FILE* entries_ = nullptr;
    std::uint64_t recorded_ = 0;
    std::vector<InstructionCycles> diagram_;
    bool failed_ = false;
};

// True when the options ask for the machine cycles of the run.
inline bool WantsCycles(const RunOptions& options) { return options.cycles || !options.timingSvg.empty(); }

}  // namespace tarnek::cli
