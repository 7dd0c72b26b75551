// SPDX-License-Identifier: MIT
// The listing view as assistive technology sees it: a list with one item per drawn line
// plus the entry row, named by the texts drawn in that row. The view draws its rows itself,
// so without this a screen reader would find one blank pane.
#pragma once

class QObject;

namespace tarnek {

class CSimulatorView;

// Makes the view's rows readable and tells the accessibility bus when they change (a line
// entered, a breakpoint set, the arrow moved, the other listing shown). Idempotent.
void MakeListingAccessible(CSimulatorView* view);

}  // namespace tarnek
