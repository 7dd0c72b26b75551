// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "debugwin/DebugViewState.h"
#include "execution/ExecutionState.h"
#include "listing/ProgramFile.h"
#include "program/DocumentCommands.h"
#include "program/ProgramReset.h"

namespace tarnek::test {
namespace {

namespace fs = std::filesystem;

// A user who answers from a script and a window that records what it was asked to do.
struct FakeHost : DocumentHost {
    std::deque<Answer> answers;
    std::deque<std::optional<std::string>> paths;
    std::vector<std::string> shown;    // every question and message, in order
    std::vector<std::string> details;  // what the messages said under their first line
    std::vector<std::string> saveDialogNames;
    int openDialogs = 0, repaints = 0, scrollsToTop = 0, padRenewals = 0, padResets = 0;

    Answer AskYesNoCancel(std::string_view text) override { return Next(text); }
    bool AskYesNo(std::string_view text) override { return Next(text) == Answer::Yes; }
    void ShowMessage(std::string_view text) override { shown.emplace_back(text); }
    void ShowMessageWithDetail(std::string_view text, std::string_view detail) override {
        shown.emplace_back(text);
        details.emplace_back(detail);
    }
    std::optional<std::string> AskOpenPath() override {
        ++openDialogs;
        return NextPath();
    }
    std::optional<std::string> AskSavePath(std::string_view initialName) override {
        saveDialogNames.emplace_back(initialName);
        return NextPath();
    }
    void RepaintListing() override { ++repaints; }
    void ScrollToTop() override { ++scrollsToTop; }
    // The pad's owner: the pad comes up in place of the debug windows.
    void ShowPadForNewProgram() override {
        ++padRenewals;
        DebugView().padVisible = true;
    }
    void ResetPadToIdle() override { ++padResets; }

    Answer Next(std::string_view text) {
        shown.emplace_back(text);
        if (answers.empty()) ADD_FAILURE() << "unexpected question: " << text;
        if (answers.empty()) return Answer::Cancel;
        const Answer a = answers.front();
        answers.pop_front();
        return a;
    }
    std::optional<std::string> NextPath() {
        if (paths.empty()) ADD_FAILURE() << "unexpected file dialog";
        if (paths.empty()) return std::nullopt;
        auto p = paths.front();
        paths.pop_front();
        return p;
    }
};

class DocumentCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgram();
        dir = fs::temp_directory_path() / ("tarnek_doc_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        fs::remove_all(dir);
        ResetProgram();
    }

