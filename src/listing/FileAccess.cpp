// SPDX-License-Identifier: MIT
#include "listing/FileAccess.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <system_error>

namespace tarnek {
namespace {

namespace fs = std::filesystem;

// Closes a descriptor on every way out.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return fd_; }

private:
    int fd_;
};

// A write past the user's file size limit raises SIGXFSZ, which by default ends the program
// with the student's work in it. While a save writes, the signal is held back and then taken
// off, so the write just fails with EFBIG and the save reports it.
class FileSizeSignalHeld {
public:
    FileSizeSignalHeld() {
        sigemptyset(&set_);
        sigaddset(&set_, SIGXFSZ);
        pthread_sigmask(SIG_BLOCK, &set_, &previous_);
    }
    ~FileSizeSignalHeld() {
        sigset_t pending;
        sigemptyset(&pending);
        if (sigpending(&pending) == 0 && sigismember(&pending, SIGXFSZ) == 1) {
            const timespec now{0, 0};
            sigtimedwait(&set_, nullptr, &now);
        }
        pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    }
    FileSizeSignalHeld(const FileSizeSignalHeld&) = delete;
    FileSizeSignalHeld& operator=(const FileSizeSignalHeld&) = delete;

private:
    sigset_t set_;
    sigset_t previous_;
};

FileProblem Problem(FileProblemKind kind, const std::string& path, std::string reason) {
    FileProblem problem;
    problem.kind = kind;
    problem.path = path;
    problem.reason = std::move(reason);
    return problem;
}

FileProblem NotRegular(mode_t mode, const std::string& path) {
    const char* what = S_ISDIR(mode)                    ? "a folder"
                       : S_ISFIFO(mode)                 ? "a named pipe"
                       : S_ISCHR(mode) || S_ISBLK(mode) ? "a device"
                       : S_ISSOCK(mode)                 ? "a socket"
                                                        : "something else";
    return Problem(FileProblemKind::NotRegularFile, path, std::string("not a regular file: ") + what);
}

// Exact, so that a file just over the bound does not read as being of the bound's size.
std::string Bytes(std::uintmax_t bytes) {
    std::string text = std::to_string(bytes) + " bytes";
    constexpr std::uintmax_t kMiB = std::uintmax_t{1} << 20;
    if (bytes >= kMiB && bytes % kMiB == 0) text += " (" + std::to_string(bytes / kMiB) + " MiB)";
    return text;
}

FileProblem TooLarge(std::uintmax_t size, std::size_t maxSize, const std::string& path) {
    std::string reason = "too large: ";
    if (size > maxSize) reason += Bytes(size) + ", ";
    reason += "at most " + Bytes(maxSize);
    return Problem(FileProblemKind::TooLarge, path, std::move(reason));
}

// Writes all of `text` from `offset` on; false with errno set when the system refused.
bool WriteAll(int fd, std::string_view text, off_t offset) {
    while (!text.empty()) {
        const ssize_t n = ::pwrite(fd, text.data(), text.size(), offset);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(n));
        offset += n;
    }
    return true;
}

// Writes all of `text` to a pipe, a device or a descriptor the caller handed over, waiting
// while a non-blocking one is full; false with errno set when the system refused.
bool WriteStream(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                pollfd wait{fd, POLLOUT, 0};
                if (::poll(&wait, 1, -1) >= 0 || errno == EINTR) continue;
            }
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// The descriptor that /dev/stdout, /dev/stderr, /dev/fd/N or /proc/self/fd/N stands for.
// Those names are links the kernel resolves by itself: read as ordinary links they lead to
// "pipe:[1234]" or to the file the shell opened, whose replacement would undo an appending
// redirection.
int DescriptorNamed(const fs::path& path) {
    const std::string name = path.lexically_normal().string();
    if (name == "/dev/stdout") return STDOUT_FILENO;
    if (name == "/dev/stderr") return STDERR_FILENO;
    for (std::string_view folder : {"/dev/fd/", "/proc/self/fd/"}) {
        if (!name.starts_with(folder) || name.size() == folder.size() || name.size() > folder.size() + 6) continue;
        int fd = 0;
        for (char c : std::string_view(name).substr(folder.size())) {
            if (c < '0' || c > '9') return -1;
            fd = fd * 10 + (c - '0');
        }
        return fd;
    }
    return -1;
}

