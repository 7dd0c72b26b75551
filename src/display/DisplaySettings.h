// SPDX-License-Identifier: MIT
// The fonts and sizes chosen once at start-up from the screen size, so the windows fit.
#pragma once

#include <optional>
#include <string>

namespace tarnek {

struct DisplaySettings {
    bool lowResolution = false;
    std::string listingFontFace = "MS Sans Serif";
    int listingFontSize = 8;
    std::string dialogFontFace = "MS Sans Serif";
    int dialogFontSize = 8;
    std::string padFontFace = "MS Sans Serif";
    int padFontSize = 8;
    int visibleLines = 29;
};

// The settings for a screen of this logical size (device-independent pixels): the large
// windows from 1024x768 up, the small ones for any other screen of at least 800x600, and
// nothing for a screen the windows cannot be laid out on (below 800x600 in either direction).
std::optional<DisplaySettings> ChooseDisplaySettings(int width, int height);

// Process-wide; the 1024x768 settings until start-up has looked at the screen.
DisplaySettings& Display();

}  // namespace tarnek