    // One complete HLT line at the code start, as the pad would leave it.
    static void EnterHalt() {
        ProgramListing& l = Listing();
        CodeLine& line = l.codeLines[l.codeCursor];
        line.length = 1;
        line.address = l.codeNext;
        line.mnemonic = "HLT ";
        line.bytes = {0x76, 0, 0};
        ++l.codeCount;
        ++l.codeCursor;
        l.codeNext = static_cast<std::uint16_t>(l.codeNext + 1);
    }
    static void EnterDataByte(std::uint8_t value) {
        ProgramListing& l = Listing();
        l.dataLines[l.dataCursor].address = l.dataNext;
        l.dataLines[l.dataCursor].value = value;
        ++l.dataCount;
        ++l.dataCursor;
        ++l.dataNext;
    }
    std::string PathOf(const std::string& name) const { return (dir / name).string(); }
    static std::string Contents(const std::string& path) {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path dir;
    FakeHost host;
    DocumentState state;
};

TEST_F(DocumentCommandsTest, NewOnAProgramWithOnlyDataAsksNothing) {
    EnterDataByte(0x12);
    Listing().codeEntry = false;
    DocumentNew(state, host);
    EXPECT_TRUE(host.shown.empty());
    EXPECT_EQ(Listing().dataCount, 0);
    EXPECT_TRUE(Listing().codeEntry);
    EXPECT_TRUE(state.untitled);
    EXPECT_EQ(state.fileTitle, "Sim1.sim");
    EXPECT_TRUE(DebugView().padVisible);
    EXPECT_EQ(host.padRenewals, 1);
}

TEST_F(DocumentCommandsTest, NewClearsTheLoadedImageAndKeepsThePath) {
    EnterHalt();
    state.filePath = "/somewhere/old.sim";
    state.untitled = false;
    Execution().imageLoaded = true;
    Execution().paused = true;
    host.answers = {Answer::No};
    DocumentNew(state, host);
    EXPECT_EQ(host.shown, std::vector<std::string>{"Save Current File"});
    EXPECT_FALSE(Execution().imageLoaded);
    EXPECT_FALSE(Execution().paused);
    EXPECT_EQ(Listing().codeCount, 0);
    EXPECT_TRUE(state.untitled);
    EXPECT_EQ(state.filePath, "/somewhere/old.sim");
}

TEST_F(DocumentCommandsTest, CancelAtTheSavePromptChangesNothing) {
    const std::function<void(DocumentState&, DocumentHost&)> commands[] = {
        DocumentNew, [](DocumentState& s, DocumentHost& h) { DocumentOpen(s, h); }, DocumentClose};
    for (const auto& command : commands) {
        ResetProgram();
        EnterHalt();
        state = DocumentState{};
        host = FakeHost{};
        host.answers = {Answer::Cancel};
        command(state, host);
        EXPECT_EQ(Listing().codeCount, 1);
        EXPECT_EQ(state.fileTitle, "Sim1.sim");
        EXPECT_EQ(host.openDialogs, 0);
        EXPECT_EQ(host.repaints, 0);
    }
}

TEST_F(DocumentCommandsTest, YesThenCancelledSaveAsStillGoesOnWithTheCommand) {
    // New
    EnterHalt();
    host.answers = {Answer::Yes};
    host.paths = {std::nullopt};
    DocumentNew(state, host);
    EXPECT_EQ(host.saveDialogNames, std::vector<std::string>{"Sim1.sim"});
    EXPECT_EQ(Listing().codeCount, 0);
    EXPECT_TRUE(state.untitled);
    EXPECT_FALSE(state.saveAsCancelled);
    // Close
    EnterHalt();
    host.answers = {Answer::Yes};
    host.paths = {std::nullopt};
    DocumentClose(state, host);
    EXPECT_EQ(Listing().codeCount, 0);
    EXPECT_EQ(state.fileTitle, "");
    // Open: the open dialog follows the cancelled save
    EnterHalt();
    host.answers = {Answer::Yes};
    host.paths = {std::nullopt, std::nullopt};
    DocumentOpen(state, host);
    EXPECT_EQ(host.openDialogs, 1);
    EXPECT_EQ(Listing().codeCount, 1);  // the open dialog was cancelled too
}

TEST_F(DocumentCommandsTest, SaveAsNamesTheProgramAndALaterSaveNeedsNoDialog) {
    EnterHalt();
    const std::string path = PathOf("first.sim");
    host.paths = {path};
    DocumentSaveAs(state, host);
    EXPECT_EQ(host.saveDialogNames.size(), 1u);
    EXPECT_FALSE(state.untitled);
    EXPECT_EQ(state.fileTitle, "first.sim");
    EXPECT_EQ(state.filePath, path);
    EXPECT_EQ(ChildCaption(Listing(), state), "Code Entry Window - [first.sim]");
    EXPECT_NE(Contents(path).find("1::12288:HLT :118:0:0:"), std::string::npos);

    EnterHalt();
    DocumentSave(state, host);
    EXPECT_EQ(host.saveDialogNames.size(), 1u);
    EXPECT_NE(Contents(path).find("1::12289:HLT :118:0:0:"), std::string::npos);
    EXPECT_TRUE(host.shown.empty());
}

TEST_F(DocumentCommandsTest, SaveOfAnUntitledProgramWhoseDialogIsCancelledStaysUntitled) {
    EnterHalt();
    host.paths = {std::nullopt, std::nullopt};
    DocumentSave(state, host);
    EXPECT_TRUE(state.untitled);
    EXPECT_FALSE(state.saveAsCancelled);
    DocumentSave(state, host);
    EXPECT_EQ(host.saveDialogNames.size(), 2u);
}

TEST_F(DocumentCommandsTest, OverwriteRefusedWritesNothingAndKeepsTheOldName) {
    const std::string existing = PathOf("kept.sim");
    { std::ofstream(existing) << "precious"; }
    const std::string named = PathOf("named.sim");
    state.filePath = named;
    state.fileTitle = "named.sim";
    state.untitled = false;
    EnterHalt();
    host.paths = {existing};
    host.answers = {Answer::No};
    DocumentSaveAs(state, host);
    EXPECT_EQ(host.shown, std::vector<std::string>{"File Present !\n  Overrite ?"});
    EXPECT_EQ(Contents(existing), "precious");
    EXPECT_TRUE(state.saveAsCancelled);
    EXPECT_EQ(state.filePath, named);
    EXPECT_EQ(state.fileTitle, "named.sim");
    DocumentSave(state, host);  // as before the Save As: straight to the old name
    EXPECT_EQ(host.saveDialogNames.size(), 1u);
    EXPECT_TRUE(fs::exists(named));
}

TEST_F(DocumentCommandsTest, OverwriteAcceptedReplacesTheFile) {
    const std::string existing = PathOf("old.sim");
    { std::ofstream(existing) << "old"; }
    EnterHalt();
    host.paths = {existing};
    host.answers = {Answer::Yes};
    DocumentSaveAs(state, host);
    EXPECT_EQ(Contents(existing).rfind("8085 Simulator V 1.0\n", 0), 0u);
    EXPECT_FALSE(state.untitled);
}

TEST_F(DocumentCommandsTest, AFailedSaveReportsAndMakesTheProgramUntitled) {
    EnterHalt();
    state.filePath = PathOf("missing-folder/x.sim");
    state.untitled = false;
    DocumentSave(state, host);
    EXPECT_EQ(host.shown, std::vector<std::string>{"Error Saving File"});
    EXPECT_TRUE(state.untitled);

    host.shown.clear();
    const std::string title = state.fileTitle;
    host.paths = {PathOf("missing-folder/y.sim")};
    DocumentSaveAs(state, host);
    EXPECT_EQ(host.shown, std::vector<std::string>{"Error Saving File"});
    EXPECT_TRUE(state.untitled);
    // A failed Save As changes no name: not the title, not the path.
    EXPECT_EQ(state.fileTitle, title);
    EXPECT_EQ(state.filePath, PathOf("missing-folder/x.sim"));
}

TEST_F(DocumentCommandsTest, AFailedSaveAsOfANamedProgramKeepsItsNameForTheNextSave) {
    EnterHalt();
    const std::string named = PathOf("named.sim");
    host.paths = {named};
    ASSERT_EQ(DocumentSaveAs(state, host), SaveResult::Saved);
    host.paths = {PathOf("missing-folder/elsewhere.sim")};
    EXPECT_EQ(DocumentSaveAs(state, host), SaveResult::Failed);
    EXPECT_FALSE(state.untitled);
    EXPECT_EQ(state.fileTitle, "named.sim");
    EXPECT_EQ(ChildCaption(Listing(), state), "Code Entry Window - [named.sim]");
    // The next Ctrl+S writes to the old name, without a dialog.
    EnterHalt();
    EXPECT_EQ(DocumentSave(state, host), SaveResult::Saved);
    EXPECT_EQ(host.saveDialogNames.size(), 2u);
    EXPECT_NE(Contents(named).find("1::12289:HLT :118:0:0:"), std::string::npos);
    // An untitled program whose first Save fails stays untitled.
    ResetProgram();
    state = DocumentState{};
    EnterHalt();
    host.paths = {PathOf("missing-folder/z.sim")};
    EXPECT_EQ(DocumentSave(state, host), SaveResult::Failed);
    EXPECT_TRUE(state.untitled);
}

// The prompt guards changes, not a program that is already safe on disk.
TEST_F(DocumentCommandsTest, SavePromptAsksOnlyAboutChangesSinceTheLastSaveOrOpen) {
    EnterHalt();
    const std::string path = PathOf("kept.sim");
    host.paths = {path};
    ASSERT_EQ(DocumentSave(state, host), SaveResult::Saved);  // untitled: through Save As
    EXPECT_FALSE(NeedsSaving(Listing(), state));
    host.paths = {path};
    DocumentOpen(state, host);  // nothing to ask: just saved
    EXPECT_TRUE(host.shown.empty());
    EXPECT_FALSE(NeedsSaving(Listing(), state));

    EnterHalt();  // a change after the open
    EXPECT_TRUE(NeedsSaving(Listing(), state));
    host.answers = {Answer::No};
    DocumentClose(state, host);
    EXPECT_EQ(host.shown, (std::vector<std::string>{"Save Current File"}));
    // Closed: an empty program, never saved, asks by the code-line test again.
    EnterHalt();
    EXPECT_TRUE(NeedsSaving(Listing(), state));
}

TEST_F(DocumentCommandsTest, SaveReportsACancelledDialogToItsCaller) {
    EnterHalt();
    host.paths = {std::nullopt};
    EXPECT_EQ(DocumentSave(state, host), SaveResult::Cancelled);
    const std::string path = PathOf("exists.sim");
    { std::ofstream(path) << "x"; }
    host.paths = {path};
    host.answers = {Answer::No};  // do not overwrite
    EXPECT_EQ(DocumentSaveAs(state, host), SaveResult::Cancelled);
    host.paths = {PathOf("new.sim")};
    EXPECT_EQ(DocumentSave(state, host), SaveResult::Saved);
}

TEST_F(DocumentCommandsTest, OpenReadsTheFileAndNamesTheWindow) {
    EnterHalt();
    const std::string path = PathOf("prog.sim");
    ASSERT_TRUE(SaveProgramFile(Listing(), path));
    ResetProgram();
    Listing().codeEntry = false;
    Machine().A = 0x55;
    host.paths = {path};
    DocumentOpen(state, host);
    EXPECT_TRUE(host.shown.empty());
    EXPECT_EQ(Listing().codeCount, 1);
    EXPECT_EQ(Listing().codeLines[0].mnemonic, "HLT ");
    EXPECT_TRUE(Listing().codeEntry);
    EXPECT_FALSE(state.untitled);
    EXPECT_EQ(state.fileTitle, "prog.sim");
    EXPECT_EQ(state.filePath, path);
    EXPECT_EQ(Machine().A, 0);
    EXPECT_GE(host.scrollsToTop, 1);
}

TEST_F(DocumentCommandsTest, ARefusedOpenEmptiesTheProgramAndKeepsTheChosenPath) {
    struct Case {
        const char* name;
        const char* text;  // nullptr: no such file
        bool titleTaken;
        const char* reason;
    };
    const Case cases[] = {
        {"absent.sim", nullptr, false, "not found"},
        {"badhead.sim", "8085 Simulator V 2.0\nCode\n", false, "line 1: expected \"8085 Simulator V 1.0\""},
        {"noend.sim",
         "8085 Simulator V 1.0\nCode\nCode End:\nEntered Labels\nEntered Labels End:\nUnresolved "
         "Labels\nUnresolved Labels End:\nData\nData End:\nEntered Data Labels\nEntered Data "
         "Labels End:\nThe End\n",
         true, "line 12: expected \"End of File\""},
    };
    for (const Case& c : cases) {
        ResetProgram();
        EnterHalt();
        // The window showed another file before: a refused Open must not leave its name behind.
        state = DocumentState{PathOf("before.sim"), "before.sim", false, false, std::nullopt};
        host = FakeHost{};
        const std::string path = PathOf(c.name);
        if (c.text) std::ofstream(path) << c.text;
        host.answers = {Answer::No};
        host.paths = {path};
        DocumentOpen(state, host);
        EXPECT_EQ(host.shown, (std::vector<std::string>{"Save Current File", "Error Opening File"})) << c.name;
        EXPECT_EQ(host.details, std::vector<std::string>{path + "\n" + c.reason}) << c.name;
        EXPECT_EQ(Listing().codeCount, 0) << c.name;
        EXPECT_EQ(Listing().codeNext, 0x3000) << c.name;
        EXPECT_EQ(state.filePath, path) << c.name;
        EXPECT_EQ(state.fileTitle, c.titleTaken ? c.name : "Sim1.sim") << c.name;
        EXPECT_TRUE(state.untitled) << c.name;
    }
}

TEST_F(DocumentCommandsTest, AfterARefusedOpenSaveAsksForANameInsteadOfWritingOverTheFile) {
    const std::string refused = PathOf("refused.sim");
    std::ofstream(refused) << "8085 Simulator V 1.0\nCode\nnot a program\n";
    EnterHalt();
    state = DocumentState{PathOf("before.sim"), "before.sim", false, false, std::nullopt};
    host.answers = {Answer::No};
    host.paths = {refused, std::nullopt};
    DocumentOpen(state, host);
    EXPECT_EQ(ChildCaption(Listing(), state), "Code Entry Window - [Sim1.sim]");
    EXPECT_EQ(DocumentSave(state, host), SaveResult::Cancelled);
    EXPECT_EQ(host.saveDialogNames, std::vector<std::string>{"Sim1.sim"});
    EXPECT_EQ(Contents(refused), "8085 Simulator V 1.0\nCode\nnot a program\n");
    EXPECT_FALSE(fs::exists(PathOf("before.sim")));
}

TEST_F(DocumentCommandsTest, AFailedSaveAtThePromptStopsTheCommandAndKeepsTheProgram) {
    const std::function<void(DocumentState&, DocumentHost&)> commands[] = {
        DocumentNew, [](DocumentState& s, DocumentHost& h) { DocumentOpen(s, h); }, DocumentClose};
    for (const auto& command : commands) {
        ResetProgram();
        EnterHalt();
        const std::string path = PathOf("no-such-folder/prog.sim");
        state = DocumentState{path, "prog.sim", false, false, std::nullopt};
        host = FakeHost{};
        host.answers = {Answer::Yes};
        command(state, host);
        EXPECT_EQ(host.shown, (std::vector<std::string>{"Save Current File", "Error Saving File"}));
        EXPECT_EQ(host.details, std::vector<std::string>{path + "\nnot found: its folder does not exist"});
        EXPECT_EQ(Listing().codeCount, 1) << "the program the student wanted kept is still there";
        EXPECT_EQ(state.fileTitle, "prog.sim");
        EXPECT_TRUE(state.untitled) << "the next Save asks for a name";
        EXPECT_EQ(host.openDialogs, 0);
        EXPECT_EQ(host.padRenewals, 0);
    }
}

TEST_F(DocumentCommandsTest, CloseEmptiesTheListingAndTheTitleButKeepsTheName) {
    EnterHalt();
    state.filePath = "/x/y.sim";
    state.untitled = false;
    host.answers = {Answer::No};
    DocumentClose(state, host);
    EXPECT_EQ(Listing().codeCount, 0);
    EXPECT_EQ(ChildCaption(Listing(), state), "Code Entry Window - []");
    EXPECT_EQ(state.filePath, "/x/y.sim");
    EXPECT_FALSE(state.untitled);
}

TEST(ChildCaptionText, FollowsTheEntryMode) {
    ProgramListing listing;
    DocumentState state;
    EXPECT_EQ(ChildCaption(listing, state), "Code Entry Window - [Sim1.sim]");
    listing.codeEntry = false;
    EXPECT_EQ(ChildCaption(listing, state), "Data Entry Window - [Sim1.sim]");
}

}  // namespace
}  // namespace tarnek::test
