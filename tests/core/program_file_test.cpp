// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../support/ProgramEntry.h"
#include "listing/ProgramFile.h"
#include "listing/ProgramListing.h"

namespace tarnek::test {
namespace {

namespace fs = std::filesystem;

// Every section non-empty: labels, a resolved operand, a data label, an unlabelled data byte.
const std::string kSample =
    "8085 Simulator V 1.0\n"
    "Code\n"
    "2:TOP:12288:MVI A 05:62:5:0:\n"
    "3::12290:JMP TOP:195:0:48:\n"
    "1::12293:HLT :118:0:0:\n"
    "Code End:\n"
    "Entered Labels\n"
    "TOP:0\n"
    "Entered Labels End:\n"
    "Unresolved Labels\n"
    "TOP:1\n"
    "Unresolved Labels End:\n"
    "Data\n"
    "ARR:24576:37:\n"
    ":24577:156:\n"
    "Data End:\n"
    "Entered Data Labels\n"
    "ARR:0\n"
    "Entered Data Labels End:\n"
    "End of File\n";

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

std::string WithCrLf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

std::string Lines(const std::string& header, const std::string& record, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += record;
    return header + out;
}

// The same program with n code lines (or data lines) in place of the sample's.
std::string WithCodeLines(int n) {
    const std::string head = "8085 Simulator V 1.0\nCode\n";
    const auto end = kSample.find("Code End:");
    return Lines(head, "1::12288:NOP :0:0:0:\n", n) + kSample.substr(end);
}
std::string WithDataLines(int n) {
    const auto begin = kSample.find("Data\n") + 5;
    const auto end = kSample.find("Data End:");
    return kSample.substr(0, begin) + Lines("", ":24576:1:\n", n) + kSample.substr(end);
}
std::string WithCodeLabels(int n) {
    std::string labels;
    for (int i = 0; i < n; ++i) labels += "L" + std::to_string(i) + ":0\n";
    return Replaced(kSample, "TOP:0\n", labels);
}

class ProgramFileTest : public ::testing::Test {
protected:
    ProgramListing l;

