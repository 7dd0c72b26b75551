// SPDX-License-Identifier: MIT
// The lab keys of a case graded: what an observed run did compared with what the case
// expects (port writes, SOD levels, budgets), and the runs a case is made of when its inputs
// are random or its expected values come from the teacher's reference solution.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "grading/CaseRun.h"
#include "grading/Cases.h"
#include "grading/LabRun.h"

namespace tarnek::grading {

// What an observed run keeps for `expect`: the ports it names and enough values to tell a
// difference (one more than expected).
Observation ObservationFor(const Expectation& expect);

// The reasons the run broke the expectations of the lab keys, "; " between them, as the
// student sees them ("port 01, write 3: expected 04, got 08"; "took 2310 T-states, at most
// 2000"); appended to `reasons`.
void CompareLabKeys(const LabRunResult& run, const Expectation& expect, std::size_t codeBytes, std::string& reasons);

// Builds every case's trials: one per repetition of its random inputs (drawn as RandomStream
// gives them: registers in the order written, then memory from the lowest address, a byte or
// a word each), each with the values named in from-reference taken from `reference` run on
// the same setup. Cases with neither keep no trials. The reason when the reference cannot
// give a value (it does not finish, or does not halt where the case expects a halt).
std::optional<std::string> PrepareTrials(std::vector<GradeCase>& cases, const PreparedProgram* reference,
                                         const RunTimeLimit& limit);

}  // namespace tarnek::grading
