// SPDX-License-Identifier: MIT
#include "debugwin/DebugViewState.h"

namespace tarnek {

bool ExecuteInstruction() { return ExecuteInstruction(Machine(), DebugView()); }

void ResetDebugViewState(DebugViewState& view) {
    view.memoryStart = 0x3000;
    view.stackStart = 0xFFFF;
    view.portStart = 0;
    view.memoryEdited = false;
    view.stackPointerLoaded = false;
    view.portsAccessed = false;
}

}  // namespace tarnek
