// SPDX-License-Identifier: MIT
#include "ui/listing/ListingPrint.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QLocale>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>
#include <algorithm>

#include "listing/ListingRowText.h"
#include "machine/NumberText.h"
#include "program/DocumentCommands.h"
#include "ui/listing/SimulatorView.h"
#include "ui/platform/Commands.h"
#include "ui/platform/MessageBox.h"
#include "ui/platform/ModalRunner.h"
#include "ui/resources/CommandIds.h"

namespace tarnek {
namespace {

// Everything in points (1/72 inch), measured from the top left corner of the paper.
constexpr qreal kMargin = 48;        // two thirds of an inch on every side
constexpr qreal kCommonWidth = 595;  // A4 is 595 x 842, Letter 612 x 792
constexpr qreal kCommonHeight = 792;
constexpr qreal kHeaderHeight = 30;  // file name and page number, then a rule
constexpr qreal kPrintRowHeight = 16;
constexpr qreal kTextSize = 10;
constexpr qreal kHeaderTextSize = 11;

struct Column {
    const char* caption;
    qreal left, width;
    bool fixedPitch;
};
// Breakpoint mark, label, address, mnemonic and the three opcode bytes; a data line has
// its value where a code line has its mnemonic.
constexpr Column kColumns[] = {
    {"", 0, 14, false},      {"Label", 14, 70, false}, {"Addr.", 84, 48, true}, {"Mnemonic", 132, 130, false},
    {"O.C.", 262, 36, true}, {"O.C.", 298, 36, true},  {"O.C.", 334, 36, true},
};
constexpr int kDataValueColumn = 3;

QFont TextFont(bool fixedPitch, qreal size, bool bold = false) {
    QFont font(fixedPitch ? QStringLiteral("DejaVu Sans Mono") : QStringLiteral("DejaVu Sans"));
    font.setStyleHint(fixedPitch ? QFont::Monospace : QFont::SansSerif);
    font.setPointSizeF(size);
    font.setBold(bold);
    return font;
}

QString Hex(unsigned value, int digits) { return QString::fromStdString(FormatHex(value, digits)); }

// Draws in points on a device of any resolution.
class PagePainter {
public:
    PagePainter(QPainter& painter, qreal dotsPerPoint, QPointF origin)
        : p_(painter), scale_(dotsPerPoint), origin_(origin) {}

