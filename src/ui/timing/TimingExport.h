// SPDX-License-Identifier: MIT
// The timing diagram out of the application: SVG (the core's writer) and PNG files written
// the careful way of listing/FileAccess, and printed pages, a landscape page holding as many
// instructions as fit at the scale of the widest, so one instruction's T-states line up with
// the next one's.
#pragma once

#include <QPageSize>
#include <QString>
#include <vector>

#include "listing/FileProblem.h"
#include "timing/MachineCycles.h"

class QPagedPaintDevice;

namespace tarnek {

FileProblem ExportTimingSvg(const QString& path, const std::vector<InstructionCycles>& entries);
// At two pixels a unit (192 dots an inch), sharp on paper and on a projector.
FileProblem ExportTimingPng(const QString& path, const std::vector<InstructionCycles>& entries);

// The pages of `entries` onto `device`, which must not have been painted on yet; `title`
// heads each page. False when the device cannot be painted on.
bool PrintTimingDiagrams(QPagedPaintDevice& device, const std::vector<InstructionCycles>& entries,
                         const QString& title);

// Writes the pages as a PDF file, the careful way like the others.
FileProblem ExportTimingPdf(const QString& path, const std::vector<InstructionCycles>& entries, const QString& title,
                            QPageSize::PageSizeId paper);

// How many instructions a printed page holds, for `entries` (at least one).
int TimingEntriesPerPage(const std::vector<InstructionCycles>& entries);

}  // namespace tarnek
