// SPDX-License-Identifier: MIT
#include "ui/listing/ListingPainter.h"

#include <QFontMetrics>
#include <QPainter>

#include "display/DisplaySettings.h"
#include "listing/ListingRowText.h"
#include "machine/NumberText.h"
#include "ui/platform/Fonts.h"

namespace tarnek {
namespace {

constexpr int kTextTop = 3;
const QColor kBreakpointRed(255, 0, 0);
// Pale yellow: dark text, the red dot and the arrow all keep their contrast on it.
const QColor kCurrentLineBand(255, 236, 139);

void Text(QPainter& p, int x, int y, const QString& text) {
    if (text.isEmpty()) return;
    p.drawText(QRect(x, y + kTextTop, 1000, kRowHeight - kTextTop), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip,
               text);
}

// A text too wide for its cell ends in an ellipsis instead of running over the next one;
// the row read by a screen reader has it whole. Trailing blanks do not count.
void TextIn(QPainter& p, int x, int y, int right, const std::string& text) {
    if (text.empty()) return;
    const QString whole = QString::fromStdString(text);
    QString shown = whole;
    while (shown.endsWith(u' ')) shown.chop(1);
    const QFontMetrics metrics(p.font());
    const int room = std::max(0, right - x);
    Text(p, x, y, metrics.horizontalAdvance(shown) <= room ? whole : metrics.elidedText(shown, Qt::ElideRight, room));
}

void Hex(QPainter& p, int x, int y, unsigned value, int width) {
    Text(p, x, y, QString::fromLatin1(FormatHex(value, width).c_str()));
}

// Beside the columns: "ORG 003C" where a line starts a run of its own (with a rule above
// it), then the line's comment; the same words as RowTextNotes gives a screen reader.
void SourceNotes(QPainter& p, int x, int y, int ruleLeft, int ruleRight, bool origin, std::uint16_t address,
                 const std::string& comment) {
    if (origin) p.drawLine(ruleLeft, y + 1, ruleRight - 2, y + 1);
    const std::string notes = RowTextNotes(origin, address, comment);
    if (!notes.empty()) Text(p, x, y, QString::fromStdString(notes));
}

}  // namespace

QFont ListingFont() {
    const DisplaySettings& d = Display();
    // The view and the header bar scale their painting by the zoom: their columns and rows
    // keep their measures in listing units.
    return platform::UnzoomedPointFont(d.listingFontFace, d.listingFontSize * 10);
}

ColumnLayout MeasureColumns(const QFont& font, int clientLeft, int top) {
    const QFontMetrics metrics(font);
    std::array<int, kHeaderCells> widths{};
    for (int i = 0; i < kHeaderCells; ++i) {
        widths[i] = metrics.horizontalAdvance(
            QString::fromLatin1(kHeaderCaptions[i].data(), static_cast<qsizetype>(kHeaderCaptions[i].size())));
    }
    return LayOutColumns(clientLeft, top, widths);
}

void DrawListing(QPainter& p, const ProgramListing& listing, const ColumnLayout& columns, int rows, int firstRow,
                 int lastRow, int currentLine, const ListingDebugMarks* marks) {
    const auto& c = columns.cells;
    const int bottom = (rows + 1) * kRowHeight;
    firstRow = std::max(firstRow, 0);
    lastRow = std::min(lastRow, rows + 1);

    // Grid: a vertical line one pixel left of each column's right edge, a horizontal line
    // at the top of every row, both only where the rows asked for are.
    p.setPen(QPen(Qt::black, 0));
    const int top = firstRow * kRowHeight;
    const int lowest = std::min(bottom, (lastRow + 1) * kRowHeight);
    for (int i = 0; i < kListingColumns; ++i) p.drawLine(c[i].right - 1, top, c[i].right - 1, lowest - 1);
    for (int i = firstRow; i <= std::min(rows, lastRow); ++i) {
        p.drawLine(c[0].left, i * kRowHeight, c[6].right - 1, i * kRowHeight);
    }

    p.setBackgroundMode(Qt::OpaqueMode);
    p.setBackground(Qt::white);
    const bool code = listing.codeEntry;
    const int count = code ? listing.codeCount : listing.dataCount;
    const int lastLine = std::min(count - 1, lastRow);
    for (int i = firstRow; i <= lastLine; ++i) {
        const int y = i * kRowHeight;
        // The line about to execute stands out across the whole row, whatever the colours
        // of its marks, and its texts are drawn on the same band.
        const bool current = code && i == currentLine;
        p.setBackground(current ? kCurrentLineBand : QColor(Qt::white));
        if (current) {
            p.fillRect(QRect(QPoint(c[0].left, y + 1), QPoint(c[6].right - 2, y + kRowHeight - 1)), kCurrentLineBand);
            for (int k = 0; k < kListingColumns; ++k) {
                p.drawLine(c[k].right - 1, y, c[k].right - 1, y + kRowHeight);
            }
        }
        if (code) {
            const CodeLine& line = listing.codeLines[i];
            if (line.breakpoint) {
                const QRect dot(QPoint(c[0].left + 2, y + 3), QPoint(c[0].right - 4, y + 17));
                if (marks && marks->conditional && marks->conditional(line.address)) {
                    // A ring with a bar across: stops only when its condition holds.
                    p.setPen(QPen(kBreakpointRed, 3));
                    p.drawEllipse(dot.adjusted(1, 1, -1, -1));
                    p.drawLine(dot.left() + 4, dot.center().y(), dot.right() - 4, dot.center().y());
                } else {
                    p.setPen(QPen(kBreakpointRed, 0));
                    p.setBrush(kBreakpointRed);
                    p.drawEllipse(dot);
                    p.setBrush(Qt::NoBrush);
                }
                p.setPen(QPen(Qt::black, 0));
            }
            TextIn(p, c[1].left + 5, y, c[1].right - 2, line.label);
            Hex(p, c[2].left + 7, y, line.address, 4);
            TextIn(p, c[3].left + 3, y, c[3].right - 2, line.mnemonic);
            if (line.length != 0) Hex(p, c[4].left + 13, y, line.bytes[0], 2);
            if (line.length >= 2) Hex(p, c[5].left + 13, y, line.bytes[1], 2);
            if (line.length == 3) Hex(p, c[6].left + 13, y, line.bytes[2], 2);
            int notes = c[6].right + 8;
            if (marks && marks->cost) {
                TextIn(p, notes, y, notes + kCostColumnWidth - 6, marks->cost(line.address));
                notes += kCostColumnWidth;
            }
            SourceNotes(p, notes, y, c[0].left, c[6].right, line.origin, line.address, line.comment);
        } else {
            const DataLine& line = listing.dataLines[i];
            TextIn(p, c[1].left + 5, y, c[1].right - 2, line.label);
            Hex(p, c[2].left + 7, y, line.address, 4);
            Hex(p, c[4].left + 13, y, line.value, 2);
            SourceNotes(p, c[6].right + 8, y, c[0].left, c[6].right, line.origin, line.address, line.comment);
        }
    }

    // The entry row: the line the pad is building.
    if (count >= firstRow && count <= lastRow && count < static_cast<int>(listing.codeLines.size())) {
        const int y = count * kRowHeight;
        if (code) {
            const CodeLine& slot = listing.codeLines[count];
            TextIn(p, c[1].left + 5, y, c[1].right - 2, slot.label);
            Hex(p, c[2].left + 7, y, listing.codeNext, 4);
            TextIn(p, c[3].left + 3, y, c[3].right - 2, slot.mnemonic);
        } else {
            const DataLine& slot = listing.dataLines[count];
            TextIn(p, c[1].left + 5, y, c[1].right - 2, slot.label);
            Hex(p, c[2].left + 7, y, listing.dataNext, 4);
            if (slot.value != 0) Hex(p, c[4].left + 13, y, slot.value, 1);
        }
    }
    p.setBackground(Qt::white);
    p.setBackgroundMode(Qt::TransparentMode);
}

}  // namespace tarnek
