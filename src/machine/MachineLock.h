// SPDX-License-Identifier: MIT
// The one lock around the machine: every executed instruction is exclusive with every write
// of a modify dialog and every reading of the refresh pass.
#pragma once

#include <atomic>
#include <mutex>

namespace tarnek {

// A std::mutex that counts who is waiting for it. At full speed the run thread holds the lock
// across a batch of instructions; it ends the batch as soon as someone waits and lets them in
// before it takes the lock again, so a refresh never waits for more than one instruction.
// Use it like a std::mutex: std::lock_guard guard(MachineLock());
class MachineMutex {
public:
    void lock();
    bool try_lock() { return mutex_.try_lock(); }
    void unlock() { mutex_.unlock(); }

    // The run thread's side: it takes the lock without counting itself.
    void LockForRun() { mutex_.lock(); }
    bool SomeoneWaiting() const { return waiting_.load(std::memory_order_relaxed) != 0; }

private:
    std::mutex mutex_;
    std::atomic<int> waiting_{0};
};

MachineMutex& MachineLock();

}  // namespace tarnek
