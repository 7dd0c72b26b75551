// SPDX-License-Identifier: MIT
// Paints the core's timing drawing (timing/TimingDrawing) with QPainter, shape by shape as
// the SVG writer writes it, in the drawing's own units: the caller scales the painter by the
// zoom or to the page, and every line and letter is drawn at the device's resolution.
#pragma once

#include <QImage>

#include "timing/TimingDrawing.h"

class QPainter;

namespace tarnek {

// White paper, then every block. The painter's transform maps drawing units to the device.
void PaintTimingDrawing(QPainter& painter, const TimingDrawing& drawing);

// The drawing as an image at `scale` device pixels a unit, on white.
QImage TimingDrawingImage(const TimingDrawing& drawing, double scale);

}  // namespace tarnek
