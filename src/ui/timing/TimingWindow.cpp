// SPDX-License-Identifier: MIT
#include "ui/timing/TimingWindow.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <mutex>

#include "debugwin/DebugViewState.h"
#include "history/ExecutionHistory.h"
#include "listing/ProgramListing.h"
#include "machine/MachineLock.h"
#include "machine/MachineState.h"
#include "machine/NumberText.h"
#include "program/DocumentCommands.h"
#include "timing/TimingSvg.h"
#include "timing/TimingTable.h"
#include "ui/listing/ListingPrint.h"
#include "ui/platform/Commands.h"
#include "ui/platform/MessageBox.h"
#include "ui/platform/ModalRunner.h"
#include "ui/platform/WindowPlacement.h"
#include "ui/platform/Zoom.h"
#include "ui/resources/CommandIds.h"
#include "ui/shell/PadOrDebugWindows.h"
#include "ui/timing/TimingExport.h"
#include "ui/timing/TimingPainter.h"

namespace tarnek {
namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// What the window's legend says; the help tells the same at length.
const char* const kLegend =
    "1 high, 0 low; dashed half-way: tri-state (Z); hatched: don't care (X). The address goes out in T1, "
    "the byte read or written is on AD7-AD0 in T2-T3; IO/M, S1 and S0 tell the cycle's type.";

void ReportProblem(const FileProblem& problem, QWidget* parent) {
    if (problem)
        platform::MessageBox(Q(MessageWithDetail("Error Saving File", problem)), platform::Buttons::Ok, parent);
}

}  // namespace

// ---------------------------------------------------------------- the drawing

TimingDiagramView::TimingDiagramView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TimingDiagram"));
    setAccessibleName(QStringLiteral("Timing diagram"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The paper is white whatever the style: it is a figure, drawn as printed.
    setAutoFillBackground(false);
}

void TimingDiagramView::SetDrawing(TimingDrawing drawing) {
    drawing_ = std::move(drawing);
    std::string titles;
    for (const DrawnBlock& block : drawing_.blocks) titles += (titles.empty() ? "" : "; ") + block.title;
    setAccessibleDescription(Q(titles));
    resize(sizeHint());
    updateGeometry();
    update();
}

QSize TimingDiagramView::sizeHint() const {
    const double zoom = platform::ZoomFactor();
    return {static_cast<int>(drawing_.width * zoom + 0.5), static_cast<int>(drawing_.height * zoom + 0.5)};
}

void TimingDiagramView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    const double zoom = platform::ZoomFactor();
    painter.scale(zoom, zoom);
    PaintTimingDrawing(painter, drawing_);
}

// ---------------------------------------------------------------- the window

TimingDialog::TimingDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QCoreApplication::translate("TimingWindow", "Timing Diagram"));
    setObjectName(QStringLiteral("TimingWindow"));
    auto* layout = new QVBoxLayout(this);

    header_ = new QLabel(this);
    header_->setObjectName(QStringLiteral("TimingHeader"));
    header_->setWordWrap(true);
    header_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    header_->setAccessibleName(QStringLiteral("Instruction"));
    layout->addWidget(header_);

    atArrow_ = new QCheckBox(
        QCoreApplication::translate("TimingWindow", "&Next instruction (at the arrow, before it runs)"), this);
    atArrow_->setToolTip(QCoreApplication::translate(
        "TimingWindow", "Off: the instruction last executed. On: the one Step Execute runs next."));
    layout->addWidget(atArrow_);
    // The buttons on a row of their own, so the window fits a small screen at a large zoom.
    auto* controls = new QHBoxLayout;
    exportSvg_ = new QPushButton(QCoreApplication::translate("TimingWindow", "Export &SVG..."), this);
    exportPng_ = new QPushButton(QCoreApplication::translate("TimingWindow", "Export P&NG..."), this);
    print_ = new QPushButton(QCoreApplication::translate("TimingWindow", "&Print..."), this);
    handout_ = new QPushButton(QCoreApplication::translate("TimingWindow", "Print &Handout..."), this);
    handout_->setToolTip(
        QCoreApplication::translate("TimingWindow", "Every instruction of the listing, with the machine as it is"));
    for (QPushButton* button : {exportSvg_, exportPng_, print_, handout_}) {
        button->setAutoDefault(false);
        controls->addWidget(button);
    }
    controls->addStretch(1);
    layout->addLayout(controls);

    auto* split = new QSplitter(Qt::Vertical, this);
    split_ = split;
    scroll_ = new QScrollArea(split);
    scroll_->setObjectName(QStringLiteral("TimingScroll"));
    scroll_->setBackgroundRole(QPalette::Base);
    diagram_ = new TimingDiagramView;
    scroll_->setWidget(diagram_);
    scroll_->setWidgetResizable(false);
    table_ = new QTableWidget(split);
    table_->setObjectName(QStringLiteral("TimingTable"));
    table_->setAccessibleName(QStringLiteral("Timing table"));
    table_->setAccessibleDescription(
        QStringLiteral("One row a T-state: the cycle, the T-state, each signal's level "
                       "and the bytes on the buses"));
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setAlternatingRowColors(true);
    table_->verticalHeader()->setVisible(false);
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    const std::vector<std::string>& columns = TimingTableColumns();
    table_->setColumnCount(static_cast<int>(columns.size()));
    QStringList captions;
    for (const std::string& c : columns) captions << Q(c);
    table_->setHorizontalHeaderLabels(captions);
    split->addWidget(scroll_);
    split->addWidget(table_);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    split->setChildrenCollapsible(false);
    layout->addWidget(split, 1);

    auto* legend = new QLabel(QString::fromUtf8(kLegend), this);
    legend->setObjectName(QStringLiteral("TimingLegend"));
    legend->setWordWrap(true);
    legend->setAccessibleName(QStringLiteral("Legend"));
    layout->addWidget(legend);

    connect(&platform::ZoomEvents(), &platform::ZoomNotifier::Changed, this, [this] { FollowZoom(); });
}

