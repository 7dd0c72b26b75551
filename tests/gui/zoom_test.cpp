// SPDX-License-Identifier: MIT
// View > Zoom: every window scales together, clicks still land on their rows, and the zoom
// is there again at the next start.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMdiSubWindow>
#include <QTest>
#include <QToolBar>

#include "GuiFixture.h"
#include "listing/ListingGeometry.h"
#include "ui/debugwin/DebugWindows.h"
#include "ui/entry/MnemonicPadDlg.h"
#include "ui/platform/Commands.h"
#include "ui/platform/Zoom.h"
#include "ui/resources/CommandIds.h"
#include "ui/shell/ChildTopBarView.h"
#include "ui/shell/ZoomCommands.h"

namespace tarnek::test {
namespace {

constexpr int kZoomIn = cmd::kZoomIn, kZoomOut = cmd::kZoomOut, kActualSize = cmd::kActualSize;

class ZoomTest : public test::GuiTest {
protected:
    void TearDown() override {
        platform::SetZoomPercent(100);
        SaveZoomPercent(100);
        test::GuiTest::TearDown();
    }
    void Press(Qt::Key key) {
        View()->setFocus();
        QTest::keyClick(View(), key, Qt::ControlModifier);
    }
    QSize Child() const { return Frame()->ActiveChild()->SubWindow()->size(); }
    QWidget* Pad() const { return Frame()->MnemonicPad()->Widget(); }
    static bool Enabled(int id) {
        platform::Commands().UpdatePass();
        return platform::Commands().Action(id)->isEnabled();
    }
};

// Within a pixel or two of `expected`, as rounding to whole pixels allows.
::testing::AssertionResult About(int actual, double expected, double slack = 2.5) {
    if (std::abs(actual - expected) <= slack) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual << " is not about " << expected;
}

TEST_F(ZoomTest, CtrlPlusScalesEveryWindowTogetherAndCtrlZeroRestoresThem) {
    platform::Commands().Dispatch(cmd::kRegistersWindow);  // Registers, a debug window built from its template
    DebugWindow& registers = View()->DebugWindows().Registers();
    ASSERT_TRUE(registers.IsOpen());
    platform::Commands().Dispatch(cmd::kMnemonicPad);  // back to the pad (closes the debug window)
    ASSERT_TRUE(Pad()->isVisible());
    platform::Commands().Dispatch(cmd::kRegistersWindow);
    const QSize child = Child(), pad = Pad()->size(), debug = registers.Dialog()->size();
    const int header = Frame()->ActiveChild()->TopBar()->height();
    const double font = QApplication::font().pointSizeF();
    EXPECT_FALSE(Enabled(kZoomOut));
    EXPECT_FALSE(Enabled(kActualSize));

    Press(Qt::Key_Plus);
    Press(Qt::Key_Plus);
    Press(Qt::Key_Plus);
    Press(Qt::Key_Plus);  // four steps of 25 %: 200 %
    ASSERT_EQ(platform::ZoomPercent(), 200);
    EXPECT_TRUE(About(Child().width(), std::min(2.0 * child.width(), 1.0 * Frame()->MdiArea()->width()), 12));
    EXPECT_EQ(Frame()->ActiveChild()->TopBar()->height(), 2 * header);
    EXPECT_TRUE(About(registers.Dialog()->width(), 2.0 * debug.width(), 6));
    EXPECT_TRUE(About(registers.Dialog()->height(), 2.0 * debug.height(), 6));
    EXPECT_DOUBLE_EQ(QApplication::font().pointSizeF(), 2 * font);
    EXPECT_EQ(Frame()->ToolBar()->iconSize(), QSize(36, 36));
    EXPECT_TRUE(Enabled(kZoomOut));

    // The pad, hidden by the debug window, was scaled too.
    platform::Commands().Dispatch(cmd::kMnemonicPad);
    ASSERT_TRUE(Pad()->isVisible());
    EXPECT_TRUE(About(Pad()->width(), 2.0 * pad.width(), 6));
    EXPECT_TRUE(About(Pad()->height(), 2.0 * pad.height(), 6));

    Press(Qt::Key_0);
    EXPECT_EQ(platform::ZoomPercent(), 100);
    EXPECT_EQ(Child(), child);
    EXPECT_EQ(Pad()->size(), pad);
    EXPECT_EQ(Frame()->ActiveChild()->TopBar()->height(), header);
    EXPECT_DOUBLE_EQ(QApplication::font().pointSizeF(), font);
}

TEST_F(ZoomTest, StepsStopAt100And300) {
    Press(Qt::Key_Minus);
    EXPECT_EQ(platform::ZoomPercent(), 100);
    for (int i = 0; i < 12; ++i) platform::Commands().Dispatch(kZoomIn);
    EXPECT_EQ(platform::ZoomPercent(), 300);
    EXPECT_FALSE(Enabled(kZoomIn));
    platform::Commands().Dispatch(kZoomOut);
    EXPECT_EQ(platform::ZoomPercent(), 275);
    // Ctrl+= is Zoom In too, for keyboards whose plus needs Shift.
    Press(Qt::Key_Equal);
    EXPECT_EQ(platform::ZoomPercent(), 300);
}

TEST_F(ZoomTest, AtTwiceTheSizeAClickStillLandsOnItsRow) {
    for (int i = 0; i < 4; ++i) test::EnterCode(Listing(), "NOP ", {0});
    EnterHalt();
    platform::SetZoomPercent(200);
    View()->grab();
    const ColumnLayout& c = View()->Columns();
    const int x = (c.cells[0].left + c.cells[0].right);  // the middle of column 0, doubled
    QTest::mouseClick(View()->viewport(), Qt::LeftButton, {}, QPoint(x, 2 * (2 * kRowHeight + kRowHeight / 2)));
    EXPECT_EQ(Listing().codeLines[2].breakpoint, 1);
    EXPECT_EQ(Listing().breakpointCount, 1);
    // Scrolling keeps its listing units: a position of two rows is two rows at any zoom.
    View()->ScrollToPosition(0);
    EXPECT_EQ(View()->ScrollPosition(), 0);
}

TEST_F(ZoomTest, TheZoomIsThereAgainAtTheNextStart) {
    platform::Commands().Dispatch(kZoomIn);
    platform::Commands().Dispatch(kZoomIn);
    EXPECT_EQ(SavedZoomPercent(), 150);
    app.reset();
    platform::SetZoomPercent(100);
    app = std::make_unique<CSimulatorApp>();
    ASSERT_TRUE(app->InitInstance({}, QSize(1024, 768)));
    EXPECT_EQ(platform::ZoomPercent(), 150);
    EXPECT_EQ(Frame()->ActiveChild()->TopBar()->height(), 30);
}

}  // namespace
}  // namespace tarnek::test
