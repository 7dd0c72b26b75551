#include "cli/Output.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace tarnek::cli {

FileStreamBuf::int_type FileStreamBuf::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    if (std::fputc(traits_type::to_char_type(c), file_) == EOF) {
        failed_ = true;
        return traits_type::eof();
    }
    return c;
}

std::streamsize FileStreamBuf::xsputn(const char* data, std::streamsize size) {
    const std::size_t written = std::fwrite(data, 1, static_cast<std::size_t>(size), file_);
    if (written != static_cast<std::size_t>(size)) failed_ = true;
    return static_cast<std::streamsize>(written);
}

int FileStreamBuf::sync() {
    if (std::fflush(file_) != 0) {
        failed_ = true;
        return -1;
    }
    return 0;
}

AtomicOutputFile::~AtomicOutputFile() {
    if (file_) {
        std::fclose(file_);
        ::unlink(temporary_.c_str());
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
    int error = 0;
    if (std::fflush(file) != 0 || std::ferror(file)) error = errno ? errno : EIO;
    if (!error && ::fsync(::fileno(file)) != 0) error = errno;
    if (std::fclose(file) != 0 && !error) error = errno;
    if (!error && std::rename(temporary_.c_str(), target_.c_str()) != 0) error = errno;
    if (error) {
        ::unlink(temporary_.c_str());
        return target_.string() + ": " + std::strerror(error);
    }
    return std::nullopt;
}

std::optional<std::string> FinishStandardOutput() {
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0;
    if (flushed && !std::ferror(stdout)) return std::nullopt;
    const int error = errno ? errno : EIO;
    return std::string("cannot write to standard output: ") + std::strerror(error);
}

}  // namespace tarnek::cli
