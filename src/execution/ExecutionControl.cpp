// SPDX-License-Identifier: MIT
#include "execution/ExecutionControl.h"

#include <mutex>
#include <optional>

#include "debug/DebugSession.h"
#include "debugwin/DebugViewState.h"
#include "execution/Breakpoints.h"
#include "execution/CommandEnabling.h"
#include "execution/LabBench.h"
#include "execution/Preparation.h"
#include "execution/RunDisplay.h"
#include "execution/RunThread.h"
#include "history/Changes.h"
#include "history/ExecutionHistory.h"
#include "machine/Interpreter.h"
#include "machine/MachineLock.h"
#include "machine/MachineState.h"
#include "machine/NumberText.h"

namespace tarnek {

namespace {

// A run may stop again before the timer has seen it go: the refresh each stop is owed must
// not be taken as already done for the stop before. A Run to Line stops at `target` too.
void StartRun(ExecutionHost& host, std::optional<std::uint16_t> target = std::nullopt, bool fromKit = false) {
    ExecutionState& ex = Execution();
    ex.runToAddress = target.value_or(0);
    ex.kitRun = fromKit;
    ex.runToLine = target.has_value();
    RunDisplay().pauseRefreshDone = false;
    RunDisplay().haltRefreshDone = false;
    RunThread().Start(host);
    host.ShowRunState();
}

void ClearRegistersAndFlags() {
    std::lock_guard guard(MachineLock());
    ClearFlags(Machine());
    ClearRegisters(Machine());
    ForgetHistory();
    // A run from cleared registers is a new run: the profile counts it afresh.
    RestartProfile(Machine());
}

void CallOffFirstRun(ExecutionHost& host, std::optional<ProgramListing>& before);

// The dialog is preset with the address of code line 0; nothing on Cancel.
std::optional<std::uint16_t> AskExecutionAddress(ExecutionHost& host) {
    const std::string preset = FormatHex(Listing().codeLines[0].address, 4);
    host.ActivateMainWindow();
    const auto text = host.AskExecutionAddress(preset);
    if (!text) return std::nullopt;
    return ParseHex(*text);
}

void SetPC(std::uint16_t address) {
    std::lock_guard guard(MachineLock());
    Machine().PC = address;
    ForgetHistory();
}

// The part of the first run's preparation the user can still call off: the closing HLT
// and the save. `before` keeps the listing as it was, so a cancel takes the HLT back.
bool StageFirstRun(ExecutionHost& host, std::optional<ProgramListing>& before) {
    ProgramListing& listing = Listing();
    before = listing;
    if (AppendClosingHalt(listing)) host.RepaintListing(true);
    host.ActivateMainWindow();
    if (!host.SaveProgram()) {
        CallOffFirstRun(host, before);
        return false;
    }
    return true;
}

// Nothing of the preparation stays: the listing as it was, still waiting to be prepared.
void CallOffFirstRun(ExecutionHost& host, std::optional<ProgramListing>& before) {
    if (!before) return;
    Listing() = std::move(*before);
    before.reset();
    Execution().preparePending = true;
    host.RepaintListing(true);
}

// The rest, once nothing can call the run off any more.
void CommitFirstRun(ExecutionHost& host) {
    ExecutionState& ex = Execution();
    ProgramListing& listing = Listing();
    ex.preparePending = false;
    {
        std::lock_guard guard(MachineLock());
        LoadImage(listing, Machine());
        Breakpoints::Reload(listing, Machine());
        ForgetHistory();
    }
    ClearRegistersAndFlags();
    ex.imageLoaded = true;
    listing.codeEntry = true;
    host.RepaintListing(true);
    if (DebugView().padVisible) host.HidePad();
    host.OpenStartDebugWindows();
}

// An insertion left open is closed before the label check, so the check sees the program that
// will run (a label on the opened line goes with it).
void CloseInsertionBeforeFirstRun(ExecutionHost& host) {
    if (Execution().preparePending && CloseOpenInsertion(Listing())) host.RepaintListing(true);
}

}  // namespace

bool CheckUnresolvedLabels(ExecutionHost& host) {
    const auto report = UnresolvedLabelReport(Listing());
    if (!report) return true;
    // The report reads as it always has; a label missed only by its case is pointed out
    // under it.
    const std::string hints = LabelCaseHints(Listing());
    host.ActivateMainWindow();
    host.ShowMessage(hints.empty() ? *report : *report + "\n\n" + hints);
    return false;
}

bool PrepareExecution(ExecutionHost& host) {
    std::optional<ProgramListing> before;
    if (!StageFirstRun(host, before)) return false;
    CommitFirstRun(host);
    return true;
}

void StepExecute(ExecutionHost& host) {
    ExecutionState& ex = Execution();
    // A run that was asked to stop may still be finishing; it ends before this thread executes.
    RunThread().Finish();
    CloseInsertionBeforeFirstRun(host);
    const bool first = ex.preparePending;
    if (first && !CheckUnresolvedLabels(host)) return;
    std::optional<std::uint16_t> address;
    if (first) {
        std::optional<ProgramListing> before;
        if (!StageFirstRun(host, before)) return;
        address = AskExecutionAddress(host);
        if (!address) {
            CallOffFirstRun(host, before);
            return;
        }
    }
    EnterStepping(ex);
    ex.scrollOnce = true;
    if (first) {
        CommitFirstRun(host);
        ClearRegistersAndFlags();
        SetPC(*address);
        host.UpdateDebugWindows();
    }
    if (ex.halted) {
        host.ActivateMainWindow();
        host.ShowMessage(kExecutionCompleted);
        return;
    }
    std::string refused;  // the bench refused the step's write
    {
        std::lock_guard guard(MachineLock());
        bench::Bench* bench = LabBench().Get();
        BenchBatch onBench;
        if (bench) BeginBenchBatch(Machine(), *bench, 1, onBench);
        BatchResult one;
        // An interrupt accepted here is a step of its own: PC at the vector, the return
        // address pushed; the routine's first instruction is the next step.
        if (const std::optional<InterruptLine> line = AcknowledgeRecorded(Machine(), DebugView(), History())) {
            Changes().AfterAcknowledge(Machine(), History(), *line);
        } else {
            ex.halted = ExecuteRecorded(Machine(), DebugView(), History());
            one.executed = 1;
            Changes().AfterStep(Machine(), History());
        }
        // The step is shown first (the explanation needs its record), then the bench's cut.
        if (bench) refused = EndBenchBatch(Machine(), *bench, one, onBench, History());
    }
    host.UpdateDebugWindows();
    if (!refused.empty()) {
        host.ActivateMainWindow();
        host.ShowMessage(refused);
    }
    if (ex.halted) {
        host.ActivateMainWindow();
        host.ShowMessage(kExecutionCompleted);
    }
}

namespace {

void ExecuteTo(ExecutionHost& host, std::optional<std::uint16_t> target) {
    ExecutionState& ex = Execution();
    RunThread().Finish();
    // A program that has halted runs again as after Reset (its memory kept), as a student
    // who presses Execute once more expects.
    if (ex.halted) ResetExecution(host);
    if (ex.stopRequested) {
        host.ActivateMainWindow();
        host.ShowMessage(kExecuteStoppedByUser);
        EnterPaused(ex);
        return;
    }
    CloseInsertionBeforeFirstRun(host);
    if (!CheckUnresolvedLabels(host)) return;
    const bool first = ex.preparePending;
    std::optional<ProgramListing> before;
    if (first && !StageFirstRun(host, before)) return;
    const std::optional<std::uint16_t> address = AskExecutionAddress(host);
    if (!address) {
        CallOffFirstRun(host, before);
        return;
    }
    EnterExecuting(ex);
    if (first) CommitFirstRun(host);
    ClearRegistersAndFlags();
    {
        // Execute starts the program afresh: the chips too, as after RESET, and the
        // breakpoints' hit counts.
        std::lock_guard guard(MachineLock());
        LabBench().ResetChips(Machine());
        Debugging().ResetHits();
        Debugging().ClearStop();
    }
    SetPC(*address);
    host.UpdateDebugWindows();
    host.ActivateMainWindow();
    StartRun(host, target);
}

void StepThroughTo(ExecutionHost& host, std::optional<std::uint16_t> target) {
    ExecutionState& ex = Execution();
    // The previous run ends before the stop request is cleared, or it would run on beside the
    // new one. The flags are set before the start, so a run that ends at once is not undone.
    RunThread().Finish();
    EnterGoing(ex);
    if (ex.imageLoaded) {
        ex.stopRequested = false;
        ex.resumePastBreakpoint = true;
        host.ActivateMainWindow();
        StartRun(host, target);
    }
}

}  // namespace

void Execute(ExecutionHost& host) { ExecuteTo(host, std::nullopt); }

void StepThrough(ExecutionHost& host) { StepThroughTo(host, std::nullopt); }

void RunToLine(ExecutionHost& host, std::uint16_t address) {
    RunThread().Finish();
    const ExecutionState& ex = Execution();
    // Stopped or stepping, it goes on as Go does; from the start, as Execute does.
    if (CanStepThrough(ex) && ex.imageLoaded) {
        StepThroughTo(host, address);
    } else if (CanExecute(ex)) {
        ExecuteTo(host, address);
    }
}

namespace {

// Where a step over the instruction at PC stops, when it is a call of some kind.
std::optional<std::uint16_t> AfterCall(const MachineState& m) {
    const std::uint8_t opcode = ReadMemory(m, m.PC);
    if (opcode == 0xCD || (opcode & 0xC7) == 0xC4) return static_cast<std::uint16_t>(m.PC + 3);
    if ((opcode & 0xC7) == 0xC7 && m.options.rstCalls) return static_cast<std::uint16_t>(m.PC + 1);
    return std::nullopt;
}

// Memory is the program from now on: the listing's image is not loaded over it later. The
// first time, the debug windows open as at a first run.
void TakeMemoryAsProgram(ExecutionHost& host, ExecutionState& ex, std::uint16_t address) {
    if (!ex.imageLoaded) host.OpenStartDebugWindows();
    ex.preparePending = false;
    ex.imageLoaded = true;
    ex.halted = false;
    ex.stopRequested = false;
    std::lock_guard guard(MachineLock());
    MachineState& m = Machine();
    if (m.PC != address || m.interrupts.halted) {
        m.PC = address;
        m.interrupts.halted = 0;
        ForgetHistory();
    }
}

}  // namespace

void StepOver(ExecutionHost& host) {
    RunThread().Finish();
    const ExecutionState& ex = Execution();
    std::optional<std::uint16_t> next;
    if (ex.imageLoaded && !ex.halted && CanStepThrough(ex)) {
        std::lock_guard guard(MachineLock());
        next = AfterCall(Machine());
    }
    if (next) {
        RunToLine(host, *next);
    } else {
        StepExecute(host);
    }
}

void StepOut(ExecutionHost& host) {
    RunThread().Finish();
    const ExecutionState& ex = Execution();
    if (!ex.imageLoaded || ex.halted || !CanStepThrough(ex)) return;
    std::uint16_t returnAddress;
    {
        std::lock_guard guard(MachineLock());
        const MachineState& m = Machine();
        returnAddress =
            static_cast<std::uint16_t>(ReadMemory(m, m.SP) | ReadMemory(m, static_cast<std::uint16_t>(m.SP + 1)) << 8);
    }
    RunToLine(host, returnAddress);
}

void RunFromKit(ExecutionHost& host, std::uint16_t address) {
    ExecutionState& ex = Execution();
    RunThread().Finish();
    TakeMemoryAsProgram(host, ex, address);
    EnterExecuting(ex);
    host.UpdateDebugWindows();
    StartRun(host, std::nullopt, true);
}

bool StepFromKit(ExecutionHost& host, std::uint16_t address) {
    ExecutionState& ex = Execution();
    if (RunThread().Running()) return false;
    RunThread().Finish();
    TakeMemoryAsProgram(host, ex, address);
    EnterStepping(ex);
    ex.scrollOnce = true;
    {
        std::lock_guard guard(MachineLock());
        ex.halted = ExecuteRecorded(Machine(), DebugView(), History());
        Changes().AfterStep(Machine(), History());
    }
    host.UpdateDebugWindows();
    return true;
}

bool StepBack(ExecutionHost& host) {
    ExecutionState& ex = Execution();
    RunThread().Finish();
    if (!CanStepBack(ex)) return false;
    {
        std::lock_guard guard(MachineLock());
        if (!Changes().StepBack(Machine(), DebugView(), History())) return false;
        // The stack dump shows restored cells anywhere in it at the next refresh.
        DebugView().memoryEdited = true;
    }
    // Undoing the HLT undoes the halt; the program is stepping again, wherever it stopped.
    ex.halted = false;
    EnterStepping(ex);
    ex.steppedBack = true;
    ex.scrollOnce = true;
    host.UpdateDebugWindows();
    return true;
}

void PauseExecution() {
    ExecutionState& ex = Execution();
    ex.stopRequested = true;
    EnterPaused(ex);
    RunThread().Wake();
}

void ResetExecution(ExecutionHost& host) {
    ExecutionState& ex = Execution();
    // A run still finishing (in its delay after HLT, say) must not go on from the new PC.
    RunThread().Finish();
    {
        std::lock_guard guard(MachineLock());
        ResetMachine(Machine(), Listing().codeStart);
        LabBench().ResetChips(Machine());
        ForgetHistory();
        // The program starts over: its breakpoints are reached for the first time again.
        Debugging().ResetHits();
        Debugging().ClearStop();
        RestartProfile(Machine());
    }
    ex.halted = false;
    ex.stopRequested = false;
    LeaveRunModes(ex);
    host.UpdateDebugWindows();
}

void RemoveAllBreakpoints(ExecutionHost& host) {
    ProgramBreakpoints().ClearAll();
    host.RepaintListing(true);
}

bool AbortExecution(ExecutionHost& host) {
    ExecutionState& ex = Execution();
    if (ex.imageLoaded && !host.AskYesNo(kAbortQuestion)) {
        host.ActivateMainWindow();
        return false;
    }
    ex.stopRequested = true;
    LeaveRunModes(ex);
    ex.preparePending = true;
    ex.halted = false;
    ex.imageLoaded = false;
    // The stop request cuts the run's delay short; this returns once the thread has ended.
    RunThread().Finish();
    ex.stopRequested = false;
    host.RepaintListing(true);
    ResetExecution(host);
    return true;
}

}  // namespace tarnek