// The file a path names once the symbolic links at its end are followed; the path itself
// when it is no link or names nothing yet. With `descriptors`, a descriptor's name (see
// DescriptorNamed) ends the walk.
FileProblem FollowLinks(const fs::path& path, fs::path& target, bool descriptors) {
    target = path;
    for (int hops = 0;; ++hops) {
        if (descriptors && DescriptorNamed(target) >= 0) return {};
        struct stat st {};
        if (::lstat(target.c_str(), &st) != 0) {
            if (errno == ENOENT) return {};
            return ProblemFromError(errno, path.string());
        }
        if (!S_ISLNK(st.st_mode)) return {};
        if (hops == 40) return ProblemFromError(ELOOP, path.string());
        std::error_code error;
        const fs::path next = fs::read_symlink(target, error);
        if (error) return ProblemFromError(error.value(), path.string());
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
}

// A file without any write bit is read-only by its owner's choice, and an editor keeps to
// that even for root; otherwise the user needs write permission on the file itself.
FileProblem ReadOnlyProblem(const fs::path& target, const struct stat& st, const std::string& path) {
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return Problem(FileProblemKind::ReadOnly, path, "read-only file");
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
        if (errno == EACCES || errno == EPERM)
            return Problem(FileProblemKind::ReadOnly, path, "read-only file: this user may not write it");
        return ProblemFromError(errno, path);
    }
    return {};
}

fs::path FolderOf(const fs::path& target) {
    fs::path folder = target.parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

// Extended attributes carry a file's access control list and its security label, which
// belong to its permissions as much as the mode does. Copied as far as the system lets us.
void CopyExtendedAttributes(const fs::path& from, int to) {
    const ssize_t listSize = ::listxattr(from.c_str(), nullptr, 0);
    if (listSize <= 0) return;
    std::string names(static_cast<std::size_t>(listSize), '\0');
    const ssize_t got = ::listxattr(from.c_str(), names.data(), names.size());
    if (got <= 0) return;
    names.resize(static_cast<std::size_t>(got));
    std::string value;
    for (std::size_t at = 0; at < names.size();) {
        const char* name = names.c_str() + at;
        at += std::char_traits<char>::length(name) + 1;
        const ssize_t size = ::getxattr(from.c_str(), name, nullptr, 0);
        if (size < 0) continue;
        value.resize(static_cast<std::size_t>(size));
        const ssize_t read = ::getxattr(from.c_str(), name, value.data(), value.size());
        if (read >= 0) ::fsetxattr(to, name, value.data(), static_cast<std::size_t>(read), 0);
    }
}

// Some file systems cannot sync a folder; the rename itself has happened all the same.
void SyncFolder(const fs::path& folder) {
    const Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0) ::fsync(fd.get());
}

FileProblem FolderProblem(int error, const std::string& path) {
    FileProblem problem = ProblemFromError(error, path);
    if (error == EACCES || error == EPERM) problem.reason = "permission denied: its folder may not be written";
    if (error == ENOENT || error == ENOTDIR) problem.reason = "not found: its folder does not exist";
    return problem;
}

// One inode, several names: only writing into it keeps every name on the new text. The room
// is reserved first, so a full disk stops the save before anything changes; should the write
// still fail, the old text goes back.
FileProblem WriteInPlace(const fs::path& target, const std::string& path, std::string_view text) {
    const FileContent old = ReadRegularFile(target, std::max<std::size_t>(text.size(), std::size_t{1} << 26));
    const Descriptor fd(::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
    if (fd.get() < 0) return ProblemFromError(errno, path);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return ProblemFromError(errno, path);
    if (!S_ISREG(st.st_mode)) return NotRegular(st.st_mode, path);
    if (!text.empty() && ::fallocate(fd.get(), FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(text.size())) != 0 &&
        errno != EOPNOTSUPP && errno != ENOSYS)
        return ProblemFromError(errno, path);
    if (WriteAll(fd.get(), text, 0) && ::ftruncate(fd.get(), static_cast<off_t>(text.size())) == 0 &&
        ::fsync(fd.get()) == 0)
        return {};
    const int error = errno;
    if (!old.problem && WriteAll(fd.get(), old.text, 0) &&
        ::ftruncate(fd.get(), static_cast<off_t>(old.text.size())) == 0)
        ::fsync(fd.get());
    return ProblemFromError(error, path);
}

}  // namespace

