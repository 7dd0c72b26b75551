// SPDX-License-Identifier: MIT
// Reading and replacing whole files the careful way: only regular files are read, never more
// than a bound; a replaced file keeps its links, its mode and its owner, and the old contents
// stay whole until the new ones are on the disk.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "listing/FileProblem.h"

namespace tarnek {

struct FileContent {
    std::string text;
    FileProblem problem;  // nothing when the text was read
};

// The whole of a regular file of at most `maxSize` bytes. A pipe, a device or a folder is
// refused without waiting on it or reading it; a larger file is refused before it is read.
FileContent ReadRegularFile(const std::filesystem::path& path, std::size_t maxSize);

// Gives the file at `path` the contents `text`:
// - a symbolic link stays a link and the file it names gets the text (a dangling link's
//   file is created);
// - a file with several hard links is written in place, so that every name sees the new
//   text; the space is reserved first and the old text is put back if the write fails;
// - any other file is replaced by a temporary file in the same folder, written and synced,
//   then renamed over it, and the folder is synced; the old file is whole until the rename;
// - an existing file keeps its permission bits, its extended attributes (access control
//   lists, security labels) and, where allowed, its owner and group;
//   a new file gets the usual mode (0666 less the umask);
// - a read-only file (no write bit, or no write permission for this user) is refused, and
//   so is anything other than a regular file.
// Temporaries are named ".tarnek-PID-XXXXXX"; those a killed save left in the folder are
// removed at the next save there.
FileProblem ReplaceFileContents(const std::filesystem::path& path, std::string_view text);

// The prefix of the temporaries, for tests and for anyone cleaning a folder by hand.
inline constexpr std::string_view kTemporaryPrefix = ".tarnek-";

}  // namespace tarnek
