// SPDX-License-Identifier: MIT
#include "program/EditingCommands.h"

#include "debugwin/DebugViewState.h"
#include "execution/Breakpoints.h"
#include "execution/ExecutionControl.h"
#include "execution/ExecutionState.h"
#include "listing/ProgramListing.h"
#include "machine/MachineState.h"
#include "machine/NumberText.h"

namespace tarnek {
namespace {

constexpr int kBreakpointColumn = 0;
constexpr int kLabelColumn = 1;
constexpr int kAddressColumn = 2;
constexpr int kMnemonicColumn = 3;
constexpr int kFirstOpcodeColumn = 4;

// Strictly inside the cell: neither on its edges nor on the rule drawn one pixel left of its
// right edge, so a click on a grid line belongs to no column.
bool InsideColumn(const ColumnLayout& columns, int column, int x) {
    const CellRect& c = columns.cells[column];
    return c.left < x && x < c.right - 1;
}

int Cursor(const ProgramListing& l) { return l.codeEntry ? l.codeCursor : l.dataCursor; }

std::string LineText(const ProgramListing& l, int row) {
    if (l.codeEntry) {
        const CodeLine& line = l.codeLines[row];
        return FormatHex(line.address, 4) + " " + line.mnemonic;
    }
    const DataLine& line = l.dataLines[row];
    return FormatHex(line.address, 4) + " " + FormatHex(line.value, 2);
}

// The entry row of an empty listing takes a new start address; the entry row after the last
// line takes the address of a run of its own (the listing shows it as "ORG 003C"), or back
// the address after the line before.
void StartAddressTest(int row, EditingHost& host) {
    ProgramListing& l = Listing();
    if (row != Cursor(l) || l.insertMode || !l.entryComplete) return;
    if (row > 0) {
        const std::uint16_t next = l.codeEntry ? l.codeNext : l.dataNext;
        const std::optional<std::string> text = host.AskStartAddress(FormatHex(next, 4));
        if (!text) return;
        const std::uint16_t address = ParseHex(*text);
        const std::uint16_t follows =
            l.codeEntry ? static_cast<std::uint16_t>(l.codeLines[row - 1].address + l.codeLines[row - 1].length)
                        : static_cast<std::uint16_t>(l.dataLines[row - 1].address + 1);
        bool& origin = l.codeEntry ? l.codeLines[row].origin : l.dataLines[row].origin;
        origin = address != follows;
        l.mayHaveRuns = l.mayHaveRuns || origin;
        if (l.codeEntry) {
            l.codeLines[row].address = l.codeNext = address;
        } else {
            l.dataLines[row].address = l.dataNext = address;
        }
        host.RepaintListing();
        return;
    }
    const std::uint16_t start = l.codeEntry ? l.codeStart : l.dataStart;
    const std::optional<std::string> text = host.AskStartAddress(FormatHex(start, 4));
    if (!text) return;
    const std::uint16_t address = ParseHex(*text);
    if (l.codeEntry) {
        l.codeStart = l.codeNext = address;
        DebugView().memoryStart = address;
    } else {
        l.dataStart = l.dataNext = address;
    }
    host.RepaintListing();
}

bool NameTaken(const ProgramListing& l, const std::string& name) {
    for (bool codeTable : {true, false}) {
        const auto& table = codeTable ? l.codeLabels : l.dataLabels;
        const int count = codeTable ? l.codeLabelCount : l.dataLabelCount;
        for (int i = 0; i < count; ++i)
            if (table[i].name == name) return true;
    }
    return false;
}

void LabelTest(int row, EditingHost& host) {
    ProgramListing& l = Listing();
    if (row > Cursor(l) || row >= kMaxListingLines + 1) return;
    const std::optional<int> present = FindLabelEntryOfLine(l, row);
    if (present && !host.AskYesNo(kLabelPresent)) return;
    const std::optional<std::string> name = host.AskLabel();
    if (!name) return;
    // A name is unique across the code and the data tables, the line's own old name included.
    if (NameTaken(l, *name)) {
        host.ShowMessage(kDuplicateLabel);
        return;
    }
    if (const EditResult refused = SetLabel(l, row, *name, present)) {
        host.ShowMessage(RefusalMessage(*refused));
        return;
    }
    host.RepaintRowNow(row);
}

void AddOrDeleteTest(int row, EditingHost& host) {
    ProgramListing& l = Listing();
    if (row >= Cursor(l)) return;
    // A line opened now would take the half-entered one's place: finish or undo it first.
    const std::optional<AddOrDelete> choice = host.AskAddOrDelete(LineText(l, row), l.entryComplete);
    if (!choice) return;
    if (*choice == AddOrDelete::AddBefore) {
        if (const EditResult refused = InsertLine(l, row)) {
            host.ShowMessage(RefusalMessage(*refused));
            return;
        }
        ResolveLabels(l);
        l.insertMode = true;
    } else if (*choice == AddOrDelete::Replace) {
        ReplaceLine(l, row);
        l.insertMode = true;
    } else {
        DeleteLine(l, row);
        ResolveLabels(l);
    }
    host.RepaintListing();
    host.UpdateCommands();
}

void BreakpointTest(int row, EditingHost& host) {
    ProgramListing& l = Listing();
    if (!l.codeEntry || row >= l.codeCursor) return;
    ProgramBreakpoints().Toggle(row);
    host.RepaintRowNow(row);
    host.UpdateCommands();
}

}  // namespace

void ClickListing(int x, int y, const ColumnLayout& columns, EditingHost& host) {
    if (y <= 0 || y % kRowHeight == 0) return;  // on a row's rule
    const int row = y / kRowHeight;
    if (!Execution().imageLoaded) {
        if (InsideColumn(columns, kAddressColumn, x)) {
            StartAddressTest(row, host);
        } else if (InsideColumn(columns, kLabelColumn, x)) {
            LabelTest(row, host);
        } else if (!Listing().insertMode &&
                   (InsideColumn(columns, kMnemonicColumn, x) || InsideColumn(columns, kFirstOpcodeColumn, x))) {
            AddOrDeleteTest(row, host);
        }
    }
    if (InsideColumn(columns, kBreakpointColumn, x)) BreakpointTest(row, host);
}

bool CanUndo() { return !Listing().insertMode && !Execution().imageLoaded; }

// An opened line of insert mode waits in the current listing: switching would leave it.
bool CanSwitchEntryMode() { return Listing().entryComplete && !Listing().insertMode; }

void UndoLastInstruction(EditingHost& host) {
    if (Execution().imageLoaded) return;
    UndoLastLine(Listing());
    host.ResetPadToIdle();
    host.RepaintListing();
}

void UndoLastLabel(EditingHost& host) {
    if (Execution().imageLoaded) return;
    tarnek::UndoLastLabel(Listing());
    host.RepaintListing();
}

void SwitchToDataEntry(EditingHost& host) {
    ProgramListing& l = Listing();
    if (!l.entryComplete || !l.codeEntry) return;
    l.codeEntry = false;
    host.RepaintListing();
    host.RenewPadIfShown();
}

void SwitchToCodeEntry(EditingHost& host) {
    ProgramListing& l = Listing();
    if (!l.entryComplete || l.codeEntry) return;
    l.codeEntry = true;
    host.RepaintListing();
    host.RenewPadIfShown();
    host.ResetPadToIdle();
}

void ToggleMnemonicPad(EditingHost& host, ExecutionHost& execution) {
    if (!AbortExecution(execution)) return;
    if (DebugView().padVisible) {
        host.HidePad();
    } else {
        host.ShowPad();
    }
}

}  // namespace tarnek
