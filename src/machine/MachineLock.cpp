// SPDX-License-Identifier: MIT
#include "machine/MachineLock.h"

#include <chrono>
#include <thread>

namespace tarnek {

void MachineMutex::lock() {
    waiting_.fetch_add(1, std::memory_order_relaxed);
    // The run thread gives the lock up within microseconds once it sees a waiter; trying
    // for a short while first saves the wake-up of a sleeping waiter, which on a busy
    // machine can take longer than the batch itself.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::microseconds(200);
    bool locked = mutex_.try_lock();
    while (!locked && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::yield();
        locked = mutex_.try_lock();
    }
    if (!locked) mutex_.lock();
    waiting_.fetch_sub(1, std::memory_order_relaxed);
}

}  // namespace tarnek
