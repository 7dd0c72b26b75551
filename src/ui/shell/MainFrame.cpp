// SPDX-License-Identifier: MIT
#include "ui/shell/MainFrame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QSettings>
#include <QStatusBar>
#include <QToolBar>
#include <QWhatsThis>

#include "debugwin/DebugViewState.h"
#include "display/DisplaySettings.h"
#include "program/DocumentCommands.h"
#include "ui/entry/MnemonicPadDlg.h"
#include "ui/listing/ListingPainter.h"
#include "ui/listing/SimulatorView.h"
#include "ui/platform/Commands.h"
#include "ui/platform/MessageBox.h"
#include "ui/platform/Translation.h"
#include "ui/platform/WindowPlacement.h"
#include "ui/platform/Zoom.h"
#include "ui/resources/CommandIds.h"
#include "ui/resources/Menus.h"
#include "ui/resources/StringTable.h"
#include "ui/resources/ToolbarImages.h"
#include "ui/shell/ChildFrame.h"
#include "ui/shell/HelpWindow.h"
#include "ui/shell/ZoomCommands.h"

namespace tarnek {
namespace {

constexpr const char* kKeepDebugWindowsKey = "Options/KeepDebugWindows";

QSettings Profile() {
    return QSettings(platform::ToQString(res::kSettingsOrganization), platform::ToQString(res::kSettingsApplication));
}

}  // namespace

using platform::Commands;
using platform::RouteLevel;
using platform::ToQString;

namespace {

// A status pane that never asks for more width than the bar can give: a long explanation on
// an 800-pixel screen is cut short on screen instead of widening the window.
class ElidingPane : public QLabel {
public:
    explicit ElidingPane(QWidget* parent) : QLabel(parent) {
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }
    // A pane that asks for its whole text where the bar has room, and gives it up down to a
    // few letters where not. A plain label insists on its whole text, and the bar then lays
    // it over its neighbour (the run state drawn over "For Help, press F1" in a narrow window).
    void ShrinkToFit() { setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred); }
    QSize sizeHint() const override {
        const QMargins m = contentsMargins();
        return {fontMetrics().horizontalAdvance(text()) + m.left() + m.right() + 2, QLabel::sizeHint().height()};
    }
    QSize minimumSizeHint() const override {
        const QMargins m = contentsMargins();
        return {fontMetrics().horizontalAdvance(QStringLiteral("Mmm\u2026")) + m.left() + m.right(),
                QLabel::minimumSizeHint().height()};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QRect room = contentsRect();
        painter.setPen(palette().color(foregroundRole()));
        painter.drawText(room, Qt::AlignLeft | Qt::AlignVCenter,
                         fontMetrics().elidedText(text(), Qt::ElideRight, room.width()));
    }
};

}  // namespace

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("MainFrame"));
    // Caption, system menu, minimise and maximise; the caption is ours, not a document's.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(platform::Translated(platform::kStringContext, res::String(res::kIdsMainFrameTitle)));
    setWindowIcon(res::ApplicationIcon());
    setAcceptDrops(true);

    mdiArea_ = new QMdiArea(this);
    mdiArea_->setObjectName(QStringLiteral("MdiArea"));
    mdiArea_->setBackground(palette().dark());
    setCentralWidget(mdiArea_);
    connect(mdiArea_, &QMdiArea::subWindowActivated, this, &CMainFrame::OnSubWindowActivated);

    CreateToolBar();
    CreateStatusBar();
    new CMnemonicPadDlg(this, screens_);
    RegisterCommands();
    Commands().AttachShortcuts(this);
    Commands().SetActiveFrame(nullptr);
    UpdateMenuBar();
    qApp->installEventFilter(this);
    new ZoomCommands(this);
    mdiArea_->installEventFilter(this);
}

void CMainFrame::FitChildren() {
    const QSize room = mdiArea_->isVisible() ? mdiArea_->size() : QSize();
    for (QMdiSubWindow* sub : mdiArea_->subWindowList()) {
        const QSize size = CChildFrame::FrameSize(room);
        if (sub->size() != size) sub->setFixedSize(size);
        Display().visibleLines = CChildFrame::VisibleLinesFor(size.height());
    }
}

CMainFrame::~CMainFrame() {
    // The MDI area outlives this class's part of the object while the base class tears it
    // down; its last activation signal must not reach us.
    disconnect(mdiArea_, nullptr, this, nullptr);
    qApp->removeEventFilter(this);
    delete help_;
    // The program windows go while the pad's owner, which their debug windows leave, is whole.
    delete mdiArea_;
}

