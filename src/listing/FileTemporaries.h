// SPDX-License-Identifier: MIT
// The temporary files a save writes beside the file it replaces, and the clearing of those a
// killed save left behind. A folder may be shared between machines (a class share mounted
// on every lab machine), so a temporary carries its host as well as its process: a process
// number says whether a save still runs only on the machine that made it.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace tarnek {

// The prefix of every temporary, for tests and for anyone cleaning a folder by hand.
inline constexpr std::string_view kTemporaryPrefix = ".tarnek-";

// ".tarnek-HOST-": what this machine's temporaries start with; then the process number, a
// dash and six random letters. HOST is the host name with anything but letters, digits,
// '.', '_' and '-' made '_', so the name stays one short file name.
std::string TemporaryStem();

// Creates ".tarnek-HOST-PID-XXXXXX" in `folder` (O_EXCL, links not followed) with `mode`
// (less the umask); the descriptor, or -1 with errno set.
int CreateNamedTemporary(const std::filesystem::path& folder, mode_t mode, std::filesystem::path& name);

// An unnamed file in `folder` that only LinkUnnamedTemporary gives a name: a save killed
// before that leaves nothing behind. -1 with errno set where the file system or the system
// cannot make one, or could not name it later; the caller then takes a named temporary.
int CreateUnnamedTemporary(const std::filesystem::path& folder, mode_t mode);

// Gives the unnamed file `fd` a temporary's name in `folder`; false with errno set.
bool LinkUnnamedTemporary(int fd, const std::filesystem::path& folder, std::filesystem::path& name);

// Removes the temporaries killed saves left in `folder`: this host's whose process is gone,
// and any (another host's, or an older version's without a host) untouched for a day, which
// no save takes that long to write. A link or a folder of that name is never touched.
void RemoveStrayTemporaries(const std::filesystem::path& folder);

}  // namespace tarnek
