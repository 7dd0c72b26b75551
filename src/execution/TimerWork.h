// SPDX-License-Identifier: MIT
// Whether the listing view's 100 ms timer has anything to do. With nothing running it has
// not, and the timer stops instead of waking the program ten times a second; a command or
// a click starts it again for the one tick that shows what changed.
#pragma once

#include "execution/ExecutionState.h"
#include "execution/RunDisplay.h"
#include "listing/ProgramListing.h"

namespace tarnek {

// True while a run is going (or its thread has not yet ended), while the one refresh of a
// run that halted or paused is still to come, and while a repaint has been asked for.
bool TimerHasWork(const ExecutionState& execution, const RunDisplayState& display, const ProgramListing& listing,
                  bool runThreadRunning);

}  // namespace tarnek
