// SPDX-License-Identifier: MIT
// The two texts grading reads from outside: a cases file (TOML) and a program file given to
// the lint. Neither may crash, and every finding must name a line of the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <variant>

#include "grading/Cases.h"
#include "grading/ProgramCheck.h"
#include "grading/TerminalText.h"
#include "listing/ProgramFile.h"

using namespace tarnek;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static ProgramListing* listing = new ProgramListing;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const auto cases = grading::ParseCases(text, "fuzz.toml");
    if (const auto* error = std::get_if<grading::CasesError>(&cases)) {
        if (error->reason.empty()) std::abort();
    }

    if (ParseProgramText(text, *listing).loaded) {
        std::size_t lines = 1;
        for (char c : text) lines += c == '\n';
        for (const auto& finding : grading::CheckProgram(text, *listing)) {
            if (finding.line < 1 || static_cast<std::size_t>(finding.line) > lines) std::abort();
            (void)grading::EscapeControls(finding.message);
        }
    }
    return 0;
}
