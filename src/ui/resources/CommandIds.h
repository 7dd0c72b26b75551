// SPDX-License-Identifier: MIT
// Command numbers of the menus, the toolbar and the accelerator table. Other windows
// register their handlers under these numbers.
#pragma once

namespace tarnek::cmd {

// File
inline constexpr int kNew = 57600;
inline constexpr int kOpen = 57601;
inline constexpr int kClose = 57602;
inline constexpr int kSave = 57603;
inline constexpr int kSaveAs = 57604;
inline constexpr int kPrintSetup = 57606;
inline constexpr int kPrint = 57607;
inline constexpr int kPrintPreview = 57609;
inline constexpr int kExportPdf = 32810;
// View: the zoom
inline constexpr int kZoomIn = 32811;
inline constexpr int kZoomOut = 32812;
inline constexpr int kActualSize = 32813;
inline constexpr int kExit = 57665;
// Clipboard keys of the accelerator table; nothing handles them.
inline constexpr int kCopy = 57634;
inline constexpr int kCut = 57635;
inline constexpr int kPaste = 57637;
inline constexpr int kEditUndo = 57643;
// Programs as text in and out (File > Import Assembly..., File > Export, Edit > Copy Listing)
inline constexpr int kImportAssembly = 32900;
inline constexpr int kExportAssembly = 32901;
inline constexpr int kExportIntelHex = 32902;
inline constexpr int kExportBinary = 32903;
inline constexpr int kCopyListing = 32904;
inline constexpr int kImportIntelHex = 32905;
inline constexpr int kImportBinary = 32906;
// Edit
inline constexpr int kUndoLastLabel = 32792;
inline constexpr int kUndoLastInstruction = 32793;
// View
inline constexpr int kToolbar = 59392;
inline constexpr int kStatusBar = 59393;
inline constexpr int kMnemonicPad = 32771;
inline constexpr int kCodeEntry = 32803;
inline constexpr int kDataEntry = 32802;
inline constexpr int kSetSpeed = 32795;
// Ours: pace a run at the 8085's own clock.
inline constexpr int kRealTimeSpeed = 32850;
inline constexpr int kRegistersWindow = 32774;
inline constexpr int kMemoryWindow = 32775;
inline constexpr int kCyclesWindow = 32788;
inline constexpr int kStackWindow = 32796;
inline constexpr int kIoWindow = 32800;
inline constexpr int kModifyRegisters = 32779;
inline constexpr int kFillSingle = 32780;
inline constexpr int kFillMemory = 32776;
// Build
inline constexpr int kStepExecute = 32781;
inline constexpr int kExecute = 32782;
inline constexpr int kStepThrough = 32783;
inline constexpr int kPause = 32789;
inline constexpr int kReset = 32790;
inline constexpr int kRemoveBreakpoints = 32799;
// Ours: Step Back (Ctrl+F10) and Run to Line (Ctrl+F8, and the listing's context menu).
inline constexpr int kStepBack = 32870;
inline constexpr int kRunToLine = 32871;
// Speed buttons of the toolbar
inline constexpr int kIncreaseSpeed = 32805;
inline constexpr int kDecreaseSpeed = 32806;
// Options
inline constexpr int kTips = 32801;
inline constexpr int kFreeze = 32808;
inline constexpr int kRestartCalls = 32814;
// The trainer window (View)
inline constexpr int kTrainerWindow = 32815;
// The timing diagram window (View)
inline constexpr int kTimingWindow = 32930;
// The lab bench window (View)
inline constexpr int kLabBenchWindow = 32931;
// Ours: View > Arrange Windows, Options > Keep debug windows while editing
inline constexpr int kArrangeWindows = 32872;
inline constexpr int kKeepDebugWindows = 32873;
// Ours: Build > Step Over (F8) and Step Out (Shift+F8)
inline constexpr int kStepOver = 32874;
inline constexpr int kStepOut = 32875;
// The trainer kit's keypad and display (View), its program as listing lines (Edit)
inline constexpr int kTrainerKit = 32932;
inline constexpr int kListingFromMemory = 32933;
// Ours: Options > Ask for the start address on every run, Show Execution Completed
inline constexpr int kAskStartAddress = 32955;
inline constexpr int kShowExecutionCompleted = 32956;
// Edit > Comment...: the comment of the chosen code or data line
inline constexpr int kLineComment = 32950;
// The debugger's windows and dialogs: View > Watch
inline constexpr int kWatchWindow = 32970;
// Build > Watchpoints..., Build > Profile Summary..., View > Show Line Costs
inline constexpr int kWatchpoints = 32971;
inline constexpr int kProfileSummary = 32972;
inline constexpr int kShowLineCosts = 32973;
// Options > Language...: the language the program starts in
inline constexpr int kLanguage = 32995;
// Help and panes
inline constexpr int kAbout = 57664;
inline constexpr int kHelpTopics = 57667;
inline constexpr int kContextHelp = 57669;
inline constexpr int kHelp = 57670;
inline constexpr int kNextPane = 57680;
inline constexpr int kPreviousPane = 57681;

}  // namespace tarnek::cmd
