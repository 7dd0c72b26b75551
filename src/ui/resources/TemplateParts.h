// SPDX-License-Identifier: MIT
// The parts the one template table is built from; only ui/resources/DialogTemplates.cpp calls
// them.
#pragma once

#include <vector>

#include "ui/resources/DialogTemplates.h"

namespace tarnek::res {

// The five debug windows and their modify dialogs.
std::vector<DialogTemplate> DebugDialogTemplates();
// The Mnemonic Pad, laid out from the instruction table's buttons.
DialogTemplate PadTemplate();

}  // namespace tarnek::res
