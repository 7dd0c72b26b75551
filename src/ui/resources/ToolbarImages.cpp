// SPDX-License-Identifier: MIT
#include "ui/resources/ToolbarImages.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QStyle>
#include <QStyleOption>
#include <cmath>
#include <functional>

#include "ui/resources/CommandIds.h"

namespace tarnek::res {
namespace {

const QColor kOutline(40, 40, 40);
const QColor kPaper(255, 255, 255);
const QColor kFolder(232, 190, 72);
const QColor kRun(30, 150, 50);
const QColor kStop(200, 30, 30);
const QColor kBlue(30, 80, 180);

QPen Outline(qreal width = 1.0) { return QPen(kOutline, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

void Page(QPainter& p, const QRectF& r) {
    QPainterPath page;
    const qreal fold = 4;
    page.moveTo(r.left(), r.top());
    page.lineTo(r.right() - fold, r.top());
    page.lineTo(r.right(), r.top() + fold);
    page.lineTo(r.right(), r.bottom());
    page.lineTo(r.left(), r.bottom());
    page.closeSubpath();
    p.setPen(Outline());
    p.setBrush(kPaper);
    p.drawPath(page);
    p.drawPolyline(QPolygonF{QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold),
                             QPointF(r.right(), r.top() + fold)});
}

void TextLines(QPainter& p, qreal left, qreal top, qreal width, int count) {
    p.setPen(QPen(QColor(120, 120, 120), 1));
    for (int i = 0; i < count; ++i) p.drawLine(QPointF(left, top + 2.5 * i), QPointF(left + width, top + 2.5 * i));
}

void Triangle(QPainter& p, qreal left, qreal top, qreal width, qreal height, const QColor& fill) {
    p.setPen(Outline());
    p.setBrush(fill);
    p.drawPolygon(QPolygonF{QPointF(left, top), QPointF(left + width, top + height / 2), QPointF(left, top + height)});
}

// A curved arrow turning back to the left: the undo sign.
void UndoArrow(QPainter& p, const QRectF& r, const QColor& colour) {
    QPainterPath arc;
    arc.moveTo(r.left() + 3, r.top() + r.height() * 0.45);
    arc.cubicTo(r.left() + r.width() * 0.4, r.top() - 1, r.right() + 1, r.top() + 1, r.right() - 1, r.bottom());
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(arc);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    const QPointF tip(r.left(), r.top() + r.height() * 0.5);
    p.drawPolygon(QPolygonF{tip, QPointF(tip.x() + 5, tip.y() - 5), QPointF(tip.x() + 5.5, tip.y() + 2)});
}

void Letter(QPainter& p, const QRectF& r, QChar letter, const QColor& colour) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(r, Qt::AlignCenter, QString(letter));
}

// A speed dial with its needle to the left (slow) or right (fast).
void Dial(QPainter& p, bool fast) {
    const QRectF face(1.5, 3.5, 15, 15);
    p.setPen(Outline());
    p.setBrush(kPaper);
    p.drawChord(face, 0, 180 * 16);
    p.setPen(QPen(fast ? kRun : kStop, 1.5));
    for (int i = 0; i <= 4; ++i) {
        const qreal angle = 3.14159 * i / 4;
        const QPointF c = face.center();
        p.drawLine(QPointF(c.x() + 6 * std::cos(angle), c.y() - 6 * std::sin(angle)),
                   QPointF(c.x() + 7 * std::cos(angle), c.y() - 7 * std::sin(angle)));
    }
    const QPointF c = face.center();
    const qreal angle = fast ? 3.14159 * 0.2 : 3.14159 * 0.8;
    p.setPen(QPen(kOutline, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c, QPointF(c.x() + 6 * std::cos(angle), c.y() - 6 * std::sin(angle)));
    p.setBrush(kOutline);
    p.drawEllipse(c, 1.3, 1.3);
    // plus or minus under the dial
    p.setPen(QPen(fast ? kRun : kStop, 2));
    p.drawLine(QPointF(6, 15.5), QPointF(12, 15.5));
    if (fast) p.drawLine(QPointF(9, 12.5), QPointF(9, 18));
}

void Draw(QPainter& p, int id) {
    switch (id) {
        case cmd::kNew: Page(p, QRectF(3.5, 1.5, 11, 15)); break;
        case cmd::kOpen: {
            p.setPen(Outline());
            p.setBrush(kFolder.darker(115));
            p.drawPolygon(QPolygonF{QPointF(1.5, 4.5), QPointF(6.5, 4.5), QPointF(8, 6), QPointF(14.5, 6),
                                    QPointF(14.5, 15.5), QPointF(1.5, 15.5)});
            p.setBrush(kFolder);
            p.drawPolygon(QPolygonF{QPointF(4, 8.5), QPointF(17, 8.5), QPointF(14.5, 15.5), QPointF(1.5, 15.5)});
            break;
        }
        case cmd::kSave:
            p.setPen(Outline());
            p.setBrush(kBlue);
            p.drawRoundedRect(QRectF(2.5, 2.5, 13, 13), 1, 1);
            p.setBrush(kPaper);
            p.drawRect(QRectF(5, 2.5, 8, 5));
            p.setBrush(QColor(200, 200, 200));
            p.drawRect(QRectF(5.5, 10.5, 7, 5));
            p.setPen(Qt::NoPen);
            p.setBrush(kOutline);
            p.drawRect(QRectF(10, 3.5, 1.5, 3));
            break;
        case cmd::kUndoLastLabel: {
            // a luggage tag with the undo arrow over it
            p.setPen(Outline());
            p.setBrush(QColor(250, 230, 140));
            p.drawPolygon(QPolygonF{QPointF(5.5, 8.5), QPointF(9.5, 6.5), QPointF(16.5, 6.5), QPointF(16.5, 16.5),
                                    QPointF(9.5, 16.5), QPointF(5.5, 14.5)});
            p.setBrush(kPaper);
            p.drawEllipse(QPointF(8.8, 11.5), 1.2, 1.2);
            TextLines(p, 11, 10.5, 4, 3);
            UndoArrow(p, QRectF(1, 1, 10, 7), kBlue);
            break;
        }
        case cmd::kUndoLastInstruction:
            Page(p, QRectF(5.5, 5.5, 11, 11));
            TextLines(p, 7.5, 9, 6, 3);
            UndoArrow(p, QRectF(1, 1, 11, 8), kBlue);
            break;
        case cmd::kRemoveBreakpoints:
            p.setPen(Outline());
            p.setBrush(kStop);
            p.drawEllipse(QRectF(2.5, 2.5, 13, 13));
            p.setPen(QPen(kPaper, 2.2, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(6, 6), QPointF(12, 12));
            p.drawLine(QPointF(12, 6), QPointF(6, 12));
            break;
        case cmd::kExecute: Triangle(p, 4.5, 2.5, 11, 13, kRun); break;
        case cmd::kStepExecute:
            // one step: a small triangle up to a bar
            Triangle(p, 2.5, 4.5, 7, 9, kRun);
            p.setPen(Outline());
            p.setBrush(kBlue);
            p.drawRect(QRectF(11.5, 3.5, 3, 11));
            break;
        case cmd::kStepBack:
            // one step back: a bar, then a small triangle pointing left
            p.setPen(Outline());
            p.setBrush(kBlue);
            p.drawRect(QRectF(3.5, 3.5, 3, 11));
            p.setPen(Outline());
            p.setBrush(kRun);
            p.drawPolygon(QPolygonF{QPointF(15.5, 4.5), QPointF(15.5, 13.5), QPointF(8.5, 9)});
            break;
        case cmd::kStepThrough:
            // go on: two triangles
            Triangle(p, 1.5, 3.5, 8, 11, kRun);
            Triangle(p, 8.5, 3.5, 8, 11, kRun);
            break;
        case cmd::kReset: {
            p.setPen(QPen(kBlue, 2.2, Qt::SolidLine, Qt::RoundCap));
            p.setBrush(Qt::NoBrush);
            p.drawArc(QRectF(3, 3, 12, 12), 110 * 16, 290 * 16);
            p.setPen(Qt::NoPen);
            p.setBrush(kBlue);
            p.drawPolygon(QPolygonF{QPointF(4, 1), QPointF(9.5, 3.5), QPointF(5, 7.5)});
            break;
        }
        case cmd::kPause:
            p.setPen(Outline());
            p.setBrush(kStop);
            p.drawRect(QRectF(4.5, 3.5, 3.5, 11));
            p.drawRect(QRectF(10, 3.5, 3.5, 11));
            break;
        case cmd::kCodeEntry:
            Page(p, QRectF(3.5, 1.5, 11, 15));
            Letter(p, QRectF(3.5, 3, 11, 13), QLatin1Char('C'), kBlue);
            break;
        case cmd::kDataEntry:
            Page(p, QRectF(3.5, 1.5, 11, 15));
            Letter(p, QRectF(3.5, 3, 11, 13), QLatin1Char('D'), kRun);
            break;
        case cmd::kDecreaseSpeed: Dial(p, false); break;
        case cmd::kIncreaseSpeed: Dial(p, true); break;
        case cmd::kAbout:
            p.setPen(Outline());
            p.setBrush(kBlue);
            p.drawEllipse(QRectF(1.5, 1.5, 15, 15));
            p.setPen(Qt::NoPen);
            p.setBrush(kPaper);
            p.drawEllipse(QPointF(9, 5.2), 1.4, 1.4);
            p.drawRoundedRect(QRectF(7.7, 7.5, 2.6, 7), 0.8, 0.8);
            break;
        case cmd::kContextHelp: {
            // the arrow pointer with a question mark beside it
            p.setPen(Outline());
            p.setBrush(kPaper);
            p.drawPolygon(QPolygonF{QPointF(2, 1.5), QPointF(2, 13), QPointF(4.8, 10.4), QPointF(7, 15),
                                    QPointF(8.8, 14.2), QPointF(6.7, 9.6), QPointF(10.3, 9.6)});
            Letter(p, QRectF(9, 1, 9, 11), QLatin1Char('?'), kBlue);
            break;
        }
        default: break;
    }
}

// The chip of the program: a DIP package with "85" on it.
void Chip(QPainter& p, int size) {
    const qreal s = size / 32.0;
    p.scale(s, s);
    p.setPen(QPen(QColor(160, 160, 160), 1.5));
    for (int i = 0; i < 5; ++i) {
        p.drawLine(QPointF(4, 7 + 4.5 * i), QPointF(8, 7 + 4.5 * i));
        p.drawLine(QPointF(24, 7 + 4.5 * i), QPointF(28, 7 + 4.5 * i));
    }
    p.setPen(Outline());
    p.setBrush(QColor(50, 50, 60));
    p.drawRoundedRect(QRectF(7.5, 3.5, 17, 25), 2, 2);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(9);
    font.setBold(true);
    // As outlines, so an icon file written from this drawing needs no font to show it.
    QPainterPath text;
    text.addText(0, 0, font, QStringLiteral("85"));
    const QRectF box = text.boundingRect();
    text.translate(QRectF(7.5, 3.5, 17, 25).center() - box.center());
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(240, 240, 240));
    p.drawPath(text);
}

QPixmap Paint(int size, const std::function<void(QPainter&)>& draw) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    return pixmap;
}

// Draws its picture afresh for every size and device pixel ratio asked for, so an icon on
// a 150 % or 200 % screen is as sharp as at 100 %, never a bitmap scaled up. `draw` paints
// on a square of `design` units.
class DrawnIconEngine : public QIconEngine {
public:
    DrawnIconEngine(std::function<void(QPainter&)> draw, int design) : draw_(std::move(draw)), design_(design) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        painter->drawPixmap(rect, scaledPixmap(rect.size() * ratio, mode, state, ratio));
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }
    // `size` is in device pixels: QIcon multiplies by the ratio before it asks.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, qreal scale) override {
        const int side = std::max(1, std::min(size.width(), size.height()));
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        {
            QPainter p(&pixmap);
            p.setRenderHint(QPainter::Antialiasing);
            p.setRenderHint(QPainter::TextAntialiasing);
            p.scale(side / static_cast<qreal>(design_), side / static_cast<qreal>(design_));
            draw_(p);
        }
        if (mode != QIcon::Normal && qobject_cast<QApplication*>(QCoreApplication::instance())) {
            QStyleOption option;
            option.palette = QApplication::palette();
            pixmap = QApplication::style()->generatedIconPixmap(mode, pixmap, &option);
        }
        pixmap.setDevicePixelRatio(scale > 0 ? scale : 1.0);
        return pixmap;
    }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        const int side = std::min(size.width(), size.height());
        return QSize(side, side);
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {QSize(design_, design_)}; }
    QIconEngine* clone() const override { return new DrawnIconEngine(draw_, design_); }
    QString key() const override { return QStringLiteral("tarnek-drawn"); }

