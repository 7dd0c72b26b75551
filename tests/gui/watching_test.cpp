// Running a program and watching it as a student does: the windows tell the truth at every
// stop, a cancel cancels, the run's state is always readable, and the speed reaches both
// full speed and the 8085's own clock.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStatusBar>
#include <QTest>
#include <mutex>

#include "GuiFixture.h"
#include "debugwin/DebugViewState.h"
#include "debugwin/DebugWindows.h"
#include "execution/ExecutionState.h"
#include "execution/RunDisplay.h"
#include "execution/RunThread.h"
#include "machine/MachineLock.h"
#include "machine/MachineState.h"
#include "platform/Commands.h"
#include "platform/DialogTemplate.h"
#include "platform/ScriptedUser.h"
#include "resources/DebugTemplates.h"

namespace tarnek::test {
namespace {

constexpr int kWaitMs = 10000;
constexpr const char* kCompleted = "Execution Completed";

class WatchTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        savedDelay_ = RunDisplay().instructionDelay;
        RunDisplay().instructionDelay = 0.0;
    }
    void TearDown() override {
        GuiTest::TearDown();
        RunDisplay().instructionDelay = savedDelay_;
    }

    CDebugWindows& Windows() { return View()->DebugWindows(); }
    static QString Field(CDebugWindow& w, int id) { return qobject_cast<QLineEdit*>(w.Control(id))->text(); }
    bool Answered() { return QTest::qWaitFor([&] { return user->ScriptDone(); }, kWaitMs); }
    static bool RunEnded() { return QTest::qWaitFor([] { return !RunThread().Running(); }, kWaitMs); }
    static std::uint16_t PC() {
        std::lock_guard guard(MachineLock());
        return Machine().PC;
    }
    // Execute with the name and the start address answered.
    void Execute(const char* file) {
        user->ExpectSaveFile(Path(file)).ExpectDialog(150, [](QDialog& d) { platform::PressButton(&d, platform::kIdOk); });
        platform::Commands().Dispatch(32782);
    }

private:
    double savedDelay_ = 100.0;
};

TEST_F(WatchTest, AStoreFarFromPcIsInTheMemoryDumpTheMomentTheRunHalts) {
    Enter(2, "MVI A 42", {0x3E, 0x42, 0});
    Enter(3, "STA 3F80", {0x32, 0x80, 0x3F});
    EnterHalt();
    Execute("store.sim");
    user->ExpectMessage(kCompleted);
    ASSERT_TRUE(Answered());
    ASSERT_TRUE(RunEnded());
    CMemoryDumpDlg& memory = Windows().Memory();
    ASSERT_TRUE(memory.IsOpen());
    // Row 0xF8 of the dump from 0x3000 holds 0x3F80; nobody presses Refresh.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return memory.List()->item(0xF8)->text().startsWith(QStringLiteral(" 0x3F80    0x42")); }, kWaitMs))
        << memory.List()->item(0xF8)->text().toStdString();
}

TEST_F(WatchTest, ARegistersWindowOpenedAtABreakpointShowsThatStop) {
    Enter(2, "MVI A 11", {0x3E, 0x11, 0});
    Enter(2, "MVI A 22", {0x3E, 0x22, 0});
    Enter(2, "MVI A 33", {0x3E, 0x33, 0});
    EnterHalt();
    Listing().codeLines[1].breakpoint = 1;
    Listing().codeLines[2].breakpoint = 1;
    Execute("breaks.sim");
    ASSERT_TRUE(Answered());
    ASSERT_TRUE(RunEnded());
    ASSERT_EQ(PC(), 0x3002);
    CRegistersDlg& registers = Windows().Registers();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Field(registers, res::kIdcRegA) == "11"; }, kWaitMs))
        << Field(registers, res::kIdcRegA).toStdString() << " paused " << Execution().paused << " open " << registers.IsOpen();
    platform::Commands().Dispatch(32774);  // closed at the first stop
    ASSERT_FALSE(registers.IsOpen());
    platform::Commands().Dispatch(32783);  // Go, to the second breakpoint
    ASSERT_TRUE(RunEnded());
    ASSERT_EQ(PC(), 0x3004);
    platform::Commands().Dispatch(32774);
    EXPECT_EQ(Field(registers, res::kIdcRegA), "22");
    EXPECT_EQ(Field(registers, res::kIdcRegPC), "3004");
}

TEST_F(WatchTest, CancelInTheFirstSaveAsOrTheAddressDialogStartsNothing) {
    Enter(2, "MVI A 05", {0x3E, 0x05, 0});  // no HLT yet: a prepared run would add one
    for (const bool inSaveAs : {true, false}) {
        SCOPED_TRACE(inSaveAs ? "Save As" : "address");
        if (inSaveAs) {
            user->ExpectSaveFile(std::nullopt);
        } else {
            user->ExpectSaveFile(Path("cancel.sim")).ExpectDialog(150, [](QDialog& d) {
                QTest::keyClick(&d, Qt::Key_Escape);
            });
        }
        platform::Commands().Dispatch(32782);
        ASSERT_TRUE(Answered());
        EXPECT_FALSE(RunThread().Running());
        EXPECT_TRUE(Execution().preparePending);
        EXPECT_FALSE(Execution().imageLoaded);
        EXPECT_EQ(Listing().codeCount, 1);
        EXPECT_TRUE(DebugView().padVisible);
        EXPECT_FALSE(Windows().Memory().IsOpen());
        std::lock_guard guard(MachineLock());
        EXPECT_EQ(Machine().memory[0x3000].value, 0);
    }
    // Step Execute's first step asks the same and calls off the same way.
    user->ExpectDialog(150, [](QDialog& d) { platform::PressButton(&d, platform::kIdCancel); });
    platform::Commands().Dispatch(32781);
    ASSERT_TRUE(Answered());
    EXPECT_TRUE(Execution().preparePending);
    EXPECT_EQ(PC(), 0x3000);
}

TEST_F(WatchTest, TheSavePromptComesOnlyAfterAChange) {
    EnterHalt();
    user->ExpectSaveFile(Path("saved.sim"));
    platform::Commands().Dispatch(57604);  // Save As
    ASSERT_TRUE(Answered());
    platform::Commands().Dispatch(57602);  // Close: nothing to lose, nothing asked
    EXPECT_EQ(Listing().codeCount, 0);
    EnterHalt();
    user->ExpectMessage("Save Current File", platform::Reply::No);
    platform::Commands().Dispatch(57600);  // New on a changed program asks
    EXPECT_TRUE(Answered());
}

TEST_F(WatchTest, ResetEndsARunningProgram) {
    Enter(3, "JMP 3000", {0xC3, 0x00, 0x30});
    Execute("loop.sim");
    ASSERT_TRUE(Answered());
    ASSERT_TRUE(RunThread().Running());
    platform::Commands().UpdatePass();
    ASSERT_TRUE(platform::Commands().Action(32790)->isEnabled());
    platform::Commands().Dispatch(32790);
    EXPECT_FALSE(RunThread().Running());
    EXPECT_EQ(PC(), 0x3000);
    platform::Commands().UpdatePass();
    EXPECT_TRUE(platform::Commands().Action(32782)->isEnabled());  // Execute again
    EXPECT_FALSE(platform::Commands().Action(32789)->isEnabled());  // nothing to pause
}

}  // namespace
}  // namespace tarnek::test
