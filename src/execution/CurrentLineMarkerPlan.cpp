// SPDX-License-Identifier: MIT
#include "execution/CurrentLineMarkerPlan.h"

#include <algorithm>

#include "listing/ListingGeometry.h"

namespace tarnek {

std::uint16_t ArrowAddress(std::uint16_t pc, bool waitingInHlt) {
    return waitingInHlt ? static_cast<std::uint16_t>(pc - 1) : pc;
}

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

MarkerScroll MarkerScrolling(const ExecutionState& execution, bool scrollFrozen, int row, int top, int scrollPosition,
                             int visibleLines) {
    MarkerScroll scroll;
    if (!(execution.executeActive || execution.goActive || execution.scrollOnce) || scrollFrozen) return scroll;
    const int h = kRowHeight;
    const int shown = top + row * h - scrollPosition;
    // Row 0 (no line at PC) would ask for a position above the listing; the view stops at 0.
    if (shown > visibleLines * h || shown < 0) scroll.scrollTo = std::max(0, top + (row - 1) * h);
    scroll.clearScrollOnce = execution.stepActive;
    return scroll;
}

MarkerPlan PlanCurrentLineMarker(const ProgramListing& listing, std::uint16_t pc, const ExecutionState& execution,
                                 bool scrollFrozen, int markedLine, int top, int scrollPosition, int visibleLines) {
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
