// SPDX-License-Identifier: MIT
// The .sim file: a line-oriented text copy of the listing and its label tables, every
// number in decimal, every text field as held.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "listing/FileProblem.h"
#include "listing/ProgramListing.h"

namespace tarnek {

inline constexpr std::string_view kErrorOpeningFile = "Error Opening File";
inline constexpr std::string_view kErrorSavingFile = "Error Saving File";

// The whole file text of a listing.
std::string WriteProgramText(const ProgramListing& listing);

// The longest file the reader can accept: every field, text and rest of a line at its
// longest, every line ended by CR LF, every section and table full. Anything larger is no
// program file and is refused before it is read.
inline constexpr std::size_t kMaxFieldLength = 99;
inline constexpr std::size_t kMaxTextLength = 50;
inline constexpr std::size_t kMaxProgramFileSize = [] {
    constexpr std::size_t field = kMaxFieldLength + 1;  // with its ':'
    constexpr std::size_t text = kMaxTextLength + 1;
    constexpr std::size_t rest = kMaxFieldLength + 2;  // the rest of a line and its CR LF
    constexpr std::size_t codeRecord = field + text + field + text + 3 * field + rest;
    constexpr std::size_t dataRecord = text + field + field + rest;
    constexpr std::size_t labelRecord = text + rest;
    constexpr std::size_t names = (2 + kMaxNamedValues) * (field + rest);  // the section after the end
    return 12 * (field + rest) + kMaxListingLines * (codeRecord + dataRecord) + 3 * kMaxLabelEntries * labelRecord +
           names;
}();

struct SaveOutcome {
    bool saved = false;
    FileProblem problem;  // why not, when not saved
    explicit operator bool() const { return saved; }
};

// Writes the file the way a careful editor does (see ReplaceFileContents): a failed save
// leaves the previous file as it was, and the outcome says why it failed.
SaveOutcome SaveProgramFile(const ProgramListing& listing, const std::filesystem::path& path);

struct ReadOutcome {
    bool loaded = false;
    // The reader got as far as the "End of File" line (whether it matched or not): the
    // document then takes the file's title even when the file is refused.
    bool reachedEndCheck = false;
    // Why the file was refused: the file could not be read, or "line N: expected ...".
    FileProblem problem;
};

// Parses a file's text into `listing`, which is reset first. On a refusal the listing holds
// whatever was read so far; the caller resets the program and shows kErrorOpeningFile.
// One pass over the text, without copying it.
ReadOutcome ParseProgramText(std::string_view text, ProgramListing& listing);

// Reads the regular file at `path` of at most kMaxProgramFileSize bytes; anything else is
// refused at once, without waiting on a pipe or reading a device.
ReadOutcome ReadProgramFile(const std::filesystem::path& path, ProgramListing& listing);

}  // namespace tarnek
