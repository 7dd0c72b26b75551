#include "ui/resources/StringTable.h"

#include <array>
#include <utility>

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
    {57600, "Create a new document\nNew"},
    {57601, "Open an existing document\nOpen"},
    {57602, "Close the active document\nClose"},
    {57603, "Save the active document\nSave"},
    {57604, "Save the active document with a new name\nSave As"},
    {57607, "Print the active document\nPrint"},
    {57609, "Display full pages\nPrint Preview"},
    {32810, "Save the printout of the active document as a PDF file\nExport PDF"},
    {32811, "Make every window larger\nZoom In"},
    {32812, "Make every window smaller\nZoom Out"},
    {32813, "Show every window at its normal size\nActual Size"},
    {57665, "Quit the application; prompts to save documents\nExit"},
    {32900, "Bring in a program written as 8085 assembly text\nImport Assembly"},
    {32901, "Write the program as 8085 assembly text\nExport Assembly"},
    {32902, "Write the program's bytes as Intel HEX records for a loader\nExport Intel HEX"},
    {32903, "Write the program's bytes as a binary image\nExport Binary"},
    {32904, "Copy the program to the clipboard as assembly text\nCopy Listing"},
    {32793, "Undo the Last Instruction\nUndo Last Instruction"},
    {32792, "Undo the Last Label\nUndo Last Label"},
    {59392, "Show or hide the toolbar\nToggle ToolBar"},
    {59393, "Show or hide the status bar\nToggle StatusBar"},
    {32771, "Show or hide the Mnemonic Pad\nToggle Mnemonic Pad"},
    {32803, "Enables Code Entry\nCode Entry"},
    {32802, "Enables Data Entry\nData Entry"},
    {32795, "Displays the Box to Set the Simulation Speed"},
    {32774, "Activates the View Registers Window"},
    {32775, "Activates the View Memory Dump Window"},
    {32788, "Activates the M/c Cycles & T-States Window"},
    {32796, "Activates the  Display Stack Window"},
    {32800, "Activates the View I/O Dump Window"},
    {32779, "Modify the Registers"},
    {32780, "Modify the Memory Dump"},
    {32776, "Fill the Memory Locations by a value"},
    {32781, "Step Executes the Program\nStepExecute (F10)"},
    {32782, "Executes the Program\nExecute (Ctrl+F5)"},
    {32870, "Undoes the last executed instruction\nStep Back (Ctrl+F10)"},
    {32871, "Runs until the program reaches the chosen line\nRun to Line (Ctrl+F8)"},
    {32783, "Continues the Execution of Stopped Program\nGo (F5)"},
    {32789, "Pauses the Execution\nPause Execution (Ctrl+Break)"},
    {32790, "Reset\nReset (F12)"},
    {32799, "Remove all Breakpoints\nRemove all Breakpoints (F11)"},
    {32805, "Increase the Execution Speed\nIncrease Execution Speed"},
    {32806, "Decrease the Execution Speed\nDecrease Execution Speed"},
    {32801, "Toggles the Display of Tips on Mnemonic Pad\n Toggle Tips"},
    {32808, "Freezes or Defreezes the Child Window"},
    {32850, "Runs the program at the 8085's own clock of 3.072 MHz"},
    {32814, "RST n pushes the address after it and jumps to 8 times n, as the 8085 does"},
    {32872, "Lays out the program window, the debug windows and the trainer side by side, none over another"},
    {32873, "The Mnemonic Pad and the debug windows stay on screen together, side by side"},
    {32815, "Shows the trainer: interrupt buttons, LEDs, switches and seven-segment digits on the ports"},
    {57664, "Display program information, version number and copyright\nAbout"},
    {57667, "List Help topics\nHelp Topics"},
    {57670, "Display help for current task or command\nHelp"},
    {57669, "Display help for clicked on buttons, menus and windows\nHelp"},
    {57680, "Switch to the next window pane\nNext Pane"},
    {57681, "Switch back to the previous window pane\nPrevious Pane"},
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