void TimingDialog::ShareRoom() {
    const int total = split_->height();
    const int tableLeast = table_->horizontalHeader()->height() + 4 * table_->verticalHeader()->defaultSectionSize();
    const int frame = 2 * scroll_->frameWidth() + scroll_->horizontalScrollBar()->sizeHint().height();
    const int wanted = diagram_->sizeHint().height() + frame;
    const int diagram = std::max(total * 3 / 5, std::min(wanted, total - tableLeast));
    split_->setSizes({diagram, std::max(0, total - diagram)});
}

void TimingDialog::FollowZoom() {
    diagram_->resize(diagram_->sizeHint());
    diagram_->update();
    table_->resizeColumnsToContents();
}

void TimingDialog::Show(const TimingContent& content) {
    header_->setText(Q(content.header));
    diagram_->SetDrawing(DrawTimingDiagram(content.entries));
    std::vector<std::vector<std::string>> rows;
    for (const InstructionCycles& entry : content.entries) {
        std::vector<std::vector<std::string>> some = TimingTableRows(entry);
        // The acknowledge's cycles are numbered on their own, as the drawing's block does.
        if (entry.acknowledge)
            for (auto& row : some) row[0] = CyclesHeading(entry) + ": " + row[0];
        rows.insert(rows.end(), some.begin(), some.end());
    }
    table_->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        for (int c = 0; c < static_cast<int>(rows[static_cast<std::size_t>(r)].size()); ++c) {
            const QString text = Q(rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]);
            QTableWidgetItem* item = table_->item(r, c);
            if (!item) {
                item = new QTableWidgetItem;
                item->setTextAlignment(c == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
                table_->setItem(r, c, item);
            }
            if (item->text() != text) item->setText(text);
        }
    }
    table_->resizeColumnsToContents();
    const bool any = !content.entries.empty();
    exportSvg_->setEnabled(any);
    exportPng_->setEnabled(any);
    print_->setEnabled(any);
}

// ---------------------------------------------------------------- the window's life

TimingWindow::TimingWindow(QWidget* view, QWidget* frame, PadOrDebugWindows& screens, QObject* parent)
    : QObject(parent), view_(view), frame_(frame), screens_(screens) {
    platform::Commands().Register(
        cmd::kTimingWindow, view_, platform::RouteLevel::View, [this] { Toggle(); },
        [this](platform::CommandState& s) { s.checked = IsOpen(); });
}

TimingWindow::~TimingWindow() { Close(); }

void TimingWindow::Toggle() {
    if (IsOpen()) {
        Close();
    } else {
        Open();
    }
}

void TimingWindow::Open() {
    if (dialog_) return;
    auto* dialog = new TimingDialog(frame_);
    dialog->setAttribute(Qt::WA_ShowWithoutActivating);
    dialog->setModal(false);
    dialog->AtArrowBox()->setChecked(atArrow_);
    connect(dialog->AtArrowBox(), &QCheckBox::toggled, this, &TimingWindow::SetAtArrow);
    connect(dialog->ExportSvgButton(), &QPushButton::clicked, this, &TimingWindow::OnExportSvg);
    connect(dialog->ExportPngButton(), &QPushButton::clicked, this, &TimingWindow::OnExportPng);
    connect(dialog->PrintButton(), &QPushButton::clicked, this, &TimingWindow::OnPrint);
    connect(dialog->HandoutButton(), &QPushButton::clicked, this, &TimingWindow::OnPrintHandout);
    connect(dialog, &QDialog::finished, this, [this] {
        Close();
        platform::Commands().UpdatePass();
    });
    dialog_ = dialog;
    Invalidate();
    // Room for a five-cycle instruction's first cycles and a few rows of the table, inside
    // the smallest screen the program runs on.
    const QScreen* screen = frame_ ? frame_->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    // Right of the code listing where the screen is wide enough, so both stay in sight; zoomed
    // on a small screen it takes the width it needs instead.
    const int width =
        std::min({area.width(), std::max(area.width() - 330, platform::Zoomed(560)), platform::Zoomed(900)});
    dialog->resize(width, std::min(platform::Zoomed(720), area.height() * 9 / 10));
    Refresh();
    platform::PlaceApart(dialog);
    dialog->show();
    dialog->ShareRoom();
    if (DebugView().padVisible) screens_.HidePad();
}

