// Where every runner path gets a program from a file: one place, so another file kind
// (assembly text, say) is one more branch here and nowhere else.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "listing/ProgramListing.h"

namespace tarnek::grading {

// No valid program file comes near this size (32768 lines of each kind at their longest).
inline constexpr std::uintmax_t kMaxProgramFileBytes = 25u * 1024 * 1024;

// Reads the program at `path` into `listing` and keeps the file's text in `text` (the lint
// reads it). Nothing when it loaded; else the reason it was refused, one short phrase that
// follows "Error Opening File" ("not found", "not a regular file", ...).
std::optional<std::string> LoadProgram(const std::filesystem::path& path, ProgramListing& listing,
                                       std::string& text);

}  // namespace tarnek::grading