    void Text(qreal left, qreal top, qreal width, const QString& text, const QFont& font,
              Qt::Alignment align = Qt::AlignLeft) {
        if (text.isEmpty()) return;
        p_.setFont(font);
        const QRectF box = Box(left, top, width, kPrintRowHeight);
        const QString shown = p_.fontMetrics().elidedText(text, Qt::ElideRight, static_cast<int>(box.width()));
        p_.drawText(box, align | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    }
    void Rule(qreal left, qreal top, qreal width, const QColor& colour) {
        p_.setPen(QPen(colour, 0.5 * scale_));
        p_.drawLine(Box(left, top, width, 0).topLeft(), Box(left, top, width, 0).topRight());
        p_.setPen(Qt::black);
    }
    void Dot(qreal left, qreal top) {
        p_.setPen(Qt::NoPen);
        p_.setBrush(QColor(200, 0, 0));
        p_.drawEllipse(Box(left + 3, top + 4, 8, 8));
        p_.setBrush(Qt::NoBrush);
        p_.setPen(Qt::black);
    }

private:
    QRectF Box(qreal left, qreal top, qreal width, qreal height) const {
        return QRectF((origin_.x() + left) * scale_, (origin_.y() + top) * scale_, width * scale_, height * scale_);
    }
    QPainter& p_;
    qreal scale_;
    QPointF origin_;
};

void DrawRow(PagePainter& page, const ProgramListing& listing, const PrintRow& row, qreal top) {
    const QFont text = TextFont(false, kTextSize);
    const QFont fixed = TextFont(true, kTextSize);
    const auto cell = [&](int column, const QString& value) {
        const Column& c = kColumns[column];
        page.Text(c.left + 3, top, c.width - 6, value, c.fixedPitch ? fixed : text);
    };
    switch (row.kind) {
        case PrintRow::Kind::Section:
            page.Text(0, top, 300, row.code ? QStringLiteral("Code") : QStringLiteral("Data"),
                      TextFont(false, kHeaderTextSize, true));
            break;
        case PrintRow::Kind::Captions: {
            const QFont bold = TextFont(false, kTextSize - 1, true);
            for (int i = 1; i < 7; ++i) {
                if (!row.code && i > kDataValueColumn) continue;
                const Column& c = kColumns[i];
                const QString caption =
                    !row.code && i == kDataValueColumn ? QStringLiteral("Value") : QString::fromLatin1(c.caption);
                page.Text(c.left + 3, top, c.width - 6, caption, bold);
            }
            const qreal right = row.code ? kColumns[6].left + kColumns[6].width : kColumns[kDataValueColumn].left + 40;
            page.Rule(0, top + kPrintRowHeight - 1, right, Qt::black);
            break;
        }
        case PrintRow::Kind::Code: {
            const CodeLine& line = listing.codeLines[row.line];
            if (line.breakpoint) page.Dot(kColumns[0].left, top);
            cell(1, QString::fromStdString(line.label));
            cell(2, Hex(line.address, 4));
            cell(3, QString::fromStdString(line.mnemonic).trimmed());
            for (int b = 0; b < std::min<int>(line.length, 3); ++b) cell(4 + b, Hex(line.bytes[b], 2));
            // A run's start and the comment, beside the columns as on screen.
            page.Text(kColumns[6].left + kColumns[6].width + 6, top, 150,
                      QString::fromStdString(RowTextNotes(line.origin, line.address, line.comment)),
                      TextFont(false, kTextSize));
            page.Rule(0, top + kPrintRowHeight, kColumns[6].left + kColumns[6].width, QColor(210, 210, 210));
            break;
        }
        case PrintRow::Kind::Data: {
            const DataLine& line = listing.dataLines[row.line];
            cell(1, QString::fromStdString(line.label));
            cell(2, Hex(line.address, 4));
            page.Text(kColumns[kDataValueColumn].left + 3, top, 40, Hex(line.value, 2), TextFont(true, kTextSize));
            page.Text(kColumns[kDataValueColumn].left + 46, top, 260,
                      QString::fromStdString(RowTextNotes(line.origin, line.address, line.comment)),
                      TextFont(false, kTextSize));
            page.Rule(0, top + kPrintRowHeight, kColumns[kDataValueColumn].left + 40, QColor(210, 210, 210));
            break;
        }
        case PrintRow::Kind::Blank: break;
        case PrintRow::Kind::Empty:
            page.Text(kColumns[1].left + 3, top, 300, QStringLiteral("(no lines)"), TextFont(false, kTextSize));
            break;
    }
}

}  // namespace

int PrintRowsPerPage() { return static_cast<int>((kCommonHeight - 2 * kMargin - kHeaderHeight) / kPrintRowHeight); }

std::vector<std::vector<PrintRow>> PaginateProgram(const ProgramListing& listing, int rowsPerPage) {
    rowsPerPage = std::max(rowsPerPage, 4);
    std::vector<std::vector<PrintRow>> pages(1);
    using Kind = PrintRow::Kind;
    for (const bool code : {true, false}) {
        const int count = code ? listing.codeCount : listing.dataCount;
        // A section starts where its title, its captions and a first line fit together.
        if (!pages.back().empty()) {
            if (static_cast<int>(pages.back().size()) + 1 + 3 > rowsPerPage)
                pages.emplace_back();
            else
                pages.back().push_back({Kind::Blank, code, 0});  // a blank row between the two
        }
        pages.back().push_back({Kind::Section, code, 0});
        pages.back().push_back({Kind::Captions, code, 0});
        if (count == 0) pages.back().push_back({Kind::Empty, code, 0});
        for (int i = 0; i < count; ++i) {
            if (static_cast<int>(pages.back().size()) == rowsPerPage) {
                pages.emplace_back();
                pages.back().push_back({Kind::Captions, code, 0});
            }
            pages.back().push_back({code ? Kind::Code : Kind::Data, code, i});
        }
    }
    return pages;
}

bool PrintProgram(QPagedPaintDevice& device, const ProgramListing& listing, const QString& title) {
    // Margins of our own: the page is laid out from the paper's corner on every device.
    device.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    QPainter painter;
    if (!painter.begin(&device)) return false;
    const QPageLayout layout = device.pageLayout();
    const qreal dotsPerPoint = device.logicalDpiX() / 72.0;
    // Centred across the paper's width, so A4 and Letter differ only in their white border.
    const qreal paperWidth = layout.fullRect(QPageLayout::Point).width();
    const QPointF origin((paperWidth - kCommonWidth) / 2 + kMargin, kMargin);
    // Where the painter starts: the paint rectangle may begin inside the paper's margins.
    const QPointF paintOffset = layout.paintRect(QPageLayout::Point).topLeft();
    painter.translate(-paintOffset * dotsPerPoint);
    PagePainter page(painter, dotsPerPoint, origin);

    const std::vector<std::vector<PrintRow>> pages = PaginateProgram(listing, PrintRowsPerPage());
    const qreal width = kCommonWidth - 2 * kMargin;
    for (std::size_t n = 0; n < pages.size(); ++n) {
        if (n > 0) device.newPage();
        page.Text(0, 0, width - 90, title, TextFont(false, kHeaderTextSize, true));
        page.Text(width - 90, 0, 90, QStringLiteral("Page %1 of %2").arg(n + 1).arg(pages.size()),
                  TextFont(false, kTextSize - 1), Qt::AlignRight);
        page.Rule(0, kPrintRowHeight + 4, width, Qt::black);
        qreal top = kHeaderHeight;
        for (const PrintRow& row : pages[n]) {
            DrawRow(page, listing, row, top);
            top += kPrintRowHeight;
        }
    }
    return painter.end();
}

bool ExportProgramPdf(const QString& path, const ProgramListing& listing, const QString& title,
                      QPageSize::PageSizeId paper, QString* error) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error) *error = file.errorString();
        return false;
    }
    {
        QPdfWriter writer(&file);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Tarnek"));
        writer.setResolution(300);
        writer.setPageSize(QPageSize(paper));
        if (!PrintProgram(writer, listing, title)) {
            file.cancelWriting();
            if (error) *error = QStringLiteral("the PDF could not be drawn");
            return false;
        }
    }
    if (!file.commit()) {
        if (error) *error = file.errorString();
        return false;
    }
    return true;
}

