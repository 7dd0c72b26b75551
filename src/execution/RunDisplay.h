// How a run is shown: for now the Freeze Child Window option, which the current-line marker
// reads before it scrolls the listing to follow the program counter.
#pragma once

#include <string_view>

namespace tarnek {

struct RunDisplayState {
    // Belongs to the user-interface thread; ResetProgram clears it.
    bool scrollFrozen = false;
};

RunDisplayState& RunDisplay();

void ToggleFreeze(RunDisplayState& display = RunDisplay());
// The Options menu's text for the option: it names what the next click does.
std::string_view FreezeMenuText(const RunDisplayState& display = RunDisplay());

}  // namespace tarnek
