// SPDX-License-Identifier: MIT
#include "ui/resources/Menus.h"

#include <QtGlobal>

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
    return Popup(QT_TRANSLATE_NOOP("Menu", "&Help"), {Item(cmd::kHelpTopics, QT_TRANSLATE_NOOP("Menu", "&Help Topics")), Separator(),
                           Item(cmd::kAbout, QT_TRANSLATE_NOOP("Menu", "&About Simulator..."))});
}

const std::vector<MenuItem>& NoDocumentMenu() {
    static const std::vector<MenuItem> menu = {
        Popup(QT_TRANSLATE_NOOP("Menu", "&File"), {Item(cmd::kNew, QT_TRANSLATE_NOOP("Menu", "&New\tCtrl+N")), Item(cmd::kOpen, QT_TRANSLATE_NOOP("Menu", "&Open...\tCtrl+O")), Separator(),
                        Item(cmd::kExit, QT_TRANSLATE_NOOP("Menu", "E&xit"))}),
        Popup(QT_TRANSLATE_NOOP("Menu", "&View"), {Item(cmd::kToolbar, QT_TRANSLATE_NOOP("Menu", "&Toolbar")), Item(cmd::kStatusBar, QT_TRANSLATE_NOOP("Menu", "&Status Bar")), Separator(),
                        Item(cmd::kZoomIn, QT_TRANSLATE_NOOP("Menu", "Zoom &In\tCtrl++")), Item(cmd::kZoomOut, QT_TRANSLATE_NOOP("Menu", "Zoom O&ut\tCtrl+-")),
                        Item(cmd::kActualSize, QT_TRANSLATE_NOOP("Menu", "&Actual Size\tCtrl+0"))}),
        HelpPopup(),
    };
    return menu;
}

