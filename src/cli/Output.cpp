// SPDX-License-Identifier: MIT
#include "cli/Output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstring>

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

// GuardStandardStreams found no standard output: what is written there reaches nobody.
bool standardOutputClosed = false;

// The named temporary being written, for the signal handler: an interrupted run removes it.
// An unnamed one goes with the process by itself.
char pendingTemporary[4096];

extern "C" void RemovePendingAndExit(int signal) {
    if (pendingTemporary[0]) ::unlink(pendingTemporary);
    ::_exit(128 + signal);
}

void WatchTemporary(const std::string& path) {
    if (path.empty() || path.size() >= sizeof pendingTemporary) return;
    std::memcpy(pendingTemporary, path.c_str(), path.size() + 1);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal, RemovePendingAndExit);
}

void ForgetTemporary() {
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal, SIG_DFL);
    pendingTemporary[0] = '\0';
}

constexpr std::size_t kBlock = std::size_t{1} << 16;

}  // namespace

ReplacementStreamBuf::ReplacementStreamBuf(FileReplacement& file) : file_(file), buffer_(kBlock) {
    setp(buffer_.data(), buffer_.data() + buffer_.size());
}

bool ReplacementStreamBuf::Drain() {
    const std::size_t filled = static_cast<std::size_t>(pptr() - pbase());
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return filled == 0 || file_.Write(std::string_view(buffer_.data(), filled));
}

ReplacementStreamBuf::int_type ReplacementStreamBuf::overflow(int_type c) {
    if (!Drain()) return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
}

std::streamsize ReplacementStreamBuf::xsputn(const char* data, std::streamsize size) {
    const auto room = epptr() - pptr();
    if (size <= room) {
        std::memcpy(pptr(), data, static_cast<std::size_t>(size));
        pbump(static_cast<int>(size));
        return size;
    }
    if (!Drain() || !file_.Write(std::string_view(data, static_cast<std::size_t>(size)))) return 0;
    return size;
}

int ReplacementStreamBuf::sync() { return Drain() ? 0 : -1; }

FileProblem OpenOutput(FileReplacement& file, const std::string& output, const std::vector<RunInput>& inputs) {
    for (const RunInput& input : inputs) {
        if (!SameFile(output, input.path)) continue;
        FileProblem clash;
        clash.kind = FileProblemKind::Other;
        clash.path = output;
        clash.reason = "the same file as " + input.what + " " + input.path + ": an input is never written over";
        return clash;
    }
    if (FileProblem problem = file.Begin(output, FileReplacement::Streams::Straight)) return problem;
    if (file.descriptor() == STDOUT_FILENO && standardOutputClosed) {
        FileProblem closed = ProblemFromError(EBADF, output);
        closed.reason = "standard output is closed";
        return closed;
    }
    WatchTemporary(file.namedTemporary().string());
    return {};
}

FileProblem FinishOutput(FileReplacement& file) {
    FileProblem problem = file.Finish();
    ForgetTemporary();
    return problem;
}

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

TraceWriter StderrTrace::Writer() {
    return [this](std::string_view lines) {
        if (error_) return;
        errno = 0;
        if (std::fwrite(lines.data(), 1, lines.size(), stderr) != lines.size()) error_ = errno ? errno : EIO;
    };
}

std::optional<std::string> StderrTrace::Finish() {
    if (!error_ && (std::fflush(stderr) != 0 || std::ferror(stderr))) error_ = errno ? errno : EIO;
    if (!error_) return std::nullopt;
    return std::string("cannot write the trace to standard error: ") + std::strerror(error_);
}

}  // namespace tarnek::cli
