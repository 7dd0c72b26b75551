// SPDX-License-Identifier: MIT
// The column-header bar as assistive technology sees it: its captions as a row of static
// texts, where they are drawn. The bar paints them itself, so a reader would find nothing.
#pragma once

namespace tarnek {

class CChildTopBarView;

void MakeHeaderAccessible(CChildTopBarView* bar);

}  // namespace tarnek
