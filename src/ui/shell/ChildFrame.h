// SPDX-License-Identifier: MIT
// A program window: the column-header bar above the listing, in a splitter that never moves.
#pragma once

#include <QSplitter>
#include <QSplitterHandle>
#include <QWidget>

class QMdiSubWindow;

namespace tarnek {

class CChildTopBarView;
class CMainFrame;
class CSimulatorView;

// The split bar can neither be dragged nor shows a resize cursor: the header stays 20 high.
class FixedSplitterHandle : public QSplitterHandle {
    Q_OBJECT
public:
    FixedSplitterHandle(Qt::Orientation orientation, QSplitter* parent);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

class CFixedSplitterWnd : public QSplitter {
    Q_OBJECT
public:
    explicit CFixedSplitterWnd(QWidget* parent = nullptr);

protected:
    QSplitterHandle* createHandle() override;
};

class CChildFrame : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 310;
    static constexpr int kHeight = 650;
    static constexpr int kLowResolutionHeight = 480;

    explicit CChildFrame(CMainFrame* mainFrame);

    CSimulatorView* View() const { return view_; }
    CChildTopBarView* TopBar() const { return topBar_; }
    CFixedSplitterWnd* Splitter() const { return splitter_; }
    QMdiSubWindow* SubWindow() const;
    void SetCaption(const QString& caption);
    // The outer size of the window at the zoom, for an MDI area of size `room` (empty: the
    // base size alone): taller where the area has room for a quarter more, never taller or
    // wider than the area.
    static QSize FrameSize(QSize room = QSize());
    // Room right of the seven columns, in listing units, for a column the debugger adds
    // (View > Show Line Costs); 0 without one. FitChildren applies it.
    static void SetExtraWidth(int units) { extraWidth_ = units; }
    // The lines the listing's automatic scrolling keeps in view in a window this high: the
    // screen size's 29 or 19, and one more for each row the window is taller than its base.
    static int VisibleLinesFor(int frameHeight);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void SwitchPane();

    static inline int extraWidth_ = 0;

    CFixedSplitterWnd* splitter_;
    CChildTopBarView* topBar_;
    CSimulatorView* view_;
};

}  // namespace tarnek
