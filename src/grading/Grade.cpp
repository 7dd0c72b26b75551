// SPDX-License-Identifier: MIT
#include "grading/Grade.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "grading/LabGrade.h"
#include "grading/ProgramSource.h"
#include "machine/NumberText.h"

namespace tarnek::grading {
namespace {

// Reasons stay short enough for one line of a report.
constexpr int kMemoryMismatchesShown = 4;

int WidthOf(std::string_view name) {
    if (name == "SP" || name == "PC") return 4;
    if (name == "S" || name == "Z" || name == "AC" || name == "P" || name == "CY") return 1;
    return 2;
}

void AddReason(std::string& reasons, const std::string& reason) {
    if (!reasons.empty()) reasons += "; ";
    reasons += reason;
}

// One line for the unresolved-label report: which labels, used where.
std::string UnresolvedSummary(ProgramListing& listing) {
    const ResolveResult result = ResolveLabels(listing);
    std::string text = "unresolved label";
    if (result.unresolved.size() > 1) text += "s";
    text += ": ";
    for (std::size_t i = 0; i < result.unresolved.size(); ++i) {
        const LabelEntry& ref = listing.references[result.unresolved[i]];
        const std::uint16_t address = ref.line < listing.codeLines.size() ? listing.codeLines[ref.line].address : 0;
        if (i) text += ", ";
        text += ref.name + " (used at " + FormatHex(address, 4) + ")";
    }
    return text;
}

std::string Seconds(std::chrono::milliseconds timeout) {
    const auto ms = timeout.count();
    if (ms % 1000 == 0) return std::to_string(ms / 1000) + " s";
    return std::to_string(ms) + " ms";
}

}  // namespace

std::string_view OutcomeName(Outcome outcome) {
    switch (outcome) {
        case Outcome::Pass: return "pass";
        case Outcome::Fail: return "fail";
        case Outcome::Error: return "error";
        case Outcome::Timeout: return "timeout";
    }
    return "error";
}

bool FileGrade::AllPassed() const {
    return std::all_of(cases.begin(), cases.end(), [](const CaseResult& r) { return r.outcome == Outcome::Pass; });
}

std::string CompareWithExpectation(const MachineState& m, const RunStop& stop, const GradeCase& gradeCase) {
    return CompareWithExpectation(m, stop, gradeCase, gradeCase.expect);
}

std::string CompareWithExpectation(const MachineState& m, const RunStop& stop, const GradeCase& gradeCase,
                                   const Expectation& expect) {
    std::string reasons;
    if (expect.halted && !stop.halted) {
        if (gradeCase.runForTStates && stop.steps < gradeCase.maxSteps)
            return "did not halt within " + std::to_string(*gradeCase.runForTStates) + " T-states";
        return "did not halt within " + std::to_string(gradeCase.maxSteps) + " steps";
    }
    if (!expect.halted && stop.halted)
        AddReason(reasons, "halted after " + std::to_string(stop.steps) + " steps, expected to keep running");
    for (const RegisterExpectation& reg : expect.registers) {
        const std::uint16_t got = *RegisterValue(m, reg.name);
        if (got != reg.value) {
            const int width = WidthOf(reg.name);
            AddReason(reasons,
                      reg.name + ": expected " + FormatHex(reg.value, width) + ", got " + FormatHex(got, width));
        }
    }
    int memoryMismatches = 0;
    for (const MemorySetting& block : expect.memory) {
        for (std::size_t i = 0; i < block.bytes.size(); ++i) {
            const auto address = static_cast<std::uint16_t>(block.address + i);
            const std::uint8_t got = ReadMemory(m, address);
            if (got == block.bytes[i]) continue;
            if (++memoryMismatches <= kMemoryMismatchesShown) {
                AddReason(reasons, "memory " + FormatHex(address, 4) + ": expected " + FormatHex(block.bytes[i], 2) +
                                       ", got " + FormatHex(got, 2));
            }
        }
    }
    if (memoryMismatches > kMemoryMismatchesShown)
        AddReason(reasons, std::to_string(memoryMismatches - kMemoryMismatchesShown) + " more memory bytes differ");
    for (const PortSetting& port : expect.ports) {
        const std::uint8_t got = m.ports[port.port];
        if (got != port.value) {
            AddReason(reasons, "port " + FormatHex(port.port, 2) + ": expected " + FormatHex(port.value, 2) + ", got " +
                                   FormatHex(got, 2));
        }
    }
    if (expect.maxSteps && stop.steps > *expect.maxSteps) {
        AddReason(reasons, "took " + std::to_string(stop.steps) + " steps, expected at most " +
                               std::to_string(*expect.maxSteps));
    }
    return reasons;
}

namespace {

// One run of a case: the trial's setup on a fresh copy of the prepared program, its
// expectation compared. A case without lab keys runs as it always has, in the unchecked batch.
CaseResult RunTrial(const PreparedProgram& prepared, const GradeCase& gradeCase, const MachineSetup& setup,
                    const Expectation& expect, const GradeLimits& limits, GradeWorkspace& workspace) {
    CaseResult result;
    result.caseName = gradeCase.name;
    result.maxPoints = gradeCase.points;
    MachineState& m = workspace.machine;
    m = prepared.machine;
    workspace.view = DebugViewState{};
    ApplySetup(setup, prepared.defaultStart, m);
    const auto wallLimit = limits.timeout * kWallClockBackstop;
    const RunTimeLimit limit{limits.timeout, Clock::now() + wallLimit};
    const std::uint64_t tStatesBefore = m.tStates;
    std::optional<LabRunResult> observed;
    RunStop stop;
    std::string deviceStop;
    if (gradeCase.NeedsObservedRun()) {
        observed = RunLabCase(m, workspace.view, gradeCase, ObservationFor(expect), limit, &deviceStop);
        stop = observed->stop;
    } else {
        stop = RunMachine(m, workspace.view, gradeCase.maxSteps, limit);
    }
    if (stop.timedOut) {
        result.outcome = Outcome::Timeout;
        // Not the steps run by then: they depend on the machine's speed, and reports should not.
        result.reason = stop.wallClock ? "did not finish within " + Seconds(wallLimit) +
                                             " of wall-clock time: the machine was too busy to give it " +
                                             Seconds(limits.timeout) + " of processor time"
                                       : "did not finish within " + Seconds(limits.timeout) + " of processor time";
        return result;
    }
    result.steps = stop.steps;
    result.tStates = m.tStates - tStatesBefore;
    if (!deviceStop.empty()) {
        result.outcome = Outcome::Fail;
        result.reason = "the bench stopped it at " + FormatHex(m.PC, 4) + ": " + deviceStop;
        return result;
    }
    result.reason = CompareWithExpectation(m, stop, gradeCase, expect);
    const bool stoppedShort = expect.halted && !stop.halted;  // nothing else is worth saying then
    if (!stoppedShort) {
        if (observed) {
            CompareLabKeys(*observed, expect, prepared.codeBytes, result.reason);
        } else if (expect.maxBytes) {
            CompareLabKeys(LabRunResult{}, expect, prepared.codeBytes, result.reason);
        }
    }
    result.outcome = result.reason.empty() ? Outcome::Pass : Outcome::Fail;
    result.points = result.outcome == Outcome::Pass ? gradeCase.points : 0;
    return result;
}

}  // namespace

CaseResult GradeCaseOn(const PreparedProgram& prepared, const GradeCase& gradeCase, const GradeLimits& limits,
                       GradeWorkspace& workspace) {
    if (gradeCase.trials.empty())
        return RunTrial(prepared, gradeCase, gradeCase.setup, gradeCase.expect, limits, workspace);
    // Every repetition must pass; the first that does not is the row, with its inputs, so
    // that a student can run it again.
    CaseResult worst;
    for (std::size_t i = 0; i < gradeCase.trials.size(); ++i) {
        const CaseTrial& trial = gradeCase.trials[i];
        CaseResult result = RunTrial(prepared, gradeCase, trial.setup, trial.expect, limits, workspace);
        result.steps = std::max(result.steps, worst.steps);
        result.tStates = std::max(result.tStates, worst.tStates);
        if (result.outcome != Outcome::Pass) {
            std::string where = gradeCase.trials.size() > 1 ? "repeat " + std::to_string(i + 1) + " of " +
                                                                  std::to_string(gradeCase.trials.size())
                                                            : std::string();
            if (!trial.inputs.empty()) where += (where.empty() ? "with " : " with ") + trial.inputs;
            if (!where.empty()) result.reason = where + ": " + result.reason;
            return result;
        }
        worst = std::move(result);
    }
    return worst;
}

FileGrade GradeFile(const std::filesystem::path& path, const std::string& shownPath,
                    const std::vector<GradeCase>& cases, const GradeLimits& limits, GradeWorkspace& workspace) {
    if (LinksOutOfItsFolder(path))
        return RefusedGrade(shownPath, cases, "is a symbolic link to a file outside the class folder");
    FileGrade grade;
    grade.path = shownPath;
    for (const GradeCase& c : cases) grade.maxPoints += c.points;
    std::optional<std::string> refusal;
    if (auto why = LoadProgram(path, workspace.listing, workspace.text)) {
        // A report row has one line: several reasons (an import's errors) go on it in turn.
        std::string reason;
        for (const char c : *why) reason += c == '\n' ? std::string("; ") : std::string(1, c);
        refusal = "Error Opening File: " + reason;
    } else {
        grade.warnings = CheckProgram(workspace.text, workspace.listing);
        if (PrepareProgram(workspace.listing, workspace.prepared)) refusal = UnresolvedSummary(workspace.listing);
    }
    for (const GradeCase& c : cases) {
        if (refusal) {
            grade.cases.push_back({c.name, Outcome::Error, 0, c.points, *refusal});
            continue;
        }
        grade.cases.push_back(GradeCaseOn(workspace.prepared, c, limits, workspace));
        grade.points += grade.cases.back().points;
    }
    return grade;
}

FileGrade RefusedGrade(const std::string& shownPath, const std::vector<GradeCase>& cases, const std::string& reason) {
    FileGrade grade;
    grade.path = shownPath;
    for (const GradeCase& c : cases) {
        grade.maxPoints += c.points;
        grade.cases.push_back({c.name, Outcome::Error, 0, c.points, reason});
    }
    return grade;
}

std::vector<ProgramPath> ExpandPaths(const std::vector<std::string>& paths, std::vector<std::string>* skipped) {
    std::vector<ProgramPath> files;
    for (const std::string& given : paths) {
        std::error_code ec;
        const std::filesystem::path path(given);
        if (!std::filesystem::is_directory(path, ec)) {
            files.push_back({path, given, {}});
            continue;
        }
        std::vector<std::string> names, others;
        for (auto it = std::filesystem::directory_iterator(path, ec);
             !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
            const std::filesystem::path& entry = it->path();
            // A hidden file (.keep, .DS_Store) is no one's submission and not worth a word.
            if (entry.filename().string().starts_with(".")) continue;
            std::error_code typeError;
            const bool folder = std::filesystem::is_directory(entry, typeError);
            if (!folder && IsProgramFile(entry)) {
                names.push_back(entry.filename().string());
            } else {
                others.push_back(entry.filename().string() + (folder ? "/" : ""));
            }
        }
        if (ec) {
            files.push_back({path, given, "the folder cannot be read: " + ec.message()});
            continue;
        }
        if (skipped) {
            // Said, so that a teacher sees what the folder held that was not graded.
            std::sort(others.begin(), others.end());
            for (const std::string& name : others) skipped->push_back((path / name).string());
        }
        if (names.empty()) {
            files.push_back({path, given, "the folder holds no .sim files"});
            continue;
        }
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) files.push_back({path / name, (path / name).string(), {}});
    }
    return files;
}

