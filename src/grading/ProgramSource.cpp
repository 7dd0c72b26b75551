#include "grading/ProgramSource.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "listing/ProgramFile.h"

namespace tarnek::grading {
namespace {

std::string ErrnoReason(int error) {
    switch (error) {
        case ENOENT: return "not found";
        case EACCES: return "permission denied";
        case EISDIR: return "is a folder";
        default: return std::strerror(error);
    }
}

// The whole file, refused before reading when it is not a regular file or too large; opened
// without blocking, so a FIFO with no writer cannot stall the batch.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path, std::string& text) {
    text.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return ErrnoReason(errno);
    struct stat info {};
    std::optional<std::string> refusal;
    if (::fstat(fd, &info) != 0) {
        refusal = ErrnoReason(errno);
    } else if (S_ISDIR(info.st_mode)) {
        refusal = "is a folder";
    } else if (!S_ISREG(info.st_mode)) {
        refusal = "not a regular file";
    } else if (static_cast<std::uintmax_t>(info.st_size) > kMaxProgramFileBytes) {
        refusal = "too large for a program file";
    } else {
        text.resize(static_cast<std::size_t>(info.st_size));
        std::size_t done = 0;
        while (done < text.size()) {
            const ssize_t got = ::read(fd, text.data() + done, text.size() - done);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) {
                refusal = ErrnoReason(errno);
                break;
            }
            if (got == 0) break;  // it shrank while we read; take what is there
            done += static_cast<std::size_t>(got);
        }
        text.resize(done);
    }
    ::close(fd);
    return refusal;
}

}  // namespace

std::optional<std::string> LoadProgram(const std::filesystem::path& path, ProgramListing& listing,
                                       std::string& text) {
    if (auto refusal = ReadWholeFile(path, text)) {
        ResetListing(listing);
        return refusal;
    }
    if (!ParseProgramText(text, listing).loaded) {
        ResetListing(listing);
        return std::string("not a Tarnek program file");
    }
    return std::nullopt;
}

}  // namespace tarnek::grading
