#include "listing/FileAccess.h"

#include <dirent.h>
#include <fcntl.h>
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
#include <random>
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
    // Closing can report a late write error (network file systems do); it is not to be lost.
    bool Close() {
        const int result = ::close(fd_);
        fd_ = -1;
        return result == 0;
    }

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

// The file a path names once the symbolic links at its end are followed; the path itself
// when it is no link or names nothing yet.
FileProblem FollowLinks(const fs::path& path, fs::path& target) {
    target = path;
    for (int hops = 0;; ++hops) {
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

// ".tarnek-PID-XXXXXX": short whatever the file's name, and unique in the folder.
int CreateTemporary(const fs::path& folder, mode_t mode, fs::path& name) {
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937_64 random{(static_cast<std::uint64_t>(std::random_device{}()) << 32) ^
                                        static_cast<std::uint64_t>(::getpid())};
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string leaf{kTemporaryPrefix};
        leaf += std::to_string(::getpid());
        leaf += '-';
        for (int i = 0; i < 6; ++i) leaf += kLetters[random() % (sizeof kLetters - 1)];
        name = folder / leaf;
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// Temporaries whose process is gone were left by a save that was killed; they hold nothing
// anybody needs (the file they were to replace is whole), so the next save clears them.
void RemoveStrayTemporaries(const fs::path& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view leaf = entry->d_name;
        if (!leaf.starts_with(kTemporaryPrefix)) continue;
        const std::string_view rest = leaf.substr(kTemporaryPrefix.size());
        const std::size_t dash = rest.find('-');
        if (dash == 0 || dash == std::string_view::npos || dash > 9 || rest.size() != dash + 7) continue;
        long pid = 0;
        bool digits = true;
        for (char c : rest.substr(0, dash)) {
            if (c < '0' || c > '9') digits = false;
            pid = pid * 10 + (c - '0');
        }
        if (!digits || pid <= 0 || pid == ::getpid()) continue;
        // EPERM means the process lives under another user: not ours to judge.
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        struct stat st {};
        if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
            continue;
        ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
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

FileProblem ReplaceByRename(const fs::path& target, const std::string& path, std::string_view text,
                            const struct stat* old) {
    const fs::path folder = FolderOf(target);
    RemoveStrayTemporaries(folder);
    fs::path temporary;
    // An existing file's new text is private until it has the old file's mode.
    Descriptor fd(CreateTemporary(folder, old ? S_IRUSR | S_IWUSR : 0666, temporary));
    if (fd.get() < 0) return FolderProblem(errno, path);
    auto fail = [&temporary, &path](int error) {
        ::unlink(temporary.c_str());
        return ProblemFromError(error, path);
    };
    if (old) {
        mode_t mode = old->st_mode & 07777;
        // Owner and group first: changing them clears the set-id bits the mode then restores.
        if (::fchown(fd.get(), old->st_uid, old->st_gid) != 0 &&
            ::fchown(fd.get(), static_cast<uid_t>(-1), old->st_gid) != 0) {
            // The file goes to this user's group: that group gets no more than everybody else.
            mode = (mode & ~static_cast<mode_t>(S_IRWXG | S_ISGID)) | ((mode & S_IRWXO) << 3);
        }
        if (::fchmod(fd.get(), mode) != 0) return fail(errno);
        CopyExtendedAttributes(target, fd.get());
    }
    if (!WriteAll(fd.get(), text, 0)) return fail(errno);
    if (::fsync(fd.get()) != 0) return fail(errno);
    if (!fd.Close()) return fail(errno);
    if (::rename(temporary.c_str(), target.c_str()) != 0) return fail(errno);
    SyncFolder(folder);
    return {};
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

FileProblem ReplaceFileContents(const fs::path& path, std::string_view text) {
    const std::string name = path.string();
    if (name.empty()) return ProblemFromError(ENOENT, name);
    fs::path target;
    if (FileProblem problem = FollowLinks(path, target)) return problem;
    struct stat st {};
    const FileSizeSignalHeld held;
    if (::stat(target.c_str(), &st) != 0) {
        if (errno != ENOENT) return ProblemFromError(errno, name);
        return ReplaceByRename(target, name, text, nullptr);
    }
    if (!S_ISREG(st.st_mode)) return NotRegular(st.st_mode, name);
    if (FileProblem problem = ReadOnlyProblem(target, st, name)) return problem;
    if (st.st_nlink > 1) return WriteInPlace(target, name, text);
    return ReplaceByRename(target, name, text, &st);
}

}  // namespace tarnek
