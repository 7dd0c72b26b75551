// SPDX-License-Identifier: MIT
// tarnek-run: runs a .sim program headless, the way the first Execute would, and prints
// the machine afterwards as one JSON object; grades a class of programs on a cases file;
// checks files for listings that do not match their bytes.
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "assembly/ProgramExport.h"
#include "bench/BenchFile.h"
#include "cli/CycleRecording.h"
#include "cli/Output.h"
#include "cli/ProfileRun.h"
#include "cli/RunOptions.h"
#include "cli/RunReport.h"
#include "execution/HeadlessRun.h"
#include "grading/CaseRun.h"
#include "grading/Cases.h"
#include "grading/Grade.h"
#include "grading/LabGrade.h"
#include "grading/LabRun.h"
#include "grading/LmsReports.h"
#include "grading/ProgramCheck.h"
#include "grading/ProgramSource.h"
#include "grading/Reports.h"
#include "grading/Similarity.h"
#include "grading/TerminalText.h"
#include "listing/FileAccess.h"
#include "listing/ProgramFile.h"
#include "listing/ProgramListing.h"
#include "machine/Interpreter.h"
#include "machine/NumberText.h"

namespace {

using tarnek::grading::EscapeControls;

enum ExitStatus { kHalted = 0, kStepLimit = 1, kUsageOrFile = 2, kUnresolvedLabels = 3 };

void Say(const std::string& text) { std::fputs(EscapeControls(text).c_str(), stderr); }

// "Error Opening File" stays the first line, as in the application; the file and the
// reason follow.
void SayCannotOpen(const std::string& file, const std::string& reason) {
    std::fputs(tarnek::kErrorOpeningFile.data(), stderr);
    std::string lines;
    std::size_t from = 0;
    while (from <= reason.size()) {  // one line per reason line, each naming the file
        const std::size_t end = std::min(reason.find('\n', from), reason.size());
        lines += "\n" + file + ": " + reason.substr(from, end - from);
        from = end + 1;
    }
    Say(lines + "\n");
}

int OutputFailed(const std::string& reason) {
    Say("tarnek-run: " + reason + "\n");
    return kUsageOrFile;
}

// A single run with a case's lab options (interrupts by T-state, a stop after so many
// T-states): the observed run of grading, so that it goes exactly as the case's row did.
bool WantsLabRun(const tarnek::cli::RunOptions& options) {
    return !options.timedInterrupts.empty() && options.lab.benchFile.empty();
}
tarnek::grading::RunStop LabSingleRun(const tarnek::cli::RunOptions& options, tarnek::MachineState& machine,
                                      tarnek::DebugViewState& view) {
    tarnek::grading::GradeCase run;
    run.maxSteps = options.maxStepsGiven || !options.lab.runForTStates ? options.maxSteps : UINT64_MAX;
    run.interrupts = options.interrupts;
    run.timedInterrupts = options.timedInterrupts;
    run.runForTStates = options.lab.runForTStates;
    return tarnek::grading::RunObserved(machine, view, run, {}, std::nullopt).stop;
}

int SingleRun(const tarnek::cli::RunOptions& options) {
    auto listing = std::make_unique<tarnek::ProgramListing>();
    std::string text;
    if (const auto refusal = tarnek::grading::LoadProgram(options.file, *listing, text)) {
        SayCannotOpen(options.file, *refusal);
        return kUsageOrFile;
    }
    auto prepared = std::make_unique<tarnek::grading::PreparedProgram>();
    if (const auto report = tarnek::grading::PrepareProgram(*listing, *prepared)) {
        Say(*report + "\n");
        return kUnresolvedLabels;
    }
    tarnek::MachineState& machine = prepared->machine;
    tarnek::DebugViewState view;
    tarnek::grading::ApplySetup(options.setup, prepared->defaultStart, machine);
    machine.options.rstCalls = options.rstCalls;
    tarnek::InterruptSchedule interrupts = options.interrupts;

    if (options.lab.Active() && !WantsLabRun(options))
        return tarnek::cli::RunOnLabBench(machine, view, options, interrupts);
    tarnek::grading::RunStop stop;
    // Breakpoints mean nothing here: the runner goes until HLT or the step limit.
    tarnek::cli::StderrTrace trace;
    const tarnek::TraceWriter toStderr = trace.Writer();
    tarnek::cli::CycleRecording cycles(options);
    tarnek::cli::StopRun stopped;
    tarnek::ExecutionProfile profile;
    if (options.stops.Any()) {
        stopped = tarnek::cli::RunWithStops(machine, view, options.maxSteps, options.stops, interrupts);
        stop.steps = stopped.steps;
        stop.halted = stopped.halted;
    } else if (WantsLabRun(options)) {
        stop = LabSingleRun(options, machine, view);
    } else if (options.profile) {
        stop = tarnek::cli::RunProfiled(machine, view, options.maxSteps, interrupts,
                                        options.trace ? toStderr : tarnek::TraceWriter{}, profile);
    } else if (tarnek::cli::WantsCycles(options)) {
        if (const auto failure = cycles.Open()) return OutputFailed(*failure);
        stop = cycles.Run(machine, view, interrupts, options.trace ? toStderr : tarnek::TraceWriter{});
        Say(cycles.Notes(stop));
    } else if (options.trace) {
        const tarnek::HeadlessRunResult run =
            tarnek::RunWithInterrupts(machine, view, options.maxSteps, interrupts, 0, toStderr);
        stop.steps = run.steps;
        stop.halted = run.halted;
    } else {
        stop = tarnek::grading::RunMachine(machine, view, options.maxSteps, std::nullopt, &interrupts);
    }
    const auto cyclesTail = [&](std::FILE* out) {
        if (options.stops.Any()) {
            const std::string member = tarnek::cli::StopJsonMember(machine, stopped, options.hex);
            return std::fputs(member.c_str(), out) >= 0;
        }
        if (!cycles.WriteJsonTail(out)) return false;
        if (!options.profile) return true;
        const std::string tail = tarnek::cli::ProfileJsonTail(profile, *listing, options.hex);
        return std::fwrite(tail.data(), 1, tail.size(), out) == tail.size();
    };
    if (!tarnek::cli::WriteMachineReport(stdout, machine, stop.halted, stop.steps, options, cyclesTail))
        return OutputFailed(tarnek::cli::FinishStandardOutput().value_or("cannot write to standard output"));
    if (const auto failure = tarnek::cli::FinishStandardOutput()) return OutputFailed(*failure);
    if (options.trace) {
        if (const auto failure = trace.Finish()) return OutputFailed(*failure);
    }
    // The report is out either way; a diagram that cannot be written is an error of its own.
    if (const auto failure = cycles.WriteDiagram()) {
        std::fputs(tarnek::kErrorSavingFile.data(), stderr);
        Say("\n" + options.timingSvg + ": " + *failure + "\n");
        return kUsageOrFile;
    }
    // A run stopped by its T-states ran as long as asked, as on the lab bench.
    const bool ranItsTStates = WantsLabRun(options) && options.lab.runForTStates && !stop.halted && !stop.timedOut &&
                               stop.steps < (options.maxStepsGiven ? options.maxSteps : UINT64_MAX);
    return stop.halted || ranItsTStates ? kHalted : kStepLimit;
}

// Code lines, then data lines, in the columns the listing window shows.
void PrintListing(const tarnek::ProgramListing& listing) {
    std::size_t labelWidth = 5, mnemonicWidth = 8;
    for (int i = 0; i < listing.codeCount; ++i) {
        labelWidth = std::max(labelWidth, EscapeControls(listing.codeLines[i].label).size());
        mnemonicWidth = std::max(mnemonicWidth, EscapeControls(listing.codeLines[i].mnemonic).size());
    }
    for (int i = 0; i < listing.dataCount; ++i)
        labelWidth = std::max(labelWidth, EscapeControls(listing.dataLines[i].label).size());
    auto pad = [](std::string text, std::size_t width) {
        if (text.size() < width) text.resize(width, ' ');
        return text;
    };
    std::string out =
        "Code\n" + pad("Addr.", 6) + pad("Label", labelWidth + 2) + pad("Mnemonic", mnemonicWidth + 2) + "O.C.\n";
    for (int i = 0; i < listing.codeCount; ++i) {
        const tarnek::CodeLine& line = listing.codeLines[i];
        std::string row = pad(tarnek::FormatHex(line.address, 4), 6) + pad(EscapeControls(line.label), labelWidth + 2) +
                          pad(EscapeControls(line.mnemonic), mnemonicWidth + 2);
        for (int b = 0; b < line.length && b < 3; ++b) row += (b ? " " : "") + tarnek::FormatHex(line.bytes[b], 2);
        while (!row.empty() && row.back() == ' ') row.pop_back();
        out += row + "\n";
        if (out.size() > (1u << 16)) {
            std::fputs(out.c_str(), stdout);
            out.clear();
        }
    }
    out += "\nData\n" + pad("Addr.", 6) + pad("Label", labelWidth + 2) + "O.C.\n";
    for (int i = 0; i < listing.dataCount; ++i) {
        const tarnek::DataLine& line = listing.dataLines[i];
        out += pad(tarnek::FormatHex(line.address, 4), 6) + pad(EscapeControls(line.label), labelWidth + 2) +
               tarnek::FormatHex(line.value, 2) + "\n";
        if (out.size() > (1u << 16)) {
            std::fputs(out.c_str(), stdout);
            out.clear();
        }
    }
    std::fputs(out.c_str(), stdout);
}

// A folder's programs; what else it holds is named on stderr, so nothing is left out unsaid.
std::vector<tarnek::grading::ProgramPath> ExpandAndSaySkipped(const std::vector<std::string>& paths) {
    std::vector<std::string> skipped;
    auto files = tarnek::grading::ExpandPaths(paths, &skipped);
    for (const std::string& name : skipped) {
        const bool folder = !name.empty() && name.back() == '/';
        Say("tarnek-run: skipped " + name +
            (folder ? " (a folder inside: give it as a PATH of its own)\n" : " (not a .sim, .asm or .s file)\n"));
    }
    return files;
}

int ListOrCheck(const std::vector<std::string>& paths, bool check) {
    // A folder stands for its programs, as with --grade; one that gives none is said and
    // skipped.
    const auto expanded = ExpandAndSaySkipped(paths);
    std::vector<std::string> files;
    for (const auto& path : expanded) files.push_back(path.shown);
    auto listing = std::make_unique<tarnek::ProgramListing>();
    std::string text;
    bool unreadable = false, findings = false;
    for (std::size_t f = 0; f < files.size(); ++f) {
        const std::string& file = files[f];
        if (!expanded[f].problem.empty()) {
            std::fflush(stdout);
            Say("tarnek-run: " + file + ": " + expanded[f].problem + "\n");
            unreadable = true;
            continue;
        }
        if (const auto refusal = tarnek::grading::LoadProgram(file, *listing, text)) {
            std::fflush(stdout);
            SayCannotOpen(file, *refusal);
            unreadable = true;
            continue;
        }
        if (check) {
            for (const auto& finding : tarnek::grading::CheckProgram(text, *listing)) {
                std::fputs(
                    EscapeControls(file + ":" + std::to_string(finding.line) + ": " + finding.message + "\n").c_str(),
                    stdout);
                findings = true;
            }
        } else {
            if (files.size() > 1)
                std::fputs(((f ? "\n==> " : "==> ") + EscapeControls(file) + " <==\n").c_str(), stdout);
            PrintListing(*listing);
        }
    }
    if (const auto failure = tarnek::cli::FinishStandardOutput()) return OutputFailed(*failure);
    if (unreadable) return kUsageOrFile;
    return findings ? 1 : 0;
}

// "3-9 ~ 4-10": the matching runs of code lines of a similar pair.
std::string RunsText(const std::vector<tarnek::grading::MatchedRun>& runs) {
    const auto span = [](std::size_t first, std::size_t last) {
        return first == last ? std::to_string(first) : std::to_string(first) + "-" + std::to_string(last);
    };
    std::string text;
    for (const auto& run : runs) {
        if (!text.empty()) text += ", ";
        text += span(run.firstA, run.lastA) + " ~ " + span(run.firstB, run.lastB);
    }
    return text;
}

// --similar: the pairs of programs that look alike, most similar first. Exit 0, or 2 when
// some file could not be read (the others are still compared).
int Similar(const std::vector<std::string>& paths) {
    constexpr double kThreshold = 0.8;
    const auto expanded = ExpandAndSaySkipped(paths);
    auto listing = std::make_unique<tarnek::ProgramListing>();
    std::string text;
    std::vector<tarnek::grading::ProgramShape> shapes;
    bool unreadable = false;
    for (const auto& file : expanded) {
        if (!file.problem.empty()) {
            Say("tarnek-run: " + file.shown + ": " + file.problem + "\n");
            unreadable = true;
            continue;
        }
        if (const auto refusal = tarnek::grading::LoadProgram(file.path, *listing, text)) {
            SayCannotOpen(file.shown, *refusal);
            unreadable = true;
            continue;
        }
        shapes.push_back(tarnek::grading::ShapeOf(file.shown, *listing));
    }
    const auto pairs = tarnek::grading::FindSimilar(shapes, kThreshold);
    std::string out =
        "Similar programs: a hint to look closer, never a verdict. Instructions are compared by their\n"
        "mnemonics, labels, addresses and register names set aside; textbook routines and short\n"
        "programs look alike by nature (programs of fewer than " +
        std::to_string(tarnek::grading::kShortestCompared) + " instructions are not compared).\n";
    if (pairs.empty()) out += "No two of the " + std::to_string(shapes.size()) + " programs are 80 % alike or more.\n";
    for (const auto& pair : pairs) {
        const auto percent = static_cast<long>(std::lround(pair.score * 100));
        out += "\n" + std::to_string(percent) + " %  " + EscapeControls(shapes[pair.a].name) + "  " +
               EscapeControls(shapes[pair.b].name) + "\n    matching code lines: " + RunsText(pair.runs) + "\n";
    }
    std::fputs(out.c_str(), stdout);
    if (const auto failure = tarnek::cli::FinishStandardOutput()) return OutputFailed(*failure);
    return unreadable ? kUsageOrFile : 0;
}

// --export: the program as assembly text, Intel HEX or raw bytes, written whole or not at all.
// Exit 0 written, 2 the program cannot be read or exported or the file cannot be written.
int Export(const std::string& file, tarnek::ExportFormat format, const std::string& output) {
    auto listing = std::make_unique<tarnek::ProgramListing>();
    std::string text;
    if (const auto refusal = tarnek::grading::LoadProgram(file, *listing, text)) {
        SayCannotOpen(file, *refusal);
        return kUsageOrFile;
    }
    tarnek::ExportOptions options;
    options.programName = std::filesystem::path(file).filename().string();
    const tarnek::ExportResult exported = tarnek::ExportProgram(*listing, format, options);
    if (!exported.ok()) {
        Say("tarnek-run: " + file + " cannot be exported: " + exported.refusal + "\n");
        return kUsageOrFile;
    }
    // Written as a saved program is, and never over the program it comes from.
    tarnek::FileReplacement outputFile;
    tarnek::FileProblem problem = tarnek::cli::OpenOutput(outputFile, output, {{"the program file", file}});
    if (!problem) {
        outputFile.Write(exported.bytes);
        problem = tarnek::cli::FinishOutput(outputFile);
    }
    if (problem) {
        std::fputs(tarnek::kErrorSavingFile.data(), stderr);
        Say("\n" + output + ": " + problem.reason + "\n");
        return kUsageOrFile;
    }
    return 0;
}

tarnek::grading::ReportFormat DefaultReport(const tarnek::cli::GradeOptions& g) {
    using tarnek::grading::ReportFormat;
    if (!g.output.empty()) {
        const std::string extension = std::filesystem::path(g.output).extension().string();
        if (extension == ".csv") return ReportFormat::Csv;
        if (extension == ".xml") return ReportFormat::Junit;
        if (extension == ".json") return ReportFormat::Json;
        return ReportFormat::Text;
    }
    return ::isatty(STDOUT_FILENO) ? ReportFormat::Text : ReportFormat::Csv;
}

// "[#####     ] 12/40" on a terminal's stderr, drawn again after every file.
class Progress {
public:
    explicit Progress(std::size_t total) : total_(total), shown_(total > 0 && ::isatty(STDERR_FILENO)) {}
    void Clear() {
        if (drawn_) std::fputs("\r\x1b[K", stderr);
        drawn_ = false;
    }
    void Draw(std::size_t done) {
        if (!shown_) return;
        constexpr std::size_t kWidth = 30;
        const std::size_t filled = done * kWidth / total_;
        std::string bar = "\r[" + std::string(filled, '#') + std::string(kWidth - filled, ' ') + "] " +
                          std::to_string(done) + "/" + std::to_string(total_) + " files";
        std::fputs(bar.c_str(), stderr);
        std::fflush(stderr);
        drawn_ = true;
    }

private:
    std::size_t total_;
    bool shown_;
    bool drawn_ = false;
};

// The runs of every case with random inputs or reference values, worked out once for the
// whole class: the reference solution (relative to the cases file) is read and run here.
std::optional<std::string> PrepareCaseTrials(const tarnek::cli::GradeOptions& g, tarnek::grading::CasesFile& file) {
    auto reference = std::make_unique<tarnek::grading::PreparedProgram>();
    bool haveReference = false;
    if (!file.reference.empty()) {
        const std::filesystem::path path = std::filesystem::path(g.casesFile).parent_path() / file.reference;
        const std::string where = tarnek::grading::DescribeCasesError(
            g.casesFile, {file.referenceLine, file.referenceColumn, "reference " + path.string()});
        auto listing = std::make_unique<tarnek::ProgramListing>();
        std::string text;
        if (const auto refusal = tarnek::grading::LoadProgram(path, *listing, text)) {
            std::string reason;
            for (const char c : *refusal) reason += c == '\n' ? std::string("; ") : std::string(1, c);
            return where + ": Error Opening File: " + reason;
        }
        if (const auto report = tarnek::grading::PrepareProgram(*listing, *reference)) return where + ": " + *report;
        haveReference = true;
    }
    // Each bench file is read once, relative to the cases file, and shared by its cases.
    for (auto& c : file.cases) {
        if (c.benchFile.empty()) continue;
        const std::filesystem::path path = std::filesystem::path(g.casesFile).parent_path() / c.benchFile;
        auto read = tarnek::bench::ReadBenchFile(path.string());
        if (const auto* problems = std::get_if<tarnek::bench::BenchProblems>(&read)) {
            return tarnek::grading::DescribeCasesError(g.casesFile,
                                                       {c.benchLine, c.benchColumn, "bench " + path.string()}) +
                   ":\n" + tarnek::bench::DescribeBenchProblems(path.string(), *problems);
        }
        c.bench =
            std::make_shared<const tarnek::bench::BenchConfig>(std::get<tarnek::bench::BenchConfig>(std::move(read)));
    }
    const auto timeout = std::chrono::milliseconds(std::max<long long>(1, std::llround(g.timeoutSeconds * 1000)));
    const tarnek::grading::RunTimeLimit limit{timeout, tarnek::grading::Clock::now()};
    if (auto refusal = tarnek::grading::PrepareTrials(file.cases, haveReference ? reference.get() : nullptr, limit))
        return g.casesFile + ": " + *refusal;
    return std::nullopt;
}

// A word for a POSIX shell: as it is when it is plain, else in single quotes.
std::string ShellWord(const std::string& word) {
    const bool plain = !word.empty() && word.find_first_not_of(
                                            "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                            "0123456789_-./:=,+@%") == std::string::npos;
    if (plain) return word;
    std::string out = "'";
    for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// The single tarnek-run command that runs one row's program as its case does.
std::string RowCommand(const tarnek::grading::GradeCase& c, const tarnek::grading::MachineSetup& setup,
                       const tarnek::grading::Expectation& expect, const std::string& file,
                       const std::string& casesFile) {
    using tarnek::FormatHex;
    std::string command = "tarnek-run";
    if (!c.benchFile.empty())
        command += " --bench " + ShellWord((std::filesystem::path(casesFile).parent_path() / c.benchFile).string());
    if (setup.start) command += " --start " + FormatHex(*setup.start, 4);
    for (const auto& reg : setup.registers) {
        bool isByte = false;
        tarnek::grading::IsRegisterName(reg.name, &isByte);
        command += " --set " + reg.name + "=" + FormatHex(reg.value, isByte ? 2 : 4);
    }
    for (const auto& block : setup.memory) {
        command += " --mem " + FormatHex(block.address, 4) + "=";
        for (std::size_t i = 0; i < block.bytes.size(); ++i) command += (i ? "," : "") + FormatHex(block.bytes[i], 2);
    }
    for (const auto& port : setup.ports)
        command += " --port " + FormatHex(port.port, 2) + "=" + FormatHex(port.value, 2);
    if (c.maxSteps != tarnek::grading::kDefaultMaxSteps && c.maxSteps != UINT64_MAX)
        command += " --max-steps " + std::to_string(c.maxSteps);
    for (const auto& entry : c.interrupts.entries)
        command += " --interrupt " + std::to_string(entry.step) + ":" + std::string(tarnek::InterruptName(entry.line));
    for (const auto& entry : c.timedInterrupts)
        command += " --interrupt-tstate " + std::to_string(entry.tState) + ":" +
                   std::string(tarnek::InterruptName(entry.line));
    if (c.runForTStates) command += " --run-for-tstates " + std::to_string(*c.runForTStates);
    for (const auto& block : expect.memory)
        command += " --dump " + FormatHex(block.address, 4) + ":" + std::to_string(block.bytes.size());
    if (!expect.ports.empty() || !expect.portWrites.empty()) command += " --ports";
    return command + " " + ShellWord(file);
}

// --grade --list: what each row runs, as commands a teacher can paste.
int ListRowCommands(const std::vector<tarnek::grading::ProgramPath>& files,
                    const std::vector<tarnek::grading::GradeCase>& cases, const std::string& casesFile) {
    std::string out;
    for (const auto& file : files) {
        if (!file.problem.empty()) continue;
        for (const auto& c : cases) {
            if (c.trials.empty()) {
                out += "# " + file.shown + ": " + c.name + "\n" +
                       RowCommand(c, c.setup, c.expect, file.shown, casesFile) + "\n";
                continue;
            }
            for (std::size_t i = 0; i < c.trials.size(); ++i) {
                out += "# " + file.shown + ": " + c.name + ", repeat " + std::to_string(i + 1) + " of " +
                       std::to_string(c.trials.size()) + "\n" +
                       RowCommand(c, c.trials[i].setup, c.trials[i].expect, file.shown, casesFile) + "\n";
            }
        }
    }
    std::fputs(EscapeControls(out).c_str(), stdout);
    if (const auto failure = tarnek::cli::FinishStandardOutput()) return OutputFailed(*failure);
    return 0;
}

int Grade(const tarnek::cli::GradeOptions& g) {
    auto read = tarnek::grading::ReadCasesFileWhole(g.casesFile);
    if (const auto* errors = std::get_if<std::vector<tarnek::grading::CasesError>>(&read)) {
        for (const auto& error : *errors)
            Say("tarnek-run: " + tarnek::grading::DescribeCasesError(g.casesFile, error) + "\n");
        return kUsageOrFile;
    }
    tarnek::grading::CasesFile& casesFile = std::get<tarnek::grading::CasesFile>(read);
    if (const auto refusal = PrepareCaseTrials(g, casesFile)) {
        Say("tarnek-run: " + *refusal + "\n");
        return kUsageOrFile;
    }
    const auto& cases = casesFile.cases;
    // A folder that gives no program is a row of the report, and the batch goes on.
    const auto files = ExpandAndSaySkipped(g.paths);
    if (g.listCommands) return ListRowCommands(files, cases, g.casesFile);
    const auto format = g.report.value_or(DefaultReport(g));
    if (tarnek::grading::ReportsOneSubmission(format) && files.size() != 1) {
        return OutputFailed("this report is of one submission: give one program (" + std::to_string(files.size()) +
                            " given)");
    }

    // The report never takes the place of what it reports on.
    tarnek::FileReplacement outputFile;
    if (!g.output.empty()) {
        std::vector<tarnek::cli::RunInput> inputs{{"the cases file", g.casesFile}};
        for (const auto& file : files) inputs.push_back({"the program file", file.shown});
        if (const tarnek::FileProblem problem = tarnek::cli::OpenOutput(outputFile, g.output, inputs))
            return OutputFailed(g.output + ": " + problem.reason);
    }
    tarnek::cli::FileStreamBuf standardBuffer(stdout);
    tarnek::cli::ReplacementStreamBuf fileBuffer(outputFile);
    std::ostream out(g.output.empty() ? static_cast<std::streambuf*>(&standardBuffer) : &fileBuffer);
    const auto report = tarnek::grading::MakeReport(format, out);

    std::vector<std::string> shown;
    shown.reserve(files.size());
    for (const auto& file : files) shown.push_back(file.shown);
    tarnek::grading::GradeLimits limits;
    limits.timeout = std::chrono::milliseconds(std::max<long long>(1, std::llround(g.timeoutSeconds * 1000)));
    const unsigned jobs = g.jobs ? g.jobs : std::max(1u, std::thread::hardware_concurrency());

    tarnek::grading::GradeSummary summary;
    Progress progress(files.size());
    report->Begin(cases, shown);
    tarnek::grading::GradeAll(files, cases, limits, jobs, [&](const tarnek::grading::FileGrade& grade) {
        summary.Add(grade);
        progress.Clear();
        report->File(grade);
        out.flush();
        progress.Draw(summary.files);
    });
    progress.Clear();
    report->End(summary);
    out.flush();
    if (!g.output.empty()) {
        if (const tarnek::FileProblem problem = tarnek::cli::FinishOutput(outputFile))
            return OutputFailed(g.output + ": " + problem.reason);
    } else if (standardBuffer.failed()) {
        return OutputFailed("cannot write to standard output: " + standardBuffer.reason());
    } else if (const auto failure = tarnek::cli::FinishStandardOutput()) {
        return OutputFailed(*failure);
    }
    // Only rows that all passed are a success: a batch of nothing but errors and timeouts
    // (or of no rows at all) is not.
    const bool allPassed = summary.cases > 0 && summary.passed == summary.cases;
    return allPassed ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    // A closed pipe is a write error we report, not a silent death.
    std::signal(SIGPIPE, SIG_IGN);
    tarnek::cli::GuardStandardStreams();
    const std::vector<std::string> args(argv + 1, argv + argc);
    const auto parsed = tarnek::cli::ParseCommandLine(args);
    if (!parsed.commandLine) {
        Say("tarnek-run: " + parsed.error + "\n");
        std::fputs(tarnek::cli::kUsage, stderr);
        return kUsageOrFile;
    }
    const tarnek::cli::CommandLine& line = *parsed.commandLine;
    switch (line.mode) {
        case tarnek::cli::Mode::Help:
            std::fputs(tarnek::cli::kUsage, stdout);
            if (const auto failure = tarnek::cli::FinishStandardOutput()) return OutputFailed(*failure);
            return kHalted;
        case tarnek::cli::Mode::Version:
            std::fputs("tarnek-run " TARNEK_VERSION "\n", stdout);
            if (const auto failure = tarnek::cli::FinishStandardOutput()) return OutputFailed(*failure);
            return kHalted;
        case tarnek::cli::Mode::Check: return ListOrCheck(line.files, true);
        case tarnek::cli::Mode::List: return ListOrCheck(line.files, false);
        case tarnek::cli::Mode::Similar: return Similar(line.files);
        case tarnek::cli::Mode::Grade: return Grade(line.grade);
        case tarnek::cli::Mode::Export: return Export(line.files.front(), *line.exportFormat, line.output);
        case tarnek::cli::Mode::Run: break;
    }
    return SingleRun(line.run);
}
