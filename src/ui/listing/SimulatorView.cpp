// SPDX-License-Identifier: MIT
#include "ui/listing/SimulatorView.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <mutex>

#include "debug/DebugSession.h"
#include "debugwin/DebugViewState.h"
#include "execution/ExecutionState.h"
#include "execution/LabBench.h"
#include "execution/RunDisplay.h"
#include "execution/RunThread.h"
#include "execution/TimerWork.h"
#include "history/Changes.h"
#include "history/ExecutionHistory.h"
#include "listing/ProgramListing.h"
#include "machine/MachineLock.h"
#include "machine/MachineState.h"
#include "program/ProgramReset.h"
#include "ui/assembly/AssemblyCommands.h"
#include "ui/bench/LabBenchWindow.h"
#include "ui/debugwin/DebugWindows.h"
#include "ui/debugwin/ProfileViews.h"
#include "ui/execution/ExecutionDialogs.h"
#include "ui/listing/LineComments.h"
#include "ui/listing/ListingAccessible.h"
#include "ui/listing/ListingPainter.h"
#include "ui/listing/ListingPrint.h"
#include "ui/platform/Commands.h"
#include "ui/platform/MessageBox.h"
#include "ui/platform/ModalRunner.h"
#include "ui/platform/Translation.h"
#include "ui/platform/WindowTimer.h"
#include "ui/platform/Zoom.h"
#include "ui/resources/CommandIds.h"
#include "ui/resources/StringTable.h"
#include "ui/shell/ChildFrame.h"
#include "ui/shell/MainFrame.h"
#include "ui/shell/PadOrDebugWindows.h"
#include "ui/shell/SimulatorApp.h"
#include "ui/timing/TimingWindow.h"

