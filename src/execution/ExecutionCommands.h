// The Build menu, the speed commands and the run display of one listing view: the view's
// side of execution control. It is the ExecutionHost of the view, draws the current-line
// arrow, runs the view's 100 ms timer step and shows the run thread's closing message.
#pragma once

#include <QObject>
#include <QPoint>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "execution/ExecutionHost.h"
#include "execution/RunDisplay.h"
#include "listing/ListingGeometry.h"

class QPainter;

namespace tarnek {

class CSimulatorView;

class CExecutionCommands : public QObject, public ExecutionHost {
    Q_OBJECT
public:
    // Registers the commands on the view, its timer step and its marker painter; owned by the view.
    explicit CExecutionCommands(CSimulatorView& view);
    ~CExecutionCommands() override;

    // Where the pad and the debug windows come in; whoever owns them sets these.
    // The first run's four windows, each only if closed.
    std::function<void()> openStartDebugWindows;
    // The refresh pass. Its last step must be UpdateCurrentLineMarker; without one set, the
    // refresh is the marker alone.
    std::function<void()> updateDebugWindows;
    // Hides the pad; without one the main frame's pad window is hidden.
    std::function<void()> hidePad;

    // The commands.
    void OnStepExecute();
    void OnStepBack();
    // Runs to the code line last clicked or right-clicked in the listing.
    void OnRunToLine();
    void OnExecute();
    void OnStepThrough();
    void OnPause();
    void OnReset();
    void OnRemoveAllBreakpoints();
    void OnSetExecutionSpeed();
    void OnDecreaseSpeed();
    void OnIncreaseSpeed();
    void OnFreeze();
    // The Mnemonic Pad command's stop and reset; false when the user keeps the program loaded.
    bool OnAbortExecution();

    // Moves the arrow to the line at PC, scrolling the listing along during a run.
    void UpdateCurrentLineMarker();
    // The code line Run to Line goes to (the last one clicked or right-clicked), if any.
    std::optional<int> ChosenLine() const { return chosenLine_; }
    void ChooseLine(std::optional<int> line) { chosenLine_ = line; }
    // The status bar's line for the last instruction, as last shown.
    QString ExplanationText() const;

    // What the last marker update decided.
    const MarkerPlan& LastMarkerPlan() const { return lastPlan_; }

    // ExecutionHost
    void PostRunMessage(std::string text) override;
    void ShowMessage(std::string_view text) override;
    bool AskYesNo(std::string_view text) override;
    std::optional<std::string> AskExecutionAddress(std::string preset) override;
    void SaveProgram() override;
    void OpenStartDebugWindows() override;
    void HidePad() override;
    void UpdateDebugWindows() override;
    void RepaintListing(bool erase) override;
    void ActivateMainWindow() override;

protected:
    // Clicks and the context menu on the listing choose the line of Run to Line.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RegisterCommands();
    void ShowExplanation();
    std::optional<int> CodeLineAt(QPoint viewportPoint) const;
    std::optional<int> chosenLine_;
    const QObject* viewport_ = nullptr;  // the view's viewport, whose clicks choose the line
    void TimerStep();
    void PaintMarker(QPainter& painter, const ColumnLayout& columns);
    void MoveMarker(bool painting);
    void UpdateRow(int row);

    CSimulatorView& view_;
    MarkerPlan lastPlan_;
    // The outline left behind at the old row, drawn over it once in the next paint.
    struct Erase {
        int row;
        MarkerPen pen;
    };
    std::optional<Erase> pendingErase_;
};

}  // namespace tarnek
