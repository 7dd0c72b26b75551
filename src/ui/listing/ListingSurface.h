// SPDX-License-Identifier: MIT
// What the helpers of a listing view may do to the listing on screen: repaint it or one row,
// scroll it and read its columns. CSimulatorView implements it; nothing else of the view is
// theirs to reach.
#pragma once

#include "listing/ListingGeometry.h"

namespace tarnek {

class ListingSurface {
public:
    // Invalidates the whole listing (Qt fills its background before every paint).
    virtual void Repaint() = 0;
    // One row of the listing (0 for the first line): drawn at the next paint, or at once.
    virtual void RepaintRow(int row, bool now = false) = 0;
    virtual int ScrollPosition() const = 0;
    virtual void ScrollToPosition(int y) = 0;
    // The height of the visible part, in listing units (20 a row, whatever the zoom).
    virtual int PageHeight() const = 0;
    // The columns as the last paint measured them.
    virtual const ColumnLayout& Columns() const = 0;
    // The row the current-line arrow stands on (line index + 1, 0 for none).
    virtual int& MarkedLine() = 0;

protected:
    ~ListingSurface() = default;
};

}  // namespace tarnek
