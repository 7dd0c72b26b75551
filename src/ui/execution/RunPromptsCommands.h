// SPDX-License-Identifier: MIT
// Options > "Ask for the start address on every run" and "Show Execution Completed",
// remembered in the profile between sessions.
#pragma once

class QObject;

namespace tarnek {

// Reads the remembered choices (both on when never chosen) and registers their commands
// with `owner` (the application).
void InstallRunPrompts(QObject* owner);

}  // namespace tarnek
