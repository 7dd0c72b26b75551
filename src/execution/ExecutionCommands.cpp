#include "execution/ExecutionCommands.h"

#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStatusBar>
#include <QPen>
#include <mutex>

#include "debugwin/DebugViewState.h"
#include "execution/CommandEnabling.h"
#include "execution/ExecutionControl.h"
#include "execution/ExecutionDialogs.h"
#include "execution/MachineLock.h"
#include "execution/RunThread.h"
#include "history/Changes.h"
#include "history/ExecutionHistory.h"
#include "listing/ProgramListing.h"
#include "listing/SimulatorView.h"
#include "machine/MachineState.h"
#include "platform/Commands.h"
#include "platform/MessageBox.h"
#include "platform/ModalRunner.h"
#include "resources/CommandIds.h"
#include "shell/DisplaySettings.h"
#include "shell/MainFrame.h"

namespace tarnek {
namespace {

using platform::CommandState;
using platform::RouteLevel;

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
    painter.setPen(QPen(PenColor(pen), 0));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(points.data(), static_cast<int>(points.size()));
    painter.restore();
}

std::uint16_t CurrentPC() {
    std::lock_guard guard(MachineLock());
    return Machine().PC;
}

}  // namespace

CExecutionCommands::CExecutionCommands(CSimulatorView& view) : QObject(&view), view_(view) {
    setObjectName(QStringLiteral("ExecutionCommands"));
    RegisterExecutionTemplates();
    RegisterCommands();
    view_.AddTimerStep([this] { TimerStep(); });
    view_.SetMarkerPainter([this](QPainter& painter, const ColumnLayout& columns) { PaintMarker(painter, columns); });
    QWidget* viewport = view_.viewport();
    viewport_ = viewport;
    viewport->installEventFilter(this);
}

CExecutionCommands::~CExecutionCommands() {
    // The view releases the run first; this covers an owner that forgot.
    RunThread().ReleaseHost(*this);
}

void CExecutionCommands::RegisterCommands() {
    auto& table = platform::Commands();
    QObject* owner = &view_;
    const auto when = [](bool (*rule)()) { return [rule](CommandState& s) { s.enabled = rule(); }; };
    table.Register(cmd::kStepExecute, owner, RouteLevel::View, [this] { OnStepExecute(); },
                   when([] { return CanStepExecute(); }));
    table.Register(cmd::kStepBack, owner, RouteLevel::View, [this] { OnStepBack(); },
                   when([] { return CanStepBack(); }));
    table.Register(cmd::kRunToLine, owner, RouteLevel::View, [this] { OnRunToLine(); },
                   [this](CommandState& s) { s.enabled = chosenLine_.has_value() && CanRunToLine(); });
    table.Register(cmd::kExecute, owner, RouteLevel::View, [this] { OnExecute(); }, when([] { return CanExecute(); }));
    table.Register(cmd::kStepThrough, owner, RouteLevel::View, [this] { OnStepThrough(); },
                   when([] { return CanStepThrough(); }));
    table.Register(cmd::kPause, owner, RouteLevel::View, [this] { OnPause(); }, when([] { return CanPause(); }));
    table.Register(cmd::kReset, owner, RouteLevel::View, [this] { OnReset(); }, when([] { return CanReset(); }));
    table.Register(cmd::kRemoveBreakpoints, owner, RouteLevel::View, [this] { OnRemoveAllBreakpoints(); },
                   when([] { return CanRemoveAllBreakpoints(); }));
    table.Register(cmd::kSetSpeed, owner, RouteLevel::View, [this] { OnSetExecutionSpeed(); });
    table.Register(cmd::kDecreaseSpeed, owner, RouteLevel::View, [this] { OnDecreaseSpeed(); });
    table.Register(cmd::kIncreaseSpeed, owner, RouteLevel::View, [this] { OnIncreaseSpeed(); });
    table.Register(cmd::kFreeze, owner, RouteLevel::View, [this] { OnFreeze(); },
                   [](CommandState& s) { s.text = platform::ToQString(FreezeMenuText()); });
}

// ---- commands ---------------------------------------------------------------------------------

void CExecutionCommands::OnStepExecute() { StepExecute(*this); }
void CExecutionCommands::OnStepBack() { StepBack(*this); }

void CExecutionCommands::OnRunToLine() {
    if (!chosenLine_) return;
    const ProgramListing& listing = Listing();
    if (*chosenLine_ >= listing.codeCount) return;
    RunToLine(*this, listing.codeLines[*chosenLine_].address);
}