namespace tarnek {

using platform::Buttons;
using platform::Reply;

CSimulatorView::CSimulatorView(CMainFrame* mainFrame, QWidget* parent)
    : QAbstractScrollArea(parent),
      mainFrame_(mainFrame),
      screens_(mainFrame->Screens()),
      font_(tarnek::ListingFont()),
      marker_(*this),
      debugWindows_(this, mainFrame, screens_),
      runControl_(this, *this, *this, speedPosition, mainFrame),
      editing_(this, *this, screens_, *this) {
    setObjectName(QStringLiteral("SimulatorView"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAutoFillBackground(true);
    QPalette palette = viewport()->palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Window, Qt::white);
    viewport()->setPalette(palette);
    viewport()->setBackgroundRole(QPalette::Base);
    verticalScrollBar()->setSingleStep(platform::Zoomed(kRowHeight));
    // The listing keeps its measures in listing units (rows 20 high); the zoom only scales
    // the painting and the scroll bar's pixels.
    connect(&platform::ZoomEvents(), &platform::ZoomNotifier::Changed, this, [this] {
        const int position = ScrollPosition();
        verticalScrollBar()->setSingleStep(platform::Zoomed(kRowHeight));
        ScrollToPosition(position);
        viewport()->update();
    });
    columns_ = MeasureColumns(font_, 0);
    RegisterCommands();
    MakeListingAccessible(this);
}

CSimulatorView::~CSimulatorView() {
    // A run reporting to this view ends here, without its message.
    RunThread().ReleaseHost(*this);
}

void CSimulatorView::RegisterCommands() {
    using platform::RouteLevel;
    auto& table = platform::Commands();
    table.Register(cmd::kNew, this, RouteLevel::View, [this] { OnFileNew(); });
    table.Register(cmd::kOpen, this, RouteLevel::View, [this] { OnFileOpen(); });
    table.Register(cmd::kClose, this, RouteLevel::View, [this] { OnFileClose(); });
    table.Register(cmd::kSave, this, RouteLevel::View, [this] { OnFileSave(); });
    table.Register(cmd::kSaveAs, this, RouteLevel::View, [this] { OnFileSaveAs(); });
    new ListingPrinting(this);
    new AssemblyCommands(this);
    comments_ = new LineComments(this);
}

void CSimulatorView::InitialUpdate() {
    UpdateScrollSizes();
    mainFrame_->setWindowTitle(platform::Translated(platform::kStringContext, res::kMainCaption));
    ResetProgram();
    ResetPadToIdle();
    if (!timer_) {
        timer_ = new platform::WindowTimer(
            kTimerId, kTimerPeriodMs, [this] { TimerStep(); }, this);
        platform::WakeOnActivity(timer_);
    }
    Repaint();
}

void CSimulatorView::TimerStep() {
    runControl_.TimerStep();
    ShowRunState();
    if (Listing().redrawRequested) {
        Listing().redrawRequested = false;
        Repaint();
    }
    platform::Commands().UpdatePass();
    // Idle means idle: the next command or click wakes the timer again.
    if (!TimerHasWork(Execution(), RunDisplay(), Listing(), RunThread().Running())) timer_->Stop();
}

int CSimulatorView::RowCount() const {
    const ListingRows& rows = ListingRowCounts();
    return Listing().codeEntry ? rows.code : rows.data;
}

int CSimulatorView::ScrollableHeight() const { return tarnek::ScrollableHeight(RowCount()); }

void CSimulatorView::UpdateScrollSizes() {
    QScrollBar* bar = verticalScrollBar();
    const int page = viewport()->height();
    bar->setPageStep(std::max(page, platform::Zoomed(kRowHeight)));
    bar->setRange(0, std::max(0, platform::Zoomed(ScrollableHeight()) - page));
}

int CSimulatorView::PageHeight() const { return static_cast<int>(viewport()->height() / platform::ZoomFactor()); }

void CSimulatorView::Repaint() {
    viewport()->update();
    UpdateCaption();
}

void CSimulatorView::RepaintRow(int row, bool now) {
    QWidget* port = viewport();
    // Row `row` in the viewport's pixels, with a pixel to spare round it at any zoom.
    const double z = platform::ZoomFactor();
    const int top = static_cast<int>((row * kRowHeight - ScrollPosition()) * z);
    const QRect rect(0, top - 1, port->width(), static_cast<int>(kRowHeight * z) + 3);
    if (!now) {
        port->update(rect);
    } else if (rect.intersects(port->rect())) {
        port->repaint(rect);
    }
}

void CSimulatorView::ScrollToTop() { ScrollToPosition(0); }
void CSimulatorView::ScrollToPosition(int y) {
    UpdateScrollSizes();
    verticalScrollBar()->setValue(platform::Zoomed(y));
}
int CSimulatorView::ScrollPosition() const {
    return static_cast<int>(verticalScrollBar()->value() / platform::ZoomFactor() + 0.5);
}

void CSimulatorView::UpdateCaption() {
    const QString caption = QString::fromStdString(ChildCaption(Listing(), file_));
    if (caption == caption_) return;
    caption_ = caption;
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* frame = qobject_cast<CChildFrame*>(w)) {
            frame->SetCaption(caption);
            break;
        }
    }
}

