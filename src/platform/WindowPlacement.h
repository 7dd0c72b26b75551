// Top-level windows and dialogs open inside the screen. With no window manager to place
// them (a kiosk, a bare X server, a screen reader's test session) a window positioned for a
// larger screen would otherwise open partly out of reach, and 800x600 is small.
#pragma once

#include <QRect>

class QWidget;

namespace tarnek::platform {

// Where a window of `frame` goes so that it lies inside `screen`: moved the least, the
// top-left corner kept on screen when the window is larger than the screen.
QRect ClampedToScreen(const QRect& frame, const QRect& screen);

// Moves a top-level window inside the available area of its screen.
void KeepOnScreen(QWidget* window);

// From now on every top-level window and dialog of the application is kept on screen as
// it is shown (menus, tooltips and popups place themselves). Idempotent.
void KeepWindowsOnScreen();

}  // namespace tarnek::platform
