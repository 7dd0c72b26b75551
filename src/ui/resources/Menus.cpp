// SPDX-License-Identifier: MIT
#include "ui/resources/Menus.h"

#include "ui/resources/CommandIds.h"

namespace tarnek::res {
namespace {

using Kind = MenuItem::Kind;

MenuItem Item(int id, std::string_view text) { return MenuItem{Kind::Command, id, text, {}}; }
MenuItem Separator() { return MenuItem{Kind::Separator, 0, {}, {}}; }
MenuItem Popup(std::string_view text, std::vector<MenuItem> items) {
    return MenuItem{Kind::Popup, 0, text, std::move(items)};
}

// The menus as they read on screen, one popup a line: laid out by hand, kept by the formatter.
// clang-format off
MenuItem HelpPopup() {
    return Popup("&Help", {Item(cmd::kHelpTopics, "&Help Topics"), Separator(),
                           Item(cmd::kAbout, "&About Simulator...")});
}

const std::vector<MenuItem>& NoDocumentMenu() {
    static const std::vector<MenuItem> menu = {
        Popup("&File", {Item(cmd::kNew, "&New\tCtrl+N"), Item(cmd::kOpen, "&Open...\tCtrl+O"), Separator(),
                        Item(cmd::kExit, "E&xit")}),
        Popup("&View", {Item(cmd::kToolbar, "&Toolbar"), Item(cmd::kStatusBar, "&Status Bar"), Separator(),
                        Item(cmd::kZoomIn, "Zoom &In\tCtrl++"), Item(cmd::kZoomOut, "Zoom O&ut\tCtrl+-"),
                        Item(cmd::kActualSize, "&Actual Size\tCtrl+0")}),
        HelpPopup(),
    };
    return menu;
}

const std::vector<MenuItem>& DocumentMenu() {
    static const std::vector<MenuItem> menu = {
        Popup("&File",
              {Item(cmd::kNew, "&New\tCtrl+N"), Item(cmd::kOpen, "&Open...\tCtrl+O"), Item(cmd::kClose, "&Close"),
               Item(cmd::kSave, "&Save\tCtrl+S"), Item(cmd::kSaveAs, "Save &As..."), Separator(),
               Item(cmd::kPrint, "&Print...\tCtrl+P"), Item(cmd::kPrintPreview, "Print Pre&view"),
               Item(cmd::kExportPdf, "&Export PDF..."), Separator(), Item(cmd::kImportAssembly, "&Import Assembly..."),
               Popup("Im&port", {Item(cmd::kImportIntelHex, "Intel &HEX..."), Item(cmd::kImportBinary, "&Binary...")}),
               Popup("Expo&rt", {Item(cmd::kExportAssembly, "&Assembly..."),
                                 Item(cmd::kExportIntelHex, "Intel &HEX..."), Item(cmd::kExportBinary, "&Binary...")}),
               Separator(), Item(cmd::kExit, "E&xit")}),
        Popup("&Edit", {Item(cmd::kUndoLastInstruction, "&Undo Last Instruction\tCtrl+Z"),
                        Item(cmd::kUndoLastLabel, "Undo &Last Label\tCtrl+Y"), Separator(),
                        Item(cmd::kLineComment, "Co&mment..."),
                        Item(cmd::kCopyListing, "&Copy Listing"),
                        Item(cmd::kListingFromMemory, "Listing from &Memory...")}),
        Popup("&View", {Item(cmd::kToolbar, "&Toolbar"), Item(cmd::kStatusBar, "&Status Bar"),
                        Item(cmd::kMnemonicPad, "&Mnemonic Pad\tCtrl+M"),
                        Item(cmd::kCodeEntry, "&Code Entry Window\tCtrl+Shift+C"),
                        Item(cmd::kDataEntry, "&Data Entry Window\tCtrl+Shift+D"),
                        Item(cmd::kSetSpeed, "Set &Execution Speed\tCtrl+Shift+E"),
                        Item(cmd::kRealTimeSpeed, "Real-Time S&peed (3.072 MHz)"), Separator(),
                        Item(cmd::kZoomIn, "Zoom &In\tCtrl++"), Item(cmd::kZoomOut, "Zoom O&ut\tCtrl+-"),
                        Item(cmd::kActualSize, "&Actual Size\tCtrl+0"), Item(cmd::kArrangeWindows, "Arra&nge Windows"),
                        Separator(),
                        Popup("Debug &Windows",
                              {Item(cmd::kRegistersWindow, "&Registers\tCtrl+R"),
                               Item(cmd::kMemoryWindow, "Memory &Dump\tCtrl+D"),
                               Item(cmd::kCyclesWindow, "M/c Cycles &T-States\tCtrl+T"),
                               Item(cmd::kStackWindow, "Stac&k\tCtrl+K"), Item(cmd::kIoWindow, "&I/O Dump\tCtrl+I")}),
                        Item(cmd::kTrainerWindow, "T&rainer"), Item(cmd::kTimingWindow, "Timin&g Diagram"),
                        Item(cmd::kLabBenchWindow, "&Lab Bench"), Item(cmd::kTrainerKit, "Trainer &Kit"),
                        Item(cmd::kWatchWindow, "Watc&h"), Item(cmd::kShowLineCosts, "Show Line Costs"),
                        Popup("M&odify", {Item(cmd::kModifyRegisters, "Registers"),
                                          Item(cmd::kFillSingle, "Fill Single  Location"),
                                          Item(cmd::kFillMemory, "Fill Memory Locations")})}),
        Popup("&Build",
              {Item(cmd::kStepExecute, "&Step Execute\tF10"), Item(cmd::kStepBack, "Step &Back\tCtrl+F10"),
               Item(cmd::kStepOver, "Step &Over\tF8"), Item(cmd::kStepOut, "Step O&ut\tShift+F8"),
               Item(cmd::kRunToLine, "Run to &Line\tCtrl+F8"), Item(cmd::kExecute, "E&xecute\tCtrl+F5"),
               Item(cmd::kStepThrough, "S&tep Through\tF5"), Item(cmd::kPause, "&Pause Execution\tCtrl+Break"),
               Item(cmd::kReset, "&Reset\tF12"), Item(cmd::kRemoveBreakpoints, "R&emove all Breakpoints\tF11"),
               Separator(), Item(cmd::kWatchpoints, "&Watchpoints..."),
               Item(cmd::kProfileSummary, "Pro&file Summary...")}),
        Popup("&Options", {Item(cmd::kTips, "&Show tips on Mnemonic Pad"), Item(cmd::kFreeze, "&Freeze Child Window"),
                           Item(cmd::kKeepDebugWindows, "&Keep debug windows while editing"), Separator(),
                           Item(cmd::kAskStartAddress, "&Ask for the start address on every run"),
                           Item(cmd::kShowExecutionCompleted, "Show &Execution Completed"), Separator(),
                           Item(cmd::kRestartCalls, "Restart instructions call their vector")}),
        HelpPopup(),
    };
    return menu;
}

// clang-format on

std::string_view FindText(const std::vector<MenuItem>& items, int commandId) {
    for (const MenuItem& item : items) {
        if (item.kind == Kind::Command && item.id == commandId) return item.text;
        if (item.kind == Kind::Popup) {
            const std::string_view text = FindText(item.items, commandId);
            if (!text.empty()) return text;
        }
    }
    return {};
}

constexpr Accelerator kAccelerators[] = {
    {"Ctrl+N", cmd::kNew},
    {"Ctrl+O", cmd::kOpen},
    {"Ctrl+S", cmd::kSave},
    {"Ctrl+P", cmd::kPrint},
    {"Ctrl+Z", cmd::kUndoLastInstruction},
    {"Ctrl+Y", cmd::kUndoLastLabel},
    {"Ctrl+M", cmd::kMnemonicPad},
    {"Ctrl+Shift+C", cmd::kCodeEntry},
    {"Ctrl+Shift+D", cmd::kDataEntry},
    {"Ctrl+Shift+E", cmd::kSetSpeed},
    {"Ctrl+C", cmd::kCopy},
    {"Ctrl+V", cmd::kPaste},
    {"Shift+Del", cmd::kCut},
    {"Alt+Backspace", cmd::kEditUndo},
    {"F10", cmd::kStepExecute},
    {"Ctrl+F10", cmd::kStepBack},
    {"Ctrl+F8", cmd::kRunToLine},
    {"Ctrl+F5", cmd::kExecute},
    {"F5", cmd::kStepThrough},
    {"F8", cmd::kStepOver},
    {"Shift+F8", cmd::kStepOut},
    {"Ctrl+Break", cmd::kPause},
    {"F12", cmd::kReset},
    {"F11", cmd::kRemoveBreakpoints},
    {"Ctrl+R", cmd::kRegistersWindow},
    {"Ctrl+D", cmd::kMemoryWindow},
    {"Ctrl+T", cmd::kCyclesWindow},
    {"Ctrl+K", cmd::kStackWindow},
    {"Ctrl+I", cmd::kIoWindow},
    {"F1", cmd::kHelp},
    {"Shift+F1", cmd::kContextHelp},
    {"F6", cmd::kNextPane},
    {"Ctrl++", cmd::kZoomIn},
    {"Ctrl+=", cmd::kZoomIn},  // the plus key without Shift
    {"Ctrl+-", cmd::kZoomOut},
    {"Ctrl+0", cmd::kActualSize},
    {"Shift+F6", cmd::kPreviousPane},
};

// clang-format off
constexpr int kToolbar[] = {
    cmd::kNew,         cmd::kOpen,         cmd::kSave,      0, cmd::kUndoLastLabel, cmd::kUndoLastInstruction, 0,
    cmd::kRemoveBreakpoints, 0, cmd::kExecute, cmd::kStepExecute, cmd::kStepBack, cmd::kStepThrough, cmd::kReset, cmd::kPause, 0,
    cmd::kCodeEntry,   cmd::kDataEntry,    0, cmd::kDecreaseSpeed, cmd::kIncreaseSpeed, 0, cmd::kAbout,
    cmd::kContextHelp,
};
// clang-format on

}  // namespace

const std::vector<MenuItem>& Menu(int resourceId) {
    static const std::vector<MenuItem> none;
    if (resourceId == kMenuNoDocument) return NoDocumentMenu();
    if (resourceId == kMenuDocument) return DocumentMenu();
    return none;
}

std::string_view MenuTextOf(int commandId) {
    const std::string_view text = FindText(DocumentMenu(), commandId);
    return text.empty() ? FindText(NoDocumentMenu(), commandId) : text;
}

std::span<const Accelerator> Accelerators() { return kAccelerators; }

std::span<const int> ToolbarButtons() { return kToolbar; }

}  // namespace tarnek::res
