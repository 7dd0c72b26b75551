// SPDX-License-Identifier: MIT
#include "grading/Reports.h"

#include <algorithm>
#include <sstream>

#include <nlohmann/json.hpp>

#include "grading/LmsReports.h"
#include "grading/TerminalText.h"

namespace tarnek::grading {
namespace {

std::string Points(const FileGrade& grade) {
    return std::to_string(grade.points) + "/" + std::to_string(grade.maxPoints);
}

// A reason with the file's warnings after it.
std::string RowReason(const CaseResult& result, const std::string& warnings) {
    if (warnings.empty()) return result.reason;
    if (result.reason.empty()) return warnings;
    return result.reason + "; " + warnings;
}

class TextReport : public GradeReport {
public:
    explicit TextReport(std::ostream& out) : out_(out), summary_(MakeSummaryReport(summaryText_)) {}

    void Begin(const std::vector<GradeCase>& cases, const std::vector<std::string>& paths) override {
        for (const std::string& path : paths) width_ = std::max(width_, EscapeControls(path).size());
        width_ = std::min<std::size_t>(width_, 40);
        summary_->Begin(cases, paths);
    }

    void File(const FileGrade& grade) override {
        summary_->File(grade);
        std::string line = EscapeControls(grade.path);
        if (line.size() < width_) line.resize(width_, ' ');
        line += "  " + Points(grade);
        // A file that could not run says why once, not once per case.
        const bool sameError =
            !grade.cases.empty() && std::all_of(grade.cases.begin(), grade.cases.end(), [&](const CaseResult& r) {
                return r.outcome == Outcome::Error && r.reason == grade.cases[0].reason;
            });
        if (sameError) {
            line += "  " + EscapeControls(grade.cases[0].reason);
        } else {
            std::string failures;
            for (const CaseResult& r : grade.cases) {
                if (r.outcome == Outcome::Pass) continue;
                if (!failures.empty()) failures += " | ";
                failures += EscapeControls(r.caseName) + ": " + EscapeControls(r.reason);
            }
            if (!failures.empty()) line += "  " + failures;
        }
        out_ << line << "\n";
        for (const Finding& w : grade.warnings)
            out_ << "    warning: line " << w.line << ": " << EscapeControls(w.message) << "\n";
    }

