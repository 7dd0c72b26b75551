// SPDX-License-Identifier: MIT
#include "ui/resources/StringTable.h"

#include <QtGlobal>
#include <array>
#include <utility>

#include "ui/resources/CommandIds.h"

namespace tarnek::res {
namespace {

constexpr std::pair<int, std::string_view> kStrings[] = {
    {kIdsSocketsFailed, QT_TRANSLATE_NOOP("Strings", "Windows sockets initialization failed.")},
    {kIdsOleFailed,
     QT_TRANSLATE_NOOP("Strings",
                       "OLE initialization failed.  Make sure that the OLE libraries are the correct version.")},
    {kIdsAppTitle, QT_TRANSLATE_NOOP("Strings", "Tarnek")},
    {kIdsMainFrameTitle, QT_TRANSLATE_NOOP("Strings", "Tarnek - The 8085 Simulator")},
    {kIdsDocumentString,
     QT_TRANSLATE_NOOP("Strings", "\nSim\nSim\nSim Files (*.sim)\n.sim\nTarnek.Document\nTarnek Document")},
    {kIdsIdleMessage, QT_TRANSLATE_NOOP("Strings", "For Help, press F1")},
    {kIdsHelpModeMessage, QT_TRANSLATE_NOOP("Strings", "Select an object on which to get Help")},
    {kIdsIndicatorCaps, QT_TRANSLATE_NOOP("Strings", "CAP")},
    {kIdsIndicatorNum, QT_TRANSLATE_NOOP("Strings", "NUM")},
    {kIdsIndicatorScroll, QT_TRANSLATE_NOOP("Strings", "SCRL")},
    {cmd::kNew, QT_TRANSLATE_NOOP("Strings", "Create a new document\nNew")},
    {cmd::kOpen, QT_TRANSLATE_NOOP("Strings", "Open an existing document\nOpen")},
    {cmd::kClose, QT_TRANSLATE_NOOP("Strings", "Close the active document\nClose")},
    {cmd::kSave, QT_TRANSLATE_NOOP("Strings", "Save the active document\nSave")},
    {cmd::kSaveAs, QT_TRANSLATE_NOOP("Strings", "Save the active document with a new name\nSave As")},
    {cmd::kPrint, QT_TRANSLATE_NOOP("Strings", "Print the active document\nPrint")},
    {cmd::kPrintPreview, QT_TRANSLATE_NOOP("Strings", "Display full pages\nPrint Preview")},
    {cmd::kExportPdf,
     QT_TRANSLATE_NOOP("Strings", "Save the printout of the active document as a PDF file\nExport PDF")},
    {cmd::kZoomIn, QT_TRANSLATE_NOOP("Strings", "Make every window larger\nZoom In")},
    {cmd::kZoomOut, QT_TRANSLATE_NOOP("Strings", "Make every window smaller\nZoom Out")},
    {cmd::kActualSize, QT_TRANSLATE_NOOP("Strings", "Show every window at its normal size\nActual Size")},
    {cmd::kExit, QT_TRANSLATE_NOOP("Strings", "Quit the application; prompts to save documents\nExit")},
    {cmd::kImportAssembly,
     QT_TRANSLATE_NOOP("Strings", "Bring in a program written as 8085 assembly text\nImport Assembly")},
    {cmd::kExportAssembly, QT_TRANSLATE_NOOP("Strings", "Write the program as 8085 assembly text\nExport Assembly")},
    {cmd::kExportIntelHex,
     QT_TRANSLATE_NOOP("Strings", "Write the program's bytes as Intel HEX records for a loader\nExport Intel HEX")},
    {cmd::kExportBinary, QT_TRANSLATE_NOOP("Strings", "Write the program's bytes as a binary image\nExport Binary")},
    {cmd::kImportIntelHex,
     QT_TRANSLATE_NOOP("Strings", "Bring in a program's bytes from Intel HEX records\nImport Intel HEX")},
    {cmd::kImportBinary,
     QT_TRANSLATE_NOOP("Strings", "Bring in a program's bytes from a binary image at an address\nImport Binary")},
    {cmd::kListingFromMemory, QT_TRANSLATE_NOOP("Strings",
                                                "Makes listing lines of the bytes in memory from one address to "
                                                "another, by disassembly\nListing from Memory")},
    {cmd::kCopyListing,
     QT_TRANSLATE_NOOP("Strings", "Copy the program to the clipboard as assembly text\nCopy Listing")},
    {cmd::kUndoLastInstruction, QT_TRANSLATE_NOOP("Strings", "Undo the Last Instruction\nUndo Last Instruction")},
    {cmd::kUndoLastLabel, QT_TRANSLATE_NOOP("Strings", "Undo the Last Label\nUndo Last Label")},
    {cmd::kToolbar, QT_TRANSLATE_NOOP("Strings", "Show or hide the toolbar\nToggle ToolBar")},
    {cmd::kStatusBar, QT_TRANSLATE_NOOP("Strings", "Show or hide the status bar\nToggle StatusBar")},
    {cmd::kMnemonicPad, QT_TRANSLATE_NOOP("Strings", "Show or hide the Mnemonic Pad\nToggle Mnemonic Pad")},
    {cmd::kCodeEntry, QT_TRANSLATE_NOOP("Strings", "Enables Code Entry\nCode Entry")},
    {cmd::kDataEntry, QT_TRANSLATE_NOOP("Strings", "Enables Data Entry\nData Entry")},
    {cmd::kSetSpeed, QT_TRANSLATE_NOOP("Strings", "Displays the Box to Set the Simulation Speed")},
    {cmd::kRegistersWindow, QT_TRANSLATE_NOOP("Strings", "Activates the View Registers Window")},
    {cmd::kMemoryWindow, QT_TRANSLATE_NOOP("Strings", "Activates the View Memory Dump Window")},
    {cmd::kCyclesWindow, QT_TRANSLATE_NOOP("Strings", "Activates the M/c Cycles & T-States Window")},
    {cmd::kStackWindow, QT_TRANSLATE_NOOP("Strings", "Activates the  Display Stack Window")},
    {cmd::kIoWindow, QT_TRANSLATE_NOOP("Strings", "Activates the View I/O Dump Window")},
    {cmd::kModifyRegisters, QT_TRANSLATE_NOOP("Strings", "Modify the Registers")},
    {cmd::kFillSingle, QT_TRANSLATE_NOOP("Strings", "Modify the Memory Dump")},
    {cmd::kFillMemory, QT_TRANSLATE_NOOP("Strings", "Fill the Memory Locations by a value")},
    {cmd::kStepExecute, QT_TRANSLATE_NOOP("Strings", "Step Executes the Program\nStepExecute (F10)")},
    {cmd::kExecute, QT_TRANSLATE_NOOP("Strings", "Executes the Program\nExecute (Ctrl+F5)")},
    {cmd::kStepBack, QT_TRANSLATE_NOOP("Strings", "Undoes the last executed instruction\nStep Back (Ctrl+F10)")},
    {cmd::kRunToLine,
     QT_TRANSLATE_NOOP("Strings", "Runs until the program reaches the chosen line\nRun to Line (Ctrl+F8)")},
    {cmd::kStepThrough, QT_TRANSLATE_NOOP("Strings", "Continues the Execution of Stopped Program\nGo (F5)")},
    {cmd::kPause, QT_TRANSLATE_NOOP("Strings", "Pauses the Execution\nPause Execution (Ctrl+Break)")},
    {cmd::kReset, QT_TRANSLATE_NOOP("Strings", "Reset\nReset (F12)")},
    {cmd::kRemoveBreakpoints, QT_TRANSLATE_NOOP("Strings", "Remove all Breakpoints\nRemove all Breakpoints (F11)")},
    {cmd::kIncreaseSpeed, QT_TRANSLATE_NOOP("Strings", "Increase the Execution Speed\nIncrease Execution Speed")},
    {cmd::kDecreaseSpeed, QT_TRANSLATE_NOOP("Strings", "Decrease the Execution Speed\nDecrease Execution Speed")},
    {cmd::kTips, QT_TRANSLATE_NOOP("Strings", "Toggles the Display of Tips on Mnemonic Pad\n Toggle Tips")},
    {cmd::kFreeze, QT_TRANSLATE_NOOP("Strings", "Freezes or Defreezes the Child Window")},
    {cmd::kRealTimeSpeed, QT_TRANSLATE_NOOP("Strings", "Runs the program at the 8085's own clock of 3.072 MHz")},
    {cmd::kRestartCalls,
     QT_TRANSLATE_NOOP("Strings", "RST n pushes the address after it and jumps to 8 times n, as the 8085 does")},
    {cmd::kArrangeWindows,
     QT_TRANSLATE_NOOP(
         "Strings", "Lays out the program window, the debug windows and the trainer side by side, none over another")},
    {cmd::kKeepDebugWindows,
     QT_TRANSLATE_NOOP("Strings", "The Mnemonic Pad and the debug windows stay on screen together, side by side")},
    {cmd::kAskStartAddress,
     QT_TRANSLATE_NOOP("Strings",
                       "Execute and the first step ask where the program starts; off, it starts at its first line")},
    {cmd::kShowExecutionCompleted,
     QT_TRANSLATE_NOOP("Strings", "A run that ends in HLT says so in a box; off, in the status bar only")},
    {cmd::kStepOver,
     QT_TRANSLATE_NOOP("Strings", "Runs a call with its whole routine and stops after it\nStep Over (F8)")},
    {cmd::kStepOut, QT_TRANSLATE_NOOP("Strings", "Runs until the current routine returns\nStep Out (Shift+F8)")},
    {cmd::kTrainerKit,
     QT_TRANSLATE_NOOP("Strings", "Shows the trainer kit: a hex keypad and a six-digit display over a monitor")},
    {cmd::kTrainerWindow,
     QT_TRANSLATE_NOOP("Strings",
                       "Shows the trainer: interrupt buttons, LEDs, switches and seven-segment digits on the ports")},
    {cmd::kLabBenchWindow,
     QT_TRANSLATE_NOOP("Strings", "Shows the lab bench: its chips, boards and wiring, live while the program runs")},
    {cmd::kAbout, QT_TRANSLATE_NOOP("Strings", "Display program information, version number and copyright\nAbout")},
    {cmd::kHelpTopics, QT_TRANSLATE_NOOP("Strings", "List Help topics\nHelp Topics")},
    {cmd::kHelp, QT_TRANSLATE_NOOP("Strings", "Display help for current task or command\nHelp")},
    {cmd::kContextHelp, QT_TRANSLATE_NOOP("Strings", "Display help for clicked on buttons, menus and windows\nHelp")},
    {cmd::kNextPane, QT_TRANSLATE_NOOP("Strings", "Switch to the next window pane\nNext Pane")},
    {cmd::kPreviousPane, QT_TRANSLATE_NOOP("Strings", "Switch back to the previous window pane\nPrevious Pane")},
    {cmd::kTimingWindow,
     QT_TRANSLATE_NOOP(
         "Strings",
         "Shows the last instruction's machine cycles T-state by T-state, the bytes on the bus\nTiming Diagram")},
    {cmd::kWatchpoints, QT_TRANSLATE_NOOP("Strings", "Lists the watchpoints: add, remove, enable\nWatchpoints")},
    {cmd::kProfileSummary,
     QT_TRANSLATE_NOOP(
         "Strings",
         "Instructions, T-states and time of the run, bytes, deepest stack, registers used\nProfile Summary")},
    {cmd::kShowLineCosts,
     QT_TRANSLATE_NOOP("Strings",
                       "Shows each line's execution count and T-states since the run started\nShow Line Costs")},
    {cmd::kLanguage, QT_TRANSLATE_NOOP("Strings", "Chooses the language the program starts in\nLanguage")},
    {cmd::kWatchWindow,
     QT_TRANSLATE_NOOP("Strings",
                       "Shows pinned memory bytes and registers in hex, decimal, signed, binary and ASCII\nWatch")},
};

}  // namespace

std::string_view String(int id) {
    for (const auto& [number, text] : kStrings) {
        if (number == id) return text;
    }
    return {};
}

std::string_view PromptOf(int commandId) {
    const std::string_view text = String(commandId);
    return text.substr(0, text.find('\n'));
}

std::string_view TooltipOf(int commandId) {
    const std::string_view text = String(commandId);
    const std::size_t newline = text.find('\n');
    return newline == std::string_view::npos ? std::string_view{} : text.substr(newline + 1);
}

}  // namespace tarnek::res