void CMainFrame::CreateToolBar() {
    toolBar_ = new QToolBar(QStringLiteral("Toolbar"), this);
    toolBar_->setObjectName(QStringLiteral("ToolBar128"));
    toolBar_->setIconSize(QSize(res::kToolbarImageSize, res::kToolbarImageSize));
    toolBar_->setMovable(true);
    toolBar_->setFloatable(true);
    toolBar_->setAllowedAreas(Qt::AllToolBarAreas);
    for (int id : res::ToolbarButtons()) {
        if (id == 0) {
            toolBar_->addSeparator();
            continue;
        }
        QAction* action = Commands().Action(id);
        if (action->icon().isNull()) action->setIcon(res::ToolbarIcon(id));
        toolBar_->addAction(action);
    }
    addToolBar(Qt::TopToolBarArea, toolBar_);
}

void CMainFrame::CreateStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar"));
    auto* message = new ElidingPane(bar);
    message->setText(platform::Translated(platform::kStringContext, res::String(res::kIdsIdleMessage)));
    message->ShrinkToFit();
    messagePane_ = message;
    messagePane_->setObjectName(QStringLiteral("MessagePane"));
    auto* runState = new ElidingPane(bar);
    runState->ShrinkToFit();
    runStatePane_ = runState;
    runStatePane_->setObjectName(QStringLiteral("RunStatePane"));
    runStatePane_->setFrameShape(QFrame::Panel);
    runStatePane_->setFrameShadow(QFrame::Sunken);
    // First, at the left: the debug windows that open over the frame's lower right corner
    // on a small screen leave it in sight.
    bar->addWidget(runStatePane_);
    // The two panes before the explanation ask only for their texts; the explanation takes the rest.
    bar->addWidget(messagePane_);
    explanationPane_ = new ElidingPane(bar);
    // Read by its text, as the other panes are.
    explanationPane_->setObjectName(QStringLiteral("ExplanationPane"));
    bar->addWidget(explanationPane_, 1);
    zoomPane_ = new QLabel(bar);
    zoomPane_->setObjectName(QStringLiteral("ZoomPane"));
    zoomPane_->setFrameShape(QFrame::Panel);
    zoomPane_->setFrameShadow(QFrame::Sunken);
    bar->addPermanentWidget(zoomPane_);
    ShowZoom(platform::ZoomPercent());
    for (int id : {res::kIdsIndicatorCaps, res::kIdsIndicatorNum, res::kIdsIndicatorScroll}) {
        auto* pane = new QLabel(platform::Translated(platform::kStringContext, res::String(id)), bar);
        pane->setObjectName(ToQString(res::String(id)));
        pane->setFrameShape(QFrame::Panel);
        pane->setFrameShadow(QFrame::Sunken);
        pane->setAlignment(Qt::AlignCenter);
        pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(QStringLiteral("SCRL")) + 12);
        // The lock keys' state cannot be read portably here: the panes keep their place
        // and show their names greyed.
        pane->setEnabled(false);
        bar->addPermanentWidget(pane);
        indicators_ << pane;
    }
}

void CMainFrame::ShowNote(const QString& text) {
    if (!messagePane_) return;
    messagePane_->setText(text);
    messagePane_->setAccessibleName(text);
}

void CMainFrame::ShowRunState(const QString& text) {
    if (!runStatePane_ || runStatePane_->text() == text) return;
    // A note belongs to the moment it was posted in; the next one brings the prompt back.
    const QString idle = platform::Translated(platform::kStringContext, res::String(res::kIdsIdleMessage));
    if (messagePane_ && messagePane_->text() != idle) ShowNote(idle);
    runStatePane_->setText(text);
    runStatePane_->setAccessibleName(text);
    runStatePane_->setToolTip(text);
}

void CMainFrame::ShowZoom(int percent) {
    if (!zoomPane_) return;
    const QString text = QStringLiteral("Zoom %1 %").arg(percent);
    zoomPane_->setText(QStringLiteral("%1 %").arg(percent));
    zoomPane_->setAccessibleName(text);
    zoomPane_->setToolTip(text);
}

void CMainFrame::ShowExplanation(const QString& text) {
    if (!explanationPane_ || explanationPane_->text() == text) return;
    explanationPane_->setText(text);
    explanationPane_->setToolTip(text);
}

void CMainFrame::RegisterCommands() {
    auto& table = Commands();
    table.Register(
        cmd::kToolbar, this, RouteLevel::MainFrame, [this] { toolBar_->setVisible(!toolBar_->isVisible()); },
        [this](platform::CommandState& s) { s.checked = toolBar_->isVisible(); });
    table.Register(
        cmd::kStatusBar, this, RouteLevel::MainFrame, [this] { statusBar()->setVisible(!statusBar()->isVisible()); },
        [this](platform::CommandState& s) { s.checked = statusBar()->isVisible(); });
    table.Register(cmd::kArrangeWindows, this, RouteLevel::MainFrame, [this] { platform::ArrangeWindows(this); });
    screens_.SetKeepDebugWindows(Profile().value(QLatin1String(kKeepDebugWindowsKey), false).toBool());
    table.Register(
        cmd::kKeepDebugWindows, this, RouteLevel::MainFrame,
        [this] {
            screens_.SetKeepDebugWindows(!screens_.KeepDebugWindows());
            Profile().setValue(QLatin1String(kKeepDebugWindowsKey), screens_.KeepDebugWindows());
        },
        [this](platform::CommandState& s) { s.checked = screens_.KeepDebugWindows(); });
    table.Register(cmd::kExit, this, RouteLevel::MainFrame, [this] { close(); });
    table.Register(cmd::kHelpTopics, this, RouteLevel::MainFrame, [this] { Help()->ShowTopic(QString()); });
    table.Register(cmd::kHelp, this, RouteLevel::MainFrame, [this] {
        // Help for the current task: the part of the guide for the window in use.
        Help()->ShowTopic(DebugView().padVisible ? QStringLiteral("pad") : QStringLiteral("run"));
    });
    table.Register(cmd::kContextHelp, this, RouteLevel::MainFrame, [this] {
        statusBar()->showMessage(platform::Translated(platform::kStringContext, res::String(res::kIdsHelpModeMessage)));
        QWhatsThis::enterWhatsThisMode();
    });
}

