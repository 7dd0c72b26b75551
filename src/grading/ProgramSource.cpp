// SPDX-License-Identifier: MIT
#include "grading/ProgramSource.h"

#include <algorithm>
#include <cctype>

#include "assembly/AssemblyImport.h"
#include "assembly/HexImport.h"
#include "listing/FileAccess.h"
#include "listing/ProgramFile.h"

namespace tarnek::grading {
namespace {

// The error lines of a refused import, without the file name (the caller names the file).
std::string ImportErrorLines(const AssemblyImport& import) {
    std::string lines;
    for (const AssemblyError& error : import.errors) {
        if (!lines.empty()) lines += '\n';
        lines += FormatAssemblyError({}, error);
    }
    return lines;
}

std::string LowerExtension(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

}  // namespace

bool LinksOutOfItsFolder(const std::filesystem::path& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_symlink(path, ec)) return false;
    // Both resolved, so a class folder reached through a link of its own still holds its files.
    const fs::path folder = fs::weakly_canonical(path.has_parent_path() ? path.parent_path() : fs::path("."), ec);
    if (ec) return false;  // the read that follows refuses what cannot be resolved
    // Followed link by link, so that one pointing nowhere still says where it points.
    fs::path current = path;
    for (int hops = 0; hops < 40 && fs::is_symlink(current, ec); ++hops) {
        const fs::path next = fs::read_symlink(current, ec);
        if (ec) return false;
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    const fs::path target = fs::weakly_canonical(current, ec);
    if (ec) return false;
    return std::mismatch(folder.begin(), folder.end(), target.begin(), target.end()).first != folder.end();
}

bool IsAssemblyFile(const std::filesystem::path& path) {
    const std::string extension = LowerExtension(path);
    return extension == ".asm" || extension == ".s";
}

bool IsProgramFile(const std::filesystem::path& path) { return LowerExtension(path) == ".sim" || IsAssemblyFile(path); }

bool IsHexFile(const std::filesystem::path& path) {
    const std::string extension = LowerExtension(path);
    return extension == ".hex" || extension == ".ihx";
}

std::optional<std::string> LoadProgram(const std::filesystem::path& path, ProgramListing& listing, std::string& text) {
    text.clear();
    if (IsAssemblyFile(path) || IsHexFile(path)) {
        AssemblyImport import = IsHexFile(path) ? ImportHexFile(path) : ImportAssemblyFile(path);
        if (!import.ok()) {
            ResetListing(listing);
            return ImportErrorLines(import);
        }
        listing = std::move(*import.listing);
        // The lint reads program-file text; an imported program's is what Save would write.
        text = WriteProgramText(listing);
        return std::nullopt;
    }
    // The same careful read as the application's: regular files only, never blocking on a
    // pipe, refused before reading when larger than any program file can be.
    FileContent content = ReadRegularFile(path, kMaxProgramFileSize);
    if (content.problem) {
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
