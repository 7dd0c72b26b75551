// SPDX-License-Identifier: MIT
// The toolbar's 18x18 button images and the icons, drawn rather than stored, so they stay
// sharp and share one look: dark outlines, flat fills, one accent colour per group.
#pragma once

#include <QIcon>
#include <QPixmap>

class QPainter;

namespace tarnek::res {

inline constexpr int kToolbarImageSize = 18;

// The image of a toolbar button; a null pixmap for a command that has none.
QPixmap ToolbarImage(int commandId);
// The same image as an icon drawn for the size and device pixel ratio it is shown at; a
// null icon for a command that has none.
QIcon ToolbarIcon(int commandId);

// Drawn for every size and ratio as the toolbar icons are.
QIcon ApplicationIcon();
QIcon DocumentIcon();
// The application's picture on a square of `size` pixels (the installed icon files).
void DrawApplicationIcon(QPainter& painter, int size);

}  // namespace tarnek::res
