#include "grading/ProgramSource.h"

#include "listing/FileAccess.h"
#include "listing/ProgramFile.h"

namespace tarnek::grading {

std::optional<std::string> LoadProgram(const std::filesystem::path& path, ProgramListing& listing,
                                       std::string& text) {
    // The same careful read as the application's: regular files only, never blocking on a
    // pipe, refused before reading when larger than any program file can be.
    FileContent content = ReadRegularFile(path, kMaxProgramFileSize);
    if (content.problem) {
        text.clear();
        ResetListing(listing);
        return content.problem.reason;
    }
    text = std::move(content.text);
    const ReadOutcome outcome = ParseProgramText(text, listing);
    if (!outcome.loaded) {
        ResetListing(listing);
        return outcome.problem.reason;
    }
    return std::nullopt;
}

}  // namespace tarnek::grading
