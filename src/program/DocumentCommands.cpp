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
    if (!NeedsSaving(Listing())) return true;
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

bool Write(const std::string& path) {
    return SaveProgramFile(Listing(), std::filesystem::path(path));
}

}  // namespace

bool NeedsSaving(const ProgramListing& listing) { return listing.codeNext != listing.codeStart; }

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
    host.RepaintListing();
    host.ScrollToTop();
    return true;
}

void DocumentClose(DocumentState& state, DocumentHost& host) {
    if (!SavePrompt(state, host)) return;
    ResetProgram();
    host.ResetPadToIdle();
    state.fileTitle.clear();
    host.RepaintListing();
    host.ScrollToTop();
}

void DocumentSave(DocumentState& state, DocumentHost& host) {
    if (state.untitled) {
        state.untitled = false;
        DocumentSaveAs(state, host);
        if (state.saveAsCancelled) {
            state.untitled = true;
            state.saveAsCancelled = false;
        }
        return;
    }
    if (!Write(state.filePath)) {
        host.ShowMessage(kErrorSavingFile);
        state.untitled = true;
        return;
    }
    host.RepaintListing();
}

void DocumentSaveAs(DocumentState& state, DocumentHost& host) {
    state.saveAsCancelled = false;
    const std::optional<std::string> path = host.AskSavePath(state.fileTitle);
    if (!path) {
        state.saveAsCancelled = true;
        return;
    }
    if (FileExists(*path) && !host.AskYesNo(kOverwritePrompt)) {
        state.saveAsCancelled = true;
        return;
    }
    state.filePath = *path;
    state.fileTitle = FileTitleOf(*path);
    if (!Write(state.filePath)) {
        host.ShowMessage(kErrorSavingFile);
        state.untitled = true;
        return;
    }
    state.untitled = false;
    host.RepaintListing();
}

}  // namespace tarnek