    // A program as the pad builds it, with every kind of table entry.
    void BuildProgram() {
        test::EnterCode(l, "LXI H 6000", {0x21, 0x00, 0x60});
        test::EnterCode(l, "JZ DONE", {0xCA, 0, 0});
        test::EnterCode(l, "CALL NOWHERE", {0xCD, 0, 0});
        test::EnterCode(l, "JMP ARR", {0xC3, 0, 0});
        test::EnterCode(l, "HLT ", {0x76});
        ASSERT_FALSE(SetLabel(l, 4, "DONE"));
        ASSERT_FALSE(SetLabel(l, 0, "START"));
        l.codeLines[1].breakpoint = 1;
        l.codeEntry = false;
        test::EnterData(l, 0x25);
        test::EnterData(l, 0x9C);
        ASSERT_FALSE(SetLabel(l, 1, "ARR"));
        l.codeEntry = true;
    }
};

void ExpectSameProgram(const ProgramListing& a, const ProgramListing& b) {
    ASSERT_EQ(a.codeCount, b.codeCount);
    ASSERT_EQ(a.dataCount, b.dataCount);
    for (int i = 0; i < a.codeCount; ++i) {
        const CodeLine &x = a.codeLines[i], &y = b.codeLines[i];
        EXPECT_EQ(x.length, y.length) << i;
        EXPECT_EQ(x.label, y.label) << i;
        EXPECT_EQ(x.address, y.address) << i;
        EXPECT_EQ(x.mnemonic, y.mnemonic) << i;
        EXPECT_EQ(x.bytes, y.bytes) << i;
    }
    for (int i = 0; i < a.dataCount; ++i) {
        EXPECT_EQ(a.dataLines[i].label, b.dataLines[i].label) << i;
        EXPECT_EQ(a.dataLines[i].address, b.dataLines[i].address) << i;
        EXPECT_EQ(a.dataLines[i].value, b.dataLines[i].value) << i;
    }
    auto sameTable = [](const auto& x, int xn, const auto& y, int yn, const char* what) {
        ASSERT_EQ(xn, yn) << what;
        for (int i = 0; i < xn; ++i) {
            EXPECT_EQ(x[i].name, y[i].name) << what << i;
            EXPECT_EQ(x[i].line, y[i].line) << what << i;
        }
    };
    sameTable(a.codeLabels, a.codeLabelCount, b.codeLabels, b.codeLabelCount, "code labels");
    sameTable(a.dataLabels, a.dataLabelCount, b.dataLabels, b.dataLabelCount, "data labels");
    sameTable(a.references, a.refCount, b.references, b.refCount, "references");
}

// --- writing and reading back -------------------------------------------------------------

TEST_F(ProgramFileTest, EmptyProgramIsTheTwelveFixedLines) {
    const std::string text = WriteProgramText(l);
    EXPECT_EQ(text,
              "8085 Simulator V 1.0\nCode\nCode End:\nEntered Labels\nEntered Labels End:\n"
              "Unresolved Labels\nUnresolved Labels End:\nData\nData End:\nEntered Data Labels\n"
              "Entered Data Labels End:\nEnd of File\n");
    ProgramListing back;
    back.codeNext = 0x1234;
    ASSERT_TRUE(ParseProgramText(text, back).loaded);
    EXPECT_EQ(back.codeCount, 0);
    EXPECT_EQ(back.dataCount, 0);
    EXPECT_EQ(back.codeStart, 0);
    EXPECT_EQ(back.codeNext, 0);
    EXPECT_EQ(back.dataStart, 0x6000);
    EXPECT_EQ(back.dataNext, 0x6000);
}

TEST_F(ProgramFileTest, OneHaltIsThirteenLines) {
    test::EnterCode(l, "HLT ", {0x76});
    EXPECT_EQ(WriteProgramText(l),
              "8085 Simulator V 1.0\nCode\n1::12288:HLT :118:0:0:\nCode End:\nEntered Labels\n"
              "Entered Labels End:\nUnresolved Labels\nUnresolved Labels End:\nData\nData End:\n"
              "Entered Data Labels\nEntered Data Labels End:\nEnd of File\n");
}

TEST_F(ProgramFileTest, RoundTripKeepsLinesTablesAndOperandsButNoBreakpoints) {
    BuildProgram();
    ASSERT_EQ(l.refCount, 3);
    ASSERT_EQ(ResolveLabels(l).unresolved, (std::vector<int>{1}));
    const std::string text = WriteProgramText(l);
    EXPECT_NE(text.find("\nData\n:24576:37:\n"), std::string::npos) << "an unlabelled data line starts with ':'";
    EXPECT_NE(text.find("\n3::12294:CALL NOWHERE:205:0:0:\n"), std::string::npos);
    EXPECT_EQ(text.find('\r'), std::string::npos);

    ProgramListing back;
    test::EnterCode(back, "NOP ", {0});  // whatever was loaded before goes
    const ReadOutcome outcome = ParseProgramText(text, back);
    ASSERT_TRUE(outcome.loaded);
    EXPECT_TRUE(outcome.reachedEndCheck);
    ExpectSameProgram(l, back);
    EXPECT_EQ(back.codeLines[1].breakpoint, 0);
    EXPECT_EQ(back.codeCursor, back.codeCount);
    EXPECT_EQ(back.dataCursor, back.dataCount);
    EXPECT_EQ(back.codeNext, l.codeNext);
    EXPECT_EQ(back.dataNext, l.dataNext);
    EXPECT_EQ(back.codeStart, 0x3000);
    EXPECT_EQ(WriteProgramText(back), text);
}

TEST_F(ProgramFileTest, ReadingTakesTheFileAsSavedWithoutResolving) {
    const std::string text = Replaced(kSample, "JMP TOP:195:0:48:", "JMP TOP:195:7:9:");
    ASSERT_TRUE(ParseProgramText(text, l).loaded);
    EXPECT_EQ(l.codeLines[1].bytes, (std::array<std::uint8_t, 3>{195, 7, 9}));
    EXPECT_EQ(l.resolvedCount, 0);
}

TEST_F(ProgramFileTest, LoadedCountersFollowTheRecords) {
    // Lines somewhere else than the defaults: code start from line 0, data start stays.
    const std::string text = Replaced(
        Replaced(Replaced(kSample, "2:TOP:12288:", "2:TOP:4096:"), "ARR:24576:", "ARR:28672:"), ":24577:", ":28673:");
    l.codeEntry = false;
    ASSERT_TRUE(ParseProgramText(text, l).loaded);
    EXPECT_TRUE(l.codeEntry);
    EXPECT_TRUE(l.entryComplete);
    EXPECT_EQ(l.codeStart, 4096);
    EXPECT_EQ(l.codeNext, 12293 + 1);
    EXPECT_EQ(l.dataStart, 0x6000);
    EXPECT_EQ(l.dataNext, 28674);
    EXPECT_EQ(l.codeLabelCount, 1);
    EXPECT_EQ(l.refCount, 1);
    EXPECT_EQ(l.dataLabelCount, 1);
    EXPECT_EQ(l.dataLines[1].label, "");
    EXPECT_EQ(l.codeLines[0].mnemonic, "MVI A 05");
    EXPECT_EQ(l.codeLines[2].mnemonic, "HLT ") << "the trailing blank is part of the text";
}

TEST_F(ProgramFileTest, CarriageReturnLineFeedReadsTheSame) {
    std::string crlf;
    for (char c : kSample) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    ProgramListing lf;
    ASSERT_TRUE(ParseProgramText(kSample, lf).loaded);
    ASSERT_TRUE(ParseProgramText(crlf, l).loaded);
    ExpectSameProgram(lf, l);
    EXPECT_EQ(WriteProgramText(l), kSample);
}

TEST_F(ProgramFileTest, SeveralCarriageReturnsBeforeALineFeedAllGo) {
    // A field read across lines must not keep a CR LF: saved and read again, it would
    // come back as a plain line feed and the program would change.
    std::string doubled;
    for (char c : kSample) {
        if (c == '\n') doubled += "\r\r";
        doubled += c;
    }
    ASSERT_TRUE(ParseProgramText(doubled, l).loaded);
    EXPECT_EQ(WriteProgramText(l), kSample);
    const std::string lone = Replaced(kSample, "MVI A 05", "MVI\rA 05");
    ASSERT_TRUE(ParseProgramText(lone, l).loaded);
    EXPECT_EQ(l.codeLines[0].mnemonic, "MVI\rA 05") << "a carriage return inside a line is text";
}

// --- what the reader refuses --------------------------------------------------------------

TEST_F(ProgramFileTest, MalformedFilesAreRefusedWithTheLineAndWhatWasExpected) {
    const std::string cutInCode = kSample.substr(0, kSample.find("3::12290"));
    const std::string cutInLabels = kSample.substr(0, kSample.find("Entered Labels End"));
    const std::string cutInData = kSample.substr(0, kSample.find(":24577"));
    const std::string cutInDataLabels = kSample.substr(0, kSample.find("Entered Data Labels End"));
    const std::string atEnd = ", found the end of the file";
    const std::string longField = "expected fields of at most 99 characters";
    const std::string longText = " of at most 50 characters";
    struct Case {
        const char* what;
        std::string text;
        bool reachedEndCheck;
        std::string reason;  // counted by hand on kSample's twenty lines; empty: any line
    };
    // clang-format off
    const Case cases[] = {
        {"empty file", "", false, "line 1: expected \"8085 Simulator V 1.0\"" + atEnd},
        {"only the first line", "8085 Simulator V 1.0\n", false, "line 2: expected \"Code\"" + atEnd},
        {"other version", Replaced(kSample, "V 1.0", "V 1.1"), false, "line 1: expected \"8085 Simulator V 1.0\""},
        {"first line with a trailing blank", Replaced(kSample, "V 1.0\n", "V 1.0 \n"), false,
         "line 1: expected \"8085 Simulator V 1.0\""},
        {"code header in lower case", Replaced(kSample, "Code\n2", "code\n2"), false, "line 2: expected \"Code\""},
        {"end of file inside the code", cutInCode, false, "line 4: expected a code line or \"Code End:\"" + atEnd},
        {"code record without its last ':'", Replaced(kSample, "118:0:0:\n", "118:0:0\n"), false, ""},
        {"no Entered Labels after Code End", Replaced(kSample, "Code End:\nEntered Labels\n", "Code End:\n"), false,
         "line 7: expected \"Entered Labels\""},
        {"Entered Labels misspelt", Replaced(kSample, "\nEntered Labels\n", "\nEntered labels\n"), false,
         "line 7: expected \"Entered Labels\""},
        {"end of file inside the labels", cutInLabels, false,
         "line 9: expected a label or \"Entered Labels End:\"" + atEnd},
        {"no Unresolved Labels", Replaced(kSample, "Unresolved Labels\nTOP", "TOP"), false,
         "line 10: expected \"Unresolved Labels\""},
        {"Data with a colon", Replaced(kSample, "\nData\n", "\nData:\n"), false, "line 13: expected \"Data\""},
        {"end of file inside the data", cutInData, false, "line 15: expected a data line or \"Data End:\"" + atEnd},
        {"no Entered Data Labels", Replaced(kSample, "Entered Data Labels\nARR", "ARR"), false,
         "line 17: expected \"Entered Data Labels\""},
        {"end of file inside the data labels", cutInDataLabels, false,
         "line 19: expected a label or \"Entered Data Labels End:\"" + atEnd},
        {"last line misspelt", Replaced(kSample, "End of File", "End of file"), true,
         "line 20: expected \"End of File\""},
        {"no last line", Replaced(kSample, "End of File\n", ""), true, "line 20: expected \"End of File\"" + atEnd},
        {"field of 100 characters", Replaced(kSample, ":12290:", ":" + std::string(95, '0') + "12290:"), false,
         "line 4: " + longField},
        {"rest of a line of 100 characters", Replaced(kSample, "118:0:0:", "118:0:0:" + std::string(100, 'x')),
         false, "line 5: " + longField},
        {"a first line of 100 characters", std::string(100, 'x') + "\n", false, "line 1: " + longField},
        {"code label of 51 characters", Replaced(kSample, "2:TOP:", "2:" + std::string(51, 'T') + ":"), false,
         "line 3: expected a label" + longText},
        {"mnemonic of 51 characters", Replaced(kSample, "HLT :", std::string(51, 'H') + ":"), false,
         "line 5: expected a mnemonic" + longText},
        {"data label of 51 characters", Replaced(kSample, "ARR:24576", std::string(51, 'A') + ":24576"), false,
         "line 14: expected a label" + longText},
        {"table name of 51 characters", Replaced(kSample, "TOP:0\n", std::string(51, 'N') + ":0\n"), false,
         "line 8: expected a label" + longText},
        {"51 code labels", WithCodeLabels(51), false,
         "line 58: expected \"Entered Labels End:\" after at most 50 labels"},
        {"32769 code lines", WithCodeLines(kMaxListingLines + 1), false,
         "line 32771: expected \"Code End:\" after at most 32768 code lines"},
        {"32769 data lines", WithDataLines(kMaxListingLines + 1), false,
         "line 32782: expected \"Data End:\" after at most 32768 data lines"},
        {"CR LF endings count lines the same", Replaced(WithCrLf(kSample), "\nData\r\n", "\nDat\r\n"),
         false, "line 13: expected \"Data\""},
    };
    // clang-format on
    for (const Case& c : cases) {
        ProgramListing target;
        const ReadOutcome outcome = ParseProgramText(c.text, target);
        EXPECT_FALSE(outcome.loaded) << c.what;
        EXPECT_EQ(outcome.reachedEndCheck, c.reachedEndCheck) << c.what;
        EXPECT_EQ(outcome.problem.kind, FileProblemKind::Format) << c.what;
        if (c.reason.empty()) {
            EXPECT_EQ(outcome.problem.reason.rfind("line ", 0), 0u) << c.what << ": " << outcome.problem.reason;
        } else {
            EXPECT_EQ(outcome.problem.reason, c.reason) << c.what;
        }
        EXPECT_EQ(outcome.problem.reason.rfind("line " + std::to_string(outcome.problem.line) + ": ", 0), 0u);
    }
}

TEST_F(ProgramFileTest, HostileRunsOfCarriageReturnsCostOnePass) {
    // A megabyte of carriage returns with no line feed once took minutes (each CR scanned
    // the rest of the run); the benchmark keeps the time, this keeps the answer.
    const ReadOutcome lone = ParseProgramText(std::string(1 << 20, '\r'), l);
    EXPECT_FALSE(lone.loaded);
    EXPECT_EQ(lone.problem.reason, "line 1: expected fields of at most 99 characters");
    // Before a line feed a run of any length goes, whatever its length.
    const std::string padded = Replaced(Replaced(kSample, "Code\n", "Code" + std::string(100000, '\r') + "\n"),
                                        "1::12293:HLT :", "1:" + std::string(100000, '\r') + "\n:12293:HLT :");
    ASSERT_TRUE(ParseProgramText(padded, l).loaded) << ParseProgramText(padded, l).problem.reason;
    EXPECT_EQ(l.codeLines[2].label, "\n") << "a field read across a line keeps the line feed, not the CRs";
    const ReadOutcome half = ParseProgramText(Replaced(kSample, "Code\n", "Code" + std::string(100, '\r') + "x\n"), l);
    EXPECT_EQ(half.problem.reason, "line 2: expected fields of at most 99 characters");
}

TEST_F(ProgramFileTest, LimitsThemselvesAreAccepted) {
    struct Case {
        const char* what;
        std::string text;
    };
    // clang-format off
    const Case cases[] = {
        {"field of 99 characters", Replaced(kSample, ":12290:", ":" + std::string(94, '0') + "12290:")},
        {"labels and mnemonics of 50 characters",
         Replaced(Replaced(Replaced(kSample, "2:TOP:", "2:" + std::string(50, 'T') + ":"), "HLT :",
                           std::string(50, 'H') + ":"),
                  "TOP:0\n", std::string(50, 'N') + ":0\n")},
        {"50 code labels", WithCodeLabels(50)},
        {"32768 code lines", WithCodeLines(kMaxListingLines)},
        {"32768 data lines", WithDataLines(kMaxListingLines)},
        {"no line feed after the last line", Replaced(kSample, "End of File\n", "End of File")},
        {"anything after the last line", kSample + "more\n"},
    };
    // clang-format on
    for (const Case& c : cases) {
        ProgramListing target;
        EXPECT_TRUE(ParseProgramText(c.text, target).loaded) << c.what;
    }
    ProgramListing full;
    ASSERT_TRUE(ParseProgramText(WithCodeLines(kMaxListingLines), full).loaded);
    EXPECT_EQ(full.codeCount, kMaxListingLines);
    EXPECT_EQ(full.codeCursor, kMaxListingLines);
    ASSERT_TRUE(ParseProgramText(cases[0].text, full).loaded);
    EXPECT_EQ(full.codeLines[1].address, 12290);
}

TEST_F(ProgramFileTest, NumberFieldsReadAsTheirLowBitsOrZero) {
    struct Case {
        const char* field;
        std::uint16_t address;
        std::uint8_t byte;
    };
    // clang-format off
    const Case cases[] = {
        {"12290", 12290, 2},   {"", 0, 0},        {"65537", 1, 1}, {"300", 300, 44},
        {"1x", 0, 0},          {"-1", 0, 0},      {"+5", 0, 0},    {" 5", 0, 0},
        {"0065535", 65535, 255}, {"4294967296", 0, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        const std::string text =
            Replaced(kSample, "3::12290:JMP TOP:195:", std::string("3::") + c.field + ":JMP TOP:" + c.field + ":");
        ASSERT_TRUE(ParseProgramText(text, l).loaded) << c.field;
        EXPECT_EQ(l.codeLines[1].address, c.address) << c.field;
        EXPECT_EQ(l.codeLines[1].bytes[0], c.byte) << c.field;
    }
    ASSERT_TRUE(ParseProgramText(Replaced(kSample, "TOP:1\n", "TOP:1x\n"), l).loaded);
    EXPECT_EQ(l.references[0].line, 0);
    ASSERT_TRUE(ParseProgramText(Replaced(kSample, "3::12290:", "259::12290:"), l).loaded);
    EXPECT_EQ(l.codeLines[1].length, 3);
}

TEST_F(ProgramFileTest, ARefusedReadLeavesNothingBehindTheReset) {
    BuildProgram();
    const std::string text = WriteProgramText(l);
    ProgramListing target;
    ASSERT_FALSE(ParseProgramText(text.substr(0, text.find("Data End:")), target).loaded);
    ResetListing(target);
    for (int i = 0; i < 8; ++i) {
        EXPECT_TRUE(target.codeLines[i].label.empty()) << i;
        EXPECT_TRUE(target.codeLines[i].mnemonic.empty()) << i;
        EXPECT_TRUE(target.dataLines[i].label.empty()) << i;
    }
    // The same for a read refused in the middle of a line.
    ASSERT_FALSE(
        ParseProgramText(Replaced(kSample, "1::12293:HLT :", "1:" + std::string(60, 'L') + ":"), target).loaded);
    ResetListing(target);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(target.codeLines[i].label.empty()) << i;
}

// --- files --------------------------------------------------------------------------------

// A file size limit stops a write even for root, whom folder permissions do not stop. Its
// signal (SIGXFSZ, which ends a program by default) is left as it is: the save must fail
// and say why, not end the program. True when it did otherwise.
bool SaveUnderSizeLimit(const ProgramListing& listing, const fs::path& file) {
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = 16;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const SaveOutcome outcome = SaveProgramFile(listing, file);
    return outcome || outcome.problem.kind != FileProblemKind::TooLarge;
}

class ProgramFileOnDiskTest : public ProgramFileTest {
protected:
    fs::path dir;

    void SetUp() override {
        std::string name = (fs::temp_directory_path() / "tarnek-file-XXXXXX").string();
        ASSERT_NE(::mkdtemp(name.data()), nullptr);
        dir = name;
    }
    void TearDown() override {
        std::error_code ignored;
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(dir, ignored);
    }
    std::vector<std::string> Entries(const fs::path& folder) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    static std::string Contents(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    void WriteText(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
};

TEST_F(ProgramFileOnDiskTest, SaveWritesTheTextAndReplacesAnOldFile) {
    const fs::path file = dir / "prog.sim";
    WriteText(file, "an older and much longer file than the one about to be saved\n" + kSample);
    BuildProgram();
    ASSERT_TRUE(SaveProgramFile(l, file));
    EXPECT_EQ(Contents(file), WriteProgramText(l));
    EXPECT_EQ(Entries(dir), (std::vector<std::string>{"prog.sim"}));

    ProgramListing back;
    const ReadOutcome outcome = ReadProgramFile(file, back);
    ASSERT_TRUE(outcome.loaded);
    ExpectSameProgram(l, back);
}

TEST_F(ProgramFileOnDiskTest, FailedSaveKeepsTheOldFileAndLeavesNoTemporary) {
    const fs::path file = dir / "prog.sim";
    WriteText(file, kSample);
    BuildProgram();
    // In a child process, so that the limit stays there.
    EXPECT_EXIT(std::_Exit(SaveUnderSizeLimit(l, file) ? 1 : 0), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(Contents(file), kSample);
    EXPECT_EQ(Entries(dir), (std::vector<std::string>{"prog.sim"}));
}

TEST_F(ProgramFileOnDiskTest, SaveToAPathThatCannotHoldAFileFails) {
    const fs::path folder = dir / "taken.sim";
    fs::create_directory(folder);
    WriteText(folder / "inside", "x");
    EXPECT_FALSE(SaveProgramFile(l, folder));
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(Entries(folder), (std::vector<std::string>{"inside"}));
    EXPECT_EQ(Entries(dir), (std::vector<std::string>{"taken.sim"}));

    EXPECT_FALSE(SaveProgramFile(l, dir / "missing" / "prog.sim"));
    EXPECT_FALSE(fs::exists(dir / "missing"));

    if (::geteuid() != 0) {  // permissions stop nobody but a normal user
        const fs::path locked = dir / "locked";
        fs::create_directory(locked);
        WriteText(locked / "prog.sim", kSample);
        fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_FALSE(SaveProgramFile(l, locked / "prog.sim"));
        EXPECT_EQ(Contents(locked / "prog.sim"), kSample);
        fs::permissions(locked, fs::perms::owner_all);
        EXPECT_EQ(Entries(locked), (std::vector<std::string>{"prog.sim"}));
    }
}

TEST_F(ProgramFileOnDiskTest, FilesThatCannotBeReadAreRefused) {
    for (const fs::path& path : {dir / "absent.sim", dir}) {
        const ReadOutcome outcome = ReadProgramFile(path, l);
        EXPECT_FALSE(outcome.loaded) << path;
        EXPECT_FALSE(outcome.reachedEndCheck) << path;
    }
    const fs::path file = dir / "crlf.sim";
    WriteText(file, Replaced(kSample, "Code\n", "Code\r\n"));
    EXPECT_TRUE(ReadProgramFile(file, l).loaded);
}

}  // namespace
}  // namespace tarnek::test
