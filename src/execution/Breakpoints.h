// SPDX-License-Identifier: MIT
// A breakpoint is kept in two places: on its code line, where the listing draws, saves and
// counts it, and on the memory cell of the line's first byte, where the run's dispatch meets
// it. Only this object writes either, so the two never disagree.
#pragma once

#include "execution/ExecutionState.h"
#include "listing/ProgramListing.h"
#include "machine/MachineLock.h"
#include "machine/MachineState.h"

namespace tarnek {

class Breakpoints {
public:
    Breakpoints(ProgramListing& listing, MachineState& machine, MachineMutex& lock, const ExecutionState& execution)
        : listing_(listing), machine_(machine), lock_(lock), execution_(execution) {}

    // Sets or clears the breakpoint of code line `line` (outside the code lines nothing
    // happens). A loaded program stops there from its next instruction on; one not loaded yet
    // takes the mark into memory when it is loaded (Reload).
    void Set(int line, bool on);
    void Toggle(int line);
    // Remove All Breakpoints.
    void ClearAll();

    // The program was just copied into memory: the first-byte cell of every entered code line
    // takes that line's mark, set or clear. Called with the machine lock held.
    static void Reload(const ProgramListing& listing, MachineState& machine);

private:
    ProgramListing& listing_;
    MachineState& machine_;
    MachineMutex& lock_;  // a run may be reading the marks while the user sets one
    const ExecutionState& execution_;
};

// The breakpoints of the process-wide program.
Breakpoints ProgramBreakpoints();

}  // namespace tarnek
