// The listing view: draws the code or data listing under the header bar, scrolls it, and
// is the command target of its program window (the File commands live here; editing,
// execution and the debug windows register their handlers on it).
#pragma once

#include <QAbstractScrollArea>
#include <QFont>
#include <functional>
#include <vector>

#include "listing/DocumentCommands.h"
#include "listing/ListingGeometry.h"

class QPainter;
class QPrinter;

namespace tarnek {

class CDebugWindows;
class CExecutionCommands;
class CMainFrame;
namespace platform {
class WindowTimer;
}

class CSimulatorView : public QAbstractScrollArea, private DocumentHost {
    Q_OBJECT
public:
    static constexpr int kTimerId = 1;
    static constexpr int kTimerPeriodMs = 100;

    explicit CSimulatorView(CMainFrame* mainFrame, QWidget* parent = nullptr);
    ~CSimulatorView() override;

    // The first update: scroll sizes, main caption, program reset, pad idle, timer.
    void InitialUpdate();

    // Operations for the other parts of the program.
    void Repaint(bool erase = true);
    void ScrollToTop() override;
    void ScrollToPosition(int y);
    int ScrollPosition() const;
    const QFont& ListingFont() const { return font_; }
    // The columns as the last paint computed them.
    const ColumnLayout& Columns() const { return columns_; }
    int RowCount() const;
    int ScrollableHeight() const;
    DocumentState& FileState() { return file_; }
    CMainFrame* MainFrame() const { return mainFrame_; }
    platform::WindowTimer* Timer() const { return timer_; }
    // The Build commands, the speed commands and the current-line arrow of this view.
    CExecutionCommands& RunControl() const { return *runControl_; }

    // Seams for listing editing, the run display and the debug windows.
    // Left-button release at a point in listing coordinates (y from the listing's top).
    void SetClickHandler(std::function<void(QPoint)> handler) { clickHandler_ = std::move(handler); }
    // Runs at every timer tick before the repaint request is honoured.
    void AddTimerStep(std::function<void()> step) { timerSteps_.push_back(std::move(step)); }
    // Draws the execution marker while a program is loaded (listing coordinates).
    void SetMarkerPainter(std::function<void(QPainter&, const ColumnLayout&)> painter) {
        markerPainter_ = std::move(painter);
    }
    // New hides and destroys the debug windows through this.
    void SetDebugWindowCloser(std::function<void()> closer) { closeDebugWindows_ = std::move(closer); }
    // Opening a debug window hides the pad through this; without one the pad's window is
    // hidden. Either way padVisible is cleared.
    void SetPadHider(std::function<void()> hider) { padHider_ = std::move(hider); }
    void HidePad();
    // The last step of every refresh pass: the current-line arrow and its scrolling.
    void SetCurrentLineMarkerUpdater(std::function<void()> updater) { lineMarkerUpdater_ = std::move(updater); }
    void UpdateCurrentLineMarker();

    // The five debug windows and the refresh pass that execution control calls after each
    // step, at Execute, after Reset and from the timer while a program is loaded.
    CDebugWindows& DebugWindows() const { return *debugWindows_; }
    void UpdateDebugWindows();
    // Showing the pad closes the debug windows the same way.
    void CloseDebugWindows() {
        if (closeDebugWindows_) closeDebugWindows_();
    }

    int markedLine = 1;
    int speedPosition = 0;

    // The File commands.
    void OnFileNew();
    void OnFileOpen();
    void OnFileClose();
    SaveResult OnFileSave();
    void OnFileSaveAs();
    void OnFilePrint();
    // Reads a file as File > Open does after its dialog.
    bool OpenPath(const QString& path);
    // Prints the listing to `printer`, page by page.
    void PrintListing(QPrinter& printer);

    // Draws the visible part as a paint would, into any painter (the benchmark uses it).
    void DrawVisible(QPainter& painter, const QRect& viewportRect);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void TimerStep();
    void UpdateScrollSizes();
    void UpdateCaption();
    void RegisterCommands();

    // DocumentHost
    Answer AskYesNoCancel(std::string_view text) override;
    bool AskYesNo(std::string_view text) override;
    void ShowMessage(std::string_view text) override;
    void ShowMessageWithDetail(std::string_view text, std::string_view detail) override;
    std::optional<std::string> AskOpenPath() override;
    std::optional<std::string> AskSavePath(std::string_view initialName) override;
    void RepaintListing() override { Repaint(true); }
    void ShowPadForNewProgram() override;
    void ResetPadToIdle() override;

    CMainFrame* mainFrame_;
    DocumentState file_;
    QFont font_;
    ColumnLayout columns_;
    platform::WindowTimer* timer_ = nullptr;
    std::function<void(QPoint)> clickHandler_;
    std::vector<std::function<void()>> timerSteps_;
    std::function<void(QPainter&, const ColumnLayout&)> markerPainter_;
    std::function<void()> closeDebugWindows_;
    std::function<void()> padHider_;
    std::function<void()> lineMarkerUpdater_;
    CDebugWindows* debugWindows_ = nullptr;
    QString caption_;
    CExecutionCommands* runControl_ = nullptr;
};

}  // namespace tarnek
