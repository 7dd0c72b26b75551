// SPDX-License-Identifier: MIT
// Grading: every program against every case, each case from a freshly prepared machine,
// with a result row and a reason the student can read.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "grading/CaseRun.h"
#include "grading/Cases.h"
#include "grading/ProgramCheck.h"

namespace tarnek::grading {

enum class Outcome { Pass, Fail, Error, Timeout };
std::string_view OutcomeName(Outcome outcome);  // pass fail error timeout

struct CaseResult {
    std::string caseName;
    Outcome outcome = Outcome::Pass;
    std::int64_t points = 0;
    std::int64_t maxPoints = 0;
    std::string reason;  // empty for a pass
};

struct FileGrade {
    std::string path;  // as it will be printed: the PATH given, or the folder joined with the name
    std::vector<CaseResult> cases;
    std::vector<Finding> warnings;  // what the lint found in the file
    std::int64_t points = 0;
    std::int64_t maxPoints = 0;
    bool AllPassed() const;
};

// Compares a finished run with a case's expectations; empty when all held, else the short
// reasons joined by "; " ("A: expected 23, got 22").
std::string CompareWithExpectation(const MachineState& m, const RunStop& stop, const GradeCase& gradeCase);

// What one worker keeps between files, so that a batch allocates once per thread.
struct GradeWorkspace {
    ProgramListing listing;
    std::string text;
    PreparedProgram prepared;
    MachineState machine;
    DebugViewState view;
};

// A case's time limit is processor time (see RunTimeLimit). The wall clock ends a case only
// when it has run this many times longer than its limit: then the machine, not the program,
// is the reason, and the row says so.
constexpr int kWallClockBackstop = 10;

struct GradeLimits {
    std::chrono::milliseconds timeout{10000};  // processor time per case
};

// Runs one case on a prepared program.
CaseResult GradeCaseOn(const PreparedProgram& prepared, const GradeCase& gradeCase, const GradeLimits& limits,
                       GradeWorkspace& workspace);

// Reads, checks and grades one program file on every case. A file that cannot be run gives
// an error row for each case with its reason; so does a symbolic link to a file outside
// the folder that holds the link, which is never read (a student's link to a file of the
// teacher's would have pieces of it quoted back in the reasons).
FileGrade GradeFile(const std::filesystem::path& path, const std::string& shownPath,
                    const std::vector<GradeCase>& cases, const GradeLimits& limits, GradeWorkspace& workspace);

// The program files a PATH names: the file itself, or a folder's .sim files sorted by name
// (not its subfolders). A folder that holds none or cannot be listed is one entry with its
// `problem`, so that a batch reports it and goes on with the others.
struct ProgramPath {
    std::filesystem::path path;
    std::string shown;
    std::string problem;  // why this PATH gives no program ("the folder holds no .sim files")
};
std::vector<ProgramPath> ExpandPaths(const std::vector<std::string>& paths);

// A file's grade when it gives no program to run: an error row with `reason` for each case.
FileGrade RefusedGrade(const std::string& shownPath, const std::vector<GradeCase>& cases, const std::string& reason);

// Grades every file on `jobs` threads and hands each result to `sink` in the order of
// `files`, on the calling thread, as soon as it and every one before it are done.
void GradeAll(const std::vector<ProgramPath>& files, const std::vector<GradeCase>& cases, const GradeLimits& limits,
              unsigned jobs, const std::function<void(const FileGrade&)>& sink);

}  // namespace tarnek::grading