const std::vector<MenuItem>& DocumentMenu() {
    static const std::vector<MenuItem> menu = {
        Popup(QT_TRANSLATE_NOOP("Menu", "&File"),
              {Item(cmd::kNew, QT_TRANSLATE_NOOP("Menu", "&New\tCtrl+N")), Item(cmd::kOpen, QT_TRANSLATE_NOOP("Menu", "&Open...\tCtrl+O")), Item(cmd::kClose, QT_TRANSLATE_NOOP("Menu", "&Close")),
               Item(cmd::kSave, QT_TRANSLATE_NOOP("Menu", "&Save\tCtrl+S")), Item(cmd::kSaveAs, QT_TRANSLATE_NOOP("Menu", "Save &As...")), Separator(),
               Item(cmd::kPrint, QT_TRANSLATE_NOOP("Menu", "&Print...\tCtrl+P")), Item(cmd::kPrintPreview, QT_TRANSLATE_NOOP("Menu", "Print Pre&view")),
               Item(cmd::kExportPdf, QT_TRANSLATE_NOOP("Menu", "&Export PDF...")), Separator(), Item(cmd::kImportAssembly, QT_TRANSLATE_NOOP("Menu", "&Import Assembly...")),
               Popup(QT_TRANSLATE_NOOP("Menu", "Im&port"), {Item(cmd::kImportIntelHex, QT_TRANSLATE_NOOP("Menu", "Intel &HEX...")), Item(cmd::kImportBinary, QT_TRANSLATE_NOOP("Menu", "&Binary..."))}),
               Popup(QT_TRANSLATE_NOOP("Menu", "Expo&rt"), {Item(cmd::kExportAssembly, QT_TRANSLATE_NOOP("Menu", "&Assembly...")),
                                 Item(cmd::kExportIntelHex, QT_TRANSLATE_NOOP("Menu", "Intel &HEX...")), Item(cmd::kExportBinary, QT_TRANSLATE_NOOP("Menu", "&Binary..."))}),
               Separator(), Item(cmd::kExit, QT_TRANSLATE_NOOP("Menu", "E&xit"))}),
        Popup(QT_TRANSLATE_NOOP("Menu", "&Edit"), {Item(cmd::kUndoLastInstruction, QT_TRANSLATE_NOOP("Menu", "&Undo Last Instruction\tCtrl+Z")),
                        Item(cmd::kUndoLastLabel, QT_TRANSLATE_NOOP("Menu", "Undo &Last Label\tCtrl+Y")), Separator(),
                        Item(cmd::kLineComment, QT_TRANSLATE_NOOP("Menu", "Co&mment...")),
                        Item(cmd::kCopyListing, QT_TRANSLATE_NOOP("Menu", "&Copy Listing")),
                        Item(cmd::kListingFromMemory, QT_TRANSLATE_NOOP("Menu", "Listing from &Memory..."))}),
        Popup(QT_TRANSLATE_NOOP("Menu", "&View"), {Item(cmd::kToolbar, QT_TRANSLATE_NOOP("Menu", "&Toolbar")), Item(cmd::kStatusBar, QT_TRANSLATE_NOOP("Menu", "&Status Bar")),
                        Item(cmd::kMnemonicPad, QT_TRANSLATE_NOOP("Menu", "&Mnemonic Pad\tCtrl+M")),
                        Item(cmd::kCodeEntry, QT_TRANSLATE_NOOP("Menu", "&Code Entry Window\tCtrl+Shift+C")),
                        Item(cmd::kDataEntry, QT_TRANSLATE_NOOP("Menu", "&Data Entry Window\tCtrl+Shift+D")),
                        Item(cmd::kSetSpeed, QT_TRANSLATE_NOOP("Menu", "Set &Execution Speed\tCtrl+Shift+E")),
                        Item(cmd::kRealTimeSpeed, QT_TRANSLATE_NOOP("Menu", "Real-Time S&peed (3.072 MHz)")), Separator(),
                        Item(cmd::kZoomIn, QT_TRANSLATE_NOOP("Menu", "Zoom &In\tCtrl++")), Item(cmd::kZoomOut, QT_TRANSLATE_NOOP("Menu", "Zoom O&ut\tCtrl+-")),
                        Item(cmd::kActualSize, QT_TRANSLATE_NOOP("Menu", "&Actual Size\tCtrl+0")), Item(cmd::kArrangeWindows, QT_TRANSLATE_NOOP("Menu", "Arra&nge Windows")),
                        Separator(),
                        Popup(QT_TRANSLATE_NOOP("Menu", "Debug &Windows"),
                              {Item(cmd::kRegistersWindow, QT_TRANSLATE_NOOP("Menu", "&Registers\tCtrl+R")),
                               Item(cmd::kMemoryWindow, QT_TRANSLATE_NOOP("Menu", "Memory &Dump\tCtrl+D")),
                               Item(cmd::kCyclesWindow, QT_TRANSLATE_NOOP("Menu", "M/c Cycles &T-States\tCtrl+T")),
                               Item(cmd::kStackWindow, QT_TRANSLATE_NOOP("Menu", "Stac&k\tCtrl+K")), Item(cmd::kIoWindow, QT_TRANSLATE_NOOP("Menu", "&I/O Dump\tCtrl+I"))}),
                        Item(cmd::kTrainerWindow, QT_TRANSLATE_NOOP("Menu", "T&rainer")), Item(cmd::kTimingWindow, QT_TRANSLATE_NOOP("Menu", "Timin&g Diagram")),
                        Item(cmd::kLabBenchWindow, QT_TRANSLATE_NOOP("Menu", "&Lab Bench")), Item(cmd::kTrainerKit, QT_TRANSLATE_NOOP("Menu", "Trainer &Kit")),
                        Item(cmd::kWatchWindow, QT_TRANSLATE_NOOP("Menu", "Watc&h")), Item(cmd::kShowLineCosts, QT_TRANSLATE_NOOP("Menu", "Show Line Costs")),
                        Popup(QT_TRANSLATE_NOOP("Menu", "M&odify"), {Item(cmd::kModifyRegisters, QT_TRANSLATE_NOOP("Menu", "Registers")),
                                          Item(cmd::kFillSingle, QT_TRANSLATE_NOOP("Menu", "Fill Single  Location")),
                                          Item(cmd::kFillMemory, QT_TRANSLATE_NOOP("Menu", "Fill Memory Locations"))})}),
        Popup(QT_TRANSLATE_NOOP("Menu", "&Build"),
              {Item(cmd::kStepExecute, QT_TRANSLATE_NOOP("Menu", "&Step Execute\tF10")), Item(cmd::kStepBack, QT_TRANSLATE_NOOP("Menu", "Step &Back\tCtrl+F10")),
               Item(cmd::kStepOver, QT_TRANSLATE_NOOP("Menu", "Step &Over\tF8")), Item(cmd::kStepOut, QT_TRANSLATE_NOOP("Menu", "Step O&ut\tShift+F8")),
               Item(cmd::kRunToLine, QT_TRANSLATE_NOOP("Menu", "Run to &Line\tCtrl+F8")), Item(cmd::kExecute, QT_TRANSLATE_NOOP("Menu", "E&xecute\tCtrl+F5")),
               Item(cmd::kStepThrough, QT_TRANSLATE_NOOP("Menu", "S&tep Through\tF5")), Item(cmd::kPause, QT_TRANSLATE_NOOP("Menu", "&Pause Execution\tCtrl+Break")),
               Item(cmd::kReset, QT_TRANSLATE_NOOP("Menu", "&Reset\tF12")), Item(cmd::kRemoveBreakpoints, QT_TRANSLATE_NOOP("Menu", "R&emove all Breakpoints\tF11")),
               Separator(), Item(cmd::kWatchpoints, QT_TRANSLATE_NOOP("Menu", "&Watchpoints...")),
               Item(cmd::kProfileSummary, QT_TRANSLATE_NOOP("Menu", "Pro&file Summary..."))}),
        Popup(QT_TRANSLATE_NOOP("Menu", "&Options"), {Item(cmd::kTips, QT_TRANSLATE_NOOP("Menu", "&Show tips on Mnemonic Pad")), Item(cmd::kFreeze, QT_TRANSLATE_NOOP("Menu", "&Freeze Child Window")),
                           Item(cmd::kKeepDebugWindows, QT_TRANSLATE_NOOP("Menu", "&Keep debug windows while editing")), Separator(),
                           Item(cmd::kAskStartAddress, QT_TRANSLATE_NOOP("Menu", "&Ask for the start address on every run")),
                           Item(cmd::kShowExecutionCompleted, QT_TRANSLATE_NOOP("Menu", "Show &Execution Completed")), Separator(),
                           Item(cmd::kRestartCalls, QT_TRANSLATE_NOOP("Menu", "Restart instructions call their vector")), Separator(),
                           Item(cmd::kLanguage, QT_TRANSLATE_NOOP("Menu", "&Language..."))}),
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
