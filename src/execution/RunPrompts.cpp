// SPDX-License-Identifier: MIT
#include "execution/RunPrompts.h"

#include <string>

#include "execution/ExecutionControl.h"
#include "execution/ExecutionHost.h"
#include "listing/ProgramListing.h"
#include "machine/NumberText.h"

namespace tarnek {

RunPromptOptions& RunPrompts() {
    static RunPromptOptions options;
    return options;
}

std::optional<std::uint16_t> RunStartAddress(ExecutionHost& host, const RunPromptOptions& options) {
    const std::uint16_t preset = ProgramStart(Listing());
    if (!options.askStartAddress) return preset;
    host.ActivateMainWindow();
    const auto text = host.AskExecutionAddress(FormatHex(preset, 4));
    if (!text) return std::nullopt;
    return ParseHex(*text);
}

void PostExecutionCompleted(RunMessageSink& sink, const RunPromptOptions& options) {
    if (options.showExecutionCompleted) {
        sink.PostRunMessage(std::string(kExecutionCompleted));
    } else {
        sink.PostRunNote(std::string(kExecutionCompleted));
    }
}

void ShowExecutionCompleted(ExecutionHost& host, const RunPromptOptions& options) {
    if (options.showExecutionCompleted) {
        host.ActivateMainWindow();
        host.ShowMessage(kExecutionCompleted);
    } else {
        host.PostRunNote(std::string(kExecutionCompleted));
    }
}

}  // namespace tarnek
