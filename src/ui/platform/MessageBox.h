// SPDX-License-Identifier: MIT
// Message boxes as the program shows them: the application title as caption, no icon, and
// always through the modal runner, so a test can answer them.
#pragma once

#include <QString>
#include <string_view>

class QWidget;

namespace tarnek::platform {

enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
enum class Reply { Ok, Cancel, Yes, No };

QString ApplicationTitle();

Reply MessageBox(const QString& text, Buttons buttons = Buttons::Ok, QWidget* parent = nullptr);
Reply MessageBox(std::string_view text, Buttons buttons = Buttons::Ok, QWidget* parent = nullptr);
// An OK box whose first line is `text`, with `detail` (what and why) shown under it.
Reply MessageBoxWithDetail(std::string_view text, std::string_view detail, QWidget* parent = nullptr);

QString ToQString(std::string_view text);

}  // namespace tarnek::platform