FileContent ReadRegularFile(const fs::path& path, std::size_t maxSize) {
    FileContent out;
    const std::string name = path.string();
    struct stat st {};
    // Looked at before opening: opening a device can do things of its own.
    if (::stat(name.c_str(), &st) != 0) {
        out.problem = ProblemFromError(errno, name);
        return out;
    }
    if (!S_ISREG(st.st_mode)) {
        out.problem = NotRegular(st.st_mode, name);
        return out;
    }
    if (static_cast<std::uintmax_t>(st.st_size) > maxSize) {
        out.problem = TooLarge(static_cast<std::uintmax_t>(st.st_size), maxSize, name);
        return out;
    }
    // Without blocking, should a pipe have taken the file's place since the look above.
    const Descriptor fd(::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) {
        out.problem = ProblemFromError(errno, name);
        return out;
    }
    if (::fstat(fd.get(), &st) != 0) {
        out.problem = ProblemFromError(errno, name);
        return out;
    }
    if (!S_ISREG(st.st_mode)) {
        out.problem = NotRegular(st.st_mode, name);
        return out;
    }
    // One buffer of the file's size; a file still growing is read only up to the bound.
    std::string& text = out.text;
    text.resize(std::min<std::uintmax_t>(static_cast<std::uintmax_t>(st.st_size), maxSize) + 1);
    std::size_t filled = 0;
    for (;;) {
        if (filled == text.size()) {
            if (text.size() > maxSize) break;
            text.resize(std::min(text.size() * 2, maxSize + 1));
        }
        const ssize_t n = ::read(fd.get(), text.data() + filled, text.size() - filled);
        if (n < 0) {
            if (errno == EINTR) continue;
            out.problem = ProblemFromError(errno, name);
            text.clear();
            return out;
        }
        if (n == 0) break;
        filled += static_cast<std::size_t>(n);
    }
    if (filled > maxSize) {
        out.problem = TooLarge(filled, maxSize, name);
        text.clear();
        return out;
    }
    text.resize(filled);
    return out;
}

FileReplacement::~FileReplacement() { Discard(); }

void FileReplacement::Discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!named_.empty()) ::unlink(named_.c_str());
    named_.clear();
    held_.clear();
    descriptor_ = -1;
    way_ = Way::None;
}

FileProblem FileReplacement::Fail(int error) {
    Discard();
    return ProblemFromError(error, name_);
}

FileProblem FileReplacement::Begin(const fs::path& path, Streams streams) {
    Discard();
    name_ = path.string();
    error_ = 0;
    written_ = 0;
    if (name_.empty()) return ProblemFromError(ENOENT, name_);
    const bool straight = streams == Streams::Straight;
    if (FileProblem problem = FollowLinks(path, target_, straight)) return problem;
    if (const int descriptor = straight ? DescriptorNamed(target_) : -1; descriptor >= 0) {
        fd_ = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 3);
        if (fd_ < 0) return ProblemFromError(errno, name_);
        descriptor_ = descriptor;
        way_ = Way::Straight;
        return {};
    }
    folder_ = FolderOf(target_);
    struct stat st {};
    if (::stat(target_.c_str(), &st) != 0) {
        if (errno != ENOENT) return ProblemFromError(errno, name_);
        existed_ = false;
        return StartRename(nullptr);
    }
    existed_ = true;
    if (straight && (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode))) {
        fd_ = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        if (fd_ < 0) return ProblemFromError(errno, name_);
        // A regular file put there since the look above is not to be written over unchecked.
        if (::fstat(fd_, &st) != 0 || !(S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode))) {
            Discard();
            return Problem(FileProblemKind::Other, name_, "changed while it was being opened");
        }
        way_ = Way::Straight;
        return {};
    }
    if (!S_ISREG(st.st_mode)) return NotRegular(st.st_mode, name_);
    if (FileProblem problem = ReadOnlyProblem(target_, st, name_)) return problem;
    if (st.st_nlink > 1) {
        way_ = Way::InPlace;
        return {};
    }
    return StartRename(&st);
}

