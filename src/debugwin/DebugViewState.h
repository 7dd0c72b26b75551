// What the debug windows share: where each dump starts, how it is shown, what changed
// since the last refresh, and which windows are on screen.
#pragma once

#include <cstdint>

namespace tarnek {

struct DebugViewState {
    std::uint16_t memoryStart = 0x3000;
    std::uint16_t stackStart = 0xFFFF;
    std::uint8_t portStart = 0;
    int memoryStyle = 0;  // 0 hexadecimal, 1 decimal
    int stackStyle = 0;
    int portStyle = 0;
    bool memoryEdited = false;
    bool stackPointerLoaded = false;  // set by LXI SP together with stackStart
    bool portsAccessed = false;       // set by IN and OUT
    std::uint16_t lastStackPointer = 0;
    bool padVisible = false;
    bool registersVisible = false;
    bool memoryVisible = false;
    bool stackVisible = false;
    bool ioVisible = false;
    bool cyclesVisible = false;
};

DebugViewState& DebugView();

// The fields a cleared program starts from; styles, visibility and lastStackPointer stay.
void ResetDebugViewState(DebugViewState& view);

}  // namespace tarnek
