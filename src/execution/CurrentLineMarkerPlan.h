// SPDX-License-Identifier: MIT
// Where the current-line arrow goes: its row, its outline, the pen that erases it and how the
// listing scrolls along. CurrentLineMarker draws what this decides.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "execution/ExecutionState.h"
#include "listing/ProgramListing.h"

namespace tarnek {

struct MarkerPoint {
    int x = 0;
    int y = 0;
    bool operator==(const MarkerPoint&) const = default;
};

// The address the arrow points at: PC, or the HLT itself while the machine waits in it for an
// interrupt (PC has moved past the one-byte HLT, and there may be no line there at all).
std::uint16_t ArrowAddress(std::uint16_t pc, bool waitingInHlt);

// The row (line index + 1) whose code line starts at pc; the last such line wins, 0 when none.
int MarkerRow(const ProgramListing& listing, std::uint16_t pc);

// The arrow's outline at a row, as a closed polyline: start point, seven corners, start again.
// leftEdge is ColumnLayout's client left edge, top the top of its first cell.
std::array<MarkerPoint, 9> ArrowOutline(int leftEdge, int top, int row);

enum class MarkerPen { Erase, CurrentLine, Breakpoint };

// The pen that erases the arrow at a row: red where that code line has a breakpoint, so the
// mark stays visible, white elsewhere.
MarkerPen ErasePen(const ProgramListing& listing, int row);

// Where automatic scrolling takes the view, if anywhere.
struct MarkerScroll {
    std::optional<int> scrollTo;   // vertical position that makes the row the first visible one
    bool clearScrollOnce = false;  // a Step Execute scrolls at most once
};
MarkerScroll MarkerScrolling(const ExecutionState& execution, bool scrollFrozen, int row, int top, int scrollPosition,
                             int visibleLines);

// What UpdateCurrentLineMarker draws and where it scrolls, in that order.
struct MarkerPlan {
    int row = 0;            // the new marked line
    bool eraseOld = false;  // first draw the outline at the old marked line with erasePen
    MarkerPen erasePen = MarkerPen::Erase;
    bool drawNew = false;  // then draw it at row with the current-line (green) pen
    MarkerScroll scroll;
};
MarkerPlan PlanCurrentLineMarker(const ProgramListing& listing, std::uint16_t pc, const ExecutionState& execution,
                                 bool scrollFrozen, int markedLine, int top, int scrollPosition, int visibleLines);

// After drawing and scrolling: the marked line moves and a step's one scroll is used up.
void CommitMarkerPlan(const MarkerPlan& plan, int& markedLine, ExecutionState& execution = Execution());

}  // namespace tarnek
