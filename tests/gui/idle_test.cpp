// SPDX-License-Identifier: MIT
// With nothing running the program sleeps: no timer ticks until a command or a click.
#include <gtest/gtest.h>

#include <QAction>
#include <QTest>
#include <mutex>

#include "GuiFixture.h"
#include "execution/RunDisplay.h"
#include "execution/RunThread.h"
#include "listing/ListingGeometry.h"
#include "machine/MachineLock.h"
#include "ui/debugwin/DebugWindows.h"
#include "ui/platform/Commands.h"
#include "ui/platform/DialogTemplate.h"
#include "ui/platform/WindowTimer.h"
#include "ui/resources/CommandIds.h"
#include "ui/resources/DialogTemplates.h"
namespace tarnek::test {
namespace {

constexpr int kRemoveBreakpoints = cmd::kRemoveBreakpoints;

class IdleTest : public test::GuiTest {
protected:
    platform::WindowTimer* Timer() const { return View()->Timer(); }
    // The timer comes to rest within a few ticks and then stays at rest for `quietMs`.
    ::testing::AssertionResult SettlesAndStaysQuiet(int quietMs = 600) {
        if (!QTest::qWaitFor([&] { return !Timer()->Active(); }, 2000))
            return ::testing::AssertionFailure() << "the timer never came to rest";
        const long long ticks = Timer()->Ticks();
        QTest::qWait(quietMs);
        if (Timer()->Ticks() != ticks)
            return ::testing::AssertionFailure() << Timer()->Ticks() - ticks << " ticks while idle";
        return ::testing::AssertionSuccess();
    }
};

TEST_F(IdleTest, AfterStartUpNothingWakesTheProgram) { EXPECT_TRUE(SettlesAndStaysQuiet()); }

TEST_F(IdleTest, ALongProgramLoadedAndIdleCostsNoTicks) {
    for (int i = 0; i < kMaxListingLines - 1; ++i) test::EnterCode(Listing(), "NOP ", {0});
    EnterHalt();
    View()->Repaint();
    EXPECT_TRUE(SettlesAndStaysQuiet());
    EXPECT_FALSE(platform::Commands().Action(kRemoveBreakpoints)->isEnabled());
}

TEST_F(IdleTest, ABreakpointClickEnablesRemoveAllAndTheTimerRestsAgain) {
    test::EnterCode(Listing(), "MVI A 05", {0x3E, 0x05});
    EnterHalt();
    ASSERT_TRUE(SettlesAndStaysQuiet(200));
    View()->grab();  // the columns as painted
    const int x = (View()->Columns().cells[0].left + View()->Columns().cells[0].right) / 2;
    QTest::mouseClick(View()->viewport(), Qt::LeftButton, {}, QPoint(x, kRowHeight / 2));
    EXPECT_EQ(Listing().codeLines[0].breakpoint, 1);
    EXPECT_TRUE(platform::Commands().Action(kRemoveBreakpoints)->isEnabled());
    EXPECT_TRUE(Timer()->Active());  // woken by the click, for the tick that shows it
    EXPECT_TRUE(SettlesAndStaysQuiet(200));
    platform::Commands().Dispatch(kRemoveBreakpoints);
    EXPECT_FALSE(platform::Commands().Action(kRemoveBreakpoints)->isEnabled());
    EXPECT_EQ(Listing().breakpointCount, 0);
}

TEST_F(IdleTest, ARunWakesTheTimerAndItRestsOnceTheHaltIsShown) {
    test::EnterCode(Listing(), "MVI A 05", {0x3E, 0x05});
    EnterHalt();
    ASSERT_TRUE(SettlesAndStaysQuiet(200));
    const double delay = RunDisplay().instructionDelay;
    RunDisplay().instructionDelay = 30.0;
    user->ExpectSaveFile(Path("idle.sim")).ExpectDialog(res::kIddGetExecutionAddress, [](QDialog& d) {
        platform::PressButton(&d, platform::kIdOk);
    });
    user->ExpectMessage(QStringLiteral("Execution Completed"));
    platform::Commands().Dispatch(cmd::kExecute);
    EXPECT_TRUE(QTest::qWaitFor([&] { return user->ScriptDone() && !RunThread().Running(); }, 10000));
    EXPECT_TRUE(SettlesAndStaysQuiet());
    RunDisplay().instructionDelay = delay;
    // The halt's one refresh happened before the rest: the registers show the run's end.
    EXPECT_EQ(View()->DebugWindows().Registers().Texts().A, "05");
    EXPECT_TRUE(platform::Commands().Action(cmd::kReset)->isEnabled());  // Reset
}

}  // namespace
}  // namespace tarnek::test
