// SPDX-License-Identifier: MIT
#include "ui/resources/StringTable.h"

#include <array>
#include <utility>

#include "ui/resources/CommandIds.h"

namespace tarnek::res {
namespace {

constexpr std::pair<int, std::string_view> kStrings[] = {
    {kIdsSocketsFailed, "Windows sockets initialization failed."},
    {kIdsOleFailed, "OLE initialization failed.  Make sure that the OLE libraries are the correct version."},
    {kIdsAppTitle, "Tarnek"},
    {kIdsMainFrameTitle, "Tarnek - The 8085 Simulator"},
    {kIdsDocumentString, "\nSim\nSim\nSim Files (*.sim)\n.sim\nTarnek.Document\nTarnek Document"},
    {kIdsIdleMessage, "For Help, press F1"},
    {kIdsHelpModeMessage, "Select an object on which to get Help"},
    {kIdsIndicatorCaps, "CAP"},
    {kIdsIndicatorNum, "NUM"},
    {kIdsIndicatorScroll, "SCRL"},
    {cmd::kNew, "Create a new document\nNew"},
    {cmd::kOpen, "Open an existing document\nOpen"},
    {cmd::kClose, "Close the active document\nClose"},
    {cmd::kSave, "Save the active document\nSave"},
    {cmd::kSaveAs, "Save the active document with a new name\nSave As"},
    {cmd::kPrint, "Print the active document\nPrint"},
    {cmd::kPrintPreview, "Display full pages\nPrint Preview"},
    {cmd::kExportPdf, "Save the printout of the active document as a PDF file\nExport PDF"},
    {cmd::kZoomIn, "Make every window larger\nZoom In"},
    {cmd::kZoomOut, "Make every window smaller\nZoom Out"},
    {cmd::kActualSize, "Show every window at its normal size\nActual Size"},
    {cmd::kExit, "Quit the application; prompts to save documents\nExit"},
    {cmd::kImportAssembly, "Bring in a program written as 8085 assembly text\nImport Assembly"},
    {cmd::kExportAssembly, "Write the program as 8085 assembly text\nExport Assembly"},
    {cmd::kExportIntelHex, "Write the program's bytes as Intel HEX records for a loader\nExport Intel HEX"},
    {cmd::kExportBinary, "Write the program's bytes as a binary image\nExport Binary"},
    {cmd::kImportIntelHex, "Bring in a program's bytes from Intel HEX records\nImport Intel HEX"},
    {cmd::kImportBinary, "Bring in a program's bytes from a binary image at an address\nImport Binary"},
    {cmd::kListingFromMemory,
     "Makes listing lines of the bytes in memory from one address to another, by disassembly\nListing from Memory"},
    {cmd::kCopyListing, "Copy the program to the clipboard as assembly text\nCopy Listing"},
    {cmd::kUndoLastInstruction, "Undo the Last Instruction\nUndo Last Instruction"},
    {cmd::kUndoLastLabel, "Undo the Last Label\nUndo Last Label"},
    {cmd::kToolbar, "Show or hide the toolbar\nToggle ToolBar"},
    {cmd::kStatusBar, "Show or hide the status bar\nToggle StatusBar"},
    {cmd::kMnemonicPad, "Show or hide the Mnemonic Pad\nToggle Mnemonic Pad"},
    {cmd::kCodeEntry, "Enables Code Entry\nCode Entry"},
    {cmd::kDataEntry, "Enables Data Entry\nData Entry"},
    {cmd::kSetSpeed, "Displays the Box to Set the Simulation Speed"},
    {cmd::kRegistersWindow, "Activates the View Registers Window"},
    {cmd::kMemoryWindow, "Activates the View Memory Dump Window"},
    {cmd::kCyclesWindow, "Activates the M/c Cycles & T-States Window"},
    {cmd::kStackWindow, "Activates the  Display Stack Window"},
    {cmd::kIoWindow, "Activates the View I/O Dump Window"},
    {cmd::kModifyRegisters, "Modify the Registers"},
    {cmd::kFillSingle, "Modify the Memory Dump"},
    {cmd::kFillMemory, "Fill the Memory Locations by a value"},
    {cmd::kStepExecute, "Step Executes the Program\nStepExecute (F10)"},
    {cmd::kExecute, "Executes the Program\nExecute (Ctrl+F5)"},
    {cmd::kStepBack, "Undoes the last executed instruction\nStep Back (Ctrl+F10)"},
    {cmd::kRunToLine, "Runs until the program reaches the chosen line\nRun to Line (Ctrl+F8)"},
    {cmd::kStepThrough, "Continues the Execution of Stopped Program\nGo (F5)"},
    {cmd::kPause, "Pauses the Execution\nPause Execution (Ctrl+Break)"},
    {cmd::kReset, "Reset\nReset (F12)"},
    {cmd::kRemoveBreakpoints, "Remove all Breakpoints\nRemove all Breakpoints (F11)"},
    {cmd::kIncreaseSpeed, "Increase the Execution Speed\nIncrease Execution Speed"},
    {cmd::kDecreaseSpeed, "Decrease the Execution Speed\nDecrease Execution Speed"},
    {cmd::kTips, "Toggles the Display of Tips on Mnemonic Pad\n Toggle Tips"},
    {cmd::kFreeze, "Freezes or Defreezes the Child Window"},
    {cmd::kRealTimeSpeed, "Runs the program at the 8085's own clock of 3.072 MHz"},
    {cmd::kRestartCalls, "RST n pushes the address after it and jumps to 8 times n, as the 8085 does"},
    {cmd::kArrangeWindows,
     "Lays out the program window, the debug windows and the trainer side by side, none over another"},
    {cmd::kKeepDebugWindows, "The Mnemonic Pad and the debug windows stay on screen together, side by side"},
    {cmd::kAskStartAddress,
     "Execute and the first step ask where the program starts; off, it starts at its first line"},
    {cmd::kShowExecutionCompleted, "A run that ends in HLT says so in a box; off, in the status bar only"},
    {cmd::kStepOver, "Runs a call with its whole routine and stops after it\nStep Over (F8)"},
    {cmd::kStepOut, "Runs until the current routine returns\nStep Out (Shift+F8)"},
    {cmd::kTrainerKit, "Shows the trainer kit: a hex keypad and a six-digit display over a monitor"},
    {cmd::kTrainerWindow, "Shows the trainer: interrupt buttons, LEDs, switches and seven-segment digits on the ports"},
    {cmd::kLabBenchWindow, "Shows the lab bench: its chips, boards and wiring, live while the program runs"},
    {cmd::kAbout, "Display program information, version number and copyright\nAbout"},
    {cmd::kHelpTopics, "List Help topics\nHelp Topics"},
    {cmd::kHelp, "Display help for current task or command\nHelp"},
    {cmd::kContextHelp, "Display help for clicked on buttons, menus and windows\nHelp"},
    {cmd::kNextPane, "Switch to the next window pane\nNext Pane"},
    {cmd::kPreviousPane, "Switch back to the previous window pane\nPrevious Pane"},
    {cmd::kTimingWindow,
     "Shows the last instruction's machine cycles T-state by T-state, the bytes on the bus\nTiming Diagram"},
    {cmd::kWatchpoints, "Lists the watchpoints: add, remove, enable\nWatchpoints"},
    {cmd::kProfileSummary,
     "Instructions, T-states and time of the run, bytes, deepest stack, registers used\nProfile Summary"},
    {cmd::kShowLineCosts, "Shows each line's execution count and T-states since the run started\nShow Line Costs"},
    {cmd::kWatchWindow, "Shows pinned memory bytes and registers in hex, decimal, signed, binary and ASCII\nWatch"},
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
