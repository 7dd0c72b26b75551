// SPDX-License-Identifier: MIT
// A program taken out of Tarnek: as assembly text that imports back to the same listing,
// as Intel HEX for a lab kit's loader, or as the raw bytes of memory.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "listing/FileProblem.h"
#include "listing/ProgramListing.h"

namespace tarnek {

enum class ExportFormat { Assembly, IntelHex, Binary };

// "asm", "hex" or "bin", as the command line names them; also the files' extensions.
std::optional<ExportFormat> ExportFormatNamed(std::string_view name);
std::string_view ExportExtension(ExportFormat format);

struct ExportOptions {
    std::string programName;  // named in the assembly text's header comment
};

struct ExportResult {
    std::string bytes;    // the file's content
    std::string refusal;  // why nothing could be written; empty on success
    bool ok() const { return refusal.empty(); }
};

// The program in one of the formats. Assembly is refused for a listing that would not
// import back as it is (a line the pad cannot make, a label that is no assembly name, an
// operand label that labels nothing); HEX and binary for a program with no bytes or with
// jumps to missing labels. All three are refused while an inserted line is being entered.
ExportResult ExportProgram(const ProgramListing& listing, ExportFormat format, const ExportOptions& options = {});

// The assembly text of the listing for the clipboard: the same text as the export, and for
// a listing the export refuses, what can be written, with comments where it cannot.
std::string ListingAsAssembly(const ProgramListing& listing, const ExportOptions& options = {});

// Why the listing cannot be exported as assembly; empty when it can.
std::vector<std::string> AssemblyExportProblems(const ProgramListing& listing);

// Writes an exported file as a program file is saved (ReplaceFileContents): whole or not
// at all, links and modes kept. The problem says why when nothing was written.
FileProblem WriteExportFile(const std::filesystem::path& path, std::string_view bytes);

}  // namespace tarnek
