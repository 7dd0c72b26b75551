// SPDX-License-Identifier: MIT
// File > Import Assembly... as a document command: the save prompt before it, a refused
// file that changes nothing, and an imported program that is untitled under its file's name.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>

#include "execution/ExecutionState.h"
#include "listing/ProgramFile.h"
#include "program/AssemblyDocument.h"
#include "program/ProgramReset.h"

namespace tarnek::test {
namespace {

namespace fs = std::filesystem;

// Answers the save prompt from a script and records what the window was asked to do.
struct ScriptedHost : DocumentHost {
    std::deque<Answer> answers;
    std::vector<std::string> shown;
    int saveDialogs = 0, repaints = 0, scrollsToTop = 0, padResets = 0;

    Answer AskYesNoCancel(std::string_view text) override {
        shown.emplace_back(text);
        if (answers.empty()) return Answer::Cancel;
        const Answer a = answers.front();
        answers.pop_front();
        return a;
    }
    bool AskYesNo(std::string_view) override { return false; }
    void ShowMessage(std::string_view text) override { shown.emplace_back(text); }
    void ShowMessageWithDetail(std::string_view text, std::string_view detail) override {
        shown.emplace_back(std::string(text) + "|" + std::string(detail));
    }
    std::optional<std::string> AskOpenPath() override { return std::nullopt; }
    std::optional<std::string> AskSavePath(std::string_view) override {
        ++saveDialogs;
        return std::nullopt;
    }
    void RepaintListing() override { ++repaints; }
    void ScrollToTop() override { ++scrollsToTop; }
    void ShowPadForNewProgram() override {}
    void ResetPadToIdle() override { ++padResets; }
};

class AssemblyDocumentTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgram();
        dir = fs::temp_directory_path() / ("tarnek_asm_doc_" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        ResetProgram();
        fs::remove_all(dir);
    }
    std::string Write(const std::string& name, const std::string& text) {
        const fs::path path = dir / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    // A program on screen that has not been saved: one HLT.
    void EnterHalt() {
        ProgramListing& l = Listing();
        l.codeLines[0] = CodeLine{1, 0, "", 0x3000, "HLT ", {0x76, 0, 0}};
        l.codeCount = l.codeCursor = 1;
        l.codeNext = 0x3001;
    }
    auto Path(std::optional<std::string> path) {
        return [path, this] {
            ++dialogs;
            return path;
        };
    }

    fs::path dir;
    DocumentState state;
    ScriptedHost host;
    int dialogs = 0;
};

TEST_F(AssemblyDocumentTest, AnImportedProgramTakesThePlaceOfTheOldOneUntitledUnderItsFilesName) {
    state.untitled = false;
    state.filePath = "/somewhere/old.sim";
    state.fileTitle = "old.sim";
    Execution().imageLoaded = true;  // a program loaded for a run is let go like on Open
    const std::string path = Write("count.asm", "        MVI A, 5\nEND_:   HLT\n");
    ASSERT_TRUE(DocumentImportAssembly(state, host, Path(path)));
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(Listing().codeCount, 2);
    EXPECT_EQ(Listing().codeLines[1].label, "END_");
    EXPECT_TRUE(state.untitled);
    EXPECT_EQ(state.fileTitle, "count.sim");
    EXPECT_EQ(state.filePath, "");
    EXPECT_FALSE(Execution().imageLoaded);
    EXPECT_EQ(host.padResets, 1);
    EXPECT_GE(host.repaints, 1);
    EXPECT_EQ(host.scrollsToTop, 1);
    EXPECT_TRUE(host.shown.empty()) << "an empty program is not offered a save";
}

TEST_F(AssemblyDocumentTest, ARefusedFileChangesNothingAndShowsEveryError) {
    EnterHalt();
    state.fileTitle = "kept.sim";
    const std::string before = WriteProgramText(Listing());
    host.answers = {Answer::No};
    const std::string path = Write("bad.asm", "        MOV A, Q\n        JMP NOWHERE\n");
    EXPECT_FALSE(DocumentImportAssembly(state, host, Path(path)));
    EXPECT_EQ(WriteProgramText(Listing()), before);
    EXPECT_EQ(state.fileTitle, "kept.sim");
    ASSERT_EQ(host.shown.size(), 2u);
    EXPECT_EQ(host.shown[0], "Save Current File");
    EXPECT_EQ(host.shown[1],
              "bad.asm cannot be imported: 2 errors.\n\n"
              "line 1, column 16: expected a register (A B C D E H L M), found 'Q'\n"
              "line 2, column 13: unknown name 'NOWHERE'\n\n"
              "The program was not changed.");
    EXPECT_EQ(host.padResets, 0);
}

TEST_F(AssemblyDocumentTest, TheSavePromptGuardsAnUnsavedProgramAsOpenDoes) {
    EnterHalt();
    host.answers = {Answer::Cancel};
    EXPECT_FALSE(DocumentImportAssembly(state, host, Path(Write("a.asm", "NOP\n"))));
    EXPECT_EQ(dialogs, 0) << "Cancel stops before the file dialog";
    EXPECT_EQ(Listing().codeLines[0].mnemonic, "HLT ");
    // Yes with the name dialog cancelled goes on, as Open does.
    host.answers = {Answer::Yes};
    EXPECT_TRUE(DocumentImportAssembly(state, host, Path(Write("a.asm", "NOP\n"))));
    EXPECT_EQ(host.saveDialogs, 1);
    EXPECT_EQ(Listing().codeLines[0].mnemonic, "NOP ");
}

}  // namespace
}  // namespace tarnek::test
