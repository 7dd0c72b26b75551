// SPDX-License-Identifier: MIT
// The refresh pass of the debug windows: which texts each open window gets after a step
// or a timer tick, decided from the machine and DebugViewState alone.
#pragma once

#include <array>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "debugwin/DebugViewState.h"
#include "debugwin/DumpText.h"
#include "debugwin/FieldTexts.h"
#include "machine/MachineLock.h"
#include "machine/MachineState.h"

namespace tarnek {

// Rows of the memory dump that hold PC or end just before it: r <= PC <= r + 16, compared
// without wrap-around. Ascending row numbers; all other rows keep their text.
std::vector<int> MemoryRowsAroundPC(const MachineState& m, const DebugViewState& view);

// What a dump shows after its part of the pass.
struct DumpRefresh {
    bool fullRebuild = false;  // replace every row with DumpTexts
    std::vector<int> rows;     // otherwise rebuild these rows alone, in this order
    bool operator==(const DumpRefresh&) const = default;
};

// The stack window's part of the pass. Consumes memoryEdited and stackPointerLoaded and
// moves lastStackPointer exactly as the window does, so call it only while the window is
// open: a closed window leaves both flags for the pass after it opens.
DumpRefresh RefreshStack(const MachineState& m, DebugViewState& view);

// The I/O window's part: a full rebuild once after any IN or OUT (consumes portsAccessed).
DumpRefresh RefreshIo(DebugViewState& view);

// While a run goes on, a pass redraws what can have changed near PC and SP and what the
// student can see; once the machine stands still (a step, a halt, a pause, a breakpoint,
// Reset, a window opened, a program opened) every row is made true again, so a byte the
// program stored far from PC is there the moment the run ends.
enum class RefreshScope { Running, Stopped };

// The rows of a dump list that are on screen: `count` rows from `first`.
struct VisibleRows {
    int first = 0;
    int count = 0;
};

struct RefreshRequest {
    RefreshScope scope = RefreshScope::Running;
    std::array<VisibleRows, 3> visible{};  // by DumpKind
};

// One pass, computed while the machine is held still: the texts every open window is to
// show. Dump rows carry their texts so nothing is read from the machine afterwards.
struct RefreshPlan {
    struct Dump {
        DumpRefresh refresh;
        std::vector<std::string> texts;                     // all rows, for a full rebuild
        std::vector<std::pair<int, std::string>> rowTexts;  // single-row rebuilds
    };
    std::optional<CyclesTexts> cycles;
    std::optional<RegisterTexts> registers;
    std::optional<Dump> memory;
    std::optional<Dump> stack;
    std::optional<Dump> io;
};

// Reads the machine and tests and clears the change flags. The caller must hold the lock
// that ExecuteInstruction runs under, so no flag set by an instruction can fall between
// its test and its clearing.
RefreshPlan PlanRefresh(const MachineState& m, DebugViewState& view, const RefreshRequest& request = {});

// What the five windows implement for the pass. The listing's arrow follows the windows, and
// is the caller's to move.
class DebugWindowsHost {
public:
    virtual void ShowCyclesTexts(const CyclesTexts& texts) = 0;
    virtual void ShowRegisterTexts(const RegisterTexts& texts) = 0;
    virtual void RebuildDump(DumpKind kind, const std::vector<std::string>& rows) = 0;
    virtual void RebuildDumpRow(DumpKind kind, int row, const std::string& text) = 0;
    // The rows of an open dump the student can see now; none by default.
    virtual VisibleRows VisibleDumpRows(DumpKind) const { return {}; }

protected:
    ~DebugWindowsHost() = default;
};

// Hands a plan to the windows in the pass's order: cycles, registers, memory, stack, I/O.
void ApplyRefresh(const RefreshPlan& plan, DebugWindowsHost& host);

// The whole pass: plan under `machineLock`, then let the windows draw with the lock free,
// so a running program never waits for the widgets.
void UpdateDebugWindows(const MachineState& m, DebugViewState& view, DebugWindowsHost& host, MachineMutex& machineLock,
                        RefreshScope scope = RefreshScope::Running);

}  // namespace tarnek
