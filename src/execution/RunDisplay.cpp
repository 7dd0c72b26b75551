#include "execution/RunDisplay.h"

namespace tarnek {

RunDisplayState& RunDisplay() {
    static RunDisplayState state;
    return state;
}

void ToggleFreeze(RunDisplayState& display) { display.scrollFrozen = !display.scrollFrozen; }

std::string_view FreezeMenuText(const RunDisplayState& display) {
    return display.scrollFrozen ? "De&Freeze Child Window" : "&Freeze Child Window";
}

}  // namespace tarnek
