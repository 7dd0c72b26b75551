// SPDX-License-Identifier: MIT
// The green arrow at the line about to execute. The refresh pass moves it, as its last step;
// a paint draws it where the last move left it, and nothing else.
#pragma once

#include <optional>

#include "execution/CurrentLineMarkerPlan.h"
#include "listing/ListingGeometry.h"

class QPainter;

namespace tarnek {

class ListingSurface;

class CurrentLineMarker {
public:
    explicit CurrentLineMarker(ListingSurface& listing) : listing_(listing) {}

    // Moves the arrow to the line at PC, scrolling the listing along during a run.
    void Update();
    // Draws the outline left at the old row, once, and the arrow at the marked line.
    void Paint(QPainter& painter, const ColumnLayout& columns);

    // What the last move decided.
    const MarkerPlan& LastPlan() const { return lastPlan_; }

private:
    ListingSurface& listing_;
    MarkerPlan lastPlan_;
    struct Erase {
        int row;
        MarkerPen pen;
    };
    std::optional<Erase> pendingErase_;
};

}  // namespace tarnek