    void End(const GradeSummary& s) override {
        out_ << "\n"
             << s.files << (s.files == 1 ? " file" : " files") << ", " << s.filesPassed << " passed every case; "
             << s.cases << " results: " << s.passed << " pass, " << s.failed << " fail, " << s.errors << " error, "
             << s.timeouts << " timeout; " << s.points << "/" << s.maxPoints << " points\n";
        // Then the grade book's rows, as --report summary writes them: after everything the
        // report always printed, so a script that reads the lines above reads them as before.
        out_ << "\n" << summaryText_.str();
    }

private:
    std::ostream& out_;
    std::size_t width_ = 0;
    // One short line per file, kept until the end.
    std::ostringstream summaryText_;
    std::unique_ptr<GradeReport> summary_;
};

// RFC 4180: a field with a comma, a quote or a line break is quoted, its quotes doubled.
// A field a spreadsheet would take for a formula (it starts with = + - @, a tab or a
// carriage return: a file named "=HYPERLINK(...).sim") gets a single quote before it and
// is quoted, as OWASP recommends, so it is shown as text and never evaluated.
std::string CsvFieldOf(std::string_view text) {
    const bool formula = !text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos;
    if (!formula && text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string out = formula ? "\"'" : "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

class CsvReport : public GradeReport {
public:
    explicit CsvReport(std::ostream& out) : out_(out) {}
    void Begin(const std::vector<GradeCase>& cases, const std::vector<std::string>&) override {
        // Steps and T-states only where a case uses a lab key: the first cases files' CSV
        // stays the same to the byte for the scripts that read it.
        lab_ = std::any_of(cases.begin(), cases.end(), [](const GradeCase& c) { return c.UsesLabKeys(); });
        out_ << "file,case,result,points,max_points,reason" << (lab_ ? ",steps,tstates" : "") << "\n";
    }
    void File(const FileGrade& grade) override {
        const std::string warnings = WarningsText(grade);
        for (const CaseResult& r : grade.cases) {
            out_ << CsvField(EscapeControls(grade.path)) << ',' << CsvField(EscapeControls(r.caseName)) << ','
                 << OutcomeName(r.outcome) << ',' << r.points << ',' << r.maxPoints << ','
                 << CsvField(EscapeControls(RowReason(r, warnings)));
            if (lab_) out_ << ',' << r.steps << ',' << r.tStates;
            out_ << "\n";
        }
    }
    void End(const GradeSummary&) override {}

private:
    std::ostream& out_;
    bool lab_ = false;
};

// XML 1.0 text: the five entities escaped; control characters (not allowed in XML at all)
// and broken UTF-8 already shown as escapes.
std::string Xml(std::string_view raw) {
    const std::string text = EscapeControls(raw);
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            case '\t': out += "&#9;"; break;
            case '\n': out += "&#10;"; break;
            default: out += c;
        }
    }
    return out;
}

class JunitReport : public GradeReport {
public:
    explicit JunitReport(std::ostream& out) : out_(out) {}
    void Begin(const std::vector<GradeCase>&, const std::vector<std::string>&) override {
        out_ << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites name=\"tarnek-run --grade\">\n";
    }
    void File(const FileGrade& grade) override {
        int failures = 0, errors = 0;
        for (const CaseResult& r : grade.cases) {
            if (r.outcome == Outcome::Fail || r.outcome == Outcome::Timeout) ++failures;
            if (r.outcome == Outcome::Error) ++errors;
        }
        const std::string suite = Xml(grade.path);
        out_ << "  <testsuite name=\"" << suite << "\" tests=\"" << grade.cases.size() << "\" failures=\"" << failures
             << "\" errors=\"" << errors << "\" skipped=\"0\">\n"
             << "    <properties>\n"
             << "      <property name=\"points\" value=\"" << grade.points << "\"/>\n"
             << "      <property name=\"max_points\" value=\"" << grade.maxPoints << "\"/>\n"
             << "    </properties>\n";
        for (const CaseResult& r : grade.cases) {
            out_ << "    <testcase name=\"" << Xml(r.caseName) << "\" classname=\"" << suite << "\"";
            if (r.outcome == Outcome::Pass) {
                out_ << "/>\n";
                continue;
            }
            const char* element = r.outcome == Outcome::Error ? "error" : "failure";
            out_ << ">\n      <" << element << " type=\"" << OutcomeName(r.outcome) << "\" message=\"" << Xml(r.reason)
                 << "\">" << Xml(r.reason) << "</" << element << ">\n    </testcase>\n";
        }
        if (!grade.warnings.empty()) out_ << "    <system-err>" << Xml(WarningsText(grade)) << "</system-err>\n";
        out_ << "  </testsuite>\n";
    }
    void End(const GradeSummary&) override { out_ << "</testsuites>\n"; }

private:
    std::ostream& out_;
};

std::string JsonText(const nlohmann::ordered_json& value) {
    // Every text went through JsonString; the handler is only a last guard.
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// File names need not be UTF-8, and a JSON string must be: a byte that is not becomes
// "\xNN" as in the other reports (and a backslash "\\"), so two names stay two.
std::string JsonString(std::string_view text) { return EscapeInvalidBytes(text); }

class JsonReport : public GradeReport {
public:
    explicit JsonReport(std::ostream& out) : out_(out) {}
    void Begin(const std::vector<GradeCase>& cases, const std::vector<std::string>&) override {
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const GradeCase& c : cases) list.push_back({{"name", JsonString(c.name)}, {"points", c.points}});
        lab_ = std::any_of(cases.begin(), cases.end(), [](const GradeCase& c) { return c.UsesLabKeys(); });
        out_ << "{\"cases\":" << JsonText(list) << ",\"files\":[";
    }
    void File(const FileGrade& grade) override {
        nlohmann::ordered_json file;
        file["file"] = JsonString(grade.path);
        file["points"] = grade.points;
        file["max_points"] = grade.maxPoints;
        nlohmann::ordered_json rows = nlohmann::ordered_json::array();
        for (const CaseResult& r : grade.cases) {
            rows.push_back({{"case", JsonString(r.caseName)},
                            {"result", std::string(OutcomeName(r.outcome))},
                            {"points", r.points},
                            {"max_points", r.maxPoints},
                            {"reason", JsonString(r.reason)}});
            if (lab_) {
                rows.back()["steps"] = r.steps;
                rows.back()["tstates"] = r.tStates;
            }
        }
        file["cases"] = std::move(rows);
        nlohmann::ordered_json warnings = nlohmann::ordered_json::array();
        for (const Finding& w : grade.warnings)
            warnings.push_back({{"line", w.line}, {"message", JsonString(w.message)}});
        file["warnings"] = std::move(warnings);
        out_ << (first_ ? "" : ",") << JsonText(file);
        first_ = false;
    }
    void End(const GradeSummary& s) override {
        nlohmann::ordered_json summary;
        summary["files"] = s.files;
        summary["files_passed"] = s.filesPassed;
        summary["cases"] = s.cases;
        summary["pass"] = s.passed;
        summary["fail"] = s.failed;
        summary["error"] = s.errors;
        summary["timeout"] = s.timeouts;
        summary["points"] = s.points;
        summary["max_points"] = s.maxPoints;
        out_ << "],\"summary\":" << JsonText(summary) << "}\n";
    }

private:
    std::ostream& out_;
    bool first_ = true;
    bool lab_ = false;
};

}  // namespace

void GradeSummary::Add(const FileGrade& grade) {
    ++files;
    if (grade.AllPassed()) ++filesPassed;
    for (const CaseResult& r : grade.cases) {
        ++cases;
        switch (r.outcome) {
            case Outcome::Pass: ++passed; break;
            case Outcome::Fail: ++failed; break;
            case Outcome::Error: ++errors; break;
            case Outcome::Timeout: ++timeouts; break;
        }
    }
    points += grade.points;
    maxPoints += grade.maxPoints;
}

std::string CsvField(std::string_view text) { return CsvFieldOf(text); }

std::string WarningsText(const FileGrade& grade) {
    std::string text;
    for (const Finding& w : grade.warnings) {
        if (!text.empty()) text += "; ";
        text += "warning: line " + std::to_string(w.line) + ": " + w.message;
    }
    return text;
}

std::unique_ptr<GradeReport> MakeReport(ReportFormat format, std::ostream& out) {
    switch (format) {
        case ReportFormat::Text: return std::make_unique<TextReport>(out);
        case ReportFormat::Csv: return std::make_unique<CsvReport>(out);
        case ReportFormat::Junit: return std::make_unique<JunitReport>(out);
        case ReportFormat::Json: return std::make_unique<JsonReport>(out);
        case ReportFormat::Gradescope: return MakeGradescopeReport(out);
        case ReportFormat::Classroom: return MakeClassroomReport(out);
        case ReportFormat::Coderunner: return MakeCoderunnerReport(out);
        case ReportFormat::Summary: return MakeSummaryReport(out);
    }
    return nullptr;
}

}  // namespace tarnek::grading
