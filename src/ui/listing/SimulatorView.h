// SPDX-License-Identifier: MIT
// The listing view: draws the code or data listing under the header bar, scrolls it, and
// is the command target of its program window. It owns the helpers that carry the Edit,
// Build and debug-window commands and hands each only the part of itself it needs: the
// listing surface, or the host the core operations ask their questions through.
#pragma once

#include <QAbstractScrollArea>
#include <QFont>
#include <QPointF>
#include <optional>

#include "execution/ExecutionHost.h"
#include "execution/RunDisplay.h"
#include "execution/RunState.h"
#include "listing/ListingGeometry.h"
#include "program/DocumentCommands.h"
#include "ui/debugwin/DebugWindows.h"
#include "ui/execution/CurrentLineMarker.h"
#include "ui/execution/ExecutionCommands.h"
#include "ui/listing/ListingEditing.h"
#include "ui/listing/ListingSurface.h"

class QPainter;

namespace tarnek {

class CMainFrame;
class LineComments;
class PadOrDebugWindows;
namespace platform {
class WindowTimer;
}

class CSimulatorView : public QAbstractScrollArea, public ListingSurface, public ExecutionHost, private DocumentHost {
    Q_OBJECT
public:
    static constexpr int kTimerId = 1;
    static constexpr int kTimerPeriodMs = 100;

    explicit CSimulatorView(CMainFrame* mainFrame, QWidget* parent = nullptr);
    ~CSimulatorView() override;

    // The first update: scroll sizes, main caption, program reset, pad idle, timer.
    void InitialUpdate();

    // ListingSurface
    void Repaint() override;
    void RepaintRow(int row, bool now = false) override;
    int ScrollPosition() const override;
    void ScrollToPosition(int y) override;
    int PageHeight() const override;
    const ColumnLayout& Columns() const override { return columns_; }
    int& MarkedLine() override { return markedLine; }

    void ScrollToTop() override;
    const QFont& ListingFont() const { return font_; }
    int RowCount() const;
    int ScrollableHeight() const;
    DocumentState& FileState() { return file_; }
    // The view's answers to the document commands, for the commands kept in files of their own.
    DocumentHost& Documents() { return *this; }
    CMainFrame* MainFrame() const { return mainFrame_; }
    platform::WindowTimer* Timer() const { return timer_; }

    // The helpers, for the tests that read what they show.
    tarnek::DebugWindows& DebugWindows() { return debugWindows_; }
    const CurrentLineMarker& LineMarker() const { return marker_; }
    ExecutionCommands& RunControl() { return runControl_; }
    // The code line the keyboard cursor stands on (the one last clicked or moved to), if any.
    std::optional<int> KeyboardLine() const { return runControl_.ChosenLine(); }

    // The refresh pass: the debug windows, then the arrow.
    void UpdateDebugWindows() override;
    // Every row true while the machine stands still; during a run what can change and is seen.

    int markedLine = 1;
    int speedPosition = kSpeedStartPosition;

    // The File commands.
    void OnFileNew();
    void OnFileOpen();
    void OnFileClose();
    SaveResult OnFileSave();
    void OnFileSaveAs();
    // Reads a file as File > Open does after its dialog.
    bool OpenPath(const QString& path);
    // File > Open's "Save Current File" before something else replaces the program: true
    // when it may go on.
    bool SavePromptBeforeReplacing() { return SavePrompt(file_, *this); }
    // After a command that replaced the program (Open, New, Close, Import): open debug
    // windows show the program now in memory.
    void RefreshAfterDocumentCommand();

    // Draws the visible part as a paint would, into any painter (the benchmark uses it).
    void DrawVisible(QPainter& painter, const QRect& viewportRect);

    // ExecutionHost (and the questions DocumentHost shares with it)
    void PostRunMessage(std::string text) override;
    void PostRunNote(std::string text) override;
    void ShowMessage(std::string_view text) override;
    bool AskYesNo(std::string_view text) override;
    std::optional<std::string> AskExecutionAddress(std::string preset) override;
    bool SaveProgram() override;
    void OpenStartDebugWindows() override { debugWindows_.OpenStartDebugWindows(); }
    void HidePad() override;
    // Nothing to erase: Qt fills the listing's background before every paint.
    void RepaintListing(bool) override { Repaint(); }
    void ActivateMainWindow() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // Up, Down, Page Up, Page Down, Home and End move the keyboard cursor over the code
    // lines: the line Ctrl+F8 runs to, chosen without a mouse.
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // On a code line: Run to Line and Step Back.
    void contextMenuEvent(QContextMenuEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void TimerStep();
    // The status bar's line for the last instruction.
    void ShowExplanation();
    // The code line under a point of the viewport, while code is shown.
    std::optional<int> CodeLineAt(QPointF viewportPoint) const;
    // The line of the listing shown (code or data) under a point of the viewport.
    std::optional<int> LineAt(QPointF viewportPoint) const;
    void UpdateScrollSizes();
    void UpdateCaption();
    // The chosen code line moves to `line`, scrolled into view and told to screen readers.
    void MoveKeyboardCursor(int line);
    void RegisterCommands();
    // The status bar's run state, for the active program window.
    void ShowRunState() override;

    // DocumentHost
    Answer AskYesNoCancel(std::string_view text) override;
    void ShowMessageWithDetail(std::string_view text, std::string_view detail) override;
    std::optional<std::string> AskOpenPath() override;
    std::optional<std::string> AskSavePath(std::string_view initialName) override;
    void RepaintListing() override { Repaint(); }
    void ShowPadForNewProgram() override;
    void ResetPadToIdle() override;

    CMainFrame* mainFrame_;
    PadOrDebugWindows& screens_;
    DocumentState file_;
    QFont font_;
    ColumnLayout columns_;
    platform::WindowTimer* timer_ = nullptr;
    QString caption_;
    CurrentLineMarker marker_;
    RateMeter rate_;
    tarnek::DebugWindows debugWindows_;
    ExecutionCommands runControl_;
    ListingEditing editing_;
    LineComments* comments_ = nullptr;  // owned as a child
};

}  // namespace tarnek
