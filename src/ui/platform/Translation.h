// SPDX-License-Identifier: MIT
// The program's language: our tables hold English, and their texts are put into the
// student's language where they reach Qt (the template loader, the menu builder, the
// command table), through Qt's translators. The runner (tarnek-run) never comes here.
#pragma once

#include <QString>
#include <span>
#include <string_view>

class QCoreApplication;

namespace tarnek::platform {

// The contexts the tables' texts are marked in (QT_TRANSLATE_NOOP) and looked up under.
inline constexpr const char* kMenuContext = "Menu";
inline constexpr const char* kStringContext = "Strings";
inline constexpr const char* kDialogContext = "Dialogs";

// The text in the chosen language; the text itself (as UTF-8) when it has no translation,
// so an English run shows exactly the tables' texts.
QString Translated(const char* context, std::string_view text);

struct Language {
    const char* code;  // as in translations/tarnek_<code>.ts; "en" is the tables' own English
    const char* name;  // in the language itself, as a student looks for it in the list
};
std::span<const Language> Languages();

// The language chosen in Options > Language, empty when none was chosen (the system's).
QString ChosenLanguage();
void SetChosenLanguage(const QString& code);
// The language the program starts in: the chosen one, else the system locale's when we
// have it, else English.
QString StartLanguage();
// Loads the start language's translation into the application; false for English.
bool InstallTranslation(QCoreApplication& application);
// Arabic (and any later right-to-left language) mirrors the layout.
bool IsRightToLeft(const QString& code);

}  // namespace tarnek::platform
