// SPDX-License-Identifier: MIT
#include "listing/FileTemporaries.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <ctime>
#include <random>

namespace tarnek {
namespace {

namespace fs = std::filesystem;

// A stray older than this is no save in progress, whichever machine made it.
constexpr std::time_t kStrayAge = 24 * 60 * 60;

std::string HostTag() {
    char host[HOST_NAME_MAX + 1] = {};
    if (::gethostname(host, sizeof host - 1) != 0 || host[0] == '\0') return "host";
    std::string tag;
    for (const char* c = host; *c && tag.size() < 64; ++c) {
        const bool plain = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9') ||
                           *c == '.' || *c == '_' || *c == '-';
        tag += plain ? *c : '_';
    }
    return tag;
}

std::string RandomLetters() {
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937_64 random{(static_cast<std::uint64_t>(std::random_device{}()) << 32) ^
                                        static_cast<std::uint64_t>(::getpid())};
    std::string letters;
    for (int i = 0; i < 6; ++i) letters += kLetters[random() % (sizeof kLetters - 1)];
    return letters;
}

fs::path NewName(const fs::path& folder) {
    return folder / (TemporaryStem() + std::to_string(::getpid()) + "-" + RandomLetters());
}

bool AllDigits(std::string_view text) {
    if (text.empty() || text.size() > 9) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

bool IsLetters(std::string_view text) {
    if (text.size() != 6) return false;
    for (char c : text) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!letter) return false;
    }
    return true;
}

enum class Verdict { Keep, Remove, RemoveIfOld };

// What a name after the prefix says about its save: "HOST-PID-XXXXXX" is judged by its
// process when HOST is this one; anything else of ours only by its age.
Verdict Judge(std::string_view rest, const std::string& host) {
    const std::size_t lastDash = rest.rfind('-');
    if (lastDash == std::string_view::npos || !IsLetters(rest.substr(lastDash + 1))) return Verdict::Keep;
    const std::string_view head = rest.substr(0, lastDash);
    const std::size_t pidDash = head.rfind('-');
    if (pidDash == std::string_view::npos || head.substr(0, pidDash) != host) return Verdict::RemoveIfOld;
    const std::string_view digits = head.substr(pidDash + 1);
    if (!AllDigits(digits)) return Verdict::RemoveIfOld;
    long pid = 0;
    for (char c : digits) pid = pid * 10 + (c - '0');
    if (pid <= 0 || pid == ::getpid()) return Verdict::Keep;
    // EPERM means the process lives under another user: it still runs.
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) return Verdict::Keep;
    return Verdict::Remove;
}

}  // namespace

std::string TemporaryStem() {
    static const std::string stem = std::string(kTemporaryPrefix) + HostTag() + "-";
    return stem;
}

int CreateNamedTemporary(const fs::path& folder, mode_t mode, fs::path& name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = NewName(folder);
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

int CreateUnnamedTemporary(const fs::path& folder, mode_t mode) {
    // The name is given through /proc/self/fd, which every user may use; without it only a
    // privileged process could link the file, so a named temporary is taken at once.
    if (::access("/proc/self/fd", X_OK) != 0) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
}

bool LinkUnnamedTemporary(int fd, const fs::path& folder, fs::path& name) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = NewName(folder);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
        if (errno != EEXIST) return false;
    }
    errno = EEXIST;
    return false;
}

void RemoveStrayTemporaries(const fs::path& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    const std::string host = HostTag();
    const std::time_t now = std::time(nullptr);
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view leaf = entry->d_name;
        if (!leaf.starts_with(kTemporaryPrefix)) continue;
        const Verdict verdict = Judge(leaf.substr(kTemporaryPrefix.size()), host);
        if (verdict == Verdict::Keep) continue;
        struct stat st {};
        if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
        if (verdict == Verdict::RemoveIfOld && now - st.st_mtime < kStrayAge) continue;
        ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
}

}  // namespace tarnek
