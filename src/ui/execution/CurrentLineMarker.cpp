// SPDX-License-Identifier: MIT
#include "ui/execution/CurrentLineMarker.h"

#include <QPainter>
#include <QPen>
#include <array>
#include <mutex>

#include "display/DisplaySettings.h"
#include "execution/ExecutionState.h"
#include "execution/RunDisplay.h"
#include "listing/ProgramListing.h"
#include "machine/MachineLock.h"
#include "machine/MachineState.h"
#include "ui/listing/ListingSurface.h"

namespace tarnek {
namespace {

QColor PenColor(MarkerPen pen) {
    switch (pen) {
        case MarkerPen::Erase: return QColor(255, 255, 255);
        case MarkerPen::CurrentLine: return QColor(0, 255, 0);
        case MarkerPen::Breakpoint: return QColor(255, 0, 0);
    }
    return Qt::black;
}

void DrawArrow(QPainter& painter, const ColumnLayout& columns, int row, MarkerPen pen) {
    const auto outline = ArrowOutline(columns.clientLeft, columns.cells[0].top, row);
    std::array<QPoint, outline.size()> points;
    for (std::size_t i = 0; i < outline.size(); ++i) points[i] = QPoint(outline[i].x, outline[i].y);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // The arrow at the current line is filled dark inside its green outline: over a red
    // breakpoint dot it still reads as an arrow, by shape and brightness, not by colour.
    if (pen == MarkerPen::CurrentLine) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0));
        painter.drawPolygon(points.data(), static_cast<int>(points.size()) - 1);
    }
    painter.setPen(QPen(PenColor(pen), 0));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(points.data(), static_cast<int>(points.size()));
    painter.restore();
}

std::uint16_t CurrentPC() {
    std::lock_guard guard(MachineLock());
    return ArrowAddress(Machine().PC, Machine().interrupts.halted != 0);
}

}  // namespace

void CurrentLineMarker::Update() {
    int& markedLine = listing_.MarkedLine();
    const MarkerPlan plan =
        PlanCurrentLineMarker(Listing(), CurrentPC(), Execution(), RunDisplay().scrollFrozen, markedLine,
                              listing_.Columns().cells[0].top, listing_.ScrollPosition(), Display().visibleLines);
    if (plan.eraseOld) {
        pendingErase_ = Erase{markedLine, plan.erasePen};
        if (markedLine > 0) listing_.RepaintRow(markedLine - 1);
    }
    if (plan.drawNew && plan.row > 0) listing_.RepaintRow(plan.row - 1);
    if (plan.scroll.scrollTo) listing_.ScrollToPosition(*plan.scroll.scrollTo);
    CommitMarkerPlan(plan, markedLine);
    lastPlan_ = plan;
}

void CurrentLineMarker::Paint(QPainter& painter, const ColumnLayout& columns) {
    if (pendingErase_) {
        if (pendingErase_->row > 0) DrawArrow(painter, columns, pendingErase_->row, pendingErase_->pen);
        pendingErase_.reset();
    }
    const int markedLine = listing_.MarkedLine();
    if (Listing().codeEntry && markedLine > 0) DrawArrow(painter, columns, markedLine, MarkerPen::CurrentLine);
}

}  // namespace tarnek
