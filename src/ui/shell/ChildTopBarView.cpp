// SPDX-License-Identifier: MIT
#include "ui/shell/ChildTopBarView.h"

#include <qdrawutil.h>
#include <QPainter>

#include "listing/ListingGeometry.h"
#include "ui/listing/ListingPainter.h"
#include "ui/platform/Zoom.h"
#include "ui/shell/HeaderAccessible.h"

namespace tarnek {

CChildTopBarView::CChildTopBarView(QWidget* parent) : QWidget(parent), font_(ListingFont()) {
    setObjectName(QStringLiteral("ChildTopBarView"));
    setFixedHeight(platform::Zoomed(kRowHeight));
    connect(&platform::ZoomEvents(), &platform::ZoomNotifier::Changed, this, [this] {
        setFixedHeight(platform::Zoomed(kRowHeight));
        update();
    });
    setFocusPolicy(Qt::ClickFocus);
    MakeHeaderAccessible(this);
}

void CChildTopBarView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    p.setFont(font_);
    // Measured and drawn in listing units, as the listing is; the zoom scales the drawing.
    const double z = platform::ZoomFactor();
    p.scale(z, z);
    const QRect client(0, 0, static_cast<int>(width() / z), kRowHeight);
    Columns() = MeasureColumns(font_, client.left(), client.top());
    for (int i = 0; i < kHeaderCells; ++i) {
        const CellRect& c = Columns().cells[i];
        const QRect cell(c.left, c.top, c.width(), c.bottom - c.top);
        p.setPen(Qt::black);
        p.setBrush(Qt::NoBrush);
        p.drawRect(cell.adjusted(0, 0, -1, -1));
        qDrawWinButton(&p, cell, palette(), false, &palette().button());
        p.setPen(palette().buttonText().color());
        p.drawText(QRect(c.left + 5, c.top + 2, c.width(), kRowHeight), Qt::AlignLeft | Qt::AlignTop,
                   QString::fromLatin1(kHeaderCaptions[i].data(), static_cast<qsizetype>(kHeaderCaptions[i].size())));
    }
}

}  // namespace tarnek