void TimingWindow::Close() {
    if (!dialog_) return;
    TimingDialog* dialog = dialog_;
    dialog_ = nullptr;
    dialog->disconnect(this);
    dialog->hide();
    dialog->deleteLater();
}

void TimingWindow::SetAtArrow(bool atArrow) {
    atArrow_ = atArrow;
    chosenLine_.reset();
    Invalidate();
    if (dialog_ && dialog_->AtArrowBox()->isChecked() != atArrow) dialog_->AtArrowBox()->setChecked(atArrow);
    Refresh();
}

TimingWindow::MachineMark TimingWindow::MarkNow() {
    std::lock_guard hold(MachineLock());
    return {Machine().PC, Machine().tStates, History().Recorded()};
}

void TimingWindow::Refresh() {
    if (!dialog_) return;
    const MachineMark now = MarkNow();
    if (shown_ == now) return;
    shown_ = now;
    if (chosenLine_ && !(now == chosenAt_)) chosenLine_.reset();
    {
        std::lock_guard hold(MachineLock());
        if (chosenLine_) {
            content_ = TimingOfInstructionAt(Machine(), *chosenLine_);
        } else if (atArrow_) {
            content_ = TimingOfNextStep(Machine());
        } else {
            content_ = TimingOfLastStep(Machine(), History());
        }
    }
    dialog_->Show(content_);
    dialog_->HandoutButton()->setEnabled(Listing().codeCount > 0);
}

void TimingWindow::ShowLine(std::uint16_t address) {
    Open();
    chosenLine_ = address;
    chosenAt_ = MarkNow();
    Invalidate();
    Refresh();
}

QString TimingWindow::Title() const {
    return content_.entries.empty() ? QStringLiteral("Timing diagram") : Q(content_.header);
}

namespace {

std::optional<QString> AskSavePath(const QString& caption, const QString& name, const QString& suffix,
                                   const QString& filter, QWidget* parent) {
    platform::FileDialogRequest request;
    request.kind = platform::FileDialogRequest::Kind::Save;
    request.caption = caption;
    request.initialName = name + QStringLiteral(".") + suffix;
    request.defaultSuffix = suffix;
    request.nameFilters = {filter};
    std::optional<QString> path = platform::AskFile(request, parent);
    if (path && QFileInfo::exists(*path) &&
        platform::MessageBox(kOverwritePrompt, platform::Buttons::YesNo, parent) != platform::Reply::Yes)
        return std::nullopt;
    return path;
}

QString BaseName(const TimingContent& content) {
    for (const InstructionCycles& entry : content.entries)
        if (!entry.acknowledge) return QStringLiteral("timing-%1").arg(Q(FormatHex(entry.pc, 4)));
    return QStringLiteral("timing");
}

}  // namespace

void TimingWindow::OnExportSvg() {
    if (content_.entries.empty()) return;
    const std::optional<QString> path =
        AskSavePath(QStringLiteral("Export Timing Diagram as SVG"), BaseName(content_), QStringLiteral("svg"),
                    QStringLiteral("SVG Images (*.svg)"), dialog_);
    if (path) ReportProblem(ExportTimingSvg(*path, content_.entries), dialog_);
}

void TimingWindow::OnExportPng() {
    if (content_.entries.empty()) return;
    const std::optional<QString> path =
        AskSavePath(QStringLiteral("Export Timing Diagram as PNG"), BaseName(content_), QStringLiteral("png"),
                    QStringLiteral("PNG Images (*.png)"), dialog_);
    if (path) ReportProblem(ExportTimingPng(*path, content_.entries), dialog_);
}

namespace {

// Print or, with no printer here, a PDF file the user names.
void PrintOrSavePdf(const std::vector<InstructionCycles>& entries, const QString& title, const QString& name,
                    QWidget* parent) {
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        const std::optional<QString> path = AskSavePath(QStringLiteral("Export PDF"), name, QStringLiteral("pdf"),
                                                        QStringLiteral("PDF Files (*.pdf)"), parent);
        if (path) ReportProblem(ExportTimingPdf(*path, entries, title, DefaultPaper()), parent);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(title);
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QCoreApplication::translate("TimingWindow", "Print"));
    if (platform::Modal().RunDialog(dialog) != QDialog::Accepted) return;
    if (!PrintTimingDiagrams(printer, entries, title))
        platform::MessageBox(std::string_view("The printer could not be used."), platform::Buttons::Ok, parent);
}

}  // namespace

void TimingWindow::OnPrint() {
    if (content_.entries.empty()) return;
    PrintOrSavePdf(content_.entries, Title(), BaseName(content_), dialog_);
}

void TimingWindow::OnPrintHandout() {
    std::vector<InstructionCycles> entries;
    {
        std::lock_guard hold(MachineLock());
        entries = TimingOfListing(Machine(), Listing());
    }
    if (entries.empty()) return;
    PrintOrSavePdf(entries, QStringLiteral("Timing diagrams of the program"), QStringLiteral("timing-handout"),
                   dialog_);
}

}  // namespace tarnek
