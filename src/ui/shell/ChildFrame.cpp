// SPDX-License-Identifier: MIT
#include "ui/shell/ChildFrame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMdiSubWindow>
#include <QPainter>
#include <QStyle>
#include <QVBoxLayout>

#include "display/DisplaySettings.h"
#include "ui/listing/ListingPainter.h"
#include "ui/listing/SimulatorView.h"
#include "ui/platform/Commands.h"
#include "ui/platform/Zoom.h"
#include "ui/resources/CommandIds.h"
#include "ui/shell/ChildTopBarView.h"

namespace tarnek {

FixedSplitterHandle::FixedSplitterHandle(Qt::Orientation orientation, QSplitter* parent)
    : QSplitterHandle(orientation, parent) {
    unsetCursor();  // the bar answers cursor requests without a resize cursor of its own
}

void FixedSplitterHandle::mousePressEvent(QMouseEvent* event) { event->accept(); }
void FixedSplitterHandle::mouseMoveEvent(QMouseEvent* event) { event->accept(); }
void FixedSplitterHandle::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }

void FixedSplitterHandle::paintEvent(QPaintEvent*) {
    // A plain raised bar: no grip, since there is nothing to drag.
    QPainter p(this);
    const QRect r = rect();
    p.fillRect(r, palette().button());
    p.setPen(palette().light().color());
    p.drawLine(r.topLeft(), r.topRight());
    p.setPen(palette().dark().color());
    p.drawLine(r.bottomLeft(), r.bottomRight());
}

CFixedSplitterWnd::CFixedSplitterWnd(QWidget* parent) : QSplitter(Qt::Vertical, parent) {
    setChildrenCollapsible(false);
    setHandleWidth(4);
    setOpaqueResize(false);
}

QSplitterHandle* CFixedSplitterWnd::createHandle() { return new FixedSplitterHandle(orientation(), this); }

CChildFrame::CChildFrame(CMainFrame* mainFrame) {
    setObjectName(QStringLiteral("ChildFrame"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    splitter_ = new CFixedSplitterWnd(this);
    topBar_ = new CChildTopBarView(splitter_);
    view_ = new CSimulatorView(mainFrame, splitter_);
    splitter_->addWidget(topBar_);
    splitter_->addWidget(view_);
    splitter_->setStretchFactor(0, 0);
    splitter_->setStretchFactor(1, 1);
    // A screen reader reads the panes in stacking order: the captions before the rows.
    topBar_->stackUnder(view_);
    layout->addWidget(splitter_);

    using platform::RouteLevel;
    platform::Commands().Register(cmd::kNextPane, this, RouteLevel::ChildFrame, [this] { SwitchPane(); });
    platform::Commands().Register(cmd::kPreviousPane, this, RouteLevel::ChildFrame, [this] { SwitchPane(); });
    // A click into the header bar hands the focus back to the listing at the next update,
    // so the Build commands keep acting on the listing.
    connect(&platform::Commands(), &platform::CommandTable::Updating, this, [this] {
        if (topBar_->hasFocus()) view_->setFocus();
    });
}

void CChildFrame::SwitchPane() {
    if (view_->hasFocus())
        topBar_->setFocus();
    else
        view_->setFocus();
}

QMdiSubWindow* CChildFrame::SubWindow() const { return qobject_cast<QMdiSubWindow*>(parentWidget()); }

void CChildFrame::SetCaption(const QString& caption) {
    setWindowTitle(caption);
    if (QMdiSubWindow* sub = SubWindow()) sub->setWindowTitle(caption);
}

QSize CChildFrame::FrameSize(QSize room) {
    // 310 wide, unless the substituted font makes the seven columns wider than that: a
    // student must see the third opcode byte. Both grow with the zoom.
    const ColumnLayout columns = MeasureColumns(ListingFont(), 0);
    QStyle* style = QApplication::style();
    const int needed = platform::Zoomed(columns.cells[6].right) + style->pixelMetric(QStyle::PM_ScrollBarExtent) +
                       2 * style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth) + 2;
    const int width = std::max(platform::Zoomed(kWidth), needed) + platform::Zoomed(extraWidth_);
    const int base = platform::Zoomed(Display().lowResolution ? kLowResolutionHeight : kHeight);
    if (room.isEmpty()) return QSize(width, base);
    // A screen with room for a quarter more shows more rows; one too short for the window
    // (a zoom on a small screen) gets one that fits, and scrolls.
    int height = base;
    if (room.height() >= base + base / 4 || room.height() < base) height = room.height();
    return QSize(std::min(width, std::max(room.width(), 1)), std::max(height, platform::Zoomed(4 * kRowHeight)));
}

int CChildFrame::VisibleLinesFor(int frameHeight) {
    const int baseLines = Display().lowResolution ? 19 : 29;
    const int base = platform::Zoomed(Display().lowResolution ? kLowResolutionHeight : kHeight);
    const int rows = static_cast<int>((frameHeight - base) / (kRowHeight * platform::ZoomFactor()));
    return std::max(1, baseLines + rows);
}

void CChildFrame::closeEvent(QCloseEvent* event) {
    // No close button: File > Close empties the program and keeps the window.
    event->ignore();
}

}  // namespace tarnek
