// SPDX-License-Identifier: MIT
#include "grading/LmsReports.h"

#include <chrono>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "grading/TerminalText.h"

namespace tarnek::grading {
namespace {

using Json = nlohmann::ordered_json;

std::string JsonText(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

// Names need not be UTF-8 and JSON must be: as in the JSON report.
std::string Text(std::string_view raw) { return EscapeInvalidBytes(raw); }

// A row's text for the student: its reason with the file's warnings, or that it passed.
std::string RowText(const CaseResult& r, const FileGrade& grade) {
    std::string text = r.outcome == Outcome::Pass ? "passed" : r.reason;
    const std::string figures = RunFigures(r);
    if (!figures.empty()) text += " (" + figures + ")";
    const std::string warnings = WarningsText(grade);
    if (!warnings.empty()) text += "; " + warnings;
    return Text(text);
}

std::string PointsLine(const FileGrade& grade) {
    std::size_t passed = 0;
    for (const CaseResult& r : grade.cases) passed += r.outcome == Outcome::Pass;
    return std::to_string(grade.points) + "/" + std::to_string(grade.maxPoints) + " points; " + std::to_string(passed) +
           " of " + std::to_string(grade.cases.size()) + " cases passed";
}

// Reports that wait for the submission's one file and write it whole at the end.
class OneSubmissionReport : public GradeReport {
public:
    explicit OneSubmissionReport(std::ostream& out) : out_(out) {}
    void Begin(const std::vector<GradeCase>& cases, const std::vector<std::string>&) override {
        cases_ = &cases;
        started_ = std::chrono::steady_clock::now();
    }
    void File(const FileGrade& grade) override { grade_ = grade; }
    void End(const GradeSummary&) override { out_ << JsonText(Make()) << "\n"; }

protected:
    virtual Json Make() const = 0;
    const GradeCase* CaseNamed(const std::string& name) const {
        for (const GradeCase& c : *cases_)
            if (c.name == name) return &c;
        return nullptr;
    }
    // Whole seconds: a report of a quick run reads the same every time.
    long long Seconds() const {
        return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started_).count();
    }
    std::ostream& out_;
    const std::vector<GradeCase>* cases_ = nullptr;
    FileGrade grade_;
    std::chrono::steady_clock::time_point started_;
};

// Gradescope's autograder results.json: the submission's score, each case a test.
class GradescopeReport : public OneSubmissionReport {
public:
    using OneSubmissionReport::OneSubmissionReport;

private:
    Json Make() const override {
        Json results;
        results["score"] = grade_.points;
        results["execution_time"] = Seconds();
        results["output"] = Text(EscapeControls(grade_.path) + ": " + PointsLine(grade_));
        Json tests = Json::array();
        for (const CaseResult& r : grade_.cases) {
            const GradeCase* c = CaseNamed(r.caseName);
            tests.push_back({{"name", Text(r.caseName)},
                             {"score", r.points},
                             {"max_score", r.maxPoints},
                             {"status", r.outcome == Outcome::Pass ? "passed" : "failed"},
                             {"output", RowText(r, grade_)},
                             {"visibility", std::string(VisibilityName(c ? c->visibility : Visibility::Visible))}});
        }
        results["tests"] = std::move(tests);
        return results;
    }
};

std::string ClassroomStatus(Outcome outcome) {
    switch (outcome) {
        case Outcome::Pass: return "pass";
        case Outcome::Error: return "error";
        case Outcome::Fail:
        case Outcome::Timeout: return "fail";
    }
    return "error";
}

// What a GitHub Classroom grading reporter reads (base64 in <RUNNER>_RESULTS).
class ClassroomReport : public OneSubmissionReport {
public:
    using OneSubmissionReport::OneSubmissionReport;

private:
    Json Make() const override {
        bool failed = false, errored = false;
        Json tests = Json::array();
        for (const CaseResult& r : grade_.cases) {
            failed = failed || r.outcome == Outcome::Fail || r.outcome == Outcome::Timeout;
            errored = errored || r.outcome == Outcome::Error;
            tests.push_back({{"name", Text(r.caseName)},
                             {"status", ClassroomStatus(r.outcome)},
                             {"score", r.points},
                             {"message", r.outcome == Outcome::Pass ? std::string() : RowText(r, grade_)}});
        }
        Json results;
        results["version"] = 1;
        results["status"] = failed ? "fail" : errored ? "error" : "pass";
        results["max_score"] = grade_.maxPoints;
        results["tests"] = std::move(tests);
        return results;
    }
};

// Moodle CodeRunner's template grader: the mark as a fraction, the result table with its
// header row first (iscorrect and ishidden are the columns CodeRunner reads itself).
class CoderunnerReport : public OneSubmissionReport {
public:
    using OneSubmissionReport::OneSubmissionReport;

private:
    Json Make() const override {
        Json table = Json::array();
        table.push_back({"iscorrect", "ishidden", "Test", "Points", "Result"});
        for (const CaseResult& r : grade_.cases) {
            const GradeCase* c = CaseNamed(r.caseName);
            const bool hidden = c && c->visibility != Visibility::Visible;
            table.push_back({r.outcome == Outcome::Pass, hidden, Text(r.caseName),
                             std::to_string(r.points) + "/" + std::to_string(r.maxPoints), RowText(r, grade_)});
        }
        Json results;
        results["fraction"] = grade_.maxPoints > 0
                                  ? static_cast<double>(grade_.points) / static_cast<double>(grade_.maxPoints)
                                  : (grade_.AllPassed() ? 1.0 : 0.0);
        results["testresults"] = std::move(table);
        return results;
    }
};

// One row per student for a grade book.
class SummaryReport : public GradeReport {
public:
    explicit SummaryReport(std::ostream& out) : out_(out) {}
    void Begin(const std::vector<GradeCase>&, const std::vector<std::string>&) override {
        out_ << "file,points,max_points,percent,passed,failed,errors\n";
    }
    void File(const FileGrade& grade) override {
        std::size_t passed = 0, failed = 0, errors = 0;
        for (const CaseResult& r : grade.cases) {
            passed += r.outcome == Outcome::Pass;
            failed += r.outcome == Outcome::Fail || r.outcome == Outcome::Timeout;
            errors += r.outcome == Outcome::Error;
        }
        out_ << CsvField(EscapeControls(grade.path)) << ',' << grade.points << ',' << grade.maxPoints << ','
             << Percent(grade.points, grade.maxPoints) << ',' << passed << ',' << failed << ',' << errors << "\n";
    }
    void End(const GradeSummary&) override {}

