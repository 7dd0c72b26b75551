// SPDX-License-Identifier: MIT
// The main window: toolbar, status bar, the MDI area with the program windows, and the
// Mnemonic Pad it owns.
#pragma once

#include <QMainWindow>
#include <QPointer>

#include "ui/shell/PadOrDebugWindows.h"

class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QToolBar;

namespace tarnek {

class CChildFrame;
class CSimulatorView;
class HelpWindow;

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    explicit CMainFrame(QWidget* parent = nullptr);
    ~CMainFrame() override;

    QMdiArea* MdiArea() const { return mdiArea_; }
    QToolBar* ToolBar() const { return toolBar_; }
    // The message pane's idle text and the key indicator panes, in order.
    QLabel* MessagePane() const { return messagePane_; }
    // Words the student would otherwise get in a box ("Execution Completed"), in the message
    // pane until the run state changes; then the idle prompt again.
    void ShowNote(const QString& text);
    // What the machine is doing ("Stopped at breakpoint at 3004"), readable by a screen reader.
    QLabel* RunStatePane() const { return runStatePane_; }
    void ShowRunState(const QString& text);
    QList<QLabel*> IndicatorPanes() const { return indicators_; }
    // The line that explains the last instruction (empty when there is none). It gives way
    // to the other panes on a narrow screen, cut short with "…"; its text stays whole for
    // screen readers and its tooltip.
    QLabel* ExplanationPane() const { return explanationPane_; }
    void ShowExplanation(const QString& text);
    // The zoom in percent, always in sight in the status bar ("Zoom 150 %").
    QLabel* ZoomPane() const { return zoomPane_; }
    void ShowZoom(int percent);

    // A new program window: child frame, header bar and listing view, first update done.
    CChildFrame* NewChild();
    CChildFrame* ActiveChild() const;
    CSimulatorView* ActiveView() const;

    // The Mnemonic Pad lives as long as the frame; it and the debug windows take turns.
    PadOrDebugWindows& Screens() { return screens_; }
    PadWindow* MnemonicPad() const { return screens_.Pad(); }

    HelpWindow* Help();
    // Menu 129 while a program window exists, else 128.
    void UpdateMenuBar();
    // Sizes the program windows for the zoom and the MDI area's room, and the lines the
    // listing keeps in view with them.
    void FitChildren();

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateToolBar();
    void CreateStatusBar();
    void RegisterCommands();
    void OnSubWindowActivated(QMdiSubWindow* window);

    QMdiArea* mdiArea_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    QLabel* messagePane_ = nullptr;
    QLabel* runStatePane_ = nullptr;
    QLabel* explanationPane_ = nullptr;
    QLabel* zoomPane_ = nullptr;
    QList<QLabel*> indicators_;
    PadOrDebugWindows screens_;
    QPointer<HelpWindow> help_;
    int shownMenu_ = 0;
    bool closing_ = false;
};

}  // namespace tarnek
