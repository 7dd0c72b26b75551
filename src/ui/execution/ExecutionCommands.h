// SPDX-License-Identifier: MIT
// The Build menu and the speed commands of one listing view, and the run's part of the view's
// 100 ms timer. The operations are execution control's; this registers them, asks the speed
// dialog and decides what a tick refreshes. It also keeps the code line Run to Line goes to,
// the one last clicked or right-clicked.
#pragma once

#include <functional>
#include <optional>

#include "execution/ExecutionHost.h"

class QObject;
class QPoint;
class QWidget;

namespace tarnek {

class ListingSurface;

class ExecutionCommands {
public:
    // `commandOwner` is the view the commands act on; `speedPosition` the view's speed.
    ExecutionCommands(QObject* commandOwner, ExecutionHost& host, ListingSurface& listing, int& speedPosition,
                      QWidget* dialogParent);

    void OnStepExecute();
    void OnStepBack();
    // Runs to the chosen code line.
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

    // The code line Run to Line goes to, if one was chosen.
    std::optional<int> ChosenLine() const { return chosenLine_; }
    void ChooseLine(std::optional<int> line) { chosenLine_ = line; }
    // The listing's context menu on code line `line` (Run to Line, Step Back and, when
    // given, the line's timing diagram) at `globalPos`; the line becomes the chosen one.
    void ShowLineMenu(int line, const QPoint& globalPos, QWidget* parent, const std::function<void()>& showTiming = {},
                      const std::function<void()>& editComment = {});

    // The run's part of a timer tick: the refresh of a running, paused or halted program.
    void TimerStep();

private:
    void RegisterCommands(QObject* owner);

    ExecutionHost& host_;
    ListingSurface& listing_;
    int& speedPosition_;
    QWidget* dialogParent_;
    std::optional<int> chosenLine_;
};

}  // namespace tarnek
