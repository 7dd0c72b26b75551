// SPDX-License-Identifier: MIT
// The run thread behind Execute and Step Through (Go): at most one at a time, ended and joined
// before anything else executes or resets the machine, and joined at exit.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "execution/ExecutionHost.h"

namespace tarnek {

// The body of the run thread: batch after batch, as long and as far apart as RunPacing says,
// until a stop request, a halt or a breakpoint; then the closing run mode and message.
// Returns 1. Only `sink` hears from it, and only from this thread.
int RunThreadProc(RunMessageSink& sink);

class RunThreadOwner {
public:
    RunThreadOwner();
    ~RunThreadOwner();  // ends a run still going, without its message, and joins it
    RunThreadOwner(const RunThreadOwner&) = delete;
    RunThreadOwner& operator=(const RunThreadOwner&) = delete;

    // Ends any previous run thread (Finish), then starts RunThreadProc with `host` as its sink.
    void Start(ExecutionHost& host);

    // Makes a run thread that is still there leave its loop at the next instruction boundary
    // (its delay is cut short) and waits until it has ended. Its closing steps run as usual,
    // message included. Nothing happens when no run thread exists.
    void Finish();

    // A host going away: a run reporting to it is finished without its message.
    void ReleaseHost(ExecutionHost& host);

    // Cuts the delay the run thread is sleeping short, so it sees a stop request at once.
    void Wake();

    // True from Start until the thread's body has returned.
    bool Running() const;
    // For tests and the benchmark: waits until no run thread runs; false on timeout.
    bool WaitUntilEnded(std::chrono::milliseconds timeout) const;

    // The run thread's side.
    bool FinishRequested() const { return finishRequested_.load(std::memory_order_relaxed); }
    // Sleeps up to `time`, less when a stop or the end of the run is asked for.
    void SleepFor(std::chrono::nanoseconds time);

private:
    // Forwards the run's messages to the host unless the host was released meanwhile.
    struct Forwarder final : RunMessageSink {
        explicit Forwarder(RunThreadOwner& host) : owner(host) {}
        void PostRunMessage(std::string text) override;
        void PostRunNote(std::string text) override;
        RunThreadOwner& owner;
    };
    void Join(bool quiet);

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::thread thread_;
    ExecutionHost* host_ = nullptr;  // guarded by mutex_
    bool running_ = false;           // guarded by mutex_
    std::atomic<bool> finishRequested_{false};
    Forwarder forwarder_{*this};
};

// The process-wide run thread; a static, so it is joined when the program exits.
RunThreadOwner& RunThread();

}  // namespace tarnek
