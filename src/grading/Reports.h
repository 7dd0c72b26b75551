// SPDX-License-Identifier: MIT
// The grading reports: text for a person, CSV for a spreadsheet (and for joining batches
// graded on several machines), JUnit XML for CI servers and LMS importers, JSON for scripts.
// Each is written file by file as results arrive, so a large class is never held twice.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "grading/Cases.h"
#include "grading/Grade.h"

namespace tarnek::grading {

struct GradeSummary {
    std::size_t files = 0;
    std::size_t filesPassed = 0;  // every case passed
    std::size_t cases = 0, passed = 0, failed = 0, errors = 0, timeouts = 0;
    std::int64_t points = 0, maxPoints = 0;
    void Add(const FileGrade& grade);
};

class GradeReport {
public:
    virtual ~GradeReport() = default;
    // `paths` are the files as they will be shown, in order (the text report aligns on them).
    virtual void Begin(const std::vector<GradeCase>& cases, const std::vector<std::string>& paths) = 0;
    virtual void File(const FileGrade& grade) = 0;
    virtual void End(const GradeSummary& summary) = 0;
};

enum class ReportFormat { Text, Csv, Junit, Json };
std::unique_ptr<GradeReport> MakeReport(ReportFormat format, std::ostream& out);

// The warnings of a file as one text ("warning: line 8: ..."), for a row's reason.
std::string WarningsText(const FileGrade& grade);

}  // namespace tarnek::grading
