// SPDX-License-Identifier: MIT
#include "ui/timing/TimingPainter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace tarnek {
namespace {

QFont DiagramFont(TextRole role) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(role == TextRole::Heading ? kTimingHeadingSize : kTimingTextSize);
    font.setBold(role == TextRole::Heading);
    // The same letter widths at every scale: the centred labels stay centred when zoomed.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QPen StrokePen(Stroke stroke) {
    QPen pen(Qt::black);
    pen.setCapStyle(Qt::FlatCap);
    switch (stroke) {
        case Stroke::Wave: pen.setWidthF(1.5); break;
        case Stroke::Float:
            pen.setWidthF(1.0);
            pen.setDashPattern({4.0, 3.0});  // in pen widths, which are one unit here
            break;
        case Stroke::Boundary: pen.setWidthF(1.0); break;
        case Stroke::Grid:
            pen.setColor(QColor(0xBB, 0xBB, 0xBB));
            pen.setWidthF(0.5);
            pen.setDashPattern({4.0, 6.0});  // 2 and 3 units at a width of 0.5
            break;
    }
    return pen;
}

struct ShapePainter {
    QPainter& p;

    void operator()(const DrawnLine& l) const {
        p.setPen(StrokePen(l.stroke));
        p.drawLine(QPointF(l.x1, l.y1), QPointF(l.x2, l.y2));
    }
    void operator()(const DrawnBusShape& s) const {
        QPolygonF polygon;
        for (const auto& [x, y] : s.points) polygon << QPointF(x, y);
        QPen pen(Qt::black, 1.5);
        pen.setJoinStyle(Qt::MiterJoin);
        p.setPen(pen);
        p.setBrush(Qt::white);
        p.drawPolygon(polygon);
        p.setBrush(Qt::NoBrush);
    }
    void operator()(const DrawnHatch& h) const {
        const QRectF box(h.x, h.y, h.width, h.height);
        // Lines at 45 degrees in drawing units, so the hatch scales with the rest.
        p.save();
        p.setClipRect(box, Qt::IntersectClip);
        p.setPen(QPen(QColor(0x55, 0x55, 0x55), 1.0));
        for (double x = box.left() - box.height(); x < box.right(); x += kTimingHatchSpacing)
            p.drawLine(QPointF(x, box.bottom()), QPointF(x + box.height(), box.top()));
        p.restore();
        p.setPen(QPen(Qt::black, 1.0));
        p.drawRect(box);
    }
    void operator()(const DrawnText& t) const {
        const QFont font = DiagramFont(t.role);
        p.setFont(font);
        p.setPen(Qt::black);
        const QString text = QString::fromStdString(t.text);
        double x = t.x;
        if (t.role == TextRole::CycleLabel || t.role == TextRole::TState || t.role == TextRole::Bus)
            x -= QFontMetricsF(font).horizontalAdvance(text) / 2;
        p.drawText(QPointF(x, t.y), text);
    }
};

}  // namespace

void PaintTimingDrawing(QPainter& painter, const TimingDrawing& drawing) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.fillRect(QRectF(0, 0, drawing.width, drawing.height), Qt::white);
    const ShapePainter shapes{painter};
    for (const DrawnBlock& block : drawing.blocks)
        for (const DrawnShape& shape : block.shapes) VisitShape(shape, shapes);
    painter.restore();
}

QImage TimingDrawingImage(const TimingDrawing& drawing, double scale) {
    const QSize size(static_cast<int>(drawing.width * scale + 0.5), static_cast<int>(drawing.height * scale + 0.5));
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(scale, scale);
    PaintTimingDrawing(painter, drawing);
    painter.end();
    return image;
}

}  // namespace tarnek
