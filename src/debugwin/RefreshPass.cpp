// SPDX-License-Identifier: MIT
#include "debugwin/RefreshPass.h"

#include <algorithm>

namespace tarnek {
namespace {

// The stack window's nearness test: the row holding the address, and the row above it
// when the address is that row's first (highest) cell. No wrap-around, as in the window.
bool NearStackRow(int rowStart, int address) { return rowStart - 8 <= address && address <= rowStart; }

RefreshPlan::Dump RenderDump(const MachineState& m, const DebugViewState& view, DumpKind kind, DumpRefresh refresh) {
    RefreshPlan::Dump dump;
    if (refresh.fullRebuild) {
        dump.texts = DumpTexts(m, view, kind);
    } else {
        dump.rowTexts.reserve(refresh.rows.size());
        for (int row : refresh.rows) dump.rowTexts.emplace_back(row, DumpRowText(m, view, kind, row));
    }
    dump.refresh = std::move(refresh);
    return dump;
}

void ShowDump(DumpKind kind, const RefreshPlan::Dump& dump, DebugWindowsHost& host) {
    if (dump.refresh.fullRebuild) {
        host.RebuildDump(kind, dump.texts);
        return;
    }
    for (const auto& [row, text] : dump.rowTexts) host.RebuildDumpRow(kind, row, text);
}

// Adds the rows on screen to those the pass rebuilds anyway, each row once, ascending.
void AddVisibleRows(DumpRefresh& refresh, DumpKind kind, VisibleRows visible) {
    if (refresh.fullRebuild || visible.count <= 0) return;
    const int rows = GeometryOf(kind).rows;
    const int first = std::clamp(visible.first, 0, rows);
    const int last = std::clamp(visible.first + visible.count, 0, rows);
    for (int k = first; k < last; ++k) refresh.rows.push_back(k);
    std::sort(refresh.rows.begin(), refresh.rows.end());
    refresh.rows.erase(std::unique(refresh.rows.begin(), refresh.rows.end()), refresh.rows.end());
}

DumpRefresh Scoped(DumpRefresh refresh, DumpKind kind, const RefreshRequest& request) {
    if (request.scope == RefreshScope::Stopped) {
        refresh.fullRebuild = true;
        refresh.rows.clear();
    } else {
        AddVisibleRows(refresh, kind, request.visible[static_cast<int>(kind)]);
    }
    return refresh;
}

}  // namespace

std::vector<int> MemoryRowsAroundPC(const MachineState& m, const DebugViewState& view) {
    std::vector<int> rows;
    const int pc = m.PC;
    for (int k = 0; k < GeometryOf(DumpKind::Memory).rows; ++k) {
        const int r = DumpRowStart(view, DumpKind::Memory, k);
        if (r <= pc && pc <= r + 16) rows.push_back(k);
    }
    return rows;
}

DumpRefresh RefreshStack(const MachineState& m, DebugViewState& view) {
    DumpRefresh result;
    const int pc = m.PC;
    const int sp = m.SP;
    for (int k = 0; k < GeometryOf(DumpKind::Stack).rows; ++k) {
        const int r = DumpRowStart(view, DumpKind::Stack, k);
        if (view.memoryEdited) {
            view.memoryEdited = false;
            result.fullRebuild = true;
        }
        if (!NearStackRow(r, pc) && !NearStackRow(r, sp)) continue;
        if (view.stackPointerLoaded) {
            // A newly loaded SP restarts the dump at it; the same SP again only drops the flag.
            if (m.SP != view.lastStackPointer) {
                view.lastStackPointer = m.SP;
                result.fullRebuild = true;
            }
            view.stackPointerLoaded = false;
        } else {
            result.rows.push_back(k);
        }
    }
    // Every text of the pass comes from the same machine state, so a full rebuild already
    // shows whatever the single rows would.
    if (result.fullRebuild) result.rows.clear();
    return result;
}

DumpRefresh RefreshIo(DebugViewState& view) {
    DumpRefresh result;
    if (view.portsAccessed) {
        view.portsAccessed = false;
        result.fullRebuild = true;
    }
    return result;
}

RefreshPlan PlanRefresh(const MachineState& m, DebugViewState& view, const RefreshRequest& request) {
    RefreshPlan plan;
    if (view.cyclesVisible) plan.cycles = CyclesWindowTexts(m);
    if (view.registersVisible) plan.registers = RegistersWindowTexts(m);
    if (view.memoryVisible) {
        plan.memory = RenderDump(m, view, DumpKind::Memory,
                                 Scoped({false, MemoryRowsAroundPC(m, view)}, DumpKind::Memory, request));
    }
    // The change flags are consumed in either scope, so a later running pass does not
    // rebuild again for what this one already showed.
    if (view.stackVisible)
        plan.stack = RenderDump(m, view, DumpKind::Stack, Scoped(RefreshStack(m, view), DumpKind::Stack, request));
    if (view.ioVisible) plan.io = RenderDump(m, view, DumpKind::Io, Scoped(RefreshIo(view), DumpKind::Io, request));
    return plan;
}

void ApplyRefresh(const RefreshPlan& plan, DebugWindowsHost& host) {
    if (plan.cycles) host.ShowCyclesTexts(*plan.cycles);
    if (plan.registers) host.ShowRegisterTexts(*plan.registers);
    if (plan.memory) ShowDump(DumpKind::Memory, *plan.memory, host);
    if (plan.stack) ShowDump(DumpKind::Stack, *plan.stack, host);
    if (plan.io) ShowDump(DumpKind::Io, *plan.io, host);
}

void UpdateDebugWindows(const MachineState& m, DebugViewState& view, DebugWindowsHost& host, MachineMutex& machineLock,
                        RefreshScope scope) {
    RefreshRequest request;
    request.scope = scope;
    for (DumpKind kind : {DumpKind::Memory, DumpKind::Stack, DumpKind::Io})
        request.visible[static_cast<int>(kind)] = host.VisibleDumpRows(kind);
    RefreshPlan plan;
    {
        std::lock_guard hold(machineLock);
        plan = PlanRefresh(m, view, request);
    }
    ApplyRefresh(plan, host);
}

}  // namespace tarnek
