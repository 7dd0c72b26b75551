// SPDX-License-Identifier: MIT
// The File commands as a student meets them: menus, file dialogs and message boxes.
#include <QDir>
#include <QFile>

#include "GuiFixture.h"
#include "ui/platform/Commands.h"
#include "ui/resources/CommandIds.h"
namespace tarnek::test {
namespace {

// The File commands on the real windows.
class DocumentTest : public GuiTest {};

using platform::Reply;

QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void Trigger(int id) { platform::Commands().Action(id)->trigger(); }

TEST_F(DocumentTest, SaveAsOfANewProgramNamesItAndSaveThenNeedsNoDialog) {
    EnterHalt();
    const QString path = Path("first.sim");
    user->ExpectSaveFile(path);
    Trigger(cmd::kSaveAs);
    ASSERT_TRUE(user->LastFileRequest().has_value());
    EXPECT_EQ(user->LastFileRequest()->initialName, "Sim1.sim");
    EXPECT_EQ(user->LastFileRequest()->defaultSuffix, "sim");
    EXPECT_EQ(user->LastFileRequest()->nameFilters, (QStringList{"Tarnek Files (*.sim)", "All Files (*.*)"}));
    EXPECT_TRUE(Read(path).contains("1::12288:HLT :118:0:0:\n"));
    View()->grab();
    EXPECT_EQ(Caption(), "Code Entry Window - [first.sim]");
    EnterHalt();
    Trigger(cmd::kSave);  // no dialog this time
    EXPECT_TRUE(Read(path).contains("1::12289:HLT :118:0:0:\n"));
    EXPECT_EQ(user->Transcript().size(), 1);
    EXPECT_EQ(RecentFiles().value(0), path);
}

TEST_F(DocumentTest, SaveOfAnUntitledProgramWithTheDialogCancelledAsksAgainNextTime) {
    EnterHalt();
    user->ExpectSaveFile(std::nullopt).ExpectSaveFile(std::nullopt);
    View()->setFocus();
    QTest::keyClick(View(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(View()->FileState().untitled);
    QTest::keyClick(View(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(user->Transcript().size(), 2);
}

TEST_F(DocumentTest, SaveAsOntoAnExistingFileAnsweredNoWritesNothing) {
    const QString existing = Path("kept.sim");
    {
        QFile f(existing);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("precious");
    }
    EnterHalt();
    user->ExpectSaveFile(existing).ExpectMessage("File Present !\n  Overrite ?", Reply::No);
    Trigger(cmd::kSaveAs);
    EXPECT_EQ(Read(existing), "precious");
    EXPECT_TRUE(View()->FileState().untitled);
    // The next Save behaves as before: the program is still untitled, so it asks for a name.
    user->ExpectSaveFile(Path("other.sim"));
    Trigger(cmd::kSave);
    EXPECT_TRUE(QFile::exists(Path("other.sim")));
    EXPECT_EQ(user->MessageCaptions(), QStringList{"Tarnek"});
    EXPECT_FALSE(user->AnyMessageHadIcon());
}

TEST_F(DocumentTest, NewOnDataOnlyAsksNothingButOnCodeAsks) {
    Listing().dataLines[0].value = 7;
    Listing().dataCount = Listing().dataCursor = 1;
    Trigger(cmd::kNew);
    EXPECT_TRUE(user->Transcript().isEmpty());
    EXPECT_EQ(Listing().dataCount, 0);

    EnterHalt();
    user->ExpectMessage("Save Current File", Reply::Yes).ExpectSaveFile(std::nullopt);
    Trigger(cmd::kNew);  // Yes, then the Save As is cancelled: New still goes on
    EXPECT_EQ(Listing().codeCount, 0);
    EXPECT_TRUE(View()->FileState().untitled);
    EXPECT_EQ(Caption(), "Code Entry Window - [Sim1.sim]");
}

TEST_F(DocumentTest, CloseKeepsTheWindowEmptiesTheListingAndTheTitle) {
    EnterHalt();
    user->ExpectMessage("Save Current File", Reply::No);
    Trigger(cmd::kClose);
    EXPECT_EQ(Listing().codeCount, 0);
    ASSERT_NE(Frame()->ActiveChild(), nullptr);
    View()->grab();
    EXPECT_EQ(Caption(), "Code Entry Window - []");
    // Its window cannot be closed either.
    Frame()->ActiveChild()->SubWindow()->close();
    EXPECT_NE(Frame()->ActiveChild(), nullptr);
}

TEST_F(DocumentTest, OpenReadsAFileAndARefusedOneLeavesAnEmptyProgram) {
    EnterHalt();
    const QString good = Path("good.sim");
    user->ExpectSaveFile(good);
    Trigger(cmd::kSaveAs);
    ResetProgram();

    user->ExpectOpenFile(good);
    View()->setFocus();
    QTest::keyClick(View(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(Listing().codeCount, 1);
    View()->grab();
    EXPECT_EQ(Caption(), "Code Entry Window - [good.sim]");

    const QString bad = Path("bad.sim");
    {
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("8085 Simulator V 1.0\nCode\nCode End:\nnot the labels\n");
    }
    // The program as opened needs no saving: no prompt.
    user->ExpectOpenFile(bad).ExpectMessage("Error Opening File");
    Trigger(cmd::kOpen);
    EXPECT_EQ(Listing().codeCount, 0);
    EXPECT_EQ(View()->FileState().filePath, bad.toStdString());

    // Cancelling the open dialog changes nothing.
    EnterHalt();
    user->ExpectMessage("Save Current File", Reply::No).ExpectOpenFile(std::nullopt);
    Trigger(cmd::kOpen);
    EXPECT_EQ(Listing().codeCount, 1);
}

TEST_F(DocumentTest, AFailedSaveReportsAndTheNextSaveAsksForAName) {
    EnterHalt();
    user->ExpectSaveFile(Path("no/such/folder/x.sim")).ExpectMessage("Error Saving File");
    Trigger(cmd::kSave);
    EXPECT_TRUE(View()->FileState().untitled);
    user->ExpectSaveFile(std::nullopt);
    Trigger(cmd::kSave);
}

TEST_F(DocumentTest, ARefusedOpenSaysWhyAndTheNextSaveAsksForAName) {
    EnterHalt();
    const QString good = Path("good.sim");
    user->ExpectSaveFile(good);
    Trigger(cmd::kSaveAs);
    const QByteArray saved = Read(good);

    const QString missing = Path("<b>missing.sim");  // shown as named, not as markup
    // Just saved: no save prompt before the Open.
    user->ExpectOpenFile(missing).ExpectMessage("Error Opening File");
    Trigger(cmd::kOpen);
    ASSERT_FALSE(user->MessageDetails().isEmpty());
    EXPECT_EQ(user->MessageDetails().last(), missing + "\nnot found");
    View()->grab();
    EXPECT_EQ(Caption(), "Code Entry Window - [Sim1.sim]") << "the window no longer names good.sim";
    // Ctrl+S asks for a name instead of writing the empty program over good.sim.
    user->ExpectSaveFile(std::nullopt);
    View()->setFocus();
    QTest::keyClick(View(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(Read(good), saved);
}

TEST_F(DocumentTest, AFailedSaveAtTheSavePromptKeepsTheProgram) {
    ASSERT_TRUE(QDir(dir.path()).mkdir("class"));
    const QString path = Path("class/prog.sim");
    EnterHalt();
    user->ExpectSaveFile(path);
    Trigger(cmd::kSaveAs);
    ASSERT_TRUE(QDir(Path("class")).removeRecursively());
    EnterHalt();
    for (int command : {cmd::kNew, cmd::kOpen, cmd::kClose, cmd::kExit}) {  // New, Open, Close, Exit
        user->ExpectMessage("Save Current File", Reply::Yes).ExpectMessage("Error Saving File");
        Trigger(command);
        EXPECT_TRUE(Frame()->isVisible()) << command;
        EXPECT_EQ(user->MessageDetails().last(), path + "\nnot found: its folder does not exist") << command;
        EXPECT_EQ(Listing().codeCount, 2) << command;
        // The failed save made the program untitled: the next prompt's Yes asks for a name.
        View()->FileState().untitled = false;
    }
    EXPECT_TRUE(user->ScriptDone());
}

TEST_F(DocumentTest, ExitWithAnUnsavedProgramAsksAndCancelKeepsTheApplication) {
    EnterHalt();
    user->ExpectMessage("Save Current File", Reply::Cancel);
    Trigger(cmd::kExit);
    EXPECT_TRUE(Frame()->isVisible());
    user->ExpectMessage("Save Current File", Reply::No);
    Trigger(cmd::kExit);
    EXPECT_FALSE(Frame()->isVisible());
}

}  // namespace
}  // namespace tarnek::test
