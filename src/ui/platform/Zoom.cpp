// SPDX-License-Identifier: MIT
#include "ui/platform/Zoom.h"

#include <algorithm>

namespace tarnek::platform {
namespace {

int& Percent() {
    static int percent = kZoomMinimum;
    return percent;
}

int Clamped(int percent) {
    const int steps = (std::clamp(percent, kZoomMinimum, kZoomMaximum) - kZoomMinimum + kZoomStep / 2) / kZoomStep;
    return kZoomMinimum + steps * kZoomStep;
}

}  // namespace

int ZoomPercent() { return Percent(); }
double ZoomFactor() { return Percent() / 100.0; }

void SetZoomPercent(int percent) {
    const int next = Clamped(percent);
    if (next == Percent()) return;
    const double before = ZoomFactor();
    Percent() = next;
    emit ZoomEvents().Changed(before, ZoomFactor());
}

int ZoomInFrom(int percent) { return Clamped(Clamped(percent) + kZoomStep); }
int ZoomOutFrom(int percent) { return Clamped(Clamped(percent) - kZoomStep); }

ZoomNotifier& ZoomEvents() {
    static ZoomNotifier* notifier = new ZoomNotifier;  // lives as long as the process
    return *notifier;
}

}  // namespace tarnek::platform
