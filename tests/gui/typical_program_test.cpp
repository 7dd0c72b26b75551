// SPDX-License-Identifier: MIT
// The program every student types first, start to end in the real application: MVI A 05 and
// HLT on the pad, Execute with Save As and the address dialog, the run to "Execution
// Completed", A = 05 and 4 machine cycles / 12 T-states in the debug windows, then Reset.
#include <QLineEdit>
#include <QTemporaryDir>

#include "PadFixture.h"
#include "execution/ExecutionState.h"
#include "execution/RunDisplay.h"
#include "execution/RunThread.h"
#include "ui/debugwin/DebugWindows.h"
#include "ui/resources/CommandIds.h"
#include "ui/resources/DebugTemplates.h"
#include "ui/resources/DialogTemplates.h"
namespace tarnek::test {
namespace {

using namespace res;

class TypicalProgramTest : public PadTest {
protected:
    void TearDown() override {
        PadTest::TearDown();
        RunDisplay().instructionDelay = 100.0;
    }
    static QString Field(const DebugWindow& window, int id) {
        auto* edit = qobject_cast<QLineEdit*>(window.Control(id));
        return edit ? edit->text() : QStringLiteral("<no field %1>").arg(id);
    }
};

TEST_F(TypicalProgramTest, MviHaltFromThePadToTheRegistersWindow) {
    Mnemonic("MVI");
    Register("A");
    Digits("05");
    Mnemonic("HLT");
    ASSERT_EQ(Listing().codeCount, 2);  // the pad's own tests check the two lines

    QTemporaryDir folder;
    const QString path = folder.filePath("first.sim");
    RunDisplay().instructionDelay = 0.0;
    user->ExpectSaveFile(path)
        .ExpectDialog(res::kIddGetExecutionAddress, [](QDialog& d) { platform::PressButton(&d, platform::kIdOk); })
        .ExpectMessage("Execution Completed");
    platform::Commands().Dispatch(cmd::kExecute);  // Execute
    ASSERT_TRUE(QTest::qWaitFor([&] { return user->ScriptDone(); }, 10000))
        << user->Transcript().join(u'\n').toStdString();
    ASSERT_TRUE(QTest::qWaitFor([] { return !RunThread().Running(); }, 10000));
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_FALSE(DebugView().padVisible) << "the first run hides the pad";
    ASSERT_TRUE(DebugView().registersVisible);
    ASSERT_TRUE(DebugView().cyclesVisible);

    // The timer's refresh after the halt fills the windows once.
    DebugWindows& windows = View()->DebugWindows();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Field(windows.Registers(), kIdcRegA) == "05"; }, 2000))
        << Field(windows.Registers(), kIdcRegA).toStdString();
    EXPECT_EQ(Field(windows.Registers(), kIdcRegPC), "3003");
    EXPECT_EQ(Field(windows.Cycles(), kIdcMachineCycles), "4");
    EXPECT_EQ(Field(windows.Cycles(), kIdcTStates), "12");

    platform::Commands().Dispatch(cmd::kReset);  // Reset
    EXPECT_EQ(Field(windows.Registers(), kIdcRegPC), "3000");
    EXPECT_EQ(Field(windows.Registers(), kIdcRegA), "00");
    EXPECT_EQ(Field(windows.Cycles(), kIdcMachineCycles), "0");
    EXPECT_TRUE(Execution().imageLoaded) << "the program stays loaded";
}

}  // namespace
}  // namespace tarnek::test
