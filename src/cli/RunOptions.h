// SPDX-License-Identifier: MIT
// The command line of tarnek-run: a single run, --grade, --check, --list or --export.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "assembly/ProgramExport.h"
#include "cli/BenchOptions.h"
#include "cli/StopOptions.h"
#include "grading/Cases.h"
#include "grading/MachineSetup.h"
#include "grading/Reports.h"
#include "machine/Interrupts.h"

namespace tarnek::cli {

struct DumpRequest {
    std::uint16_t start;
    std::uint32_t count;
};

struct RunOptions {
    grading::MachineSetup setup;
    std::uint64_t maxSteps = grading::kDefaultMaxSteps;
    bool maxStepsGiven = false;
    std::vector<DumpRequest> dumps;
    bool showPorts = false;
    bool trace = false;
    bool hex = false;                                      // values in the JSON as hexadecimal strings
    InterruptSchedule interrupts;                          // --interrupt STEP:NAME, in step order
    std::vector<grading::TimedInterrupt> timedInterrupts;  // --interrupt-tstate T:NAME, in T-state order
    bool rstCalls = false;                                 // RST n calls 8n
    bool cycles = false;                                   // --cycles: every step's machine cycles in the JSON
    std::string timingSvg;  // --timing-svg FILE: the diagram of the executed instructions
    bool profile = false;   // --profile: each address's count and T-states and the run's summary
    BenchRunOptions lab;    // --bench, --io-log, --run-for-tstates
    StopOptions stops;      // --watch, --watch-port, --break
    std::string file;
};

struct GradeOptions {
    std::string casesFile;
    std::optional<grading::ReportFormat> report;  // default: text on a terminal, else csv
    std::string output;                           // empty: standard output
    unsigned jobs = 0;                            // 0: one per core
    double timeoutSeconds = 10;
    std::vector<std::string> paths;
    bool listCommands = false;  // --list: the single-run command of every row instead of grading
};

enum class Mode { Run, Grade, Check, List, Similar, Export, Help, Version };

struct CommandLine {
    Mode mode = Mode::Run;
    RunOptions run;
    GradeOptions grade;
    std::vector<std::string> files;  // --check, --list, --similar and --export
    std::optional<ExportFormat> exportFormat;
    std::string output;  // --export's file
};

extern const char* const kUsage;

// The parsed command line, or the reason it was refused (printed after "tarnek-run: ").
struct ParsedCommandLine {
    std::optional<CommandLine> commandLine;
    std::string error;
};
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args);

}  // namespace tarnek::cli
