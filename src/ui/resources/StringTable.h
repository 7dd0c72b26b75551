// SPDX-License-Identifier: MIT
// The string resources: titles, start-up messages, status-bar prompts and tooltips.
#pragma once

#include <QtGlobal>
#include <string_view>

namespace tarnek::res {

inline constexpr std::string_view kProductName = "Tarnek";
inline constexpr std::string_view kVersion = "1.20";

// String numbers that are not command numbers.
inline constexpr int kIdsSocketsFailed = 104;
inline constexpr int kIdsOleFailed = 100;
inline constexpr int kIdsAppTitle = 57344;
inline constexpr int kIdsMainFrameTitle = 128;
inline constexpr int kIdsDocumentString = 129;
inline constexpr int kIdsIdleMessage = 57345;
inline constexpr int kIdsHelpModeMessage = 57346;
inline constexpr int kIdsIndicatorCaps = 59137;
inline constexpr int kIdsIndicatorNum = 59138;
inline constexpr int kIdsIndicatorScroll = 59139;

// The text of a string number, empty when there is none.
std::string_view String(int id);
// A command's string holds "prompt\ntooltip"; either part may be empty.
std::string_view PromptOf(int commandId);
std::string_view TooltipOf(int commandId);

// Texts the program builds from the product name.
inline constexpr std::string_view kScreenRefusal = QT_TRANSLATE_NOOP(
    "Strings",
    "Tarnek can run in 800x600, 1024x768 or Higher Modes only.\n Please switch to any of them before running.");
inline constexpr std::string_view kMainCaption =
    QT_TRANSLATE_NOOP("Strings", "Tarnek - The 8085 Microprocessor Simulator");
inline constexpr std::string_view kAboutTitleLine =
    QT_TRANSLATE_NOOP("Strings", "Tarnek - The 8085 Microprocessor Simulator v1.20");
inline constexpr std::string_view kAboutMenuText = QT_TRANSLATE_NOOP("Strings", "&About Tarnek...");
inline constexpr std::string_view kFileFilter = "Tarnek Files (*.sim)|*.sim|All Files (*.*)|*.*||";

// Menu texts that the command-state updates put in place.
inline constexpr std::string_view kShowTipsText = QT_TRANSLATE_NOOP("Strings", "Show &Tips on Mnemonic Pad");
inline constexpr std::string_view kHideTipsText = QT_TRANSLATE_NOOP("Strings", "Hide &Tips on Mnemonic Pad");
inline constexpr std::string_view kFreezeText = QT_TRANSLATE_NOOP("Strings", "&Freeze Child Window");
inline constexpr std::string_view kDefreezeText = QT_TRANSLATE_NOOP("Strings", "De&Freeze Child Window");

// The settings key of the recent-file list and its length.
inline constexpr std::string_view kSettingsOrganization = "Quillon Works";
inline constexpr std::string_view kSettingsApplication = "Simulator";
inline constexpr int kRecentFileCount = 4;

}  // namespace tarnek::res
