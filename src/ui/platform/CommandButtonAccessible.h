// SPDX-License-Identifier: MIT
// Toolbar buttons as assistive technology presses them. A reader's "press" must return at
// once: a command that opens a modal dialog would otherwise hold the reader's request, and
// with it the reader, until the dialog closes.
#pragma once

namespace tarnek::platform {

// Installs the interface for every tool button that stands for a command. Idempotent.
void MakeCommandButtonsAccessible();

}  // namespace tarnek::platform
