// SPDX-License-Identifier: MIT
// The .sim reader on arbitrary text, long inputs included (run with -max_len up to the
// megabytes). Whatever it loads must write back to a text that reads back to the same
// program, and the loaded program must survive resolution, preparation and a short run.
// A refusal must name a line of the input. Carriage returns before line feeds must read as
// if they were not there, which a plain second reading of the text without them checks.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "debugwin/DebugViewState.h"
#include "execution/Preparation.h"
#include "listing/ProgramFile.h"
#include "listing/ProgramListing.h"
#include "listing/TextEncoding.h"
#include "machine/Interpreter.h"
#include "machine/MachineState.h"

using namespace tarnek;

namespace {

// The text without the runs of carriage returns that stand right before a line feed.
std::string WithoutLineEndCarriageReturns(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] != '\r') {
            out.push_back(text[i++]);
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && text[end] == '\r') ++end;
        if (end == text.size() || text[end] != '\n') out.append(text.substr(i, end - i));
        i = end;
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Kept between inputs: a listing is megabytes, and reuse also exposes anything a reset
    // leaves behind.
    static ProgramListing* listing = new ProgramListing;
    static ProgramListing* back = new ProgramListing;
    static MachineState* machine = new MachineState;
    static DebugViewState view;

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const ReadOutcome outcome = ParseProgramText(text, *listing);
    if (outcome.loaded && !outcome.reachedEndCheck) std::abort();
    if (outcome.loaded != !outcome.problem) std::abort();

    const std::string plain = WithoutLineEndCarriageReturns(text);
    if (plain.size() != text.size()) {
        const ReadOutcome again = ParseProgramText(plain, *back);
        // Whether a refused text looks like UTF-16 depends on its raw bytes, which taking
        // carriage returns out shifts; only the refusal itself must stay.
        const bool eitherEncoding = (outcome.problem.line == 0 && outcome.problem.reason == WrongTextEncoding(text)) ||
                                    (again.problem.line == 0 && again.problem.reason == WrongTextEncoding(plain));
        if (again.loaded != outcome.loaded || again.reachedEndCheck != outcome.reachedEndCheck ||
            (again.problem.reason != outcome.problem.reason && !eitherEncoding))
            std::abort();
        if (again.loaded && WriteProgramText(*back) != WriteProgramText(*listing)) std::abort();
        ResetListing(*back);
    }

    if (!outcome.loaded) {
        // A text in UTF-16 or UTF-32 is refused as a whole, with how to save it instead.
        if (outcome.problem.line == 0 && outcome.problem.reason == WrongTextEncoding(text)) {
            ResetListing(*listing);
            return 0;
        }
        const auto lines = 1 + std::count(text.begin(), text.end(), '\n');
        const std::string prefix = "line " + std::to_string(outcome.problem.line) + ": expected ";
        if (outcome.problem.kind != FileProblemKind::Format || outcome.problem.line < 1 ||
            outcome.problem.line > lines || outcome.problem.reason.rfind(prefix, 0) != 0)
            std::abort();
        ResetListing(*listing);
        return 0;
    }
    if (listing->codeCount > kMaxListingLines || listing->dataCount > kMaxListingLines) std::abort();

    const std::string written = WriteProgramText(*listing);
    if (!ParseProgramText(written, *back).loaded) std::abort();
    if (WriteProgramText(*back) != written) std::abort();

    UnresolvedLabelReport(*listing);
    *machine = MachineState{};
    PrepareImage(*listing, *machine);
    machine->PC = listing->codeLines[0].address;
    for (int step = 0; step < 64; ++step)
        if (ExecuteInstruction(*machine, view)) break;
    return 0;
}
