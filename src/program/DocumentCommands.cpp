#include "program/DocumentCommands.h"

#include <filesystem>
#include <fstream>

#include "execution/ExecutionState.h"
#include "program/ProgramReset.h"
#include "listing/ProgramFile.h"

namespace tarnek {
namespace {

// True when the command may go on: Yes saves first (whatever the save did), No goes on
// unsaved, Cancel stops the command with nothing changed.
bool SavePrompt(DocumentState& state, DocumentHost& host) {
    if (!NeedsSaving(Listing(), state)) return true;
    switch (host.AskYesNoCancel(kSaveCurrentFile)) {
        case Answer::Yes:
            DocumentSave(state, host);
            return true;
        case Answer::No:
            return true;
        case Answer::Cancel:
            return false;
    }
    return false;
}

void ResetAndShowTop(DocumentHost& host) {
    ResetProgram();
    host.ResetPadToIdle();
    host.RepaintListing();
    host.ScrollToTop();
}

bool FileExists(const std::string& path) {
    std::ifstream probe{std::filesystem::path(path)};
    return probe.good();
}

// A written file is what the program is compared with before the next save prompt.
bool Write(DocumentState& state) {
    std::string text = WriteProgramText(Listing());
    if (!SaveProgramFile(Listing(), std::filesystem::path(state.filePath))) return false;
    state.savedText = std::move(text);
    return true;
}

}  // namespace

bool NeedsSaving(const ProgramListing& listing) { return listing.codeNext != listing.codeStart; }

bool NeedsSaving(const ProgramListing& listing, const DocumentState& state) {
    if (!NeedsSaving(listing)) return false;
    return !state.savedText || WriteProgramText(listing) != *state.savedText;
}

std::string ChildCaption(const ProgramListing& listing, const DocumentState& state) {
    std::string caption{listing.codeEntry ? kCodeCaptionPrefix : kDataCaptionPrefix};
    caption += "[";
    caption += state.fileTitle;
    caption += "]";
    return caption;
}

std::string FileTitleOf(std::string_view path) {
    return std::filesystem::path(path).filename().string();
}

void DocumentNew(DocumentState& state, DocumentHost& host) {
    if (!SavePrompt(state, host)) return;
    ExecutionState& execution = Execution();
    execution.imageLoaded = false;
    execution.executeActive = false;
    execution.stepActive = false;
    execution.goActive = false;
    execution.paused = false;
    Listing().codeEntry = true;
    state.fileTitle = kDefaultFileTitle;
    host.RepaintListing();
    host.ScrollToTop();
    state.untitled = true;
    state.savedText.reset();
    host.ShowPadForNewProgram();
    ResetProgram();
    host.ResetPadToIdle();
}

bool DocumentOpen(DocumentState& state, DocumentHost& host) {
    if (!SavePrompt(state, host)) return false;
    const std::optional<std::string> path = host.AskOpenPath();
    if (!path) return false;
    return DocumentOpenPath(state, host, *path);
}

bool DocumentOpenPath(DocumentState& state, DocumentHost& host, const std::string& path) {
    state.filePath = path;
    // The reader fills an empty listing; the machine, flags and debug view start afresh too.
    ResetProgram();
    host.ResetPadToIdle();
    state.savedText.reset();
    const ReadOutcome outcome = ReadProgramFile(std::filesystem::path(path), Listing());
    if (outcome.reachedEndCheck) {
        state.untitled = false;
        Execution().imageLoaded = false;
        Listing().codeEntry = true;
        state.fileTitle = FileTitleOf(path);
    }
    if (!outcome.loaded) {
        host.ShowMessage(kErrorOpeningFile);
        ResetAndShowTop(host);
        return false;
    }
    // The program as read is the one on disk: no prompt until it changes.
    state.savedText = WriteProgramText(Listing());
    host.RepaintListing();
    host.ScrollToTop();
    return true;
}

void DocumentClose(DocumentState& state, DocumentHost& host) {
    if (!SavePrompt(state, host)) return;
    ResetProgram();
    host.ResetPadToIdle();
    state.fileTitle.clear();
    state.savedText.reset();
    host.RepaintListing();
    host.ScrollToTop();
}

bool DocumentSave(DocumentState& state, DocumentHost& host) {
    if (state.untitled) {
        state.untitled = false;
        DocumentSaveAs(state, host);
        const bool cancelled = state.saveAsCancelled;
        if (cancelled) {
            state.untitled = true;
            state.saveAsCancelled = false;
        }
        return !cancelled;
    }
    if (!Write(state)) {
        host.ShowMessage(kErrorSavingFile);
        state.untitled = true;
        return true;
    }
    host.RepaintListing();
    return true;
}

bool DocumentSaveAs(DocumentState& state, DocumentHost& host) {
    state.saveAsCancelled = false;
    const std::optional<std::string> path = host.AskSavePath(state.fileTitle);
    if (!path) {
        state.saveAsCancelled = true;
        return false;
    }
    if (FileExists(*path) && !host.AskYesNo(kOverwritePrompt)) {
        state.saveAsCancelled = true;
        return false;
    }
    state.filePath = *path;
    state.fileTitle = FileTitleOf(*path);
    if (!Write(state)) {
        host.ShowMessage(kErrorSavingFile);
        state.untitled = true;
        return true;
    }
    state.untitled = false;
    host.RepaintListing();
    return true;
}

}  // namespace tarnek
