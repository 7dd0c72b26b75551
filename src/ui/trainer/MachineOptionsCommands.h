// SPDX-License-Identifier: MIT
// The Options menu's machine settings, remembered in the profile between sessions.
#pragma once

class QObject;

namespace tarnek {

// Reads the remembered settings into the machine and registers their commands with `owner`
// (the application). The application also lets HLT wait for an interrupt, since the
// trainer's buttons can always raise one.
void InstallMachineOptions(QObject* owner);

// The "Restart instructions call their vector" setting, as the menu item toggles it.
void SetRestartCalls(bool on);
bool RestartCalls();

}  // namespace tarnek