FileProblem FileReplacement::StartRename(const struct stat* old) {
    const FileSizeSignalHeld held;
    RemoveStrayTemporaries(folder_);
    // An existing file's new text is private until it has the old file's mode.
    const mode_t mode = old ? S_IRUSR | S_IWUSR : 0666;
    fd_ = CreateUnnamedTemporary(folder_, mode);
    unnamed_ = fd_ >= 0;
    if (fd_ < 0) fd_ = CreateNamedTemporary(folder_, mode, named_);
    if (fd_ < 0) {
        const int error = errno;
        named_.clear();
        // The file may be written although its folder may not: then it is written in place.
        if (old && (error == EACCES || error == EPERM)) {
            way_ = Way::InPlace;
            return {};
        }
        return FolderProblem(error, name_);
    }
    way_ = Way::Rename;
    if (old) {
        mode_t keep = old->st_mode & 07777;
        // Owner and group first: changing them clears the set-id bits the mode then restores.
        if (::fchown(fd_, old->st_uid, old->st_gid) != 0 && ::fchown(fd_, static_cast<uid_t>(-1), old->st_gid) != 0) {
            // The file goes to this user's group: that group gets no more than everybody else.
            keep = (keep & ~static_cast<mode_t>(S_IRWXG | S_ISGID)) | ((keep & S_IRWXO) << 3);
        }
        if (::fchmod(fd_, keep) != 0) return Fail(errno);
        CopyExtendedAttributes(target_, fd_);
    }
    return {};
}

bool FileReplacement::Write(std::string_view text) {
    if (error_) return false;
    if (way_ == Way::None) {
        error_ = EBADF;
        return false;
    }
    if (way_ == Way::InPlace) {
        held_.append(text);
        return true;
    }
    const FileSizeSignalHeld held;
    if (way_ == Way::Rename) {
        if (WriteAll(fd_, text, static_cast<off_t>(written_))) {
            written_ += static_cast<long long>(text.size());
            return true;
        }
    } else if (WriteStream(fd_, text)) {
        return true;
    }
    error_ = errno ? errno : EIO;
    return false;
}

FileProblem FileReplacement::Finish() {
    if (error_) return Fail(error_);
    const FileSizeSignalHeld held;
    switch (way_) {
        case Way::None: return ProblemFromError(EBADF, name_);
        case Way::Straight: {
            const int fd = fd_;
            fd_ = -1;
            way_ = Way::None;
            if (::close(fd) != 0 && errno != EINTR) return ProblemFromError(errno, name_);
            return {};
        }
        case Way::InPlace: {
            std::string text = std::move(held_);
            way_ = Way::None;
            return WriteInPlace(target_, name_, text);
        }
        case Way::Rename: return FinishRename();
    }
    return {};
}

FileProblem FileReplacement::FinishRename() {
    if (::fsync(fd_) != 0) return Fail(errno);
    if (unnamed_ && !LinkUnnamedTemporary(fd_, folder_, named_)) {
        const int error = errno;
        named_.clear();
        return Fail(error);
    }
    const int fd = fd_;
    fd_ = -1;
    // Closing can report a late write error (network file systems do); it is not to be lost.
    if (::close(fd) != 0 && errno != EINTR) return Fail(errno);
    if (::rename(named_.c_str(), target_.c_str()) != 0) {
        const int error = errno;
        // A folder with the sticky bit lets this user make files but not replace another
        // user's: a file this user may write is then written in place.
        if (existed_ && (error == EACCES || error == EPERM)) {
            const FileContent made = ReadRegularFile(named_, static_cast<std::size_t>(written_));
            Discard();
            if (made.problem) return ProblemFromError(error, name_);
            return WriteInPlace(target_, name_, made.text);
        }
        return Fail(error);
    }
    named_.clear();
    way_ = Way::None;
    SyncFolder(folder_);
    return {};
}

FileProblem ReplaceFileContents(const fs::path& path, std::string_view text) {
    FileReplacement replacement;
    if (FileProblem problem = replacement.Begin(path)) return problem;
    replacement.Write(text);
    return replacement.Finish();
}

bool SameFile(const fs::path& a, const fs::path& b) {
    struct stat first {};
    struct stat second {};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

}  // namespace tarnek
