// SPDX-License-Identifier: MIT
// The Windows font names the program asks for, mapped to fonts that exist here.
#pragma once

#include <QFont>
#include <QString>
#include <string_view>

namespace tarnek::platform {

// The face that stands in for a named face; a face that is not in the table is kept.
QString SubstituteFace(std::string_view face);

// A point font as the program names it, in tenths of a point, with its face substituted,
// at the program's zoom.
QFont PointFont(std::string_view face, int tenthsOfPoint);
// The same at 100 %, for views that scale their painting by the zoom themselves.
QFont UnzoomedPointFont(std::string_view face, int tenthsOfPoint);

}  // namespace tarnek::platform
