// SPDX-License-Identifier: MIT
#include "program/DocumentCommands.h"

#include <sys/stat.h>

#include <filesystem>

#include "execution/ExecutionState.h"
#include "listing/ProgramFile.h"
#include "program/ProgramReset.h"

namespace tarnek {

// A save that failed stops the command too, or the program the student wanted kept would
// be discarded right after "Error Saving File".
bool SavePrompt(DocumentState& state, DocumentHost& host) {
    if (!NeedsSaving(Listing(), state)) return true;
    switch (host.AskYesNoCancel(kSaveCurrentFile)) {
        case Answer::Yes: return DocumentSave(state, host) != SaveResult::Failed;
        case Answer::No: return true;
        case Answer::Cancel: return false;
    }
    return false;
}

namespace {

void ResetAndShowTop(DocumentHost& host) {
    ResetProgram();
    host.ResetPadToIdle();
    host.RepaintListing();
    host.ScrollToTop();
}

// Looked up, not opened: opening a pipe to see whether it exists would wait for a writer.
bool FileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// Writes the program; a failure is reported with its reason and makes the program untitled,
// so that the next Save asks for a name. A written file is what the program is compared with
// before the next save prompt.
SaveResult Write(DocumentState& state, DocumentHost& host) {
    std::string text = WriteProgramText(Listing());
    const SaveOutcome outcome = SaveProgramFile(Listing(), std::filesystem::path(state.filePath));
    if (!outcome) {
        host.ShowMessageWithDetail(kErrorSavingFile, outcome.problem.Detail());
        state.untitled = true;
        return SaveResult::Failed;
    }
    state.savedText = std::move(text);
    return SaveResult::Saved;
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

std::string FileTitleOf(std::string_view path) { return std::filesystem::path(path).filename().string(); }

void DocumentNew(DocumentState& state, DocumentHost& host) {
    if (!SavePrompt(state, host)) return;
    ExecutionState& execution = Execution();
    execution.imageLoaded = false;
    LeaveRunModes(execution);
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
        // Whatever was refused, the window no longer stands for the file it showed before:
        // a Save now would write the empty program over it.
        if (!outcome.reachedEndCheck) state.fileTitle = kDefaultFileTitle;
        state.untitled = true;
        host.ShowMessageWithDetail(kErrorOpeningFile, outcome.problem.Detail());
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

SaveResult DocumentSave(DocumentState& state, DocumentHost& host) {
    if (state.untitled) {
        state.untitled = false;
        const SaveResult result = DocumentSaveAs(state, host);
        // Cancelled or failed, the program is as untitled as before.
        if (state.saveAsCancelled || result == SaveResult::Failed) state.untitled = true;
        state.saveAsCancelled = false;
        return result;
    }
    if (Write(state, host) == SaveResult::Failed) return SaveResult::Failed;
    host.RepaintListing();
    return SaveResult::Saved;
}

SaveResult DocumentSaveAs(DocumentState& state, DocumentHost& host) {
    state.saveAsCancelled = false;
    const std::optional<std::string> path = host.AskSavePath(state.fileTitle);
    if (!path) {
        state.saveAsCancelled = true;
        return SaveResult::Cancelled;
    }
    if (FileExists(*path) && !host.AskYesNo(kOverwritePrompt)) {
        state.saveAsCancelled = true;
        return SaveResult::Cancelled;
    }
    // The document takes the new name only once it is written there: a failed Save As (a
    // read-only folder) leaves the name, the title and the next Ctrl+S as they were.
    const std::string oldPath = state.filePath;
    const std::string oldTitle = state.fileTitle;
    const bool oldUntitled = state.untitled;
    state.filePath = *path;
    state.fileTitle = FileTitleOf(*path);
    if (Write(state, host) == SaveResult::Failed) {
        state.filePath = oldPath;
        state.fileTitle = oldTitle;
        state.untitled = oldUntitled;
        return SaveResult::Failed;
    }
    state.untitled = false;
    host.RepaintListing();
    return SaveResult::Saved;
}

}  // namespace tarnek
