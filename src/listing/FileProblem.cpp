// SPDX-License-Identifier: MIT
#include "listing/FileProblem.h"

#include <cerrno>
#include <system_error>

namespace tarnek {

std::string FileProblem::Detail() const {
    if (path.empty()) return reason;
    if (reason.empty()) return path;
    return path + "\n" + reason;
}

FileProblem ProblemFromError(int error, std::string path) {
    FileProblem problem;
    problem.path = std::move(path);
    switch (error) {
        case ENOENT:
        case ENOTDIR:
            problem.kind = FileProblemKind::NotFound;
            problem.reason = "not found";
            break;
        case EACCES:
        case EPERM:
            problem.kind = FileProblemKind::PermissionDenied;
            problem.reason = "permission denied";
            break;
        case EISDIR:
            problem.kind = FileProblemKind::NotRegularFile;
            problem.reason = "not a regular file: a folder";
            break;
        case ENOSPC:
            problem.kind = FileProblemKind::DiskFull;
            problem.reason = "disk full";
            break;
        case EDQUOT:
            problem.kind = FileProblemKind::DiskFull;
            problem.reason = "disk full: the disk quota is used up";
            break;
        case EROFS:
            problem.kind = FileProblemKind::ReadOnly;
            problem.reason = "read-only file system";
            break;
        case EFBIG:
            problem.kind = FileProblemKind::TooLarge;
            problem.reason = "too large for this file system or this user's file size limit";
            break;
        default: {
            problem.kind = FileProblemKind::Other;
            std::string text = std::generic_category().message(error);
            // "Input/output error" reads as part of a sentence the way the other reasons do.
            if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z' && (text.size() < 2 || text[1] > 'Z'))
                text[0] = static_cast<char>(text[0] - 'A' + 'a');
            problem.reason = std::move(text);
            break;
        }
    }
    return problem;
}

std::string MessageWithDetail(std::string_view what, const FileProblem& problem) {
    std::string text{what};
    const std::string detail = problem.Detail();
    if (!detail.empty()) {
        text += '\n';
        text += detail;
    }
    return text;
}

}  // namespace tarnek