void CSimulatorView::DrawVisible(QPainter& painter, const QRect& rect) {
    ProgramListing& listing = Listing();
    ListingRows& rows = ListingRowCounts();
    int& rowCount = listing.codeEntry ? rows.code : rows.data;
    const int lineCount = listing.codeEntry ? listing.codeCount : listing.dataCount;
    rowCount = GrownRowCount(rowCount, lineCount);
    columns_ = MeasureColumns(font_, 0);
    const int scroll = ScrollPosition();
    const double z = platform::ZoomFactor();
    painter.save();
    painter.setFont(font_);
    painter.scale(z, z);
    painter.translate(0, -scroll);
    const int firstRow = static_cast<int>(rect.top() / z + scroll) / kRowHeight;
    const int lastRow = static_cast<int>(rect.bottom() / z + scroll) / kRowHeight;
    const bool loaded = Execution().imageLoaded;
    const int current = loaded && listing.codeEntry && markedLine > 0 ? markedLine - 1 : -1;
    ListingDebugMarks marks;
    marks.conditional = [](std::uint16_t address) {
        std::lock_guard hold(MachineLock());
        return !Debugging().ConditionText(address).empty();
    };
    if (debugWindows_.LineCostsShown()) marks.cost = [](std::uint16_t address) { return LineCostText(address); };
    DrawListing(painter, listing, columns_, rowCount, firstRow, lastRow, current, &marks);
    if (loaded) marker_.Paint(painter, columns_);
    // The keyboard cursor: a dotted frame round the chosen code line while the view has the
    // keyboard, as a list shows its current item.
    const std::optional<int> chosen = runControl_.ChosenLine();
    if (hasFocus() && listing.codeEntry && chosen && *chosen < listing.codeCount) {
        painter.setPen(QPen(palette().color(QPalette::WindowText), 0, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        const int right = columns_.cells[kListingColumns - 1].right;
        painter.drawRect(
            QRect(columns_.clientLeft + 1, *chosen * kRowHeight, right - columns_.clientLeft - 2, kRowHeight - 1));
    }
    painter.restore();
}

void CSimulatorView::paintEvent(QPaintEvent* event) {
    const int before = RowCount();
    QPainter painter(viewport());
    DrawVisible(painter, event->rect());
    if (RowCount() != before) UpdateScrollSizes();
    UpdateCaption();
}

void CSimulatorView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollSizes();
}

void CSimulatorView::scrollContentsBy(int, int) { viewport()->update(); }

void CSimulatorView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const double z = platform::ZoomFactor();
    const QPoint listingPoint(static_cast<int>(event->position().x() / z),
                              static_cast<int>(event->position().y() / z) + ScrollPosition());
    // A click also chooses the line Run to Line goes to; the click's own meaning is unchanged.
    if (const std::optional<int> line = CodeLineAt(event->position())) runControl_.ChooseLine(line);
    comments_->Choose(LineAt(event->position()));
    editing_.OnClick(listingPoint);
}

void CSimulatorView::keyPressEvent(QKeyEvent* event) {
    const ProgramListing& listing = Listing();
    const int count = listing.codeEntry ? listing.codeCount : 0;
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    const int page = std::max(1, PageHeight() / kRowHeight - 1);
    if (count == 0 || !plain) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    // From nothing chosen the cursor starts where the arrow stands, else at the first line.
    const int arrowLine = Execution().imageLoaded && markedLine > 0 ? markedLine - 1 : -1;
    const std::optional<int> chosen = runControl_.ChosenLine();
    const int from = chosen && *chosen < count ? *chosen : arrowLine;
    int to = 0;
    switch (event->key()) {
        case Qt::Key_Up: to = from < 0 ? 0 : from - 1; break;
        case Qt::Key_Down: to = from < 0 ? 0 : from + 1; break;
        case Qt::Key_PageUp: to = from - page; break;
        case Qt::Key_PageDown: to = from < 0 ? page - 1 : from + page; break;
        case Qt::Key_Home: to = 0; break;
        case Qt::Key_End: to = count - 1; break;
        default: QAbstractScrollArea::keyPressEvent(event); return;
    }
    MoveKeyboardCursor(std::clamp(to, 0, count - 1));
    event->accept();
}

void CSimulatorView::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();  // the keyboard cursor shows only with the keyboard
}

