#include "execution/RunThread.h"

#include "debugwin/DebugViewState.h"
#include "execution/ExecutionControl.h"
#include "execution/ExecutionState.h"
#include "execution/RealTimePacer.h"
#include "execution/RunDisplay.h"
#include "history/Changes.h"
#include "history/ExecutionHistory.h"
#include "machine/Interpreter.h"
#include "machine/MachineLock.h"
#include "machine/MachineState.h"

namespace tarnek {
namespace {

// At full speed one lock holds this many instructions at most (a few tens of microseconds at
// several hundred million a second), so a waiting refresh is let in well within a
// millisecond; a stop request is seen at the next taken jump or the next batch.
constexpr int kFullSpeedBatch = 16384;

enum class Leave { No, Stop, Halt, Breakpoint };

}  // namespace

int RunThreadProc(RunMessageSink& sink) {
    ExecutionState& ex = Execution();
    MachineState& m = Machine();
    DebugViewState& view = DebugView();
    MachineMutex& lock = MachineLock();
    RunThreadOwner& owner = RunThread();
    const std::atomic<double>& delay = RunDisplay().instructionDelay;
    // Only Go sets it, and only while no run thread runs, so a copy follows it exactly.
    bool resume = ex.resumePastBreakpoint;
    RunDisplayState& display = RunDisplay();
    RealTimePacer pacer;
    bool pacing = false;
    // Every instruction of a run is recorded, so Step Back works after a pause, a breakpoint
    // or HLT; the runner's batch never records.
    ExecutionHistory& history = History();
    const bool runTo = ex.runToLine;
    const std::uint16_t target = ex.runToAddress;
    {
        std::lock_guard guard(lock);
        Changes().BeginRun(m, history);
    }

    for (;;) {
        Leave leave = Leave::No;
        int sleepMs = 0;
        // ---- real-time speed: batches paced by RealTimePacer -------------------------------
        if (display.realTime.load(std::memory_order_relaxed)) {
            if (owner.FinishRequested() || ex.stopRequested.load(std::memory_order_relaxed)) break;
            if (ex.halted.load(std::memory_order_relaxed)) break;
            const auto now = RealTimePacer::Clock::now();
            if (!pacing) pacer.Start(now);
            pacing = true;
            const auto wait = pacer.WaitBefore(now);
            if (wait.count() > 0) {
                owner.SleepFor(wait);
                continue;
            }
            lock.LockForRun();
            const std::uint64_t before = m.tStates;
            const BatchResult batch = history.Run(m, view, RealTimePacer::kBatchLimit,
                                                  BatchStops{&ex.stopRequested, true, resume, runTo, target});
            const std::uint64_t after = m.tStates;
            lock.unlock();
            pacer.Advance(after - before);
            display.instructionsRun.fetch_add(batch.executed, std::memory_order_relaxed);
            if (batch.executed > 0 && resume) ex.resumePastBreakpoint = resume = false;
            if (batch.halted) ex.halted = true;
            if (batch.halted || batch.atBreakpoint || batch.stopRequested || batch.atTarget) break;
            if (batch.waiting) {
                // HLT waiting for an interrupt: no spinning, and the wait owes the clock nothing.
                owner.SleepDelay(1);
                pacing = false;
            }
            continue;
        }
        pacing = false;
        // ---- end of real-time speed --------------------------------------------------------
        if (delay.load(std::memory_order_relaxed) < 1.0) {
            // Full speed: a batch with the registers in locals; the breakpoint mark is part of
            // its dispatch and the stop request is polled where the program can loop.
            if (owner.FinishRequested()) break;
            if (ex.halted.load(std::memory_order_relaxed)) break;
            lock.LockForRun();
            const BatchResult batch =
                history.Run(m, view, kFullSpeedBatch, BatchStops{&ex.stopRequested, true, resume, runTo, target});
            lock.unlock();
            display.instructionsRun.fetch_add(batch.executed, std::memory_order_relaxed);  // the run's rate
            if (batch.executed > 0 && resume) ex.resumePastBreakpoint = resume = false;
            if (batch.halted) ex.halted = true;
            if (batch.halted || batch.atBreakpoint || batch.stopRequested || batch.atTarget) break;
            if (batch.waiting) owner.SleepDelay(1);  // HLT waiting for an interrupt: no spinning
            while (lock.SomeoneWaiting()) std::this_thread::yield();
            continue;
        }
        lock.LockForRun();
        for (int n = 1;; ++n) {
            if (ex.stopRequested.load(std::memory_order_relaxed) || owner.FinishRequested()) {
                leave = Leave::Stop;
                break;
            }
            if (ex.halted.load(std::memory_order_relaxed)) {
                leave = Leave::Halt;
                break;
            }
            if ((HasBreakpoint(m, m.PC) || (runTo && m.PC == target)) && !resume) {
                leave = Leave::Breakpoint;
                break;
            }
            // A batch of one with the marks, so an interrupt taken at this boundary stops on a
            // marked first line of its routine instead of running it.
            const BatchResult one = history.Run(m, view, 1, BatchStops{nullptr, true, resume, runTo, target});
            ex.resumePastBreakpoint = resume = false;
            if (one.halted) ex.halted = true;
            display.instructionsRun.fetch_add(one.executed, std::memory_order_relaxed);  // the run's rate
            if (one.atBreakpoint || one.atTarget) {
                leave = Leave::Breakpoint;
                break;
            }
            // Read once per instruction: a speed command may change it during the run.
            const double ms = delay.load(std::memory_order_relaxed);
            if (ms >= 1.0) {
                sleepMs = DelayMilliseconds(ms);
                break;
            }
            if (n >= kFullSpeedBatch || lock.SomeoneWaiting()) break;
        }
        lock.unlock();
        if (leave != Leave::No) break;
        if (sleepMs > 0) {
            owner.SleepDelay(sleepMs);
        } else {
            // Let the refresh or a dialog in before the next batch takes the lock again.
            while (lock.SomeoneWaiting()) std::this_thread::yield();
        }
    }

    bool atBreakpoint = false;
    {
        std::lock_guard guard(lock);
        // Reaching the line of a Run to Line ends the run as a breakpoint does.
        atBreakpoint = HasBreakpoint(m, m.PC) || (runTo && m.PC == target);
        Changes().AfterRun(m, history);
    }
    ex.runToLine = false;
    if (atBreakpoint) {
        ex.paused = true;
        ex.executeActive = ex.stepActive = ex.goActive = false;
    }
    if (ex.halted) {
        sink.PostRunMessage(std::string(kExecutionCompleted));
        ex.executeActive = ex.stepActive = ex.goActive = false;
        ex.stopRequested = false;
        ex.paused = true;
    } else if (ex.stopRequested) {
        sink.PostRunMessage(std::string(kRunStoppedByUser));
    }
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

void RunThreadOwner::SleepDelay(int ms) {
    ExecutionState& ex = Execution();
    std::unique_lock guard(mutex_);
    changed_.wait_for(guard, std::chrono::milliseconds(ms),
                      [&] { return ex.stopRequested.load() || finishRequested_.load(); });
}

void RunThreadOwner::Forwarder::PostRunMessage(std::string text) {
    std::lock_guard guard(owner.mutex_);
    if (owner.host_) owner.host_->PostRunMessage(std::move(text));
}

}  // namespace tarnek
