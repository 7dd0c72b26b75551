// The Build menu and the speed commands of one listing view, and the run's part of the view's
// 100 ms timer. The operations are execution control's; this registers them, asks the speed
// dialog and decides what a tick refreshes.
#pragma once

#include "execution/ExecutionHost.h"

class QObject;
class QWidget;

namespace tarnek {

class ListingSurface;

class CExecutionCommands {
public:
    // `commandOwner` is the view the commands act on; `speedPosition` the view's speed.
    CExecutionCommands(QObject* commandOwner, ExecutionHost& host, ListingSurface& listing, int& speedPosition,
                       QWidget* dialogParent);

    void OnStepExecute();
    void OnExecute();
    void OnStepThrough();
    void OnPause();
    void OnReset();
    void OnRemoveAllBreakpoints();
    void OnSetExecutionSpeed();
    void OnDecreaseSpeed();
    void OnIncreaseSpeed();
    void OnFreeze();

    // The run's part of a timer tick: the refresh of a running, paused or halted program.
    void TimerStep();

private:
    void RegisterCommands(QObject* owner);

    ExecutionHost& host_;
    ListingSurface& listing_;
    int& speedPosition_;
    QWidget* dialogParent_;
};

}  // namespace tarnek