private:
    std::function<void(QPainter&)> draw_;
    int design_;
};

bool HasImage(int commandId) {
    switch (commandId) {
        case cmd::kNew:
        case cmd::kOpen:
        case cmd::kSave:
        case cmd::kUndoLastLabel:
        case cmd::kUndoLastInstruction:
        case cmd::kRemoveBreakpoints:
        case cmd::kExecute:
        case cmd::kStepExecute:
        case cmd::kStepBack:
        case cmd::kStepThrough:
        case cmd::kReset:
        case cmd::kPause:
        case cmd::kCodeEntry:
        case cmd::kDataEntry:
        case cmd::kDecreaseSpeed:
        case cmd::kIncreaseSpeed:
        case cmd::kAbout:
        case cmd::kContextHelp: return true;
        default: return false;
    }
}

void DrawDocument(QPainter& p) {
    p.save();
    Page(p, QRectF(4.5, 1.5, 23, 29));
    p.restore();
    p.translate(32 * 0.3, 32 * 0.35);
    p.scale(0.6, 0.6);
    Chip(p, 32);
}

}  // namespace

QPixmap ToolbarImage(int commandId) {
    if (!HasImage(commandId)) return {};
    return Paint(kToolbarImageSize, [commandId](QPainter& p) { Draw(p, commandId); });
}

QIcon ToolbarIcon(int commandId) {
    if (!HasImage(commandId)) return {};
    return QIcon(new DrawnIconEngine([commandId](QPainter& p) { Draw(p, commandId); }, kToolbarImageSize));
}

void DrawApplicationIcon(QPainter& painter, int size) { Chip(painter, size); }

QIcon ApplicationIcon() {
    return QIcon(new DrawnIconEngine([](QPainter& p) { Chip(p, 32); }, 32));
}

QIcon DocumentIcon() { return QIcon(new DrawnIconEngine(DrawDocument, 32)); }

}  // namespace tarnek::res
