// SPDX-License-Identifier: MIT
// Where the listing's columns and rows lie. The header bar and the listing measure the same
// captions in the same font, so their columns line up; only the text widths need a screen.
#pragma once

#include <array>
#include <string_view>

namespace tarnek {

inline constexpr int kRowHeight = 20;
inline constexpr int kCellPadding = 10;  // added to each caption's text width
inline constexpr int kHeaderCells = 8;   // the listing uses the first seven
inline constexpr int kListingColumns = 7;
inline constexpr int kStartRowCount = 31;
inline constexpr int kRowGrowth = 30;

// The header captions, whose widths give the columns.
inline constexpr std::array<std::string_view, kHeaderCells> kHeaderCaptions = {
    "   ", " Label ", " Addr. ", "  Mnemonic  ", " O.C. ", " O.C. ", " O.C. ", "  "};

struct CellRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
};

struct ColumnLayout {
    int clientLeft = 0;
    std::array<CellRect, kHeaderCells> cells{};
};

// The layout the header bar last drew; the listing computes its own the same way.
ColumnLayout& Columns();

// Cells left to right from `clientLeft`, each its caption's width plus 10 and 20 high.
ColumnLayout LayOutColumns(int clientLeft, int top, const std::array<int, kHeaderCells>& captionWidths);

// The listing column under x (0 to 6), or -1 left of column 0 or right of column 6.
int ColumnAt(const ColumnLayout& layout, int x);

// The listing line under a y measured from the top of the listing (scrolled coordinates).
inline int RowAt(int listingY) { return listingY < 0 ? -1 : listingY / kRowHeight; }

// The rows drawn for each listing; they grow as lines are added and ResetProgram restores them.
struct ListingRows {
    int code = kStartRowCount;
    int data = kStartRowCount;
};
ListingRows& ListingRowCounts();
void ResetListingRows(ListingRows& rows);

// A listing at or past its row count grows by (lines / rows) * 30 rows, again until the
// entry row fits, so a loaded program of any length can be scrolled to its end at once.
int GrownRowCount(int rows, int lineCount);

inline int ScrollableHeight(int rows) { return (rows + 1) * kRowHeight; }

}  // namespace tarnek
