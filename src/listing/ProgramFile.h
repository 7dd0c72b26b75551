// The .sim file: a line-oriented text copy of the listing and its label tables, every
// number in decimal, every text field as held.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "listing/ProgramListing.h"

namespace tarnek {

inline constexpr std::string_view kErrorOpeningFile = "Error Opening File";
inline constexpr std::string_view kErrorSavingFile = "Error Saving File";

// The whole file text of a listing.
std::string WriteProgramText(const ProgramListing& listing);

// Writes the file through a temporary file in the same folder renamed over the old one, so
// a failed save leaves the previous file as it was. False when nothing could be written.
bool SaveProgramFile(const ProgramListing& listing, const std::filesystem::path& path);

struct ReadOutcome {
    bool loaded = false;
    // The reader got as far as the "End of File" line (whether it matched or not): the
    // document then takes the file's title even when the file is refused.
    bool reachedEndCheck = false;
};

// Parses a file's text into `listing`, which is reset first. On a refusal the listing holds
// whatever was read so far; the caller resets the program and shows kErrorOpeningFile.
ReadOutcome ParseProgramText(std::string_view text, ProgramListing& listing);

// Reads the file at `path` (a file that cannot be opened is refused).
ReadOutcome ReadProgramFile(const std::filesystem::path& path, ProgramListing& listing);

}  // namespace tarnek
