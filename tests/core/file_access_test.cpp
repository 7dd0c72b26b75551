// SPDX-License-Identifier: MIT
// Program files on a real disk: what the reader refuses at once, and what a save keeps.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "../support/ProgramEntry.h"
#include "listing/FileAccess.h"
#include "listing/ProgramFile.h"
#include "listing/ProgramListing.h"

namespace tarnek::test {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

// A reader that waits on a pipe or reads a device for ever fails here instead of hanging.
class Deadline {
public:
    explicit Deadline(unsigned seconds) { ::alarm(seconds); }
    ~Deadline() { ::alarm(0); }
};

// Runs `body` in a forked child and returns what it printed; the child may change its user
// or its mounts without touching this process. "skip: ..." tells the child could not.
std::string InChild(const std::function<std::string()>& body) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return "skip: no pipe";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeFds[0]);
        ::alarm(10);
        const std::string out = body();
        const ssize_t written = ::write(pipeFds[1], out.data(), out.size());
        std::_Exit(written == static_cast<ssize_t>(out.size()) ? 0 : 1);
    }
    ::close(pipeFds[1]);
    std::string out;
    char buffer[256];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, static_cast<std::size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "child failed";
    return out;
}

bool BecomeNobody() { return ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0; }

// A private tmpfs over `dir`, seen by this child only.
bool MountTmpfs(const fs::path& dir, const char* options) {
    return ::unshare(CLONE_NEWNS) == 0 && ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           ::mount("tmpfs", dir.c_str(), "tmpfs", 0, options) == 0;
}

std::string Outcome(const SaveOutcome& outcome) { return outcome ? "saved" : outcome.problem.reason; }

class FileAccessTest : public ::testing::Test {
protected:
    fs::path dir;
    ProgramListing l;