std::optional<int> CExecutionCommands::CodeLineAt(QPoint viewportPoint) const {
    const ProgramListing& listing = Listing();
    if (!listing.codeEntry) return std::nullopt;
    const int line = RowAt(viewportPoint.y() + view_.ScrollPosition());
    if (line < 0 || line >= listing.codeCount) return std::nullopt;
    return line;
}

bool CExecutionCommands::eventFilter(QObject* watched, QEvent* event) {
    // Compared, never asked: while the view is being destroyed its viewport still sends
    // events here, and the view is no longer a scroll area then.
    if (watched == viewport_) {
        if (event->type() == QEvent::MouseButtonRelease) {
            // Only noted: the view's own click handling goes on as before.
            if (const auto line = CodeLineAt(static_cast<QMouseEvent*>(event)->position().toPoint())) chosenLine_ = line;
        } else if (event->type() == QEvent::ContextMenu) {
            const auto* menuEvent = static_cast<QContextMenuEvent*>(event);
            const auto line = CodeLineAt(menuEvent->pos());
            if (!line) return false;
            chosenLine_ = line;
            QMenu menu(&view_);
            menu.setObjectName(QStringLiteral("ListingContextMenu"));
            QAction* run = menu.addAction(QStringLiteral("Run to &Line\tCtrl+F8"));
            run->setEnabled(CanRunToLine());
            QAction* back = menu.addAction(QStringLiteral("Step &Back\tCtrl+F10"));
            back->setEnabled(CanStepBack());
            QAction* chosen = menu.exec(menuEvent->globalPos());
            if (chosen == run) OnRunToLine();
            else if (chosen == back) OnStepBack();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void CExecutionCommands::OnExecute() { Execute(*this); }
void CExecutionCommands::OnStepThrough() { StepThrough(*this); }
void CExecutionCommands::OnPause() { PauseExecution(); }
void CExecutionCommands::OnReset() { ResetExecution(*this); }
void CExecutionCommands::OnRemoveAllBreakpoints() { RemoveAllBreakpoints(*this); }
bool CExecutionCommands::OnAbortExecution() { return AbortExecution(*this); }

void CExecutionCommands::OnSetExecutionSpeed() {
    CExecutionSpeedDlg dialog(view_.MainFrame());
    dialog.SetPosition(view_.speedPosition);
    if (platform::Modal().RunDialog(dialog) != QDialog::Accepted) return;
    SetExecutionSpeed(view_.speedPosition, dialog.Position());
}

void CExecutionCommands::OnDecreaseSpeed() { DecreaseExecutionSpeed(view_.speedPosition); }
void CExecutionCommands::OnIncreaseSpeed() { IncreaseExecutionSpeed(view_.speedPosition); }
void CExecutionCommands::OnFreeze() { ToggleFreeze(); }

// ---- the timer and the arrow ------------------------------------------------------------------

void CExecutionCommands::TimerStep() {
    ExecutionState& ex = Execution();
    // A run told to pause may still be finishing its instruction; the pause gets its one
    // refresh once the run has ended, so it shows where the run really stopped.
    if (ex.paused && RunThread().Running()) return;
    const bool stopped = ex.paused || ex.halted;
    const TimerActions actions = tarnek::TimerStep();
    if (actions.updateDebugWindows) {
        // The one refresh of a run that paused, halted or met a breakpoint brings the line at
        // PC into sight (unless frozen): the run may have left it out of view since the last
        // refresh that scrolled. A step has had its own scroll.
        const bool reveal = stopped && !ex.stepActive && !ex.scrollOnce;
        if (reveal) ex.scrollOnce = true;
        UpdateDebugWindows();
        if (reveal) ex.scrollOnce = false;
    }
    if (actions.repaintListing) view_.Repaint(true);
}

void CExecutionCommands::UpdateCurrentLineMarker() { MoveMarker(false); }

void CExecutionCommands::MoveMarker(bool painting) {
    const ColumnLayout& columns = view_.Columns();
    MarkerPlan plan = PlanCurrentLineMarker(Listing(), CurrentPC(), Execution(), RunDisplay().scrollFrozen,
                                            view_.markedLine, columns.cells[0].top, view_.ScrollPosition(),
                                            Display().visibleLines);
    // A paint only keeps the arrow on the line at PC; scrolling, and the one scroll of a
    // step, are the refresh pass's to decide, never a side effect of some repaint.
    if (painting) plan.scroll = MarkerScroll{};
    const int oldRow = view_.markedLine;
    if (plan.eraseOld) {
        pendingErase_ = Erase{oldRow, plan.erasePen};
        UpdateRow(oldRow);
    }
    if (plan.drawNew && (!painting || plan.row != oldRow)) UpdateRow(plan.row);
    if (plan.scroll.scrollTo) view_.ScrollToPosition(*plan.scroll.scrollTo);
    CommitMarkerPlan(plan, view_.markedLine);
    if (!painting) lastPlan_ = plan;
}

void CExecutionCommands::UpdateRow(int row) {
    if (row <= 0) return;
    const int y = (row - 1) * kRowHeight - view_.ScrollPosition();
    view_.viewport()->update(QRect(0, y, view_.viewport()->width(), kRowHeight));
}

void CExecutionCommands::PaintMarker(QPainter& painter, const ColumnLayout& columns) {
    MoveMarker(true);
    if (pendingErase_) {
        if (pendingErase_->row > 0) DrawArrow(painter, columns, pendingErase_->row, pendingErase_->pen);
        pendingErase_.reset();
    }
    if (Listing().codeEntry && view_.markedLine > 0)
        DrawArrow(painter, columns, view_.markedLine, MarkerPen::CurrentLine);
}

// ---- ExecutionHost ----------------------------------------------------------------------------

void CExecutionCommands::PostRunMessage(std::string text) {
    // From the run thread: the box goes up on the user-interface thread, this returns at once.
    QMetaObject::invokeMethod(
        this,
        [this, text = std::move(text)] {
            platform::MessageBox(text, platform::Buttons::Ok, &view_);
            platform::Commands().UpdatePass();
        },
        Qt::QueuedConnection);
}

void CExecutionCommands::ShowMessage(std::string_view text) {
    platform::MessageBox(text, platform::Buttons::Ok, &view_);
}

bool CExecutionCommands::AskYesNo(std::string_view text) {
    return platform::MessageBox(text, platform::Buttons::YesNo, &view_) == platform::Reply::Yes;
}

std::optional<std::string> CExecutionCommands::AskExecutionAddress(std::string preset) {
    CGetExecutionAddressDlg dialog(view_.MainFrame());
    dialog.SetAddress(QString::fromStdString(preset));
    if (platform::Modal().RunDialog(dialog) != QDialog::Accepted) return std::nullopt;
    return dialog.Address().toStdString();
}

void CExecutionCommands::SaveProgram() { view_.OnFileSave(); }

void CExecutionCommands::OpenStartDebugWindows() {
    if (openStartDebugWindows) openStartDebugWindows();
}

void CExecutionCommands::HidePad() {
    if (hidePad) {
        hidePad();
    } else if (PadWindow* pad = view_.MainFrame() ? view_.MainFrame()->MnemonicPad() : nullptr) {
        pad->Widget()->hide();
    }
    DebugView().padVisible = false;
}

void CExecutionCommands::UpdateDebugWindows() {
    if (updateDebugWindows) updateDebugWindows();
    else UpdateCurrentLineMarker();
    ShowExplanation();
}

namespace {

QLabel* ExplanationPane(CMainFrame* frame, bool create) {
    if (!frame) return nullptr;
    QStatusBar* bar = frame->statusBar();
    auto* pane = bar->findChild<QLabel*>(QStringLiteral("ExplanationPane"));
    if (!pane && create) {
        pane = new QLabel(bar);
        // Read by its text, as the status bar's other panes are.
        pane->setObjectName(QStringLiteral("ExplanationPane"));
        bar->addWidget(pane, 2);
    }
    return pane;
}

}  // namespace

QString CExecutionCommands::ExplanationText() const {
    const QLabel* pane = ExplanationPane(view_.MainFrame(), false);
    return pane ? pane->text() : QString();
}

void CExecutionCommands::ShowExplanation() {
    std::string text;
    {
        std::lock_guard guard(MachineLock());
        text = Changes().Last().explanation;
        if (History().Truncated() && !text.empty())
            text += "  (Step Back history full: the oldest instructions were dropped)";
    }
    QLabel* pane = ExplanationPane(view_.MainFrame(), !text.empty());
    if (!pane) return;
    const QString shown = QString::fromStdString(text);
    if (pane->text() != shown) pane->setText(shown);
}

void CExecutionCommands::RepaintListing(bool erase) { view_.Repaint(erase); }

void CExecutionCommands::ActivateMainWindow() {
    if (CMainFrame* frame = view_.MainFrame()) frame->activateWindow();
}

}  // namespace tarnek