void GradeAll(const std::vector<ProgramPath>& files, const std::vector<GradeCase>& cases, const GradeLimits& limits,
              unsigned jobs, const std::function<void(const FileGrade&)>& sink) {
    jobs = std::max(1u, std::min<unsigned>(jobs, static_cast<unsigned>(std::max<std::size_t>(files.size(), 1))));
    std::vector<std::optional<FileGrade>> done(files.size());
    std::mutex mutex;
    std::condition_variable ready;
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        auto workspace = std::make_unique<GradeWorkspace>();
        for (std::size_t i = next++; i < files.size(); i = next++) {
            FileGrade grade = files[i].problem.empty()
                                  ? GradeFile(files[i].path, files[i].shown, cases, limits, *workspace)
                                  : RefusedGrade(files[i].shown, cases, files[i].problem);
            std::lock_guard lock(mutex);
            done[i] = std::move(grade);
            ready.notify_one();
        }
    };
    std::vector<std::thread> workers;
    workers.reserve(jobs);
    for (unsigned j = 0; j < jobs; ++j) workers.emplace_back(work);
    for (std::size_t i = 0; i < files.size(); ++i) {
        std::unique_lock lock(mutex);
        ready.wait(lock, [&] { return done[i].has_value(); });
        FileGrade grade = std::move(*done[i]);
        done[i].reset();
        lock.unlock();
        sink(grade);
    }
    for (auto& worker : workers) worker.join();
}

}  // namespace tarnek::grading