    void SetUp() override {
        std::string name = (fs::temp_directory_path() / "tarnek-access-XXXXXX").string();
        ASSERT_NE(::mkdtemp(name.data()), nullptr);
        dir = name;
        test::EnterCode(l, "MVI A 05", {0x3E, 0x05});
        test::EnterCode(l, "HLT ", {0x76});
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
    static std::string Contents(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    static void WriteText(const fs::path& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    std::vector<std::string> Entries(const fs::path& folder) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    static struct stat Stat(const fs::path& path) {
        struct stat st {};
        ::lstat(path.c_str(), &st);
        return st;
    }
    std::string NewText() const { return WriteProgramText(l); }
};

// --- reading --------------------------------------------------------------------------

TEST_F(FileAccessTest, OnlyRegularFilesAreReadAndAnythingElseIsRefusedAtOnce) {
    const fs::path fifo = dir / "pipe.sim";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path locked = dir / "locked.sim";
    WriteText(locked, "8085 Simulator V 1.0\n");
    ::chmod(locked.c_str(), 0600);
    ::chmod(dir.c_str(), 0755);
    struct Case {
        fs::path path;
        FileProblemKind kind;
        const char* reason;
    };
    // clang-format off
    const Case cases[] = {
        {dir / "absent.sim", FileProblemKind::NotFound, "not found"},
        {dir / "absent" / "x.sim", FileProblemKind::NotFound, "not found"},
        {locked / "x.sim", FileProblemKind::NotFound, "not found"},  // a file taken for a folder
        {dir, FileProblemKind::NotRegularFile, "not a regular file: a folder"},
        {fifo, FileProblemKind::NotRegularFile, "not a regular file: a named pipe"},  // no writer: would block
        {"/dev/zero", FileProblemKind::NotRegularFile, "not a regular file: a device"},  // would never end
    };
    // clang-format on
    const Deadline deadline(5);
    for (const Case& c : cases) {
        ProgramListing target;
        const ReadOutcome outcome = ReadProgramFile(c.path, target);
        EXPECT_FALSE(outcome.loaded) << c.path;
        EXPECT_EQ(outcome.problem.kind, c.kind) << c.path;
        EXPECT_EQ(outcome.problem.reason, c.reason) << c.path;
        EXPECT_EQ(outcome.problem.Detail(), c.path.string() + "\n" + c.reason);
    }
    // Root reads anything; an ordinary user is refused the private file.
    const std::string asNobody = InChild([&] {
        if (!BecomeNobody()) return std::string("skip: cannot become nobody");
        ProgramListing target;
        return ReadProgramFile(locked, target).problem.reason;
    });
    if (asNobody.starts_with("skip")) GTEST_SKIP() << asNobody;
    EXPECT_EQ(asNobody, "permission denied");
}

TEST_F(FileAccessTest, AFileLargerThanAnyProgramIsRefusedBeforeItIsRead) {
    // Sparse files: the size is there without the disk space or the reading time.
    const fs::path huge = dir / "huge.sim";
    const fs::path limit = dir / "limit.sim";
    {
        std::ofstream(huge) << "8085 Simulator V 1.0\n";
        std::ofstream(limit) << "8085 Simulator V 1.0\nCode\n";
    }
    fs::resize_file(huge, std::uintmax_t{200} * 1000 * 1000);
    fs::resize_file(limit, kMaxProgramFileSize);
    ProgramListing target;
    const ReadOutcome tooLarge = ReadProgramFile(huge, target);
    EXPECT_EQ(tooLarge.problem.kind, FileProblemKind::TooLarge);
    EXPECT_EQ(tooLarge.problem.reason, "too large: 200000000 bytes, at most 34615954 bytes");
    // At the bound the file is read, and refused for what it holds.
    const ReadOutcome atLimit = ReadProgramFile(limit, target);
    EXPECT_EQ(atLimit.problem.kind, FileProblemKind::Format);
    EXPECT_EQ(atLimit.problem.reason, "line 3: expected fields of at most 99 characters");
    fs::resize_file(limit, kMaxProgramFileSize + 1);
    EXPECT_EQ(ReadProgramFile(limit, target).problem.kind, FileProblemKind::TooLarge);
}

TEST_F(FileAccessTest, TheBoundHoldsTheLargestFileTheFormatAllows) {
    // Every field at its longest in every record, with CR LF endings: still read.
    const std::string number(99, '0');
    const std::string text(50, 'T');
    std::string file = "8085 Simulator V 1.0\r\nCode\r\n";
    file.reserve(kMaxProgramFileSize);
    const std::string code = number + ":" + text + ":" + number + ":" + text + ":" + number + ":" + number + ":" +
                             number + ":" + std::string(99, 'r') + "\r\n";
    for (int i = 0; i < kMaxListingLines; ++i) file += code;
    file +=
        "Code End:\r\nEntered Labels\r\nEntered Labels End:\r\nUnresolved Labels\r\nUnresolved Labels End:\r\n"
        "Data\r\n";
    const std::string data = text + ":" + number + ":" + number + ":" + std::string(99, 'r') + "\r\n";
    for (int i = 0; i < kMaxListingLines; ++i) file += data;
    file += "Data End:\r\nEntered Data Labels\r\nEntered Data Labels End:\r\nEnd of File\r\n";
    ASSERT_LE(file.size(), kMaxProgramFileSize);
    const fs::path path = dir / "longest.sim";
    WriteText(path, file);
    ProgramListing target;
    const ReadOutcome outcome = ReadProgramFile(path, target);
    EXPECT_TRUE(outcome.loaded) << outcome.problem.reason;
    EXPECT_EQ(target.codeCount, kMaxListingLines);
    EXPECT_EQ(target.dataCount, kMaxListingLines);
}

// --- saving ---------------------------------------------------------------------------

TEST_F(FileAccessTest, ASymbolicLinkStaysALinkAndTheFileItNamesGetsTheProgram) {
    fs::create_directory(dir / "real");
    WriteText(dir / "real" / "prog.sim", "old");
    fs::create_symlink("real/prog.sim", dir / "link.sim");  // relative, as ln -s makes them
    fs::create_symlink("link.sim", dir / "link2.sim");      // a chain
    ASSERT_TRUE(SaveProgramFile(l, dir / "link2.sim"));
    EXPECT_TRUE(fs::is_symlink(dir / "link.sim"));
    EXPECT_TRUE(fs::is_symlink(dir / "link2.sim"));
    EXPECT_EQ(Contents(dir / "real" / "prog.sim"), NewText());
    EXPECT_EQ(Entries(dir / "real"), std::vector<std::string>{"prog.sim"});

    // A dangling link: the file it names is made.
    fs::create_symlink("real/new.sim", dir / "dangling.sim");
    ASSERT_TRUE(SaveProgramFile(l, dir / "dangling.sim"));
    EXPECT_TRUE(fs::is_symlink(dir / "dangling.sim"));
    EXPECT_EQ(Contents(dir / "real" / "new.sim"), NewText());
}

TEST_F(FileAccessTest, EveryHardLinkSeesTheNewProgram) {
    const fs::path a = dir / "a.sim";
    const fs::path b = dir / "b.sim";
    WriteText(a, std::string(5000, 'o'));  // longer than the new text: the rest must go
    fs::create_hard_link(a, b);
    ::chmod(a.c_str(), 0640);
    const ino_t inode = Stat(a).st_ino;
    ASSERT_TRUE(SaveProgramFile(l, a));
    EXPECT_EQ(Contents(b), NewText());
    EXPECT_EQ(Stat(a).st_ino, inode);
    EXPECT_EQ(Stat(b).st_nlink, 2u);
    EXPECT_EQ(Stat(a).st_mode & 07777, 0640u);
    EXPECT_EQ(Entries(dir), (std::vector<std::string>{"a.sim", "b.sim"}));
}

TEST_F(FileAccessTest, TheFileKeepsItsModeAndOwnerAndANewFileGetsTheUsualMode) {
    for (mode_t mode : {0600u, 0640u, 0664u, 0755u}) {
        const fs::path file = dir / ("m" + std::to_string(mode) + ".sim");
        WriteText(file, "old");
        ::chmod(file.c_str(), mode);
        ASSERT_TRUE(SaveProgramFile(l, file)) << mode;
        EXPECT_EQ(Stat(file).st_mode & 07777, mode) << "was " << std::oct << mode;
        EXPECT_EQ(Contents(file), NewText());
    }
    // An access list or a label lives in extended attributes; a user attribute stands for them.
    const fs::path tagged = dir / "tagged.sim";
    WriteText(tagged, "old");
    if (::setxattr(tagged.c_str(), "user.tarnek", "kept", 4, 0) == 0) {
        ASSERT_TRUE(SaveProgramFile(l, tagged));
        char value[8] = {};
        EXPECT_EQ(::getxattr(tagged.c_str(), "user.tarnek", value, sizeof value), 4);
        EXPECT_STREQ(value, "kept");
    }

    const mode_t old = ::umask(027);
    ASSERT_TRUE(SaveProgramFile(l, dir / "new.sim"));
    ::umask(old);
    EXPECT_EQ(Stat(dir / "new.sim").st_mode & 07777, 0640u);

    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another owner";
    const fs::path theirs = dir / "theirs.sim";
    WriteText(theirs, "old");
    ASSERT_EQ(::chown(theirs.c_str(), kNobody, kNobody), 0);
    ASSERT_TRUE(SaveProgramFile(l, theirs));
    EXPECT_EQ(Stat(theirs).st_uid, kNobody);
    EXPECT_EQ(Stat(theirs).st_gid, kNobody);
}

TEST_F(FileAccessTest, AReadOnlyFileIsRefusedAndKept) {
    const fs::path file = dir / "ro.sim";
    WriteText(file, "old");
    ::chmod(file.c_str(), 0444);
    // No write bit at all: read-only by choice, for root as well.
    const SaveOutcome outcome = SaveProgramFile(l, file);
    EXPECT_FALSE(outcome);
    EXPECT_EQ(outcome.problem.kind, FileProblemKind::ReadOnly);
    EXPECT_EQ(outcome.problem.reason, "read-only file");
    EXPECT_EQ(Contents(file), "old");
    EXPECT_EQ(Entries(dir), std::vector<std::string>{"ro.sim"});

    // Writable by its owner only, in a folder anybody may write: the folder would let a
    // rename replace it, but the file is not this user's to change.
    const fs::path shared = dir / "shared";
    fs::create_directory(shared);
    ::chmod(dir.c_str(), 0755);
    ::chmod(shared.c_str(), 0777);
    WriteText(shared / "prog.sim", "old");
    ::chmod((shared / "prog.sim").c_str(), 0644);
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to run as another user";
    const std::string asNobody = InChild([&] {
        if (!BecomeNobody()) return std::string("skip: cannot become nobody");
        return Outcome(SaveProgramFile(l, shared / "prog.sim"));
    });
    if (asNobody.starts_with("skip")) GTEST_SKIP() << asNobody;
    EXPECT_EQ(asNobody, "read-only file: this user may not write it");
    EXPECT_EQ(Contents(shared / "prog.sim"), "old");
    EXPECT_EQ(Entries(shared), std::vector<std::string>{"prog.sim"});
}

TEST_F(FileAccessTest, AFullDiskOrAReadOnlyFileSystemKeepsTheOldFile) {
    const fs::path mountPoint = dir / "disk";
    fs::create_directory(mountPoint);
    const std::string old(100, 'o');
    const std::string full = InChild([&] {
        if (!MountTmpfs(mountPoint, "size=16k")) return std::string("skip: cannot mount a tmpfs here");
        WriteText(mountPoint / "prog.sim", old);
        std::ofstream filler(mountPoint / "filler", std::ios::binary);
        filler << std::string(64 * 1024, 'f');  // fills the disk, short
        filler.close();
        const SaveOutcome outcome = SaveProgramFile(l, mountPoint / "prog.sim");
        std::string result = Outcome(outcome) + "|" + Contents(mountPoint / "prog.sim");
        for (const auto& e : fs::directory_iterator(mountPoint)) result += "|" + e.path().filename().string();
        return result;
    });
    if (full.starts_with("skip")) GTEST_SKIP() << full;
    // The entries come in the folder's order; both are there and nothing else.
    EXPECT_TRUE(full == "disk full|" + old + "|prog.sim|filler" || full == "disk full|" + old + "|filler|prog.sim")
        << full;

    const std::string readOnly = InChild([&] {
        if (!MountTmpfs(mountPoint, "size=64k")) return std::string("skip: cannot mount a tmpfs here");
        WriteText(mountPoint / "prog.sim", old);
        if (::mount(nullptr, mountPoint.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
            return std::string("skip: cannot remount read-only");
        return Outcome(SaveProgramFile(l, mountPoint / "prog.sim")) + "|" +
               Outcome(SaveProgramFile(l, mountPoint / "new.sim")) + "|" + Contents(mountPoint / "prog.sim");
    });
    if (readOnly.starts_with("skip")) GTEST_SKIP() << readOnly;
    EXPECT_EQ(readOnly, "read-only file system|read-only file system|" + old);
}

TEST_F(FileAccessTest, ALongNameCanBeSavedAndTemporariesOfKilledSavesAreCleared) {
    const std::string longName = std::string(246, 'n') + ".sim";  // 250 bytes, near the limit of 255
    ASSERT_TRUE(SaveProgramFile(l, dir / longName));
    EXPECT_EQ(Contents(dir / longName), NewText());

    // A process that is gone, and one that lives (the parent). On another host the same
    // numbers say nothing: there only the age of a temporary tells a killed save.
    const pid_t gone = ::fork();
    if (gone == 0) std::_Exit(0);
    ::waitpid(gone, nullptr, 0);
    const std::string here = TemporaryStem();
    const std::string elsewhere = std::string(kTemporaryPrefix) + "other-host.lab-";
    const std::string stray = here + std::to_string(gone) + "-AbC123";
    const std::string alive = here + std::to_string(::getppid()) + "-AbC123";
    const std::string theirs = elsewhere + std::to_string(gone) + "-AbC123";
    const std::string theirsOld = elsewhere + std::to_string(gone) + "-XyZ789";
    const std::string olderVersion = std::string(kTemporaryPrefix) + std::to_string(gone) + "-AbC123";
    const std::string olderVersionOld = std::string(kTemporaryPrefix) + "report-AbC123";
    for (const std::string& name : {stray, alive, theirs, theirsOld, olderVersion, olderVersionOld})
        WriteText(dir / name, "half a file");
    const timespec twoDaysAgo[2] = {{std::time(nullptr) - 2 * 86400, 0}, {std::time(nullptr) - 2 * 86400, 0}};
    for (const std::string& name : {theirsOld, olderVersionOld})
        ASSERT_EQ(::utimensat(AT_FDCWD, (dir / name).c_str(), twoDaysAgo, 0), 0);
    ASSERT_TRUE(SaveProgramFile(l, dir / "prog.sim"));
    std::vector<std::string> kept{alive, theirs, olderVersion, longName, "prog.sim"};
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(Entries(dir), kept);
}

TEST_F(FileAccessTest, AFileThisUserMayWriteInAFolderItMayNotIsWrittenInPlace) {
    // The rename needs the folder; writing into the file needs only the file. A folder
    // with the sticky bit lets anyone make a temporary but not rename over another's file.
    const fs::path locked = dir / "locked";
    const fs::path sticky = dir / "sticky";
    fs::create_directory(locked);
    fs::create_directory(sticky);
    ::chmod(dir.c_str(), 0755);
    ::chmod(locked.c_str(), 0755);
    ::chmod(sticky.c_str(), 01777);
    for (const fs::path& file : {locked / "prog.sim", sticky / "prog.sim"}) {
        WriteText(file, std::string(3000, 'o'));
        ::chmod(file.c_str(), 0666);
    }
    const ino_t lockedInode = Stat(locked / "prog.sim").st_ino;
    const ino_t stickyInode = Stat(sticky / "prog.sim").st_ino;
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to run as another user";
    const std::string asNobody = InChild([&] {
        if (!BecomeNobody()) return std::string("skip: cannot become nobody");
        return Outcome(SaveProgramFile(l, locked / "prog.sim")) + "|" +
               Outcome(SaveProgramFile(l, sticky / "prog.sim")) + "|" + Outcome(SaveProgramFile(l, locked / "new.sim"));
    });
    if (asNobody.starts_with("skip")) GTEST_SKIP() << asNobody;
    EXPECT_EQ(asNobody, "saved|saved|permission denied: its folder may not be written");
    for (const fs::path& file : {locked / "prog.sim", sticky / "prog.sim"}) {
        EXPECT_EQ(Contents(file), NewText()) << file;
        EXPECT_EQ(Stat(file).st_uid, 0u) << file;
        EXPECT_EQ(Stat(file).st_mode & 07777, 0666u) << file;
    }
    EXPECT_EQ(Stat(locked / "prog.sim").st_ino, lockedInode);
    EXPECT_EQ(Stat(sticky / "prog.sim").st_ino, stickyInode);
    EXPECT_EQ(Entries(sticky), std::vector<std::string>{"prog.sim"});
}

TEST_F(FileAccessTest, StreamsAreWrittenStraightOnlyWhenTheCallerLetsThem) {
    // A named pipe with a reader, and a pipe's writing end by its descriptor's name: the
    // text goes through as it is written and nothing is made beside them.
    const fs::path fifo = dir / "pipe.out";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const Deadline deadline(10);
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t reader = ::fork();
    if (reader == 0) {
        std::ifstream in(fifo, std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf();
        const std::string got = all.str();
        std::_Exit(got == "first second" ? 0 : 1);
    }
    FileReplacement toFifo;
    ASSERT_FALSE(toFifo.Begin(fifo, FileReplacement::Streams::Straight));
    EXPECT_TRUE(toFifo.writesStraight());
    EXPECT_TRUE(toFifo.Write("first "));
    EXPECT_TRUE(toFifo.Write("second"));
    EXPECT_FALSE(toFifo.Finish());
    int status = 0;
    ::waitpid(reader, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    const fs::path descriptorName = "/dev/fd/" + std::to_string(pipeFds[1]);
    FileReplacement toPipe;
    ASSERT_FALSE(toPipe.Begin(descriptorName, FileReplacement::Streams::Straight));
    EXPECT_TRUE(toPipe.Write("through"));
    EXPECT_FALSE(toPipe.Finish());
    ::close(pipeFds[1]);
    char got[16] = {};
    EXPECT_EQ(::read(pipeFds[0], got, sizeof got), 7);
    EXPECT_STREQ(got, "through");
    ::close(pipeFds[0]);
    EXPECT_EQ(Stat(fifo).st_mode & S_IFMT, static_cast<mode_t>(S_IFIFO));
    EXPECT_EQ(Entries(dir), std::vector<std::string>{"pipe.out"});

    // Without Straight the same names are refused, before anything is opened.
    FileReplacement refused;
    EXPECT_EQ(refused.Begin(fifo).reason, "not a regular file: a named pipe");
    EXPECT_EQ(refused.Begin("/dev/null").reason, "not a regular file: a device");
}

TEST_F(FileAccessTest, AStreamedReplacementIsWholeOrAbsent) {
    // Written in pieces: nothing shows under the name until Finish, and a replacement given
    // up (a run stopped half way) leaves the old file and no temporary.
    const fs::path report = dir / "grades.csv";
    WriteText(report, "old grades");
    ::chmod(report.c_str(), 0600);
    {
        FileReplacement abandoned;
        ASSERT_FALSE(abandoned.Begin(report));
        EXPECT_TRUE(abandoned.Write("half of the new"));
    }
    EXPECT_EQ(Contents(report), "old grades");
    EXPECT_EQ(Entries(dir), std::vector<std::string>{"grades.csv"});
    FileReplacement replacement;
    ASSERT_FALSE(replacement.Begin(report));
    for (int i = 0; i < 1000; ++i) ASSERT_TRUE(replacement.Write("row " + std::to_string(i) + "\n"));
    EXPECT_EQ(Contents(report), "old grades");
    EXPECT_FALSE(replacement.Finish());
    EXPECT_TRUE(Contents(report).starts_with("row 0\nrow 1\n"));
    EXPECT_TRUE(Contents(report).ends_with("row 999\n"));
    EXPECT_EQ(Stat(report).st_mode & 07777, 0600u);
    EXPECT_EQ(Entries(dir), std::vector<std::string>{"grades.csv"});
}

TEST_F(FileAccessTest, SameFileSeesThroughLinksAndHardLinks) {
    WriteText(dir / "cases.toml", "x");
    WriteText(dir / "other.toml", "x");
    fs::create_hard_link(dir / "cases.toml", dir / "hard.csv");
    fs::create_symlink("hard.csv", dir / "soft.csv");
    EXPECT_TRUE(SameFile(dir / "soft.csv", dir / "cases.toml"));
    EXPECT_TRUE(SameFile(dir / "hard.csv", dir / "." / "cases.toml"));
    EXPECT_FALSE(SameFile(dir / "other.toml", dir / "cases.toml"));  // same text, another file
    EXPECT_FALSE(SameFile(dir / "absent.csv", dir / "absent.csv"));
}

TEST_F(FileAccessTest, SomethingOtherThanAFileIsNotSavedOver) {
    const fs::path fifo = dir / "pipe.sim";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const Deadline deadline(5);
    const SaveOutcome outcome = SaveProgramFile(l, fifo);
    EXPECT_EQ(outcome.problem.reason, "not a regular file: a named pipe");
    EXPECT_EQ(Stat(fifo).st_mode & S_IFMT, static_cast<mode_t>(S_IFIFO));
    EXPECT_EQ(Outcome(SaveProgramFile(l, dir)), "not a regular file: a folder");
    EXPECT_EQ(Outcome(SaveProgramFile(l, dir / "missing" / "x.sim")), "not found: its folder does not exist");
}

TEST(FileProblemText, SystemErrorsReadAsReasons) {
    struct Case {
        int error;
        FileProblemKind kind;
        const char* reason;
    };
    const Case cases[] = {
        {ENOENT, FileProblemKind::NotFound, "not found"},
        {EACCES, FileProblemKind::PermissionDenied, "permission denied"},
        {ENOSPC, FileProblemKind::DiskFull, "disk full"},
        {EDQUOT, FileProblemKind::DiskFull, "disk full: the disk quota is used up"},
        {EROFS, FileProblemKind::ReadOnly, "read-only file system"},
        {EIO, FileProblemKind::Other, "input/output error"},
    };
    for (const Case& c : cases) {
        const FileProblem problem = ProblemFromError(c.error, "/x/p.sim");
        EXPECT_EQ(problem.kind, c.kind) << c.reason;
        EXPECT_EQ(problem.reason, c.reason);
    }
    EXPECT_EQ(MessageWithDetail("Error Saving File", ProblemFromError(ENOSPC, "/x/p.sim")),
              "Error Saving File\n/x/p.sim\ndisk full");
    EXPECT_EQ(MessageWithDetail("Error Opening File", FileProblem{}), "Error Opening File");
}

}  // namespace
}  // namespace tarnek::test
