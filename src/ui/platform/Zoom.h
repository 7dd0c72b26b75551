// SPDX-License-Identifier: MIT
// One zoom for the whole program, for projectors and large screens: every font made by
// PointFont and so every window built from a dialog template scales with it, and views
// that draw in their own units scale their painting by ZoomFactor.
#pragma once

#include <QObject>

namespace tarnek::platform {

inline constexpr int kZoomMinimum = 100;
inline constexpr int kZoomMaximum = 300;
inline constexpr int kZoomStep = 25;

// The zoom in percent, a whole step between 100 and 300.
int ZoomPercent();
double ZoomFactor();
// Rounds to the nearest step inside the range; the windows follow through ZoomEvents.
void SetZoomPercent(int percent);
// The next step up or down from `percent`, within the range.
int ZoomInFrom(int percent);
int ZoomOutFrom(int percent);

// Scales a length in pixels at 100 % to the zoom.
inline int Zoomed(int pixels) { return static_cast<int>(pixels * ZoomFactor() + 0.5); }

class ZoomNotifier : public QObject {
    Q_OBJECT
signals:
    // After the zoom has changed from `before` to `after` (factors, 1.0 = 100 %).
    void Changed(double before, double after);
};
ZoomNotifier& ZoomEvents();

}  // namespace tarnek::platform
