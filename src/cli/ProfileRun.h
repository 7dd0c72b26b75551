// SPDX-License-Identifier: MIT
// tarnek-run --profile: the run one step at a time, each step counted into an
// ExecutionProfile, and the "profile" object of the report (the summary, then every
// address that ran with its count and T-states). Only a run given --profile comes here;
// every other run is the unchecked batch.
#pragma once

#include <cstdint>
#include <string>

#include "execution/HeadlessRun.h"
#include "grading/CaseRun.h"
#include "listing/ProgramListing.h"
#include "machine/Interpreter.h"
#include "machine/Interrupts.h"
#include "profile/ExecutionProfile.h"

namespace tarnek::cli {

// Until HLT or maxSteps instructions, with the scheduled interrupts as the plain run raises
// them; with `trace` its lines too.
grading::RunStop RunProfiled(MachineState& m, MachineTouches& touched, std::uint64_t maxSteps,
                             InterruptSchedule& interrupts, const TraceWriter& trace, ExecutionProfile& profile);

// ,"profile":{...} for the report; addresses as hex strings with `hex`.
std::string ProfileJsonTail(const ExecutionProfile& profile, const ProgramListing& listing, bool hex);

}  // namespace tarnek::cli
