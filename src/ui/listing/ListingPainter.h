// SPDX-License-Identifier: MIT
// Drawing the code and data listings: the ruled grid, the lines with their breakpoint
// marks and the entry row. The view, the printer and the benchmark draw through it.
#pragma once

#include <QFont>
#include <cstdint>
#include <functional>
#include <string>

#include "listing/ListingGeometry.h"
#include "listing/ProgramListing.h"

class QPainter;

namespace tarnek {

// The listing font of the display settings, face substituted.
QFont ListingFont();

// The columns measured from the header captions in `font`, starting at `clientLeft`.
ColumnLayout MeasureColumns(const QFont& font, int clientLeft, int top = 0);

// What the debugger adds to the code lines: a breakpoint that carries a condition is drawn
// as a ring instead of a dot, and with line costs on, each line's count and T-states stand
// right of the bytes, before the comment. Either may be left empty.
struct ListingDebugMarks {
    std::function<bool(std::uint16_t)> conditional;
    std::function<std::string(std::uint16_t)> cost;  // "" for a line that did not run
};
// Room for the cost text: "65535x 999999T".
inline constexpr int kCostColumnWidth = 120;

// Draws rows [firstRow, lastRow] of the current listing in listing coordinates (row i at
// y = 20 i); the painter is already translated for the scroll position. `rows` is the row
// count of the grid.
void DrawListing(QPainter& painter, const ProgramListing& listing, const ColumnLayout& columns, int rows, int firstRow,
                 int lastRow, int currentLine = -1, const ListingDebugMarks* marks = nullptr);

}  // namespace tarnek
