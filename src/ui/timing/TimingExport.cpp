// SPDX-License-Identifier: MIT
#include "ui/timing/TimingExport.h"

#include <QBuffer>
#include <QFont>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <filesystem>

#include "listing/FileAccess.h"
#include "timing/TimingDrawing.h"
#include "timing/TimingSvg.h"
#include "ui/timing/TimingPainter.h"

namespace tarnek {
namespace {

// In points (1/72 inch) on a landscape page: what A4 and Letter both hold.
constexpr qreal kMargin = 36;
constexpr qreal kCommonWidth = 792;   // Letter's long side; A4's is 842
constexpr qreal kCommonHeight = 595;  // A4's short side; Letter's is 612
constexpr qreal kHeaderHeight = 24;
constexpr qreal kHeaderTextSize = 11;

std::filesystem::path PathOf(const QString& path) { return std::filesystem::path(path.toStdU16String()); }

// Drawing units a point: 1 unless the widest instruction would not fit across the page.
qreal ScaleFor(const std::vector<InstructionCycles>& entries) {
    const TimingDrawing widest = DrawTimingDiagram(entries);
    return std::min<qreal>(1.0, (kCommonWidth - 2 * kMargin) / std::max(1, widest.width));
}

// The height of `n` blocks, in drawing units.
int DrawingHeight(const std::vector<InstructionCycles>& entries, std::size_t n) {
    const std::vector<InstructionCycles> some(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(n));
    return DrawTimingDiagram(some).height;
}

}  // namespace

FileProblem ExportTimingSvg(const QString& path, const std::vector<InstructionCycles>& entries) {
    return ReplaceFileContents(PathOf(path), TimingDiagramSvg(entries));
}

FileProblem ExportTimingPng(const QString& path, const std::vector<InstructionCycles>& entries) {
    constexpr double kScale = 2.0;
    QImage image = TimingDrawingImage(DrawTimingDiagram(entries), kScale);
    const int dotsPerMetre = static_cast<int>(96 * kScale / 0.0254 + 0.5);
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return FileProblem{FileProblemKind::Other, path.toStdString(), "the image could not be encoded", 0};
    return ReplaceFileContents(PathOf(path),
                               std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

int TimingEntriesPerPage(const std::vector<InstructionCycles>& entries) {
    if (entries.empty()) return 1;
    const qreal scale = ScaleFor(entries);
    const qreal room = (kCommonHeight - 2 * kMargin - kHeaderHeight) / scale;
    std::size_t n = 1;
    while (n < entries.size() && DrawingHeight(entries, n + 1) <= room) ++n;
    return static_cast<int>(n);
}

bool PrintTimingDiagrams(QPagedPaintDevice& device, const std::vector<InstructionCycles>& entries,
                         const QString& title) {
    device.setPageOrientation(QPageLayout::Landscape);
    device.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    QPainter painter;
    if (!painter.begin(&device)) return false;
    const QPageLayout layout = device.pageLayout();
    const qreal dotsPerPoint = device.logicalDpiX() / 72.0;
    // Centred on the paper, so A4 and Letter differ only in their white border.
    const QRectF paper = layout.fullRect(QPageLayout::Point);
    const QPointF origin((paper.width() - kCommonWidth) / 2 + kMargin, (paper.height() - kCommonHeight) / 2 + kMargin);
    painter.translate(-layout.paintRect(QPageLayout::Point).topLeft() * dotsPerPoint);
    painter.scale(dotsPerPoint, dotsPerPoint);
    painter.translate(origin);

    const qreal scale = ScaleFor(entries);
    const std::size_t perPage = static_cast<std::size_t>(TimingEntriesPerPage(entries));
    const std::size_t pages = std::max<std::size_t>(1, (entries.size() + perPage - 1) / perPage);
    const qreal width = kCommonWidth - 2 * kMargin;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(static_cast<int>(kHeaderTextSize));
    for (std::size_t page = 0; page < pages; ++page) {
        if (page > 0) device.newPage();
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QRectF(0, 0, width - 100, kHeaderHeight - 8), Qt::AlignLeft | Qt::AlignVCenter, title);
        font.setBold(false);
        painter.setFont(font);
        painter.drawText(QRectF(width - 100, 0, 100, kHeaderHeight - 8), Qt::AlignRight | Qt::AlignVCenter,
                         QStringLiteral("Page %1 of %2").arg(page + 1).arg(pages));
        painter.setPen(QPen(Qt::black, 0.5));
        painter.drawLine(QPointF(0, kHeaderHeight - 6), QPointF(width, kHeaderHeight - 6));
        const auto from = entries.begin() + static_cast<std::ptrdiff_t>(std::min(entries.size(), page * perPage));
        const auto to = entries.begin() + static_cast<std::ptrdiff_t>(std::min(entries.size(), (page + 1) * perPage));
        const TimingDrawing drawing = DrawTimingDiagram(std::vector<InstructionCycles>(from, to));
        painter.save();
        painter.translate(0, kHeaderHeight);
        painter.scale(scale, scale);
        PaintTimingDrawing(painter, drawing);
        painter.restore();
    }
    return painter.end();
}

FileProblem ExportTimingPdf(const QString& path, const std::vector<InstructionCycles>& entries, const QString& title,
                            QPageSize::PageSizeId paper) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Tarnek"));
        writer.setResolution(300);
        writer.setPageSize(QPageSize(paper));
        if (!PrintTimingDiagrams(writer, entries, title))
            return FileProblem{FileProblemKind::Other, path.toStdString(), "the PDF could not be drawn", 0};
    }
    return ReplaceFileContents(PathOf(path),
                               std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

}  // namespace tarnek