void CSimulatorView::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void CSimulatorView::MoveKeyboardCursor(int line) {
    const std::optional<int> before = runControl_.ChosenLine();
    runControl_.ChooseLine(line);
    const int top = line * kRowHeight;
    const int scroll = ScrollPosition();
    if (top < scroll) {
        ScrollToPosition(top);
    } else if (top + kRowHeight > scroll + PageHeight()) {
        ScrollToPosition(top + kRowHeight - PageHeight());
    }
    if (before) RepaintRow(*before);
    RepaintRow(line);
    platform::Commands().UpdatePass();
    if (QAccessible::isActive()) {
        if (QAccessibleInterface* list = QAccessible::queryAccessibleInterface(this)) {
            if (QAccessibleInterface* row = list->child(line)) {
                QAccessibleEvent focus(row, QAccessible::Focus);
                QAccessible::updateAccessibility(&focus);
            }
        }
    }
}

std::optional<int> CSimulatorView::CodeLineAt(QPointF viewportPoint) const {
    if (!Listing().codeEntry) return std::nullopt;
    return LineAt(viewportPoint);
}

std::optional<int> CSimulatorView::LineAt(QPointF viewportPoint) const {
    const ProgramListing& listing = Listing();
    const int line = RowAt(static_cast<int>(viewportPoint.y() / platform::ZoomFactor()) + ScrollPosition());
    if (line < 0 || line >= (listing.codeEntry ? listing.codeCount : listing.dataCount)) return std::nullopt;
    return line;
}

void CSimulatorView::contextMenuEvent(QContextMenuEvent* event) {
    // From the viewport the global point says where. The Menu key's point is the middle of
    // the view, wherever the student is: its menu is the keyboard cursor's line's, if any.
    QPoint globalPos = event->globalPos();
    std::optional<int> line = CodeLineAt(viewport()->mapFromGlobal(QPointF(globalPos)));
    if (const std::optional<int> chosen = KeyboardLine(); event->reason() == QContextMenuEvent::Keyboard && chosen &&
                                                          Listing().codeEntry && *chosen < Listing().codeCount) {
        line = chosen;
        const int top = static_cast<int>((*chosen * kRowHeight - ScrollPosition()) * platform::ZoomFactor());
        const int y = std::clamp(top + platform::Zoomed(kRowHeight) / 2, 0, viewport()->height());
        globalPos = viewport()->mapToGlobal(QPoint(platform::Zoomed(kRowHeight), y));
    }
    const QPointF at = viewport()->mapFromGlobal(QPointF(globalPos));
    if (!line) {
        // A data line's menu holds only its comment.
        if (const std::optional<int> dataLine = LineAt(at)) {
            QMenu menu(this);
            menu.setObjectName(QStringLiteral("DataLineContextMenu"));
            QAction* comment = menu.addAction(QCoreApplication::translate("SimulatorView", "Co&mment..."));
            if (menu.exec(globalPos) == comment) comments_->Edit(*dataLine);
            return;
        }
        event->ignore();
        return;
    }
    const std::uint16_t address = Listing().codeLines[static_cast<std::size_t>(*line)].address;
    runControl_.ShowLineMenu(
        *line, globalPos, this, [this, address] { debugWindows_.Timing().ShowLine(address); },
        [this, line] { comments_->Edit(*line); });
}

// File commands: the order of their steps is DocumentCommands'.

namespace {

// Every reset of the program takes the bench off the machine and moves this count; a New or
// Close the student cancelled leaves it where it was.
std::uint64_t BenchGeneration() {
    std::lock_guard hold(MachineLock());
    return LabBench().Generation();
}

}  // namespace

void CSimulatorView::OnFileNew() {
    const std::uint64_t before = BenchGeneration();
    DocumentNew(file_, *this);
    if (BenchGeneration() != before) debugWindows_.LabBench().ProgramClosed();
    RefreshAfterDocumentCommand();
}

void CSimulatorView::OnFileOpen() {
    const std::uint64_t before = BenchGeneration();
    if (DocumentOpen(file_, *this)) {
        AddRecentFile(QString::fromStdString(file_.filePath));
        debugWindows_.LabBench().ProgramOpened(file_.filePath);
    } else if (BenchGeneration() != before) {
        debugWindows_.LabBench().ProgramClosed();
    }
    RefreshAfterDocumentCommand();
}