HelpWindow* CMainFrame::Help() {
    if (!help_) {
        help_ = new HelpWindow(nullptr);
        // Beside the program window and under the toolbar: the student reads the help while
        // the menus and the listing stay in reach.
        const QPoint top = mdiArea_->mapToGlobal(QPoint(0, 0));
        int right = top.x();
        if (QMdiSubWindow* sub =
                mdiArea_->activeSubWindow() ? mdiArea_->activeSubWindow() : mdiArea_->subWindowList().value(0)) {
            right = sub->mapToGlobal(QPoint(sub->width(), 0)).x();
        }
        help_->PlaceBeside(this, QRect(QPoint(top.x(), top.y()), QPoint(right, top.y())));
    }
    return help_;
}

void CMainFrame::UpdateMenuBar() {
    const int menu = mdiArea_->subWindowList().isEmpty() ? res::kMenuNoDocument : res::kMenuDocument;
    if (menu == shownMenu_) return;
    shownMenu_ = menu;
    Commands().BuildMenuBar(menuBar(), menu);
    Commands().UpdatePass();
}

CChildFrame* CMainFrame::NewChild() {
    auto* child = new CChildFrame(this);
    QMdiSubWindow* sub = mdiArea_->addSubWindow(child, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    sub->setObjectName(QStringLiteral("ChildWindow"));
    sub->setWindowIcon(res::DocumentIcon());
    sub->setFixedSize(CChildFrame::FrameSize(mdiArea_->isVisible() ? mdiArea_->size() : QSize()));
    sub->move(0, 0);
    sub->show();
    mdiArea_->setActiveSubWindow(sub);
    Commands().SetActiveView(child->View());
    Commands().SetActiveFrame(child);
    UpdateMenuBar();
    child->View()->InitialUpdate();
    child->View()->setFocus();
    return child;
}

CChildFrame* CMainFrame::ActiveChild() const {
    QMdiSubWindow* sub = mdiArea_->activeSubWindow();
    if (!sub && !mdiArea_->subWindowList().isEmpty()) sub = mdiArea_->subWindowList().last();
    return sub ? qobject_cast<CChildFrame*>(sub->widget()) : nullptr;
}

CSimulatorView* CMainFrame::ActiveView() const {
    CChildFrame* child = ActiveChild();
    return child ? child->View() : nullptr;
}

void CMainFrame::OnSubWindowActivated(QMdiSubWindow* window) {
    // With no window activated (the main window lost focus), the last one stays the target.
    if (!window) return;
    if (auto* child = qobject_cast<CChildFrame*>(window->widget())) {
        Commands().SetActiveView(child->View());
        Commands().SetActiveFrame(child);
    }
    Commands().UpdatePass();
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    // The program lives in no document the framework knows of, so the frame asks itself
    // before an unsaved program is lost.
    if (!closing_ && NeedsSaving(Listing()) && ActiveView()) {
        const platform::Reply reply = platform::MessageBox(kSaveCurrentFile, platform::Buttons::YesNoCancel, this);
        if (reply == platform::Reply::Cancel) {
            event->ignore();
            return;
        }
        if (reply == platform::Reply::Yes) {
            ActiveView()->OnFileSave();
            if (ActiveView()->FileState().untitled) {  // the save did not happen
                event->ignore();
                return;
            }
        }
    }
    closing_ = true;
    if (help_) help_->close();
    if (PadWindow* pad = screens_.Pad()) pad->Widget()->close();
    event->accept();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty() || !urls.first().isLocalFile()) return;
    event->acceptProposedAction();
    const QString path = urls.first().toLocalFile();
    CSimulatorView* view = ActiveView();
    if (!view) view = NewChild()->View();
    // A dropped file is opened as File > Open opens it, after the same save prompt.
    if (view->SavePromptBeforeReplacing()) view->OpenPath(path);
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::LeaveWhatsThisMode) statusBar()->clearMessage();
    // The program windows follow the room the MDI area has: a taller screen shows more rows.
    if (watched == mdiArea_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) FitChildren();
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace tarnek
