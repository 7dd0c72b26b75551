// SPDX-License-Identifier: MIT
// Why a program file could not be read or saved, in words a student can act on. The window
// shows it under "Error Opening File" or "Error Saving File"; the runner prints it on stderr.
#pragma once

#include <string>
#include <string_view>

namespace tarnek {

enum class FileProblemKind {
    None,
    NotFound,          // the file, or a folder on its path, does not exist
    PermissionDenied,  // the file or its folder may not be read or written by this user
    NotRegularFile,    // a folder, a pipe, a device or a socket
    TooLarge,          // larger than any program file can be
    Format,            // a line the file format does not allow
    DiskFull,          // no space or no quota left
    ReadOnly,          // a read-only file or a read-only file system
    Other,             // any other error of the system, told in its own words
};

struct FileProblem {
    FileProblemKind kind = FileProblemKind::None;
    std::string path;    // the file as it was named
    std::string reason;  // one line, e.g. "not found" or "line 7: expected \"Code End:\""
    int line = 0;        // for a Format problem: the line of the file, counted from 1

    explicit operator bool() const { return kind != FileProblemKind::None; }
    // The path on one line and the reason on the next: what goes under the message's first line.
    std::string Detail() const;
};

// A problem told by an errno value from opening, reading or writing `path`.
FileProblem ProblemFromError(int error, std::string path);

// `what` with the file named: "Error Opening File\n/home/ana/prog.sim\nnot found".
std::string MessageWithDetail(std::string_view what, const FileProblem& problem);

}  // namespace tarnek