bool CSimulatorView::OpenPath(const QString& path) {
    const std::uint64_t before = BenchGeneration();
    const bool loaded = DocumentOpenPath(file_, *this, path.toStdString());
    if (loaded) {
        AddRecentFile(path);
        debugWindows_.LabBench().ProgramOpened(file_.filePath);
    } else if (BenchGeneration() != before) {
        debugWindows_.LabBench().ProgramClosed();
    }
    RefreshAfterDocumentCommand();
    return loaded;
}

void CSimulatorView::OnFileClose() {
    const std::uint64_t before = BenchGeneration();
    DocumentClose(file_, *this);
    if (BenchGeneration() != before) debugWindows_.LabBench().ProgramClosed();
    RefreshAfterDocumentCommand();
}

SaveResult CSimulatorView::OnFileSave() {
    const bool wasUntitled = file_.untitled;
    const SaveResult result = DocumentSave(file_, *this);
    if (wasUntitled && !file_.untitled) {
        AddRecentFile(QString::fromStdString(file_.filePath));
        debugWindows_.LabBench().ProgramSaved(file_.filePath);
    }
    return result;
}

void CSimulatorView::OnFileSaveAs() {
    DocumentSaveAs(file_, *this);
    if (!file_.saveAsCancelled && !file_.untitled) {
        AddRecentFile(QString::fromStdString(file_.filePath));
        debugWindows_.LabBench().ProgramSaved(file_.filePath);
    }
}

// A save that failed has said so; the run goes on, since nothing of the program is lost.
bool CSimulatorView::SaveProgram() { return OnFileSave() != SaveResult::Cancelled; }

// DocumentHost: questions through the modal runner, the pad through the main frame.

Answer CSimulatorView::AskYesNoCancel(std::string_view text) {
    switch (platform::MessageBox(text, Buttons::YesNoCancel, this)) {
        case Reply::Yes: return Answer::Yes;
        case Reply::No: return Answer::No;
        default: return Answer::Cancel;
    }
}

bool CSimulatorView::AskYesNo(std::string_view text) {
    return platform::MessageBox(text, Buttons::YesNo, this) == Reply::Yes;
}

void CSimulatorView::ShowMessage(std::string_view text) { platform::MessageBox(text, Buttons::Ok, this); }

void CSimulatorView::ShowMessageWithDetail(std::string_view text, std::string_view detail) {
    platform::MessageBoxWithDetail(text, detail, this);
}

namespace {

platform::FileDialogRequest SimFileRequest(platform::FileDialogRequest::Kind kind, const QString& initialName) {
    platform::FileDialogRequest request;
    request.kind = kind;
    request.caption =
        kind == platform::FileDialogRequest::Kind::Open ? QStringLiteral("Open") : QStringLiteral("Save As");
    request.initialName = initialName;
    request.defaultSuffix = platform::ToQString(kDefaultExtension);
    request.nameFilters = platform::NameFiltersOf(res::kFileFilter);
    return request;
}

}  // namespace

std::optional<std::string> CSimulatorView::AskOpenPath() {
    const auto path = platform::AskFile(SimFileRequest(platform::FileDialogRequest::Kind::Open, {}), this);
    if (!path) return std::nullopt;
    return path->toStdString();
}

std::optional<std::string> CSimulatorView::AskSavePath(std::string_view initialName) {
    const auto path = platform::AskFile(
        SimFileRequest(platform::FileDialogRequest::Kind::Save, platform::ToQString(initialName)), this);
    if (!path) return std::nullopt;
    return path->toStdString();
}

void CSimulatorView::ShowPadForNewProgram() { screens_.ShowPadForNewProgram(); }

void CSimulatorView::ResetPadToIdle() { screens_.ResetPadToIdle(); }

// ExecutionHost

