// SPDX-License-Identifier: MIT
// Options > Language...: the student picks the language the program starts in.
#pragma once

class QObject;
class QDialog;

namespace tarnek {

void InstallLanguageCommand(QObject* owner);
// The chooser, built but not shown (a test looks at it); the current language is selected.
QDialog* MakeLanguageDialog();

}  // namespace tarnek
