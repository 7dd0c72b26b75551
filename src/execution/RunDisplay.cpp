// SPDX-License-Identifier: MIT
#include "execution/RunDisplay.h"

#include <algorithm>

namespace tarnek {

void ResetRunDisplay(RunDisplayState& display) {
    display.scrollFrozen = false;
    display.haltRefreshDone = false;
    display.pauseRefreshDone = false;
}

double DelayForPosition(int speedPosition) {
    if (speedPosition >= kSpeedTrackbarMax) return 0.0;
    return 100.0 * 1.0 / (speedPosition * 0.98 + 2.0);
}

void ToggleRealTime(RunDisplayState& display) { display.realTime = !display.realTime; }

int DelayMilliseconds(double delay) {
    // A delay is never negative or huge from the speed commands; stay sane whatever is stored.
    if (!(delay > 0.0)) return 0;
    return static_cast<int>(std::min(delay, 1.0e6));
}

int SpeedDialogPosition(int speedPosition) {
    return std::clamp(speedPosition, kSpeedTrackbarMin, kSpeedTrackbarMax);
}

void SetExecutionSpeed(int& speedPosition, int trackbarPosition, RunDisplayState& display) {
    speedPosition = trackbarPosition;
    display.instructionDelay = DelayForPosition(speedPosition);
}

void DecreaseExecutionSpeed(int& speedPosition, RunDisplayState& display) {
    if (speedPosition > 2) speedPosition -= 5;
    display.instructionDelay = DelayForPosition(speedPosition);
}

void IncreaseExecutionSpeed(int& speedPosition, RunDisplayState& display) {
    if (speedPosition < 100) speedPosition += 5;
    display.instructionDelay = DelayForPosition(speedPosition);
}

void ToggleFreeze(RunDisplayState& display) { display.scrollFrozen = !display.scrollFrozen; }

std::string_view FreezeMenuText(const RunDisplayState& display) {
    return display.scrollFrozen ? "De&Freeze Child Window" : "&Freeze Child Window";
}

TimerActions TimerStep(const ExecutionState& execution, RunDisplayState& display, ProgramListing& listing) {
    TimerActions actions;
    // The run thread may change these between two reads; one reading decides the whole tick.
    const bool paused = execution.paused;
    const bool halted = execution.halted;
    if (execution.imageLoaded && !paused) {
        if (halted) {
            if (!display.haltRefreshDone) actions.updateDebugWindows = true;
            display.haltRefreshDone = true;
        } else {
            actions.updateDebugWindows = true;
            display.haltRefreshDone = false;
        }
    }
    if (paused) {
        if (!display.pauseRefreshDone) actions.updateDebugWindows = true;
        display.pauseRefreshDone = true;
    } else {
        display.pauseRefreshDone = false;
    }
    if (listing.redrawRequested) {
        listing.redrawRequested = false;
        actions.repaintListing = true;
    }
    return actions;
}

TimerActions TimerStep() { return TimerStep(Execution(), RunDisplay(), Listing()); }

int MarkerRow(const ProgramListing& listing, std::uint16_t pc) {
    int row = 0;
    for (int i = 0; i < listing.codeCount; ++i)
        if (listing.codeLines[i].address == pc) row = i + 1;
    return row;
}

std::array<MarkerPoint, 9> ArrowOutline(int leftEdge, int top, int row) {
    const int x0 = leftEdge + 2;
    const int h = kRowHeight;
    const int y = top + row * h - h / 2 + 1;
    return {{{x0, y},
             {x0, y - 4},
             {x0 + 8, y - 4},
             {x0 + 8, y - 6},
             {x0 + 13, y - 1},
             {x0 + 8, y + 4},
             {x0 + 8, y + 2},
             {x0, y + 2},
             {x0, y}}};
}

MarkerPen ErasePen(const ProgramListing& listing, int row) {
    const int line = row - 1;
    if (line >= 0 && line < static_cast<int>(listing.codeLines.size()) && listing.codeLines[line].breakpoint)
        return MarkerPen::Breakpoint;
    return MarkerPen::Erase;
}

MarkerScroll MarkerScrolling(const ExecutionState& execution, bool scrollFrozen, int row, int top,
                             int scrollPosition, int visibleLines) {
    MarkerScroll scroll;
    if (!(execution.executeActive || execution.goActive || execution.scrollOnce) || scrollFrozen) return scroll;
    const int h = kRowHeight;
    const int shown = top + row * h - scrollPosition;
    // Row 0 (no line at PC) would ask for a position above the listing; the view stops at 0.
    if (shown > visibleLines * h || shown < 0) scroll.scrollTo = std::max(0, top + (row - 1) * h);
    scroll.clearScrollOnce = execution.stepActive;
    return scroll;
}

MarkerPlan PlanCurrentLineMarker(const ProgramListing& listing, std::uint16_t pc,
                                 const ExecutionState& execution, bool scrollFrozen, int markedLine,
                                 int top, int scrollPosition, int visibleLines) {
    MarkerPlan plan;
    plan.row = MarkerRow(listing, pc);
    plan.eraseOld = !(plan.row == markedLine && listing.codeEntry);
    plan.erasePen = ErasePen(listing, markedLine);
    plan.drawNew = listing.codeEntry;
    plan.scroll = MarkerScrolling(execution, scrollFrozen, plan.row, top, scrollPosition, visibleLines);
    return plan;
}

void CommitMarkerPlan(const MarkerPlan& plan, int& markedLine, ExecutionState& execution) {
    if (plan.scroll.clearScrollOnce) execution.scrollOnce = false;
    markedLine = plan.row;
}

}  // namespace tarnek
