// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "display/DisplaySettings.h"
#include "listing/ListingGeometry.h"
#include "program/ProgramReset.h"

namespace tarnek::test {
namespace {

struct ScreenCase {
    int width, height;
    bool accepted;
    bool lowResolution;
};

class ScreenSizeTest : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(ScreenSizeTest, LargeFrom1024x768SmallFrom800x600RefusedBelow) {
    const ScreenCase c = GetParam();
    const auto settings = ChooseDisplaySettings(c.width, c.height);
    ASSERT_EQ(settings.has_value(), c.accepted) << c.width << "x" << c.height;
    if (settings) {
        EXPECT_EQ(settings->lowResolution, c.lowResolution);
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Screens, ScreenSizeTest,
                         ::testing::Values(ScreenCase{800, 600, true, true},
                                           ScreenCase{1024, 768, true, false},
                                           ScreenCase{1280, 1024, true, false},
                                           ScreenCase{1366, 768, true, false},
                                           ScreenCase{1920, 1080, true, false},
                                           // 1920x1080 at 150 %, 2560x1440 at 200 %
                                           ScreenCase{1280, 720, true, true},
                                           ScreenCase{1152, 720, true, true},
                                           ScreenCase{1024, 600, true, true},
                                           ScreenCase{1023, 768, true, true},
                                           ScreenCase{1024, 767, true, true},
                                           ScreenCase{800, 601, true, true},
                                           ScreenCase{801, 600, true, true},
                                           ScreenCase{799, 600, false, false},
                                           ScreenCase{800, 599, false, false},
                                           ScreenCase{1920, 540, false, false},
                                           ScreenCase{640, 480, false, false},
                                           ScreenCase{0, 0, false, false}));
// clang-format on

TEST(DisplaySettingsChoice, SmallScreenShrinksDialogAndPadFontsButNotTheListing) {
    const DisplaySettings large = *ChooseDisplaySettings(1024, 768);
    const DisplaySettings small = *ChooseDisplaySettings(800, 600);
    EXPECT_EQ(large.dialogFontFace, "MS Sans Serif");
    EXPECT_EQ(large.dialogFontSize, 8);
    EXPECT_EQ(large.visibleLines, 29);
    EXPECT_EQ(small.dialogFontFace, "MS Serif");
    EXPECT_EQ(small.dialogFontSize, 6);
    EXPECT_EQ(small.padFontFace, "MS Serif");
    EXPECT_EQ(small.padFontSize, 7);
    EXPECT_EQ(small.visibleLines, 19);
    EXPECT_EQ(small.listingFontFace, large.listingFontFace);
    EXPECT_EQ(small.listingFontSize, large.listingFontSize);
}

TEST(ColumnLayoutArithmetic, EachCellStartsWhereThePreviousEndsAndIsTenWider) {
    const std::array<int, kHeaderCells> widths{9, 33, 35, 62, 28, 28, 28, 6};
    const ColumnLayout layout = LayOutColumns(4, 0, widths);
    EXPECT_EQ(layout.clientLeft, 4);
    EXPECT_EQ(layout.cells[0].left, 4);
    for (int i = 0; i < kHeaderCells; ++i) {
        EXPECT_EQ(layout.cells[i].width(), widths[i] + 10) << i;
        EXPECT_EQ(layout.cells[i].bottom - layout.cells[i].top, 20);
        if (i > 0) {
            EXPECT_EQ(layout.cells[i].left, layout.cells[i - 1].right) << i;
        }
    }
    EXPECT_EQ(ColumnAt(layout, 3), -1);
    EXPECT_EQ(ColumnAt(layout, layout.cells[1].left), 1);
    EXPECT_EQ(ColumnAt(layout, layout.cells[1].left - 1), 0);
    EXPECT_EQ(ColumnAt(layout, layout.cells[6].right - 1), 6);
    EXPECT_EQ(ColumnAt(layout, layout.cells[7].left), -1);  // the eighth cell is the header's only
}

TEST(ListingRowCount, GrowsByThirtyWhenTheEntryRowReachesTheLastRow) {
    EXPECT_EQ(GrownRowCount(31, 0), 31);
    EXPECT_EQ(ScrollableHeight(31), 640);
    EXPECT_EQ(GrownRowCount(31, 30), 31);
    EXPECT_EQ(GrownRowCount(31, 31), 61);
    EXPECT_EQ(ScrollableHeight(61), 1240);
    EXPECT_EQ(GrownRowCount(61, 61), 91);
    EXPECT_EQ(GrownRowCount(31, 70), 91);  // 31 + 2*30
}

TEST(ListingRowCount, ALoadedFullListingGetsRowsForEveryLineAtOnce) {
    const int rows = GrownRowCount(31, 32768);
    EXPECT_GT(rows, 32768);
    EXPECT_LT(rows, 32768 + 2000);
}

TEST(ListingRowCount, ProgramResetRestoresBothRowCounts) {
    ListingRowCounts().code = 301;
    ListingRowCounts().data = 61;
    ResetProgram();
    EXPECT_EQ(ListingRowCounts().code, 31);
    EXPECT_EQ(ListingRowCounts().data, 31);
}

TEST(ListingRows, RowsAreTwentyPixelsFromTheListingTop) {
    EXPECT_EQ(RowAt(0), 0);
    EXPECT_EQ(RowAt(19), 0);
    EXPECT_EQ(RowAt(20), 1);
    EXPECT_EQ(RowAt(-1), -1);
}

}  // namespace
}  // namespace tarnek::test
