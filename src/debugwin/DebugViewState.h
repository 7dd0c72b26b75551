// SPDX-License-Identifier: MIT
// What the debug windows share: where each dump starts, how it is shown, what changed
// since the last refresh, and which windows are on screen.
#pragma once

#include <cstdint>

#include "machine/Interpreter.h"

namespace tarnek {

// stackStart, stackPointerLoaded and portsAccessed are the interpreter's record of what it
// touched (MachineTouches): the interpreter sets them, the refresh pass consumes them.
struct DebugViewState : MachineTouches {
    std::uint16_t memoryStart = 0x3000;
    std::uint8_t portStart = 0;
    int memoryStyle = 0;  // 0 hexadecimal, 1 decimal
    int stackStyle = 0;
    int portStyle = 0;
    bool memoryEdited = false;
    std::uint16_t lastStackPointer = 0;
    bool padVisible = false;
    bool registersVisible = false;
    bool memoryVisible = false;
    bool stackVisible = false;
    bool ioVisible = false;
    bool cyclesVisible = false;
};

DebugViewState& DebugView();

// ExecuteInstruction on the process-wide machine, recording into the process-wide view.
bool ExecuteInstruction();

// The fields a cleared program starts from; styles, visibility and lastStackPointer stay.
void ResetDebugViewState(DebugViewState& view);

}  // namespace tarnek
