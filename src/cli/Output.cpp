// SPDX-License-Identifier: MIT
#include "cli/Output.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarnek::cli {

void FileStreamBuf::Fail() {
    if (!failed_) error_ = errno ? errno : EIO;
    failed_ = true;
}

std::string FileStreamBuf::reason() const { return std::strerror(error_ ? error_ : EIO); }

FileStreamBuf::int_type FileStreamBuf::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    if (std::fputc(traits_type::to_char_type(c), file_) == EOF) {
        Fail();
        return traits_type::eof();
    }
    return c;
}

std::streamsize FileStreamBuf::xsputn(const char* data, std::streamsize size) {
    const std::size_t written = std::fwrite(data, 1, static_cast<std::size_t>(size), file_);
    if (written != static_cast<std::size_t>(size)) Fail();
    return static_cast<std::streamsize>(written);
}

int FileStreamBuf::sync() {
    if (std::fflush(file_) != 0) {
        Fail();
        return -1;
    }
    return 0;
}

namespace {

// The temporary report being written, for the signal handler: an interrupted run removes it.
char pendingTemporary[4096];

extern "C" void RemovePendingAndExit(int signal) {
    if (pendingTemporary[0]) ::unlink(pendingTemporary);
    ::_exit(128 + signal);
}

void WatchTemporary(const std::string& path) {
    if (path.size() >= sizeof pendingTemporary) return;
    std::memcpy(pendingTemporary, path.c_str(), path.size() + 1);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal, RemovePendingAndExit);
}

void ForgetTemporary() {
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal, SIG_DFL);
    pendingTemporary[0] = '\0';
}

}  // namespace

AtomicOutputFile::~AtomicOutputFile() {
    if (file_) {
        std::fclose(file_);
        ::unlink(temporary_.c_str());
        ForgetTemporary();
    }
}

std::optional<std::string> AtomicOutputFile::Open(const std::filesystem::path& target) {
    target_ = target;
    // A short name in the same folder, so the rename stays on one file system.
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    std::string pattern = (folder / ".tarnek-report-XXXXXX").string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) return target.string() + ": " + std::strerror(errno);
    temporary_ = pattern;
    WatchTemporary(temporary_);
    // mkstemp makes the file private; a report is an ordinary file.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    file_ = ::fdopen(fd, "w");
    if (!file_) {
        const int error = errno;
        ::close(fd);
        ::unlink(temporary_.c_str());
        return target.string() + ": " + std::strerror(error);
    }
    return std::nullopt;
}

std::optional<std::string> AtomicOutputFile::Commit() {
    std::FILE* file = file_;
    file_ = nullptr;
    ForgetTemporary();
    int error = 0;
    if (std::fflush(file) != 0 || std::ferror(file)) error = errno ? errno : EIO;
    if (!error && ::fsync(::fileno(file)) != 0) error = errno;
    if (std::fclose(file) != 0 && !error) error = errno;
    if (!error && std::rename(temporary_.c_str(), target_.c_str()) != 0) error = errno;
    if (error) {
        ::unlink(temporary_.c_str());
        return target_.string() + ": " + std::strerror(error);
    }
    // The rename itself reaches the disk with the folder.
    const std::filesystem::path folder = target_.has_parent_path() ? target_.parent_path() : ".";
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    return std::nullopt;
}

namespace {
bool standardOutputClosed = false;
}  // namespace

void GuardStandardStreams() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // Hold the number, so that no file we open later becomes "standard output".
        const int held = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (held >= 0 && held != fd) {
            ::dup2(held, fd);
            ::close(held);
        }
        if (fd == 1) standardOutputClosed = true;
    }
}

std::optional<std::string> FinishStandardOutput() {
    if (standardOutputClosed) return std::string("cannot write to standard output: it is closed");
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0;
    if (flushed && !std::ferror(stdout)) return std::nullopt;
    const int error = errno ? errno : EIO;
    return std::string("cannot write to standard output: ") + std::strerror(error);
}

}  // namespace tarnek::cli
