// SPDX-License-Identifier: MIT
#include "execution/RunThread.h"

#include "debug/DebugSession.h"
#include "debug/Watchpoints.h"
#include "debugwin/DebugViewState.h"
#include "execution/ExecutionControl.h"
#include "execution/ExecutionState.h"
#include "execution/LabBench.h"
#include "execution/RunDisplay.h"
#include "execution/RunPacing.h"
#include "history/Changes.h"
#include "history/ExecutionHistory.h"
#include "machine/Interpreter.h"
#include "machine/MachineLock.h"
#include "machine/MachineState.h"

namespace tarnek {
namespace {

// HLT, a breakpoint or the Run to Line's line ahead, a watched access, or the stop request seen.
bool EndsRun(const BatchResult& batch) {
    return batch.halted || batch.atBreakpoint || batch.stopRequested || batch.atTarget || batch.atWatchpoint;
}

// The run has left its loop: the closing mode and message. A breakpoint stop and the end of a
// Run to Line leave the program paused without a word; HLT says so and takes back a stop
// request it beat.
void CloseRun(ExecutionState& ex, bool atBreakpoint, RunMessageSink& sink) {
    ex.runToLine = false;
    const bool quiet = ex.kitRun.exchange(false);
    if (atBreakpoint) EnterPaused(ex);
    if (ex.halted) {
        if (!quiet) sink.PostRunMessage(std::string(kExecutionCompleted));
        EnterPaused(ex);
        ex.stopRequested = false;
    } else if (ex.stopRequested && !quiet) {
        sink.PostRunMessage(std::string(kRunStoppedByUser));
    }
}

}  // namespace

int RunThreadProc(RunMessageSink& sink) {
    ExecutionState& ex = Execution();
    MachineState& m = Machine();
    DebugViewState& view = DebugView();
    MachineMutex& lock = MachineLock();
    RunThreadOwner& owner = RunThread();
    RunDisplayState& display = RunDisplay();
    // Every instruction of a run is recorded, so Step Back works after a pause, a breakpoint
    // or HLT; the runner's batch never records.
    ExecutionHistory& history = History();
    // Go sets the resume and Run to Line its target only while no run thread runs, so a copy
    // follows them exactly.
    BatchStops stops{&ex.stopRequested, true, ex.resumePastBreakpoint, ex.runToLine, ex.runToAddress};
    RunPacing pacing(display);
    // The bench cannot change while a run thread runs (it is put on the bus only between runs).
    bench::Bench* bench = nullptr;
    std::string refused;  // the bench refused a write: the run stops as at a breakpoint
    std::string watched;  // a watchpoint's stop text: the run stops as at a breakpoint
    DebugSession& debugging = Debugging();
    {
        std::lock_guard guard(lock);
        Changes().BeginRun(m, history);
        bench = LabBench().Get();
    }

    while (!owner.FinishRequested() && !ex.stopRequested.load(std::memory_order_relaxed) &&
           !ex.halted.load(std::memory_order_relaxed)) {
        const RunPacing::Step step = pacing.Next(RunPacing::Clock::now());
        if (step.wait.count() > 0) {
            owner.SleepFor(step.wait);
            pacing.Waited();
            continue;
        }
        lock.LockForRun();
        // Watchpoints and conditions set meanwhile count from this batch on.
        debugging.ApplyTo(stops);
        const std::uint64_t before = m.tStates;
        BenchBatch onBench;
        const std::uint64_t count = bench ? BeginBenchBatch(m, *bench, step.instructions, onBench) : step.instructions;
        const BatchResult batch = history.Run(m, view, count, stops);
        if (bench) refused = EndBenchBatch(m, *bench, batch, onBench, history);
        if (batch.atWatchpoint) {
            watched = WatchStopText(m, batch.watch);
            debugging.NoteStop(watched);
        }
        const std::uint64_t tStates = m.tStates - before;
        lock.unlock();
        pacing.Ran(batch, tStates);
        display.instructionsRun.fetch_add(batch.executed, std::memory_order_relaxed);  // the run's rate
        if (batch.executed > 0 && stops.resumePastBreakpoint)
            ex.resumePastBreakpoint = stops.resumePastBreakpoint = false;
        if (batch.halted) ex.halted = true;
        if (EndsRun(batch) || !refused.empty()) break;
        // Let the refresh or a dialog in before the next batch takes the lock again.
        while (lock.SomeoneWaiting()) std::this_thread::yield();
    }

    bool atBreakpoint = false;
    bool reached = false;
    {
        std::lock_guard guard(lock);
        // Reaching the line of a Run to Line ends the run as a breakpoint does.
        reached = stops.stopAtTarget && m.PC == stops.target && !ex.halted && !ex.stopRequested;
        atBreakpoint = HasBreakpoint(m, m.PC) || reached;
        Changes().AfterRun(m, history);
    }
    if (!refused.empty() && !ex.halted) {
        EnterPaused(ex);
        sink.PostRunMessage(refused);
    } else if (!watched.empty() && !ex.halted) {
        EnterPaused(ex);
        sink.PostRunMessage(watched);
    }
    CloseRun(ex, atBreakpoint, sink);
    // After the closing mode, which clears the reasons of the last stop.
    if (reached) ex.reachedLine = true;
    return 1;
}

RunThreadOwner::RunThreadOwner() = default;

RunThreadOwner::~RunThreadOwner() { Join(true); }

void RunThreadOwner::Start(ExecutionHost& host) {
    Finish();
    std::lock_guard guard(mutex_);
    finishRequested_ = false;
    host_ = &host;
    running_ = true;
    thread_ = std::thread([this] {
        RunThreadProc(forwarder_);
        std::lock_guard done(mutex_);
        running_ = false;
        changed_.notify_all();
    });
}

void RunThreadOwner::Finish() { Join(false); }

void RunThreadOwner::ReleaseHost(ExecutionHost& host) {
    {
        std::lock_guard guard(mutex_);
        if (host_ != &host) return;
    }
    Join(true);
}

void RunThreadOwner::Join(bool quiet) {
    std::thread ending;
    {
        std::lock_guard guard(mutex_);
        if (!thread_.joinable()) return;
        if (quiet) host_ = nullptr;
        finishRequested_ = true;
        ending = std::move(thread_);
        changed_.notify_all();
    }
    ending.join();
    std::lock_guard guard(mutex_);
    host_ = nullptr;
    finishRequested_ = false;
}

void RunThreadOwner::Wake() {
    std::lock_guard guard(mutex_);
    changed_.notify_all();
}

bool RunThreadOwner::Running() const {
    std::lock_guard guard(mutex_);
    return running_;
}

bool RunThreadOwner::WaitUntilEnded(std::chrono::milliseconds timeout) const {
    std::unique_lock guard(mutex_);
    return changed_.wait_for(guard, timeout, [this] { return !running_; });
}

void RunThreadOwner::SleepFor(std::chrono::nanoseconds time) {
    ExecutionState& ex = Execution();
    std::unique_lock guard(mutex_);
    changed_.wait_for(guard, time, [&] { return ex.stopRequested.load() || finishRequested_.load(); });
}

void RunThreadOwner::Forwarder::PostRunMessage(std::string text) {
    std::lock_guard guard(owner.mutex_);
    if (owner.host_) owner.host_->PostRunMessage(std::move(text));
}

}  // namespace tarnek
