// SPDX-License-Identifier: MIT
// A scripted stand-in for the listing view and small program builders, shared by the
// execution tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "../support/ProgramEntry.h"
#include "debugwin/DebugViewState.h"
#include "execution/ExecutionControl.h"
#include "execution/ExecutionHost.h"
#include "execution/ExecutionState.h"
#include "execution/RunDisplay.h"
#include "execution/RunThread.h"
#include "listing/ProgramListing.h"
#include "machine/MachineLock.h"
#include "machine/MachineState.h"
#include "program/ProgramReset.h"

namespace tarnek::test {

using namespace std::chrono_literals;

// Records every call as one line ("message: ...", "run: ...", "address 3000", "save", ...)
// and answers questions from its script; unscripted questions get Yes and OK.
class FakeExecutionHost : public ExecutionHost {
public:
    std::deque<bool> yesNoAnswers;
    std::deque<std::optional<std::string>> addressAnswers;

    void ShowMessage(std::string_view text) override { Record("message: " + std::string(text)); }
    bool AskYesNo(std::string_view text) override {
        Record("ask: " + std::string(text));
        if (yesNoAnswers.empty()) return true;
        const bool answer = yesNoAnswers.front();
        yesNoAnswers.pop_front();
        return answer;
    }
    std::optional<std::string> AskExecutionAddress(std::string preset) override {
        Record("address " + preset);
        if (addressAnswers.empty()) return preset;
        auto answer = addressAnswers.front();
        addressAnswers.pop_front();
        return answer;
    }
    // Answers of the Save command: true (saved) unless scripted; nothing is written.
    std::deque<bool> saveAnswers;
    bool SaveProgram() override {
        Record("save");
        if (saveAnswers.empty()) return true;
        const bool answer = saveAnswers.front();
        saveAnswers.pop_front();
        return answer;
    }
    void OpenStartDebugWindows() override { Record("open windows"); }
    void HidePad() override {
        Record("hide pad");
        DebugView().padVisible = false;
    }
    void UpdateDebugWindows() override {
        // Takes the lock as the real refresh pass does.
        std::lock_guard guard(MachineLock());
        Record("update");
    }
    void RepaintListing(bool erase) override { Record(erase ? "repaint erase" : "repaint"); }
    void ActivateMainWindow() override { Record("activate"); }
    void PostRunMessage(std::string text) override {
        Record("run: " + text);
        std::lock_guard guard(mutex_);
        ++runMessages_;
        changed_.notify_all();
    }

    void PostRunNote(std::string text) override {
        Record("note: " + text);
        std::lock_guard guard(mutex_);
        ++runMessages_;
        changed_.notify_all();
    }

    std::vector<std::string> Events() const {
        std::lock_guard guard(mutex_);
        return events_;
    }
    // The events that are messages of any kind, in order.
    std::vector<std::string> Messages() const {
        std::vector<std::string> messages;
        for (const auto& e : Events())
            if (e.starts_with("message: ") || e.starts_with("run: ") || e.starts_with("ask: ")) messages.push_back(e);
        return messages;
    }
    int Count(std::string_view prefix) const {
        const auto events = Events();
        return static_cast<int>(
            std::count_if(events.begin(), events.end(), [&](const std::string& e) { return e.starts_with(prefix); }));
    }
    void Clear() {
        std::lock_guard guard(mutex_);
        events_.clear();
        runMessages_ = 0;
    }
    // Waits until the run thread has posted `count` messages in all.
    bool WaitForRunMessages(int count, std::chrono::milliseconds timeout = 10s) const {
        std::unique_lock guard(mutex_);
        return changed_.wait_for(guard, timeout, [&] { return runMessages_ >= count; });
    }

private:
    void Record(std::string event) {
        std::lock_guard guard(mutex_);
        events_.push_back(std::move(event));
    }
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<std::string> events_;
    int runMessages_ = 0;
};

// A copy of the machine taken under the lock, as the refresh pass reads it.
inline MachineState ReadMachine() {
    std::lock_guard guard(MachineLock());
    return Machine();
}

// Waits until the running program has got past `cycles` machine cycles.
inline bool WaitForCycles(std::uint64_t cycles, std::chrono::milliseconds timeout = 10s) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        {
            std::lock_guard guard(MachineLock());
            if (Machine().machineCycles > cycles) return true;
        }
        std::this_thread::yield();
    }
    return false;
}

// Every test starts from a fresh program at full speed and leaves no run thread behind.
class ExecutionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgram();
        DebugView().padVisible = false;
        RunDisplay().instructionDelay = 0.0;
    }
    void TearDown() override {
        RunThread().ReleaseHost(host);
        ResetProgram();
        RunDisplay().instructionDelay = 100.0;
    }
    // Waits for the run thread to end and expects it did.
    void AwaitRunEnd() { ASSERT_TRUE(RunThread().WaitUntilEnded(10s)) << "the run did not end"; }

    FakeExecutionHost host;
};

}  // namespace tarnek::test
