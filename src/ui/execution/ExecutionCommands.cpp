// SPDX-License-Identifier: MIT
#include "ui/execution/ExecutionCommands.h"

#include <QCoreApplication>
#include <QDialog>
#include <QMenu>

#include <mutex>

#include "debug/DebugSession.h"
#include "execution/Breakpoints.h"
#include "execution/CommandEnabling.h"
#include "execution/ExecutionControl.h"
#include "execution/RunDisplay.h"
#include "execution/RunThread.h"
#include "listing/ProgramListing.h"
#include "machine/MachineLock.h"
#include "ui/execution/ConditionDialog.h"
#include "ui/execution/ExecutionDialogs.h"
#include "ui/listing/ListingSurface.h"
#include "ui/platform/Commands.h"
#include "ui/platform/ModalRunner.h"
#include "ui/resources/CommandIds.h"

namespace tarnek {

using platform::CommandState;
using platform::RouteLevel;

ExecutionCommands::ExecutionCommands(QObject* commandOwner, ExecutionHost& host, ListingSurface& listing,
                                     int& speedPosition, QWidget* dialogParent)
    : host_(host), listing_(listing), speedPosition_(speedPosition), dialogParent_(dialogParent) {
    RegisterCommands(commandOwner);
}

void ExecutionCommands::RegisterCommands(QObject* owner) {
    auto& table = platform::Commands();
    const auto when = [](bool (*rule)()) { return [rule](CommandState& s) { s.enabled = rule(); }; };
    table.Register(
        cmd::kStepExecute, owner, RouteLevel::View, [this] { OnStepExecute(); }, when([] { return CanStepExecute(); }));
    table.Register(
        cmd::kStepBack, owner, RouteLevel::View, [this] { OnStepBack(); }, when([] { return CanStepBack(); }));
    table.Register(
        cmd::kStepOver, owner, RouteLevel::View, [this] { StepOver(host_); }, when([] { return CanStepExecute(); }));
    table.Register(
        cmd::kStepOut, owner, RouteLevel::View, [this] { StepOut(host_); },
        when([] { return CanStepThrough() && Execution().imageLoaded.load(); }));
    table.Register(
        cmd::kRunToLine, owner, RouteLevel::View, [this] { OnRunToLine(); },
        [this](CommandState& s) { s.enabled = chosenLine_.has_value() && CanRunToLine(); });
    table.Register(
        cmd::kExecute, owner, RouteLevel::View, [this] { OnExecute(); }, when([] { return CanExecute(); }));
    table.Register(
        cmd::kStepThrough, owner, RouteLevel::View, [this] { OnStepThrough(); }, when([] { return CanStepThrough(); }));
    table.Register(
        cmd::kPause, owner, RouteLevel::View, [this] { OnPause(); }, when([] { return CanPause(); }));
    table.Register(
        cmd::kReset, owner, RouteLevel::View, [this] { OnReset(); }, when([] { return CanReset(); }));
    table.Register(
        cmd::kRemoveBreakpoints, owner, RouteLevel::View, [this] { OnRemoveAllBreakpoints(); },
        when([] { return CanRemoveAllBreakpoints(); }));
    table.Register(cmd::kSetSpeed, owner, RouteLevel::View, [this] { OnSetExecutionSpeed(); });
    table.Register(cmd::kDecreaseSpeed, owner, RouteLevel::View, [this] { OnDecreaseSpeed(); });
    table.Register(cmd::kIncreaseSpeed, owner, RouteLevel::View, [this] { OnIncreaseSpeed(); });
    table.Register(
        cmd::kRealTimeSpeed, owner, RouteLevel::View, [] { ToggleRealTime(); },
        [](CommandState& s) { s.checked = RunDisplay().realTime.load(); });
    table.Register(
        cmd::kFreeze, owner, RouteLevel::View, [this] { OnFreeze(); },
        [](CommandState& s) { s.text = platform::ToQString(FreezeMenuText()); });
}

void ExecutionCommands::OnStepExecute() { StepExecute(host_); }
void ExecutionCommands::OnStepBack() { StepBack(host_); }

void ExecutionCommands::OnRunToLine() {
    if (!chosenLine_) return;
    const ProgramListing& listing = Listing();
    // The program may have shrunk since the line was chosen.
    if (*chosenLine_ >= listing.codeCount) return;
    RunToLine(host_, listing.codeLines[*chosenLine_].address);
}

void ExecutionCommands::ShowLineMenu(int line, const QPoint& globalPos, QWidget* parent,
                                     const std::function<void()>& showTiming,
                                     const std::function<void()>& editComment) {
    chosenLine_ = line;
    QMenu menu(parent);
    menu.setObjectName(QStringLiteral("ListingContextMenu"));
    QAction* run = menu.addAction(QCoreApplication::translate("ExecutionCommands", "Run to &Line\tCtrl+F8"));
    run->setEnabled(CanRunToLine());
    QAction* back = menu.addAction(QCoreApplication::translate("ExecutionCommands", "Step &Back\tCtrl+F10"));
    back->setEnabled(CanStepBack());
    // The same as a click in the line's breakpoint column, for a student who looks for it here.
    QAction* breakpoint = menu.addAction(QCoreApplication::translate("ExecutionCommands", "Toggle B&reakpoint"));
    breakpoint->setEnabled(Listing().codeEntry && line < Listing().codeCursor);
    // A condition on the line's breakpoint; typing one sets the breakpoint if it is not yet.
    QAction* condition = menu.addAction(QCoreApplication::translate("ExecutionCommands", "Con&dition..."));
    condition->setEnabled(breakpoint->isEnabled());
    QAction* timing =
        showTiming
            ? menu.addAction(QCoreApplication::translate("ExecutionCommands", "&Timing Diagram of this instruction"))
            : nullptr;
    QAction* comment =
        editComment ? menu.addAction(QCoreApplication::translate("ExecutionCommands", "Co&mment...")) : nullptr;
    QAction* chosen = menu.exec(globalPos);
    if (chosen == run) {
        OnRunToLine();
    } else if (chosen == back) {
        OnStepBack();
    } else if (chosen == breakpoint) {
        ProgramBreakpoints().Toggle(line);
        listing_.RepaintRow(line, true);
        platform::Commands().UpdatePass();
    } else if (chosen == condition) {
        const std::uint16_t address = Listing().codeLines[static_cast<std::size_t>(line)].address;
        if (ConditionDialog::Ask(address, parent)) {
            bool hasCondition = false;
            {
                std::lock_guard hold(MachineLock());
                hasCondition = !Debugging().ConditionText(address).empty();
            }
            if (hasCondition && !Listing().codeLines[static_cast<std::size_t>(line)].breakpoint)
                ProgramBreakpoints().Set(line, true);
            listing_.RepaintRow(line, true);
            platform::Commands().UpdatePass();
        }
    } else if (chosen && chosen == timing) {
        showTiming();
    } else if (chosen && chosen == comment) {
        editComment();
    }
}
void ExecutionCommands::OnExecute() { Execute(host_); }
void ExecutionCommands::OnStepThrough() { StepThrough(host_); }
void ExecutionCommands::OnPause() { PauseExecution(); }
void ExecutionCommands::OnReset() { ResetExecution(host_); }
void ExecutionCommands::OnRemoveAllBreakpoints() { RemoveAllBreakpoints(host_); }

void ExecutionCommands::OnSetExecutionSpeed() {
    if (const auto choice = CExecutionSpeedDlg::Ask(speedPosition_, RunDisplay().realTime, dialogParent_)) {
        SetExecutionSpeed(speedPosition_, choice->position);
        RunDisplay().realTime = choice->realTime;
    }
}

void ExecutionCommands::OnDecreaseSpeed() { DecreaseExecutionSpeed(speedPosition_); }
void ExecutionCommands::OnIncreaseSpeed() { IncreaseExecutionSpeed(speedPosition_); }
void ExecutionCommands::OnFreeze() { ToggleFreeze(); }

void ExecutionCommands::TimerStep() {
    ExecutionState& ex = Execution();
    // A run told to pause may still be finishing its instruction; the pause gets its one
    // refresh once the run has ended, so it shows where the run really stopped.
    if (ex.paused && RunThread().Running()) return;
    const bool stopped = ex.paused || ex.halted;
    const TimerActions actions = tarnek::TimerStep();
    if (actions.updateDebugWindows) {
        // The one refresh of a run that paused, halted or met a breakpoint brings the line at
        // PC into sight (unless frozen): the run may have left it out of view since the last
        // refresh that scrolled. A step has had its own scroll.
        const bool reveal = stopped && !ex.stepActive && !ex.scrollOnce;
        if (reveal) ex.scrollOnce = true;
        host_.UpdateDebugWindows();
        if (reveal) ex.scrollOnce = false;
    }
    if (actions.repaintListing) listing_.Repaint();
}

}  // namespace tarnek