    // One decimal, rounded half up; a file worth nothing is at 0.0.
    static std::string Percent(std::int64_t points, std::int64_t maxPoints) {
        if (maxPoints <= 0) return "0.0";
        const std::int64_t tenths = (points * 2000 / maxPoints + 1) / 2;
        return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
    }

private:
    std::ostream& out_;
};

}  // namespace

std::string RunFigures(const CaseResult& result) {
    if (result.outcome == Outcome::Error || result.outcome == Outcome::Timeout) return {};
    return std::to_string(result.steps) + (result.steps == 1 ? " step, " : " steps, ") +
           std::to_string(result.tStates) + " T-states";
}

bool ReportsOneSubmission(ReportFormat format) {
    return format == ReportFormat::Gradescope || format == ReportFormat::Classroom ||
           format == ReportFormat::Coderunner;
}

std::unique_ptr<GradeReport> MakeGradescopeReport(std::ostream& out) { return std::make_unique<GradescopeReport>(out); }
std::unique_ptr<GradeReport> MakeClassroomReport(std::ostream& out) { return std::make_unique<ClassroomReport>(out); }
std::unique_ptr<GradeReport> MakeCoderunnerReport(std::ostream& out) { return std::make_unique<CoderunnerReport>(out); }
std::unique_ptr<GradeReport> MakeSummaryReport(std::ostream& out) { return std::make_unique<SummaryReport>(out); }

}  // namespace tarnek::grading
