// SPDX-License-Identifier: MIT
// Grading a program: the reasons a student reads, the time limit, the file list and a
// parallel batch that reports exactly what a serial one does.
#include <gtest/gtest.h>

#include <unistd.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "grading/CaseRun.h"
#include "grading/Grade.h"
#include "grading/ProgramSource.h"

namespace tarnek::grading {
namespace {

// A .sim file of the given code records (the tables empty unless given).
std::string ProgramText(const std::string& code, const std::string& labels = "", const std::string& refs = "") {
    return "8085 Simulator V 1.0\nCode\n" + code + "Code End:\nEntered Labels\n" + labels +
           "Entered Labels End:\nUnresolved Labels\n" + refs +
           "Unresolved Labels End:\nData\nData End:\nEntered Data Labels\nEntered Data Labels End:\nEnd of File\n";
}

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarnek-grade-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~TempFolder() { std::filesystem::remove_all(path_); }
    std::filesystem::path Write(const std::string& name, const std::string& text) const {
        std::ofstream(path_ / name, std::ios::binary) << text;
        return path_ / name;
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

GradeCase CaseExpecting(std::vector<RegisterExpectation> registers, std::vector<MemorySetting> memory = {}) {
    GradeCase c;
    c.name = "c";
    c.maxSteps = 100000;
    c.expect.registers = std::move(registers);
    c.expect.memory = std::move(memory);
    return c;
}

TEST(GradeReasons, SayWhatWasExpectedAndWhatCameInHex) {
    MachineState m;
    m.A = 0x22;
    m.SP = 0x3FFE;
    m.CY = 0;
    WriteMemory(m, 0x6101, 0xFF);
    const RunStop halted{10, true, false};
    EXPECT_EQ(CompareWithExpectation(m, halted, CaseExpecting({{"A", 0x23}})), "A: expected 23, got 22");
    EXPECT_EQ(CompareWithExpectation(m, halted, CaseExpecting({{"A", 0x22}})), "");
    EXPECT_EQ(CompareWithExpectation(m, halted, CaseExpecting({}, {{0x6100, {0x00, 0x00}}})),
              "memory 6101: expected 00, got FF");
    EXPECT_EQ(CompareWithExpectation(m, halted, CaseExpecting({{"SP", 0x4000}, {"CY", 1}})),
              "SP: expected 4000, got 3FFE; CY: expected 1, got 0");

    GradeCase ports = CaseExpecting({});
    ports.expect.ports = {{0x81, 0x23}};
    EXPECT_EQ(CompareWithExpectation(m, halted, ports), "port 81: expected 23, got 00");

    GradeCase steps = CaseExpecting({});
    steps.expect.maxSteps = 5;
    EXPECT_EQ(CompareWithExpectation(m, halted, steps), "took 10 steps, expected at most 5");

    // Registers mean nothing after a run that never ended.
    const RunStop running{100000, false, false};
    EXPECT_EQ(CompareWithExpectation(m, running, CaseExpecting({{"A", 0x23}})), "did not halt within 100000 steps");
    GradeCase loops = CaseExpecting({});
    loops.expect.halted = false;
    EXPECT_EQ(CompareWithExpectation(m, running, loops), "");
    EXPECT_EQ(CompareWithExpectation(m, halted, loops), "halted after 10 steps, expected to keep running");
}

TEST(GradeReasons, ALongMemoryMismatchStaysShort) {
    MachineState m;
    const GradeCase c = CaseExpecting({}, {{0x6000, std::vector<std::uint8_t>(6, 0x11)}});
    EXPECT_EQ(CompareWithExpectation(m, {1, true, false}, c),
              "memory 6000: expected 11, got 00; memory 6001: expected 11, got 00; memory 6002: expected 11, got 00; "
              "memory 6003: expected 11, got 00; 2 more memory bytes differ");
}

TEST(RunMachine, StopsALoopingProgramAtTheDeadline) {
    MachineState m;
    DebugViewState view;
    // 3000: JMP 3000
    WriteMemory(m, 0x3000, 0xC3);
    WriteMemory(m, 0x3001, 0x00);
    WriteMemory(m, 0x3002, 0x30);
    m.PC = 0x3000;
    using std::chrono::hours;
    using std::chrono::milliseconds;
    // The processor time runs out first, then (a starved thread) the wall clock.
    const RunStop stop = RunMachine(m, view, UINT64_MAX / 2, RunTimeLimit{milliseconds(30), Clock::now() + hours(1)});
    EXPECT_TRUE(stop.timedOut);
    EXPECT_FALSE(stop.wallClock);
    EXPECT_FALSE(stop.halted);
    EXPECT_GT(stop.steps, 0u);
    EXPECT_EQ(m.PC, 0x3000);
    const RunStop starved =
        RunMachine(m, view, UINT64_MAX / 2, RunTimeLimit{hours(1), Clock::now() + milliseconds(30)});
    EXPECT_TRUE(starved.timedOut);
    EXPECT_TRUE(starved.wallClock);

    const RunStop limited = RunMachine(m, view, 7);
    EXPECT_FALSE(limited.timedOut);
    EXPECT_EQ(limited.steps, 7u);
}

TEST(ThreadCpuTime, CountsOnlyThisThreadsWork) {
    // Time spent waiting (a loaded machine gives the thread no processor) is not counted,
    // nor is another thread's work.
    const auto before = ThreadCpuTime();
    std::thread busy([] {
        const auto start = ThreadCpuTime();
        while (ThreadCpuTime() - start < std::chrono::milliseconds(100)) {}
    });
    busy.join();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_LT(ThreadCpuTime() - before, std::chrono::milliseconds(50));
    const auto spinStart = ThreadCpuTime();
    while (ThreadCpuTime() - spinStart < std::chrono::milliseconds(20)) {}
    EXPECT_GE(ThreadCpuTime() - before, std::chrono::milliseconds(20));
}

TEST(GradeFile, EachResultKindWithItsReason) {
    TempFolder folder;
    // MOV A B; ADD C; HLT
    const auto good = folder.Write("good.sim", ProgramText("1::12288:MOV A B :120:0:0:\n1::12289:ADD C :129:0:0:\n"
                                                           "1::12290:HLT :118:0:0:\n"));
    const auto spin = folder.Write("spin.sim", ProgramText("3:S:12288:JMP S:195:0:48:\n", "S:0\n", "S:0\n"));
    const auto away = folder.Write("away.sim", ProgramText("3::12288:JMP AWAY:195:0:0:\n", "", "AWAY:0\n"));
    GradeCase sum;
    sum.name = "sum";
    sum.points = 3;
    sum.setup.registers = {{"B", 0x12}, {"C", 0x11}};
    sum.expect.registers = {{"A", 0x23}};
    GradeCase forever = sum;
    forever.name = "forever";
    forever.maxSteps = UINT64_MAX / 2;
    const std::vector<GradeCase> cases = {sum, forever};
    GradeLimits limits;
    limits.timeout = std::chrono::milliseconds(50);
    GradeWorkspace workspace;

    const FileGrade passed = GradeFile(good, "good.sim", cases, limits, workspace);
    ASSERT_EQ(passed.cases.size(), 2u);
    EXPECT_EQ(passed.cases[0].outcome, Outcome::Pass);
    EXPECT_EQ(passed.points, 6);
    EXPECT_EQ(passed.maxPoints, 6);
    EXPECT_TRUE(passed.warnings.empty());

    // The step limit with time to reach it (a sanitizer build under load is slow), then the
    // wall clock alone.
    const FileGrade limited = GradeFile(spin, "spin.sim", {sum}, GradeLimits{}, workspace);
    EXPECT_EQ(limited.cases[0].outcome, Outcome::Fail);
    EXPECT_EQ(limited.cases[0].reason, "did not halt within 1000000 steps");
    const FileGrade looping = GradeFile(spin, "spin.sim", cases, limits, workspace);
    EXPECT_EQ(looping.cases[1].outcome, Outcome::Timeout);
    EXPECT_EQ(looping.cases[1].reason, "did not finish within 50 ms of processor time");
    EXPECT_EQ(looping.points, 0);

    const FileGrade unresolved = GradeFile(away, "away.sim", cases, limits, workspace);
    EXPECT_EQ(unresolved.cases[0].outcome, Outcome::Error);
    EXPECT_EQ(unresolved.cases[0].reason, "unresolved label: AWAY (used at 3000)");

    const FileGrade missing = GradeFile(folder.path() / "none.sim", "none.sim", cases, limits, workspace);
    EXPECT_EQ(missing.cases[1].outcome, Outcome::Error);
    EXPECT_EQ(missing.cases[1].reason, "Error Opening File: not found");
    EXPECT_EQ(missing.maxPoints, 6);

    // The workspace carries nothing from one file to the next.
    const FileGrade again = GradeFile(good, "good.sim", cases, limits, workspace);
    EXPECT_EQ(again.points, 6);
}

TEST(ProgramSource, RefusesWhatIsNotARegularFileAtOnce) {
    ::alarm(5);  // a plain open of the FIFO would block for ever: fail instead
    TempFolder folder;
    const auto fifo = folder.path() / "pipe.sim";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ProgramListing listing;
    std::string text;
    EXPECT_EQ(LoadProgram(fifo, listing, text), "not a regular file: a named pipe");
    EXPECT_EQ(LoadProgram("/dev/zero", listing, text), "not a regular file: a device");
    EXPECT_EQ(LoadProgram(folder.path(), listing, text), "not a regular file: a folder");
    EXPECT_EQ(LoadProgram(folder.Write("bad.sim", "8085 Simulator V 2.0\n"), listing, text),
              "line 1: expected \"8085 Simulator V 1.0\"");
    ::alarm(0);
}

TEST(LinksOutOfItsFolder, OnlyALinkLeavingTheFolderThatHoldsIt) {
    namespace fs = std::filesystem;
    TempFolder root;
    fs::create_directory(root.path() / "class");
    fs::create_directory(root.path() / "class" / "sub");
    const auto own = root.Write("class/own.sim", "");
    root.Write("class/sub/deeper.sim", "");
    root.Write("secrets.txt", "password");
    fs::create_symlink("own.sim", root.path() / "class" / "alias.sim");
    fs::create_symlink("sub/deeper.sim", root.path() / "class" / "down.sim");
    fs::create_symlink("../secrets.txt", root.path() / "class" / "leak.sim");
    fs::create_symlink(root.path() / "secrets.txt", root.path() / "class" / "absolute.sim");
    fs::create_symlink("../nowhere.txt", root.path() / "class" / "dangling.sim");
    fs::create_symlink("sub/../../secrets.txt", root.path() / "class" / "around.sim");
    // The class folder reached through a link of its own still holds its files.
    fs::create_symlink("class", root.path() / "linked");
    const struct {
        fs::path path;
        bool leaves;
    } table[] = {
        {own, false},
        {root.path() / "class" / "alias.sim", false},
        {root.path() / "class" / "down.sim", false},
        {root.path() / "class" / "leak.sim", true},
        {root.path() / "class" / "absolute.sim", true},
        {root.path() / "class" / "dangling.sim", true},
        {root.path() / "class" / "around.sim", true},
        {root.path() / "linked" / "alias.sim", false},
        {root.path() / "linked" / "leak.sim", true},
    };
    for (const auto& row : table) EXPECT_EQ(LinksOutOfItsFolder(row.path), row.leaves) << row.path;
}

TEST(ExpandPaths, AFolderGivesItsSimFilesSortedAndNotItsSubfolders) {
    TempFolder folder;
    folder.Write("b.sim", "");
    folder.Write("a.sim", "");
    folder.Write("notes.txt", "");
    std::filesystem::create_directory(folder.path() / "sub.sim");
    std::filesystem::create_directory(folder.path() / "deeper");
    folder.Write("deeper/c.sim", "");
    const auto files = ExpandPaths({folder.path().string(), "single.sim"});
    ASSERT_EQ(files.size(), 3u);
    for (const auto& file : files) EXPECT_EQ(file.problem, "");
    EXPECT_EQ(files[0].shown, (folder.path() / "a.sim").string());
    EXPECT_EQ(files[1].shown, (folder.path() / "b.sim").string());
    EXPECT_EQ(files[2].shown, "single.sim");  // graded, and reported if it is missing

    std::filesystem::remove(folder.path() / "a.sim");
    std::filesystem::remove(folder.path() / "b.sim");
    // An empty folder is one entry that says so, and the PATHs after it still count.
    const auto emptied = ExpandPaths({folder.path().string(), "single.sim"});
    ASSERT_EQ(emptied.size(), 2u);
    EXPECT_EQ(emptied[0].shown, folder.path().string());
    EXPECT_EQ(emptied[0].problem, "the folder holds no .sim files");
    EXPECT_EQ(emptied[1].shown, "single.sim");
}

TEST(GradeAll, ManyJobsReportExactlyWhatOneJobDoes) {
    TempFolder folder;
    std::vector<ProgramPath> files;
    for (int i = 0; i < 24; ++i) {
        // MVI A i; HLT — every third one wrong, every fifth missing.
        const std::string name = "p" + std::to_string(100 + i) + ".sim";
        if (i % 5 == 4) {
            files.push_back({folder.path() / name, name, {}});
            continue;
        }
        const int value = i % 3 == 2 ? 0 : 7;
        const auto path =
            folder.Write(name, ProgramText("2::12288:MVI A 0" + std::to_string(value) + ":62:" + std::to_string(value) +
                                           ":0:\n1::12290:HLT :118:0:0:\n"));
        files.push_back({path, name, {}});
    }
    GradeCase seven;
    seven.name = "seven";
    seven.expect.registers = {{"A", 7}};
    auto grade = [&](unsigned jobs) {
        std::vector<std::string> rows;
        GradeAll(files, {seven}, {}, jobs, [&](const FileGrade& g) {
            for (const CaseResult& r : g.cases)
                rows.push_back(g.path + "," + std::string(OutcomeName(r.outcome)) + "," + r.reason);
        });
        return rows;
    };
    const auto serial = grade(1);
    ASSERT_EQ(serial.size(), files.size());
    EXPECT_EQ(serial[0], "p100.sim,pass,");
    EXPECT_EQ(serial[2], "p102.sim,fail,A: expected 07, got 00");
    EXPECT_EQ(serial[4], "p104.sim,error,Error Opening File: not found");
    EXPECT_EQ(grade(6), serial);
}

}  // namespace
}  // namespace tarnek::grading