void CSimulatorView::UpdateDebugWindows() {
    debugWindows_.Refresh(CurrentRefreshScope());
    marker_.Update();
    ShowRunState();
    ShowExplanation();
}

void CSimulatorView::ShowRunState() {
    if (!mainFrame_ || mainFrame_->ActiveView() != this) return;
    std::uint16_t pc;
    bool breakpoint;
    bool waiting;
    {
        std::lock_guard guard(MachineLock());
        pc = Machine().PC;
        breakpoint = HasBreakpoint(Machine(), pc);
        waiting = Machine().interrupts.halted != 0;
    }
    const RunStatus status = CurrentRunStatus(Execution(), RunThread().Running(), pc, breakpoint, waiting);
    if (status.phase != RunPhase::Running) rate_.Restart();
    RunSpeed speed;
    speed.realTime = RunDisplay().realTime;
    speed.delayMs = RunDisplay().instructionDelay;
    speed.instructionsPerSecond =
        status.phase == RunPhase::Running ? rate_.Update(RunDisplay().instructionsRun, RateMeter::Clock::now()) : 0.0;
    mainFrame_->ShowRunState(QString::fromStdString(RunStatusText(status, speed)));
}

void CSimulatorView::RefreshAfterDocumentCommand() {
    // Open windows show the program now in memory, not the one before; the status bar no
    // longer explains the last instruction of the program that was there, and no line of it
    // stays chosen for Ctrl+F8.
    runControl_.ChooseLine(std::nullopt);
    debugWindows_.Refresh(CurrentRefreshScope());
    ShowRunState();
    ShowExplanation();
}

void CSimulatorView::ShowExplanation() {
    if (!mainFrame_) return;
    std::string text;
    {
        std::lock_guard guard(MachineLock());
        text = Changes().Last().explanation;
        if (History().Truncated() && !text.empty())
            text += "  (Step Back history full: the oldest instructions were dropped)";
    }
    mainFrame_->ShowExplanation(QString::fromStdString(text));
}

void CSimulatorView::HidePad() { screens_.HidePad(); }

void CSimulatorView::PostRunMessage(std::string text) {
    // From the run thread: the box goes up on the user-interface thread, this returns at once.
    QMetaObject::invokeMethod(
        this,
        [this, text = std::move(text)] {
            // The run posts its message as it ends: once it has, the windows, the arrow and
            // the status bar show the stop before its box asks for attention.
            if (RunThread().WaitUntilEnded(std::chrono::milliseconds(100))) runControl_.TimerStep();
            ShowRunState();
            // A watchpoint's stop names the instruction and the access: the status bar keeps
            // it after the box is gone, until the next step explains itself.
            bool watchStop = false;
            {
                std::lock_guard hold(MachineLock());
                watchStop = !text.empty() && Debugging().LastStop() == text;
            }
            if (watchStop && mainFrame_) mainFrame_->ShowExplanation(QString::fromStdString(text));
            platform::MessageBox(text, Buttons::Ok, this);
            platform::Commands().UpdatePass();
        },
        Qt::QueuedConnection);
}

void CSimulatorView::PostRunNote(std::string text) {
    // As PostRunMessage, with the words in the status bar instead of a box.
    QMetaObject::invokeMethod(
        this,
        [this, text = std::move(text)] {
            if (RunThread().WaitUntilEnded(std::chrono::milliseconds(100))) runControl_.TimerStep();
            ShowRunState();
            if (mainFrame_) mainFrame_->ShowNote(QString::fromStdString(text));
            platform::Commands().UpdatePass();
        },
        Qt::QueuedConnection);
}

std::optional<std::string> CSimulatorView::AskExecutionAddress(std::string preset) {
    return CGetExecutionAddressDlg::Ask(preset, mainFrame_);
}

void CSimulatorView::ActivateMainWindow() {
    if (mainFrame_) mainFrame_->activateWindow();
}

}  // namespace tarnek
