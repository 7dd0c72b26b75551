// SPDX-License-Identifier: MIT
// Drawing the code and data listings: the ruled grid, the lines with their breakpoint
// marks and the entry row. The view, the printer and the benchmark draw through it.
#pragma once

#include <QFont>

#include "listing/ListingGeometry.h"
#include "listing/ProgramListing.h"

class QPainter;

namespace tarnek {

// The listing font of the display settings, face substituted.
QFont ListingFont();

// The columns measured from the header captions in `font`, starting at `clientLeft`.
ColumnLayout MeasureColumns(const QFont& font, int clientLeft, int top = 0);

// Draws rows [firstRow, lastRow] of the current listing in listing coordinates (row i at
// y = 20 i); the painter is already translated for the scroll position. `rows` is the row
// count of the grid.
void DrawListing(QPainter& painter, const ProgramListing& listing, const ColumnLayout& columns, int rows, int firstRow,
                 int lastRow, int currentLine = -1);

}  // namespace tarnek