QPageSize::PageSizeId DefaultPaper() {
    return QLocale().measurementSystem() == QLocale::ImperialUSSystem ? QPageSize::Letter : QPageSize::A4;
}

// ---------------------------------------------------------------- the commands

ListingPrinting::ListingPrinting(CSimulatorView* view) : QObject(view), view_(view) {
    using platform::RouteLevel;
    auto& table = platform::Commands();
    table.Register(cmd::kPrint, view, RouteLevel::View, [this] { OnPrint(); });
    table.Register(cmd::kPrintPreview, view, RouteLevel::View, [this] { OnPrintPreview(); });
    table.Register(cmd::kExportPdf, view, RouteLevel::View, [this] { OnExportPdf(); });
}

QString ListingPrinting::Title() const {
    const std::string& title = view_->FileState().fileTitle;
    return title.empty() ? QStringLiteral("Sim1.sim") : QString::fromStdString(title);
}

std::optional<QString> ListingPrinting::AskPdfPath() {
    platform::FileDialogRequest request;
    request.kind = platform::FileDialogRequest::Kind::Save;
    request.caption = QStringLiteral("Export PDF");
    request.initialName = QFileInfo(Title()).completeBaseName() + QStringLiteral(".pdf");
    request.defaultSuffix = QStringLiteral("pdf");
    request.nameFilters = {QStringLiteral("PDF Files (*.pdf)")};
    return platform::AskFile(request, view_);
}

void ListingPrinting::OnExportPdf() {
    const std::optional<QString> path = AskPdfPath();
    if (!path) return;
    QString error;
    if (!ExportProgramPdf(*path, Listing(), Title(), DefaultPaper(), &error)) {
        platform::MessageBox(
            std::string_view(QStringLiteral("Error Saving File\n%1: %2").arg(*path, error).toStdString()),
            platform::Buttons::Ok, view_);
    }
}

void ListingPrinting::OnPrint() {
    // No printer here: the printout goes into a PDF file the user names.
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        OnExportPdf();
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(Title());
    QPrintDialog dialog(&printer, view_);
    dialog.setWindowTitle(QCoreApplication::translate("ListingPrint", "Print"));
    if (platform::Modal().RunDialog(dialog) != QDialog::Accepted) return;
    if (!PrintProgram(printer, Listing(), Title()))
        platform::MessageBox(std::string_view("The printer could not be used."), platform::Buttons::Ok, view_);
}

void ListingPrinting::OnPrintPreview() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(Title());
    printer.setPageSize(QPageSize(DefaultPaper()));
    QPrintPreviewDialog dialog(&printer, view_);
    dialog.setWindowTitle(QCoreApplication::translate("ListingPrint", "Print Preview - %1").arg(Title()));
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter* target) { PrintProgram(*target, Listing(), Title()); });
    platform::Modal().RunDialog(dialog);
}

}  // namespace tarnek
