// SPDX-License-Identifier: MIT
// The two Options a lab turns off to run a program again and again without a modal box:
// the start address question and the "Execution Completed" box. Settings, not program
// state: a new program keeps them, and the Options commands keep them in the profile.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>

namespace tarnek {

struct ExecutionHost;
struct RunMessageSink;

struct RunPromptOptions {
    // On: Execute, and the first Step Execute of a program, ask the start address. Off: they
    // start where the question's preset would, where the program starts (its first code
    // line, unless END named another).
    std::atomic<bool> askStartAddress{true};
    // On: a run that ends in HLT says so in a box. Off: in the status bar only.
    std::atomic<bool> showExecutionCompleted{true};
};

RunPromptOptions& RunPrompts();

// The start address of a run: asked, or the preset when the option says not to ask.
// Nothing when the user cancelled the question.
std::optional<std::uint16_t> RunStartAddress(ExecutionHost& host, const RunPromptOptions& options = RunPrompts());

// "Execution Completed", as a box or as a note in the status bar, as the option says: from
// the run thread through its sink (both calls return at once), from a step through the host
// (the box is modal there, as before).
void PostExecutionCompleted(RunMessageSink& sink, const RunPromptOptions& options = RunPrompts());
void ShowExecutionCompleted(ExecutionHost& host, const RunPromptOptions& options = RunPrompts());

}  // namespace tarnek
