// SPDX-License-Identifier: MIT
// A program brought in as 8085 assembly text. Every statement is entered through the pad's
// own model, button by button, so an imported line is exactly the line the pad would have
// made: the same mnemonic text, bytes and address, label operands as label references.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "assembly/AssemblySource.h"
#include "listing/ProgramListing.h"

namespace tarnek {

// A file with more errors than this lists these and says it stopped.
inline constexpr std::size_t kMaxAssemblyErrors = 100;
// Larger than any program of 32768 lines with comments; a bigger file is refused unread.
inline constexpr std::size_t kMaxAssemblyFileSize = 16u << 20;

// Said of a statement the checks let through but the pad did not take: a fault of ours.
inline constexpr std::string_view kImportInternalError =
    "the pad did not take this statement as expected (an internal error)";

struct AssemblyImport {
    std::unique_ptr<ProgramListing> listing;  // the program; only when there is no error
    std::vector<AssemblyError> errors;        // by line and column
    std::string fileName;                     // how the messages name the file
    bool ok() const { return listing != nullptr; }
};

// Assembles `text` into `listing`, which is reset first. Returns every error found; when
// there is one, `listing` holds nothing of use and the caller discards it.
std::vector<AssemblyError> AssembleInto(std::string_view text, ProgramListing& listing);

// The same into a fresh listing, handed over only when the text has no error.
AssemblyImport ImportAssembly(std::string_view text, std::string fileName = {});

// Reads a regular file of at most kMaxAssemblyFileSize bytes and imports it; a file that
// cannot be read is one error at line 0 saying why. The messages name the file by `path`
// as given.
AssemblyImport ImportAssemblyFile(const std::filesystem::path& path);

// "prog.asm: line 12, column 9: expected a register (A B C D E H L M), found 'X'".
std::string FormatAssemblyError(std::string_view fileName, const AssemblyError& error);

// The errors one a line, at most `maxShown` of them, then how many more there are.
std::string AssemblyErrorReport(const AssemblyImport& import, std::size_t maxShown);

// The message of a refused import, naming the file once: "prog.asm cannot be imported:
// 2 errors." and the first 15 errors by line and column, or why the file cannot be read.
std::string ImportRefusalMessage(std::string_view fileName, const AssemblyImport& import);

}  // namespace tarnek
