// SPDX-License-Identifier: MIT
// The File commands of a listing window: New, Open, Close, Save and Save As, with the prompt
// that guards an unsaved program and the captions that name the file. The window asks its
// questions and repaints through a DocumentHost, so the order of every step is decided here.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "listing/ProgramListing.h"

namespace tarnek {

inline constexpr std::string_view kSaveCurrentFile = "Save Current File";
inline constexpr std::string_view kOverwritePrompt = "File Present !\n  Overrite ?";
inline constexpr std::string_view kDefaultFileTitle = "Sim1.sim";
inline constexpr std::string_view kDefaultExtension = "sim";
inline constexpr std::string_view kCodeCaptionPrefix = "Code Entry Window - ";
inline constexpr std::string_view kDataCaptionPrefix = "Data Entry Window - ";

// File state of one listing view.
struct DocumentState {
    std::string filePath;
    std::string fileTitle{kDefaultFileTitle};
    bool untitled = true;
    bool saveAsCancelled = false;
    // The program as last saved or opened, in file form; nothing before either.
    std::optional<std::string> savedText;
};

enum class Answer { Yes, No, Cancel };

struct DocumentHost {
    virtual Answer AskYesNoCancel(std::string_view text) = 0;
    virtual bool AskYesNo(std::string_view text) = 0;
    virtual void ShowMessage(std::string_view text) = 0;
    // A message whose first line is `text`, with the file and the reason under it.
    virtual void ShowMessageWithDetail(std::string_view text, std::string_view detail) = 0;
    // The file dialogs; nothing when the user cancels.
    virtual std::optional<std::string> AskOpenPath() = 0;
    virtual std::optional<std::string> AskSavePath(std::string_view initialName) = 0;
    virtual void RepaintListing() = 0;
    virtual void ScrollToTop() = 0;
    // New: bring up a fresh pad in place of the debug windows (or renew a pad on screen);
    // padVisible is set afterwards.
    virtual void ShowPadForNewProgram() = 0;
    virtual void ResetPadToIdle() = 0;
    virtual ~DocumentHost() = default;
};

// A program with at least one code line; data lines and labels alone do not count.
bool NeedsSaving(const ProgramListing& listing);
// The save prompt's test: a program with code lines that differs from what was last saved
// or read (every such program, when it was neither).
bool NeedsSaving(const ProgramListing& listing, const DocumentState& state);

// "Save Current File" before a command that replaces the program: true when it may go on
// (Yes and saved, or No); Cancel or a failed save stop it with nothing changed.
bool SavePrompt(DocumentState& state, DocumentHost& host);

// "Code Entry Window - [Sim1.sim]", following the listing's entry mode.
std::string ChildCaption(const ProgramListing& listing, const DocumentState& state);

// The file name with its extension, as a caption shows it.
std::string FileTitleOf(std::string_view path);

void DocumentNew(DocumentState& state, DocumentHost& host);
// Both return true when a file was read.
bool DocumentOpen(DocumentState& state, DocumentHost& host);
// Reads a file already chosen (File > Open after its dialog, or a file named at start-up).
bool DocumentOpenPath(DocumentState& state, DocumentHost& host, const std::string& path);
void DocumentClose(DocumentState& state, DocumentHost& host);

// What a Save or Save As came to: a failed save stops a command that asked for it.
enum class SaveResult { Saved, Cancelled, Failed };
SaveResult DocumentSave(DocumentState& state, DocumentHost& host);
SaveResult DocumentSaveAs(DocumentState& state, DocumentHost& host);

}  // namespace tarnek
