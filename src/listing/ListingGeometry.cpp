// SPDX-License-Identifier: MIT
#include "listing/ListingGeometry.h"

namespace tarnek {

ColumnLayout& Columns() {
    static ColumnLayout layout;
    return layout;
}

ColumnLayout LayOutColumns(int clientLeft, int top, const std::array<int, kHeaderCells>& captionWidths) {
    ColumnLayout layout;
    layout.clientLeft = clientLeft;
    int left = clientLeft;
    for (int i = 0; i < kHeaderCells; ++i) {
        const int right = left + captionWidths[i] + kCellPadding;
        layout.cells[i] = CellRect{left, top, right, top + kRowHeight};
        left = right;
    }
    return layout;
}

int ColumnAt(const ColumnLayout& layout, int x) {
    for (int i = 0; i < kListingColumns; ++i) {
        if (x >= layout.cells[i].left && x < layout.cells[i].right) return i;
    }
    return -1;
}

void ResetListingRows(ListingRows& rows) { rows = ListingRows{}; }

int GrownRowCount(int rows, int lineCount) {
    if (rows < 1) rows = kStartRowCount;
    while (lineCount >= rows) rows += (lineCount / rows) * kRowGrowth;
    return rows;
}

}  // namespace tarnek
