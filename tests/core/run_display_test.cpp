// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "execution/CurrentLineMarkerPlan.h"
#include "execution/ExecutionState.h"
#include "execution/RunDisplay.h"
#include "listing/ProgramListing.h"

namespace tarnek::test {
namespace {

// ---- speed --------------------------------------------------------------------------------------

// A tenfold speed every 14 positions from one instruction a second: 10^(p/14) a second,
// 1000 / that milliseconds apart. Worked by hand: 10^(7/14) = 3.162..., 10^(21/14) = 31.62...,
// 10^(49/14) = 3162.3..., 10^(99/14) = 11,787,686...
TEST(InstructionDelay, FromOneInstructionASecondToFullSpeed) {
    struct Case {
        int position;
        double delayMs;
        const char* text;
    };
    for (const Case c :
         {Case{-3, 1000.0, "1 instr/s"}, Case{0, 1000.0, "1 instr/s"}, Case{7, 316.228, "3.2 instr/s"},
          Case{14, 100.0, "10 instr/s"}, Case{21, 31.6228, "32 instr/s"}, Case{28, 10.0, "100 instr/s"},
          Case{42, 1.0, "1,000 instr/s"}, Case{49, 0.316228, "3,200 instr/s"}, Case{56, 0.1, "10,000 instr/s"},
          Case{84, 0.001, "1,000,000 instr/s"}, Case{99, 0.0000848341, "12,000,000 instr/s"},
          Case{100, 0.0, "Full speed"}, Case{104, 0.0, "Full speed"}}) {
        EXPECT_NEAR(DelayForPosition(c.position), c.delayMs, c.delayMs * 1e-5) << c.position;
        EXPECT_EQ(SpeedText(c.position), c.text) << c.position;
    }
    // Every step of the slider is faster than the one before it: no jump, no plateau.
    for (int position = 1; position < kSpeedTrackbarMax; ++position)
        EXPECT_LT(DelayForPosition(position), DelayForPosition(position - 1) * 0.9) << position;
}

TEST(InstructionDelay, StartsAtAHundredMillisecondsWhereTheSliderStarts) {
    const RunDisplayState display;
    EXPECT_EQ(DelayMilliseconds(display.instructionDelay), 100);
    EXPECT_DOUBLE_EQ(DelayForPosition(kSpeedStartPosition), display.instructionDelay.load());
}

struct SpeedStep {
    const char* name;
    void (*command)(int&, RunDisplayState&);
    int from, to;
    double delayMs;
};

class SpeedButtons : public ::testing::TestWithParam<SpeedStep> {};

TEST_P(SpeedButtons, MoveHalfADecadeWithinTheSlidersRange) {
    RunDisplayState display;
    display.instructionDelay = 123.0;  // whatever was set before: the button sets its own
    int position = GetParam().from;
    GetParam().command(position, display);
    EXPECT_EQ(position, GetParam().to);
    EXPECT_NEAR(display.instructionDelay, GetParam().delayMs, GetParam().delayMs * 1e-5);
}

void Decrease(int& p, RunDisplayState& d) { DecreaseExecutionSpeed(p, d); }
void Increase(int& p, RunDisplayState& d) { IncreaseExecutionSpeed(p, d); }

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Positions, SpeedButtons,
    ::testing::Values(SpeedStep{"DecreaseFromTheStart", Decrease, 14, 7, 316.228},
                      SpeedStep{"DecreaseFromThreeStopsAtOneASecond", Decrease, 3, 0, 1000.0},
                      SpeedStep{"DecreaseFromZeroStays", Decrease, 0, 0, 1000.0},
                      SpeedStep{"IncreaseFromTheStart", Increase, 14, 21, 31.6228},
                      SpeedStep{"IncreaseFromNinetyFiveReachesFullSpeed", Increase, 95, 100, 0.0},
                      SpeedStep{"IncreaseFromHundredStays", Increase, 100, 100, 0.0}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });
// clang-format on

TEST(SpeedDialog, StartsClampedAndOkSetsThePosition) {
    EXPECT_EQ(SpeedDialogPosition(-2), 0);
    EXPECT_EQ(SpeedDialogPosition(104), 100);
    EXPECT_EQ(SpeedDialogPosition(37), 37);

    // OK without moving the slider right after start-up keeps the start-up 100 ms.
    RunDisplayState display;
    int position = kSpeedStartPosition;
    SetExecutionSpeed(position, SpeedDialogPosition(position), display);
    EXPECT_EQ(display.instructionDelay, 100.0);

    // From 104 the dialog shows 100, and OK keeps full speed at the right end.
    position = 104;
    SetExecutionSpeed(position, SpeedDialogPosition(position), display);
    EXPECT_EQ(position, 100);
    EXPECT_EQ(display.instructionDelay, 0.0);
}

TEST(Freeze, TogglesAndNamesTheMenuItem) {
    RunDisplayState display;
    EXPECT_EQ(FreezeMenuText(display), "&Freeze Child Window");
    ToggleFreeze(display);
    EXPECT_TRUE(display.scrollFrozen);
    EXPECT_EQ(FreezeMenuText(display), "De&Freeze Child Window");
    ToggleFreeze(display);
    EXPECT_FALSE(display.scrollFrozen);
}

// ---- the timer --------------------------------------------------------------------------------

struct TimerFixture : ::testing::Test {
    ExecutionState ex;
    RunDisplayState display;
    ProgramListing listing;
    // How many of `ticks` ticks refresh the debug windows.
    int Refreshes(int ticks) {
        int n = 0;
        for (int i = 0; i < ticks; ++i) n += TimerStep(ex, display, listing).updateDebugWindows;
        return n;
    }
};

TEST_F(TimerFixture, RefreshesEveryTickWhileLoadedAndRunning) {
    EXPECT_EQ(Refreshes(3), 0);  // nothing loaded
    ex.imageLoaded = true;
    EXPECT_EQ(Refreshes(3), 3);
}

TEST_F(TimerFixture, RefreshesOncePerHaltAndOncePerPause) {
    ex.imageLoaded = true;
    ex.halted = true;
    EXPECT_EQ(Refreshes(5), 1);
    ex.halted = false;  // Reset
    EXPECT_EQ(Refreshes(2), 2);
    ex.halted = true;  // the next halt gets its own refresh
    EXPECT_EQ(Refreshes(3), 1);

    ex.halted = false;
    ex.paused = true;
    EXPECT_EQ(Refreshes(5), 1);
    ex.paused = false;
    EXPECT_EQ(Refreshes(1), 1);
    ex.paused = true;
    EXPECT_EQ(Refreshes(3), 1);
    // A run that reached HLT is paused and halted: the pause's one refresh is all.
    ex.halted = true;
    EXPECT_EQ(Refreshes(3), 0);
}

TEST_F(TimerFixture, ConsumesARequestedRedraw) {
    listing.redrawRequested = true;
    EXPECT_TRUE(TimerStep(ex, display, listing).repaintListing);
    EXPECT_FALSE(listing.redrawRequested);
    EXPECT_FALSE(TimerStep(ex, display, listing).repaintListing);
}

// ---- the current-line marker --------------------------------------------------------------------

struct MarkerFixture : ::testing::Test {
    ProgramListing listing;
    ExecutionState ex;
    void SetUp() override {
        // 40 one-byte lines from 0x3000.
        for (int i = 0; i < 40; ++i) {
            listing.codeLines[i].length = 1;
            listing.codeLines[i].address = static_cast<std::uint16_t>(0x3000 + i);
        }
        listing.codeCount = listing.codeCursor = 40;
    }
};

TEST_F(MarkerFixture, RowIsTheLastLineAtPcOrNone) {
    EXPECT_EQ(MarkerRow(listing, 0x3002), 3);
    EXPECT_EQ(MarkerRow(listing, 0x3000), 1);
    EXPECT_EQ(MarkerRow(listing, 0x2FFF), 0);
    EXPECT_EQ(MarkerRow(listing, 0x3028), 0);  // the entry row's address is no line
    listing.codeLines[7].address = 0x3002;
    EXPECT_EQ(MarkerRow(listing, 0x3002), 8);
}

TEST(ArrowOutline, IsTheClosedArrowCentredInItsRow) {
    // Row 3 with the listing's left edge at 0 and its first cell at 0: middle of row 3 is 50.
    const std::array<MarkerPoint, 9> expected{
        {{2, 51}, {2, 47}, {10, 47}, {10, 45}, {15, 50}, {10, 55}, {10, 53}, {2, 53}, {2, 51}}};
    EXPECT_EQ(ArrowOutline(0, 0, 3), expected);
    EXPECT_EQ(ArrowOutline(5, 0, 1)[0], (MarkerPoint{7, 11}));
}

TEST_F(MarkerFixture, EraseKeepsABreakpointRed) {
    listing.codeLines[2].breakpoint = 1;
    EXPECT_EQ(ErasePen(listing, 3), MarkerPen::Breakpoint);
    EXPECT_EQ(ErasePen(listing, 2), MarkerPen::Erase);
    EXPECT_EQ(ErasePen(listing, 0), MarkerPen::Erase);
}

TEST_F(MarkerFixture, DrawsOnlyWhatChanged) {
    // Same row, code shown: only the arrow is drawn again.
    MarkerPlan plan = PlanCurrentLineMarker(listing, 0x3002, ex, false, 3, 0, 0, 29);
    EXPECT_EQ(plan.row, 3);
    EXPECT_FALSE(plan.eraseOld);
    EXPECT_TRUE(plan.drawNew);
    // Moved: the old one is erased first.
    plan = PlanCurrentLineMarker(listing, 0x3003, ex, false, 3, 0, 0, 29);
    EXPECT_TRUE(plan.eraseOld);
    EXPECT_TRUE(plan.drawNew);
    // No line at PC: erased, and the arrow drawn at row 0 lies above the listing.
    plan = PlanCurrentLineMarker(listing, 0x5000, ex, false, 4, 0, 0, 29);
    EXPECT_EQ(plan.row, 0);
    EXPECT_TRUE(plan.eraseOld);
    // Data listing shown: erased, none drawn.
    listing.codeEntry = false;
    plan = PlanCurrentLineMarker(listing, 0x3002, ex, false, 3, 0, 0, 29);
    EXPECT_TRUE(plan.eraseOld);
    EXPECT_FALSE(plan.drawNew);
}

TEST_F(MarkerFixture, ScrollsARunningLineOutOfSightToTheTop) {
    struct Case {
        const char* name;
        bool execute, go, scrollOnce, frozen;
        int row, scrollPosition;
        std::optional<int> scrollTo;
    };
    const Case cases[] = {
        {"VisibleLastRow", true, false, false, false, 29, 0, std::nullopt},
        {"BelowTheRows", true, false, false, false, 30, 0, 580},
        {"AboveTheRows", false, true, false, false, 2, 400, 20},
        {"Frozen", true, false, false, true, 35, 0, std::nullopt},
        {"Idle", false, false, false, false, 35, 0, std::nullopt},
        {"AfterAStep", false, false, true, false, 35, 0, 680},
        {"NoLineAtPc", true, false, false, false, 0, 100, 0},
    };
    for (const Case& c : cases) {
        ExecutionState state;
        state.executeActive = c.execute;
        state.goActive = c.go;
        state.scrollOnce = c.scrollOnce;
        EXPECT_EQ(MarkerScrolling(state, c.frozen, c.row, 0, c.scrollPosition, 29).scrollTo, c.scrollTo) << c.name;
    }
}

TEST_F(MarkerFixture, AStepScrollsOnlyOnce) {
    ex.stepActive = true;
    ex.scrollOnce = true;
    int marked = 1;
    MarkerPlan plan = PlanCurrentLineMarker(listing, 0x3022, ex, false, marked, 0, 0, 29);
    EXPECT_EQ(plan.scroll.scrollTo, 680);
    EXPECT_TRUE(plan.scroll.clearScrollOnce);
    CommitMarkerPlan(plan, marked, ex);
    EXPECT_EQ(marked, 35);
    EXPECT_FALSE(ex.scrollOnce);
    // The timer's next refreshes leave the listing where the student scrolls it.
    plan = PlanCurrentLineMarker(listing, 0x3023, ex, false, marked, 0, 0, 29);
    EXPECT_FALSE(plan.scroll.scrollTo.has_value());
}

}  // namespace
}  // namespace tarnek::test
