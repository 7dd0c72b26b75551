// SPDX-License-Identifier: MIT
// The listing view: columns under the header, rows, scrolling, printing.
#include <QImage>
#include <QPainter>
#include <QScrollBar>

#include "GuiFixture.h"
#include "listing/ListingGeometry.h"
#include "ui/listing/EditingDialogs.h"
#include "ui/listing/ListingPainter.h"
#include "ui/platform/Commands.h"
#include "ui/platform/DialogTemplate.h"
#include "ui/platform/ScriptedUser.h"
#include "ui/resources/CommandIds.h"
#include "ui/shell/ChildTopBarView.h"

namespace tarnek::test {
namespace {

// The listing view on the real windows.
class ListingViewTest : public GuiTest {};

QImage Shot(QWidget* w) { return w->grab().toImage(); }
bool Dark(QRgb c) { return qGray(c) < 100; }

TEST_F(ListingViewTest, HeaderCellsAndListingColumnsLineUp) {
    CChildFrame* child = Frame()->ActiveChild();
    const QImage header = Shot(child->TopBar());
    const QImage listing = Shot(View()->viewport());
    const ColumnLayout& top = tarnek::Columns();
    const ColumnLayout& body = View()->Columns();
    const QFontMetrics metrics(child->TopBar()->HeaderFont());
    EXPECT_EQ(child->TopBar()->HeaderFont(), View()->ListingFont());
    EXPECT_EQ(top.cells[0].left, 0);
    for (int i = 0; i < kHeaderCells; ++i) {
        const int caption = metrics.horizontalAdvance(QString::fromLatin1(kHeaderCaptions[i].data()));
        EXPECT_EQ(top.cells[i].width(), caption + 10) << i;
        if (i > 0) {
            EXPECT_EQ(top.cells[i].left, top.cells[i - 1].right) << i;
        }
    }
    for (int i = 0; i < kListingColumns; ++i) {
        EXPECT_EQ(body.cells[i].left, top.cells[i].left) << i;
        EXPECT_EQ(body.cells[i].right, top.cells[i].right) << i;
        // The grid line one pixel left of each column's right edge is drawn, in a row gap.
        EXPECT_TRUE(Dark(listing.pixel(body.cells[i].right - 1, 30))) << i;
    }
    // Seven columns fit in the window: the third opcode column is not cut off.
    EXPECT_LE(body.cells[6].right, View()->viewport()->width());
    EXPECT_GT(header.width(), 0);
}

TEST_F(ListingViewTest, AnEmptyProgramShowsTheStartAddressAndThirtyTwoRules) {
    const QImage listing = Shot(View()->viewport());
    EXPECT_EQ(View()->RowCount(), 31);
    EXPECT_EQ(View()->ScrollableHeight(), 640);
    EXPECT_EQ(View()->verticalScrollBar()->maximum(), std::max(0, 640 - View()->viewport()->height()));
    // Horizontal rules at the top of each row, in the Label column's middle.
    const int x = (View()->Columns().cells[1].left + View()->Columns().cells[1].right) / 2;
    for (int row = 0; row * kRowHeight < listing.height(); ++row) {
        EXPECT_TRUE(Dark(listing.pixel(x, row * kRowHeight))) << row;
        EXPECT_FALSE(Dark(listing.pixel(x, row * kRowHeight + 10))) << row;
    }
    // "3000" in the Addr. column of row 0, nothing in row 1.
    const CellRect addr = View()->Columns().cells[2];
    auto inkIn = [&](int row) {
        int ink = 0;
        for (int y = row * kRowHeight + 2; y < row * kRowHeight + 18; ++y)
            for (int px = addr.left + 2; px < addr.right - 2; ++px) ink += Dark(listing.pixel(px, y));
        return ink;
    };
    EXPECT_GT(inkIn(0), 10);
    EXPECT_EQ(inkIn(1), 0);
}

TEST_F(ListingViewTest, TheThirtyFirstLineGrowsTheRowsToSixtyOne) {
    for (int i = 0; i < 30; ++i) EnterCode(Listing(), "NOP ", {0});
    View()->grab();
    EXPECT_EQ(View()->RowCount(), 31);
    EnterHalt();
    View()->grab();
    EXPECT_EQ(View()->RowCount(), 61);
    EXPECT_EQ(View()->ScrollableHeight(), 1240);
    EXPECT_EQ(View()->verticalScrollBar()->maximum(), 1240 - View()->viewport()->height());
    // New returns to 31 rows.
    user->ExpectMessage("Save Current File", platform::Reply::No);
    platform::Commands().Dispatch(cmd::kNew);
    View()->grab();
    EXPECT_EQ(View()->RowCount(), 31);
}

TEST_F(ListingViewTest, OpcodeBytesShowByLengthAndBreakpointsAsRedMarks) {
    EnterCode(Listing(), "LXI H 2050", {0x21, 0x50, 0x20});
    EnterCode(Listing(), "MVI A 05", {0x3E, 0x05});
    EnterHalt();
    Listing().codeLines[1].breakpoint = 1;
    const QImage listing = Shot(View()->viewport());
    const auto& c = View()->Columns().cells;
    auto ink = [&](int column, int row) {
        int n = 0;
        for (int y = row * kRowHeight + 2; y < row * kRowHeight + 18; ++y)
            for (int x = c[column].left + 2; x < c[column].right - 3; ++x) n += Dark(listing.pixel(x, y));
        return n;
    };
    EXPECT_GT(ink(4, 0), 0);
    EXPECT_GT(ink(5, 0), 0);
    EXPECT_GT(ink(6, 0), 0);
    EXPECT_GT(ink(5, 1), 0);
    EXPECT_EQ(ink(6, 1), 0);
    EXPECT_EQ(ink(5, 2), 0);
    const QColor mark = listing.pixelColor((c[0].left + c[0].right) / 2, kRowHeight + 10);
    EXPECT_EQ(mark, QColor(255, 0, 0));
    const QColor none = listing.pixelColor((c[0].left + c[0].right) / 2, 10);
    EXPECT_EQ(none, QColor(255, 255, 255));
}

TEST_F(ListingViewTest, CaptionFollowsTheEntryMode) {
    EXPECT_EQ(Caption(), "Code Entry Window - [Sim1.sim]");
    Listing().codeEntry = false;
    View()->Repaint();
    View()->grab();
    EXPECT_EQ(Caption(), "Data Entry Window - [Sim1.sim]");
}

TEST_F(ListingViewTest, TimerHonoursTheRedrawRequestAndRunsTheUpdatePass) {
    Listing().redrawRequested = true;
    // The Build commands follow the program without a command of their own.
    EnterCode(Listing(), "NOP ", {0});
    QTRY_VERIFY_WITH_TIMEOUT(!Listing().redrawRequested, 2000);
    QTRY_VERIFY_WITH_TIMEOUT(platform::Commands().Action(cmd::kExecute)->isEnabled(), 2000);
}

TEST_F(ListingViewTest, ClicksReachTheEditingHookInListingCoordinates) {
    for (int i = 0; i < 60; ++i) EnterCode(Listing(), "NOP ", {0});
    View()->grab();
    View()->ScrollToPosition(200);
    // The label column of the row 12 lines down: the 200 pixels scrolled count.
    const CellRect& label = View()->Columns().cells[1];
    const QPoint at((label.left + label.right) / 2, 45);
    ASSERT_EQ(RowAt(at.y() + 200), 12);
    QTest::mousePress(View()->viewport(), Qt::LeftButton, {}, at);
    EXPECT_TRUE(user->Transcript().isEmpty());  // the press does nothing
    user->ExpectDialog(kIddLabelEntry, [](QDialog& d) {
        platform::TypeInto(&d, kIdcLabelText, QStringLiteral("TWELVE"));
        platform::PressButton(&d, platform::kIdOk);
    });
    QTest::mouseRelease(View()->viewport(), Qt::LeftButton, {}, at);
    EXPECT_TRUE(FindLabelEntryOfLine(Listing(), 12).has_value());
}

TEST_F(ListingViewTest, OnlyTheVisibleRowsArePaintedYetTheBottomOfALongListingIsReachable) {
    for (int i = 0; i < 2000; ++i) EnterCode(Listing(), "NOP ", {0});
    View()->grab();
    EXPECT_GT(View()->RowCount(), 2000);
    View()->ScrollToPosition(View()->verticalScrollBar()->maximum());
    const QImage listing = Shot(View()->viewport());
    // The entry row (address 37D0) is on screen at the bottom.
    const int entryY = 2000 * kRowHeight - View()->ScrollPosition();
    EXPECT_GT(entryY, 0);
    EXPECT_LT(entryY, listing.height());
}

TEST_F(ListingViewTest, CtrlPPrintsTheListingToAPdfFileWhenNoPrinterExists) {
    EnterHalt();
    const QString pdf = Path("listing.pdf");
    user->ExpectSaveFile(pdf);
    View()->setFocus();
    QTest::keyClick(View(), Qt::Key_P, Qt::ControlModifier);
    ASSERT_TRUE(user->LastFileRequest().has_value());
    EXPECT_EQ(user->LastFileRequest()->initialName, "Sim1.pdf");
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5).startsWith("%PDF"));
    EXPECT_GT(file.size(), 1000);
}

TEST_F(ListingViewTest, CancelledPrintWritesNothing) {
    user->ExpectSaveFile(std::nullopt);
    platform::Commands().Dispatch(cmd::kPrint);
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

}  // namespace
}  // namespace tarnek::test
