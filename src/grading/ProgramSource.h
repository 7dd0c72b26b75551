// Where every runner path gets a program from a file: one place, so another file kind
// (assembly text, say) is one more branch here and nowhere else.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "listing/ProgramListing.h"

namespace tarnek::grading {

// Reads the program at `path` into `listing` and keeps the file's text in `text` (the lint
// reads it). Nothing when it loaded; else the reason it was refused, one short phrase that
// follows "Error Opening File" ("not found", "not a regular file", "line 7: expected ...").
std::optional<std::string> LoadProgram(const std::filesystem::path& path, ProgramListing& listing,
                                       std::string& text);

}  // namespace tarnek::grading
