// SPDX-License-Identifier: MIT
#include "display/DisplaySettings.h"

namespace tarnek {

std::optional<DisplaySettings> ChooseDisplaySettings(int width, int height) {
    if (width >= 1024 && height >= 768) return DisplaySettings{};
    // A laptop at 150 % or 200 % scaling reports a logical 1280x720 screen, a netbook
    // 1024x600: the smaller windows fit them as they fit 800x600.
    if (width >= 800 && height >= 600) {
        DisplaySettings small;
        small.lowResolution = true;
        small.dialogFontFace = "MS Serif";
        small.dialogFontSize = 6;
        small.padFontFace = "MS Serif";
        small.padFontSize = 7;
        small.visibleLines = 19;
        return small;
    }
    return std::nullopt;
}

DisplaySettings& Display() {
    static DisplaySettings settings;
    return settings;
}

}  // namespace tarnek
