// SPDX-License-Identifier: MIT
#include "execution/Breakpoints.h"

#include <mutex>

namespace tarnek {

void Breakpoints::Set(int line, bool on) {
    if (line < 0 || line >= static_cast<int>(listing_.codeLines.size())) return;
    SetBreakpoint(listing_, line, on);
    if (!execution_.imageLoaded) return;
    std::lock_guard guard(lock_);
    SetBreakpointMark(machine_, listing_.codeLines[line].address, on);
}

void Breakpoints::Toggle(int line) {
    if (line < 0 || line >= static_cast<int>(listing_.codeLines.size())) return;
    Set(line, listing_.codeLines[line].breakpoint == 0);
}

void Breakpoints::ClearAll() {
    const bool loaded = execution_.imageLoaded;
    std::lock_guard guard(lock_);
    for (int i = 0; i < listing_.codeCount; ++i) {
        SetBreakpoint(listing_, i, false);
        if (loaded) SetBreakpointMark(machine_, listing_.codeLines[i].address, false);
    }
}

void Breakpoints::Reload(const ProgramListing& listing, MachineState& machine) {
    for (int i = 0; i < listing.codeCursor; ++i) {
        const CodeLine& line = listing.codeLines[i];
        SetBreakpointMark(machine, line.address, line.breakpoint != 0);
    }
}

Breakpoints ProgramBreakpoints() { return Breakpoints(Listing(), Machine(), MachineLock(), Execution()); }

}  // namespace tarnek
