// SPDX-License-Identifier: MIT
#include "ui/platform/Fonts.h"

#include <utility>

#include "ui/platform/Zoom.h"

namespace tarnek::platform {
namespace {

// DejaVu is what every machine we run on has; the sizes stay those the program names.
// MS Sans Serif is a narrow face: the condensed DejaVu keeps the seven listing columns
// inside the 310-pixel program window (fontconfig falls back to DejaVu Sans without it).
constexpr std::pair<std::string_view, const char*> kSubstitutes[] = {
    {"MS Sans Serif", "DejaVu Sans Condensed"},
    {"MS Serif", "DejaVu Serif"},
    {"Comic Sans MS", "DejaVu Sans"},
};

}  // namespace

QString SubstituteFace(std::string_view face) {
    for (const auto& [windowsFace, here] : kSubstitutes) {
        if (windowsFace == face) return QString::fromLatin1(here);
    }
    return QString::fromUtf8(face.data(), static_cast<qsizetype>(face.size()));
}

QFont UnzoomedPointFont(std::string_view face, int tenthsOfPoint) {
    QFont font(SubstituteFace(face));
    font.setPointSizeF(tenthsOfPoint / 10.0);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

QFont PointFont(std::string_view face, int tenthsOfPoint) {
    QFont font = UnzoomedPointFont(face, tenthsOfPoint);
    font.setPointSizeF(font.pointSizeF() * ZoomFactor());
    return font;
}

}  // namespace tarnek::platform
