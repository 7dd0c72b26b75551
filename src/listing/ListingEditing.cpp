#include "listing/ListingEditing.h"

#include <QWidget>
#include <mutex>

#include "debugwin/DebugViewState.h"
#include "execution/ExecutionCommands.h"
#include "execution/ExecutionState.h"
#include "execution/MachineLock.h"
#include "execution/RunDisplay.h"
#include "listing/EditingDialogs.h"
#include "listing/ListingGeometry.h"
#include "listing/ProgramListing.h"
#include "listing/SimulatorView.h"
#include "machine/MachineState.h"
#include "machine/NumberText.h"
#include "platform/Commands.h"
#include "platform/MessageBox.h"
#include "resources/CommandIds.h"
#include "shell/MainFrame.h"

namespace tarnek {
namespace {

using platform::Buttons;
using platform::Reply;

constexpr std::string_view kLabelPresent = "Label Already Present ! Overite ?";
constexpr std::string_view kDuplicateLabel = "\tDuplicate Label ! \nPlease Enter a New Label";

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

void Refuse(QWidget* parent, EditRefusal refusal) {
    platform::MessageBox(RefusalMessage(refusal), Buttons::Ok, parent);
}

}  // namespace

CListingEditing::CListingEditing(CSimulatorView* view) : QObject(view), view_(view) {
    view->SetClickHandler([this](QPoint p) { OnClick(p); });

    using platform::CommandState;
    using platform::RouteLevel;
    auto& table = platform::Commands();
    const auto editable = [](CommandState& s) { s.enabled = !Listing().insertMode && !Execution().imageLoaded; };
    // An opened line of insert mode waits in the current listing: switching would leave it.
    const auto switchable = [](CommandState& s) { s.enabled = Listing().entryComplete && !Listing().insertMode; };
    table.Register(cmd::kUndoLastInstruction, view, RouteLevel::View, [this] { OnUndoLastInstruction(); }, editable);
    table.Register(cmd::kUndoLastLabel, view, RouteLevel::View, [this] { OnUndoLastLabel(); }, editable);
    table.Register(cmd::kCodeEntry, view, RouteLevel::View, [this] { OnCodeEntry(); }, switchable);
    table.Register(cmd::kDataEntry, view, RouteLevel::View, [this] { OnDataEntry(); }, switchable);
    table.Register(cmd::kMnemonicPad, view, RouteLevel::View, [this] { OnMnemonicPad(); },
                   [](CommandState& s) { s.checked = DebugView().padVisible; });
}

void CListingEditing::OnClick(QPoint point) {
    const ColumnLayout& columns = view_->Columns();
    const int x = point.x();
    const int y = point.y();
    if (y <= 0 || y % kRowHeight == 0) return;  // on a row's rule
    const int row = y / kRowHeight;
    if (!Execution().imageLoaded) {
        if (InsideColumn(columns, kAddressColumn, x)) {
            StartAddressTest(row);
        } else if (InsideColumn(columns, kLabelColumn, x)) {
            LabelTest(row);
        } else if (!Listing().insertMode &&
                   (InsideColumn(columns, kMnemonicColumn, x) || InsideColumn(columns, kFirstOpcodeColumn, x))) {
            AddOrDeleteTest(row);
        }
    }
    if (InsideColumn(columns, kBreakpointColumn, x)) BreakpointTest(row);
}

void CListingEditing::StartAddressTest(int row) {
    ProgramListing& l = Listing();
    if (row != 0 || Cursor(l) != 0) return;
    const std::uint16_t start = l.codeEntry ? l.codeStart : l.dataStart;
    const std::optional<std::string> text = CStartAddressDlg::Ask(FormatHex(start, 4), view_);
    if (!text) return;
    const std::uint16_t address = ParseHex(*text);
    if (l.codeEntry) {
        l.codeStart = l.codeNext = address;
        DebugView().memoryStart = address;
    } else {
        l.dataStart = l.dataNext = address;
    }
    view_->Repaint();
}

void CListingEditing::LabelTest(int row) {
    ProgramListing& l = Listing();
    if (row > Cursor(l) || row >= kMaxListingLines + 1) return;
    const std::optional<int> present = FindLabelEntryOfLine(l, row);
    if (present && platform::MessageBox(kLabelPresent, Buttons::YesNo, view_) != Reply::Yes) return;
    const std::optional<std::string> name = CLabelEntryDlg::Ask(view_);
    if (!name) return;
    bool duplicate = false;
    for (bool codeTable : {true, false}) {
        const auto& table = codeTable ? l.codeLabels : l.dataLabels;
        const int count = codeTable ? l.codeLabelCount : l.dataLabelCount;
        for (int i = 0; i < count; ++i) {
            if (table[i].name != *name) continue;
            platform::MessageBox(kDuplicateLabel, Buttons::Ok, view_);
            duplicate = true;
        }
    }
    if (duplicate) return;
    if (const EditResult refused = SetLabel(l, row, *name, present)) {
        Refuse(view_, *refused);
        return;
    }
    DrawRowNow(row);
}

void CListingEditing::AddOrDeleteTest(int row) {
    ProgramListing& l = Listing();
    if (row >= Cursor(l)) return;
    // A line opened now would take the half-entered one's place: finish or undo it first.
    const std::optional<CAddDeleteDlg::Choice> choice = CAddDeleteDlg::Ask(LineText(l, row), l.entryComplete, view_);
    if (!choice) return;
    if (*choice == CAddDeleteDlg::Choice::AddBefore) {
        if (const EditResult refused = InsertLine(l, row)) {
            Refuse(view_, *refused);
            return;
        }
        ResolveLabels(l);
        l.insertMode = true;
    } else {
        DeleteLine(l, row);
        ResolveLabels(l);
    }
    view_->Repaint();
    platform::Commands().UpdatePass();
}

void CListingEditing::BreakpointTest(int row) {
    ProgramListing& l = Listing();
    if (!l.codeEntry || row >= l.codeCursor) return;
    CodeLine& line = l.codeLines[row];
    SetBreakpoint(l, row, line.breakpoint == 0);
    // A loaded program stops there from now on; otherwise the next LoadImage copies the mark.
    if (Execution().imageLoaded) {
        std::lock_guard guard(MachineLock());  // a run may be reading the marks right now
        SetBreakpointMark(Machine(), line.address, line.breakpoint != 0);
    }
    DrawRowNow(row);
    platform::Commands().UpdatePass();
}

void CListingEditing::DrawRowNow(int row) {
    QWidget* viewport = view_->viewport();
    const QRect rect = view_->RowRect(row);
    if (rect.intersects(viewport->rect())) viewport->repaint(rect);
}

void CListingEditing::OnUndoLastInstruction() {
    if (Execution().imageLoaded) return;
    UndoLastLine(Listing());
    if (PadWindow* pad = view_->MainFrame() ? view_->MainFrame()->MnemonicPad() : nullptr) pad->ResetToIdle();
    view_->Repaint();
}

void CListingEditing::OnUndoLastLabel() {
    if (Execution().imageLoaded) return;
    UndoLastLabel(Listing());
    view_->Repaint();
}

void CListingEditing::OnDataEntry() {
    ProgramListing& l = Listing();
    if (!l.entryComplete || !l.codeEntry) return;
    l.codeEntry = false;
    view_->Repaint();
    RenewPadIfShown();
}

void CListingEditing::OnCodeEntry() {
    ProgramListing& l = Listing();
    if (!l.entryComplete || l.codeEntry) return;
    l.codeEntry = true;
    view_->Repaint();
    RenewPadIfShown();
    if (PadWindow* pad = view_->MainFrame() ? view_->MainFrame()->MnemonicPad() : nullptr) pad->ResetToIdle();
}

void CListingEditing::RenewPadIfShown() {
    PadWindow* pad = view_->MainFrame() ? view_->MainFrame()->MnemonicPad() : nullptr;
    if (!pad || !DebugView().padVisible) return;
    pad->Widget()->hide();
    pad->Widget()->show();
}

void CListingEditing::OnMnemonicPad() {
    // Stops and resets the program first; asks before unloading a loaded one.
    if (!view_->RunControl().OnAbortExecution()) return;
    if (DebugView().padVisible) {
        HidePad();
    } else {
        ShowPad();
    }
}

void CListingEditing::ShowPad() {
    if (PadWindow* pad = view_->MainFrame() ? view_->MainFrame()->MnemonicPad() : nullptr) pad->Widget()->show();
    DebugView().padVisible = true;
    // The pad and the debug windows are never on screen together.
    view_->CloseDebugWindows();
}

void CListingEditing::HidePad() {
    if (PadWindow* pad = view_->MainFrame() ? view_->MainFrame()->MnemonicPad() : nullptr) pad->Widget()->hide();
    DebugView().padVisible = false;
}

}  // namespace tarnek
