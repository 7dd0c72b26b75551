// SPDX-License-Identifier: MIT
// Where every runner path gets a program from a file: one place, so another file kind
// (assembly text, say) is one more branch here and nowhere else.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "listing/ProgramListing.h"

namespace tarnek::grading {

// Assembly text (.asm or .s, in any case) rather than a program file.
bool IsAssemblyFile(const std::filesystem::path& path);
// A program a folder stands for: a program file (.sim) or assembly text, in any case.
bool IsProgramFile(const std::filesystem::path& path);
// Intel HEX (.hex or .ihx, in any case): bytes assembled elsewhere, disassembled into lines.
bool IsHexFile(const std::filesystem::path& path);

// A symbolic link (followed to its end) to a file outside the folder that holds the link,
// or one that points nowhere outside it. Checked without reading the target.
bool LinksOutOfItsFolder(const std::filesystem::path& path);

// Reads the program at `path` into `listing`: a program file, or assembly text imported as
// File > Import Assembly does. `text` gets the program-file text (the lint reads it; for an
// import, what Save would write). Nothing when it loaded; else why it was refused, the
// text that follows "Error Opening File": one phrase ("not found", "not a regular file",
// "line 7: expected ..."), or for assembly one "line L, column C: ..." line per error.
std::optional<std::string> LoadProgram(const std::filesystem::path& path, ProgramListing& listing, std::string& text);

}  // namespace tarnek::grading
