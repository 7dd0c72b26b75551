// The toolbar's 18x18 button images and the icons, drawn rather than stored, so they stay
// sharp and share one look: dark outlines, flat fills, one accent colour per group.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace tarnek::res {

inline constexpr int kToolbarImageSize = 18;

// The image of a toolbar button; a null pixmap for a command that has none.
QPixmap ToolbarImage(int commandId);

QIcon ApplicationIcon();
QIcon DocumentIcon();

}  // namespace tarnek::res
