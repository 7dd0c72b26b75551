// SPDX-License-Identifier: MIT
// The reports learning-management systems read, made from the same results as the others:
// Gradescope's autograder results.json, the JSON a GitHub Classroom grading reporter takes,
// Moodle CodeRunner's template-grader JSON (each for one submission), and the one-row-per-
// student CSV summary for a grade book.
#pragma once

#include <memory>
#include <ostream>

#include "grading/Reports.h"

namespace tarnek::grading {

std::unique_ptr<GradeReport> MakeGradescopeReport(std::ostream& out);
std::unique_ptr<GradeReport> MakeClassroomReport(std::ostream& out);
std::unique_ptr<GradeReport> MakeCoderunnerReport(std::ostream& out);
std::unique_ptr<GradeReport> MakeSummaryReport(std::ostream& out);

// The reports that grade one submission: the runner refuses a batch of more for them.
bool ReportsOneSubmission(ReportFormat format);

// "12 steps, 85 T-states" for a row that ran; empty for one that did not.
std::string RunFigures(const CaseResult& result);

// A CSV field as every CSV report writes it (RFC 4180, formulas defused).
std::string CsvField(std::string_view text);

}  // namespace tarnek::grading
