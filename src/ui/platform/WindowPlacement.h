// SPDX-License-Identifier: MIT
// Top-level windows and dialogs open inside the screen. With no window manager to place
// them (a kiosk, a bare X server, a screen reader's test session) a window positioned for a
// larger screen would otherwise open partly out of reach, and 800x600 is small.
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <functional>

class QWidget;

namespace tarnek::platform {

// Where a window of `frame` goes so that it lies inside `screen`: moved the least, the
// top-left corner kept on screen when the window is larger than the screen.
QRect ClampedToScreen(const QRect& frame, const QRect& screen);

// Moves a top-level window inside the available area of its screen.
void KeepOnScreen(QWidget* window);

// Keeps a tool window or modeless dialog above the window that owns it (its parent's
// window). A window manager that maps the owner after the tool window may stack the owner
// on top, and it does so again whenever the owner is raised; so each time the owner is
// shown or activated its tool windows are raised over it. Idempotent.
void KeepAboveOwner(QWidget* window);

// Shows a tool window of an owner that a window manager may not have taken on yet: at once
// when the owner is on screen, else as soon as it is, if `stillWanted` then says so. A tool
// window mapped before its owner is stacked as if it had none: openbox puts the owner over
// it, and keeps it there whenever the owner is raised.
void ShowOverOwner(QWidget* window, std::function<bool()> stillWanted);

// Where a window of `size` wanted at `wanted` goes inside `screen` so that it covers none of
// `taken` (the other tool windows) and, where there is room for that too, none of `avoid`
// (the program windows): the wanted place when it is free, else the free place nearest to it
// beside, under or over one of them or in a corner, else the place that covers least.
QPoint ClearPlace(QPoint wanted, QSize size, const QList<QRect>& taken, const QRect& screen,
                  const QList<QRect>& avoid = {});

// Moves a tool window about to be shown so that it covers neither the other tool windows of
// its owner that are kept apart (those this was called for) nor the owner's program
// windows, where the screen has room (ClearPlace), and marks it kept apart.
void PlaceApart(QWidget* window);
// Marks a window kept apart without moving it: one put back where the user left it.
void MarkKeptApart(QWidget* window);

// Where View > Arrange Windows puts an owner's windows on `screen`, as frame rectangles: the
// program window first, then each of `tools` in the order given. The tool windows stand in
// columns from the right edge, the tallest first, each column as high as the screen; the
// program window keeps the room left of them, no narrower than `mainMinimum` where the screen
// allows it. Tool windows for which the columns have no room left go under the program
// window, which then gives up height for them; only a screen too small even for that makes
// the last of them overlap, the least they can.
QList<QRect> ArrangedFrames(const QRect& screen, QSize mainMinimum, const QList<QSize>& tools);

// The visible tool windows and modeless dialogs owned by `owner`, in the order they were shown.
QList<QWidget*> OwnedToolWindows(QWidget* owner);

// Lays out `owner` (a main window) and its visible tool windows by ArrangedFrames, on the
// owner's screen; windows with a layout first take the size they need at the present zoom.
void ArrangeWindows(QWidget* owner);

// Raises `window` over the owner's other tool windows and remembers it as the one the user
// works in, so that raising the owner's tool windows later keeps it on top.
void RaiseAsUsed(QWidget* window);

// From now on every top-level window and dialog of the application is kept on screen as
// it is shown (menus, tooltips and popups place themselves). Idempotent.
void KeepWindowsOnScreen();

}  // namespace tarnek::platform
