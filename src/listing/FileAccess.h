// SPDX-License-Identifier: MIT
// Reading and replacing whole files the careful way: only regular files are read, never more
// than a bound; a replaced file keeps its links, its mode and its owner, and the old contents
// stay whole until the new ones are on the disk.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "listing/FileProblem.h"
#include "listing/FileTemporaries.h"

namespace tarnek {

struct FileContent {
    std::string text;
    FileProblem problem;  // nothing when the text was read
};

// The whole of a regular file of at most `maxSize` bytes. A pipe, a device or a folder is
// refused without waiting on it or reading it; a larger file is refused before it is read.
FileContent ReadRegularFile(const std::filesystem::path& path, std::size_t maxSize);

// Gives the file at `path` new contents, the way a careful editor saves:
// - a symbolic link stays a link and the file it names gets the text (a dangling link's
//   file is created);
// - a file with several hard links is written in place, so that every name sees the new
//   text; the space is reserved first and the old text is put back if the write fails;
//   so is a file this user may write in a folder this user may not (the rename that
//   replaces a file needs the folder);
// - any other file is replaced by a temporary file in the same folder, written and synced,
//   then renamed over it, and the folder is synced; the old file is whole until the rename;
// - an existing file keeps its permission bits, its extended attributes (access control
//   lists, security labels) and, where allowed, its owner and group;
//   a new file gets the usual mode (0666 less the umask);
// - a read-only file (no write bit, or no write permission for this user) is refused, and
//   so is anything other than a regular file unless `Straight` lets a stream through.
// The temporary has no name until it is complete where the file system allows that;
// otherwise it is named as FileTemporaries.h says, and strays are cleared there.
class FileReplacement {
public:
    // What besides regular files may be written: with Straight, a character device (a
    // terminal, /dev/null) or a named pipe is written into directly, as a shell's ">" would,
    // and so are /dev/stdout, /dev/stderr and /dev/fd/N (the descriptor itself, keeping
    // what the caller's redirection chose: appending, a pipe, a terminal).
    enum class Streams { Refused, Straight };

    FileReplacement() = default;
    ~FileReplacement();  // an unfinished replacement leaves the file as it was
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Gets ready; the problem when the file may not or cannot be replaced. Opening a named
    // pipe waits for its reader.
    FileProblem Begin(const std::filesystem::path& path, Streams streams = Streams::Refused);
    // Adds text; false once any write failed (Finish tells why). Text meant for the file
    // in place is held until Finish, so the old text stays whole while the rest is made.
    bool Write(std::string_view text);
    // Puts the new contents in place: the problem when that failed (the old file then stays).
    FileProblem Finish();

    // The named temporary being written, for a handler that removes it when the program is
    // stopped; empty when the temporary has no name or there is none.
    const std::filesystem::path& namedTemporary() const { return named_; }
    bool writesStraight() const { return way_ == Way::Straight; }
    // The caller's descriptor that a name like /dev/stdout stood for; -1 for any other file.
    int descriptor() const { return descriptor_; }

private:
    enum class Way { None, Rename, InPlace, Straight };
    FileProblem Fail(int error);
    void Discard();
    FileProblem StartRename(const struct stat* old);
    FileProblem FinishRename();

    Way way_ = Way::None;
    std::string name_;  // as the caller named it, for messages
    std::filesystem::path target_;
    std::filesystem::path folder_;
    std::filesystem::path named_;
    int fd_ = -1;
    int descriptor_ = -1;
    bool unnamed_ = false;
    bool existed_ = false;
    long long written_ = 0;
    std::string held_;  // the text for a file written in place
    int error_ = 0;
};

// Gives the file at `path` the contents `text` (a FileReplacement without streams).
FileProblem ReplaceFileContents(const std::filesystem::path& path, std::string_view text);

// Whether `a` and `b` name one file (the same device and inode once links are followed):
// writing the one would write the other. False when either does not exist.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace tarnek
