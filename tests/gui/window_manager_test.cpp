// SPDX-License-Identifier: MIT
// Under a real window manager (openbox on a private Xvfb, see wm/under_openbox.py): the pad
// and the debug windows stay above the main window, apart from each other and on screen.
// Skipped in the offscreen runs, which have no window manager.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLabel>
#include <QMdiSubWindow>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <memory>

#include "GuiFixture.h"
#include "program/ProgramReset.h"
#include "ui/debugwin/DebugWindows.h"
#include "ui/entry/MnemonicPadDlg.h"
#include "ui/listing/SimulatorView.h"
#include "ui/platform/Commands.h"
#include "ui/platform/ScriptedUser.h"
#include "ui/resources/CommandIds.h"
#include "ui/shell/ChildFrame.h"
#include "ui/shell/MainFrame.h"
#include "ui/shell/SimulatorApp.h"
#include "ui/trainer/TrainerWindow.h"

namespace tarnek::test {
namespace {

constexpr int kWaitMs = 5000;

// The managed windows from bottom to top, as the window manager stacks them.
QList<WId> Stacking() {
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    if (!xprop.waitForFinished(kWaitMs)) return {};
    QList<WId> ids;
    const QString out = QString::fromLatin1(xprop.readAllStandardOutput());
    static const QRegularExpression hex(QStringLiteral("0x[0-9a-fA-F]+"));
    for (const QRegularExpressionMatch& m : hex.globalMatch(out)) ids << m.captured().toULongLong(nullptr, 16);
    return ids;
}

class WindowManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("TARNEK_WINDOW_MANAGER") || QGuiApplication::platformName() != "xcb")
            GTEST_SKIP() << "needs a window manager (run through wm/under_openbox.py)";
        Listing().codeEntry = true;
        user = std::make_unique<platform::ScriptedUser>();
        app = std::make_unique<CSimulatorApp>();
        ASSERT_TRUE(app->InitInstance({}));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Frame()));
    }
    void TearDown() override {
        if (!app) return;
        ResetProgram();
        Listing().codeEntry = true;
        app.reset();
        user.reset();
    }
    CMainFrame* Frame() const { return app->MainFrame(); }
    QWidget* Pad() const { return Frame()->MnemonicPad()->Widget(); }

    // Whether the window manager stacks every one of `windows` above the main window.
    bool AboveMain(const QList<QWidget*>& windows) {
        const QList<WId> order = Stacking();
        const qsizetype main = order.indexOf(Frame()->winId());
        if (main < 0) return false;
        for (QWidget* w : windows)
            if (order.indexOf(w->winId()) <= main) return false;
        return true;
    }
    // Waits until the window manager has framed and stacked them all above the main window.
    ::testing::AssertionResult SettleAbove(const QList<QWidget*>& windows) {
        if (QTest::qWaitFor([&] { return AboveMain(windows); }, kWaitMs)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "stacking bottom to top: " << ::testing::PrintToString(Stacking()) << ", main " << Frame()->winId();
    }

    std::unique_ptr<platform::ScriptedUser> user;
    std::unique_ptr<CSimulatorApp> app;
};

TEST_F(WindowManagerTest, ThePadStartsAboveTheMainWindowAndStaysAboveWhenTheMainWindowIsRaised) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return Pad()->isVisible(); }, kWaitMs));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Pad()));
    EXPECT_TRUE(SettleAbove({Pad()}));
    for (int i = 0; i < 2; ++i) {
        Frame()->raise();
        Frame()->activateWindow();
        QTest::qWait(300);
        EXPECT_TRUE(SettleAbove({Pad()})) << "after raising the main window, time " << i + 1;
    }
    const QRect screen = Frame()->screen()->availableGeometry();
    const QRect pad = Pad()->frameGeometry();
    EXPECT_TRUE(screen.contains(pad)) << pad.x() << "," << pad.y() << " " << pad.width() << "x" << pad.height()
                                      << " in " << screen.width() << "x" << screen.height();
}

TEST_F(WindowManagerTest, DebugWindowsOpenAboveTheMainWindowApartAndOnScreen) {
    // Memory, Stack, Registers, Cycles (what a first run opens), then I/O, which would sit
    // exactly on Stack.
    for (int id : {cmd::kMemoryWindow, cmd::kStackWindow, cmd::kRegistersWindow, cmd::kCyclesWindow, cmd::kIoWindow})
        platform::Commands().Dispatch(id);
    DebugWindows& windows = Frame()->ActiveView()->DebugWindows();
    QList<QWidget*> open;
    for (DebugWindow* w :
         {static_cast<DebugWindow*>(&windows.Memory()), static_cast<DebugWindow*>(&windows.Stack()),
          static_cast<DebugWindow*>(&windows.Registers()), static_cast<DebugWindow*>(&windows.Cycles()),
          static_cast<DebugWindow*>(&windows.InputOutput())}) {
        ASSERT_TRUE(w->IsOpen());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w->Dialog()));
        open << w->Dialog();
    }
    EXPECT_TRUE(SettleAbove(open));
    QTest::qWait(200);  // frames drawn
    const QRect screen = Frame()->screen()->availableGeometry();
    for (qsizetype i = 0; i < open.size(); ++i) {
        const QRect a = open[i]->frameGeometry();
        EXPECT_TRUE(screen.contains(a)) << open[i]->windowTitle().toStdString();
        for (qsizetype j = i + 1; j < open.size(); ++j) {
            EXPECT_FALSE(a.intersects(open[j]->frameGeometry()))
                << open[i]->windowTitle().toStdString() << " and " << open[j]->windowTitle().toStdString();
        }
    }
    Frame()->raise();
    Frame()->activateWindow();
    QTest::qWait(300);
    EXPECT_TRUE(SettleAbove(open));
}

// Every pair of `windows` apart, and each inside the screen; the failure names the two.
::testing::AssertionResult ApartAndOnScreen(const QList<QWidget*>& windows, const QRect& screen) {
    for (qsizetype i = 0; i < windows.size(); ++i) {
        const QRect a = windows[i]->frameGeometry();
        if (!screen.contains(a))
            return ::testing::AssertionFailure()
                   << windows[i]->windowTitle().toStdString() << " out of the screen: " << a.x() << "," << a.y() << " "
                   << a.width() << "x" << a.height();
        for (qsizetype j = i + 1; j < windows.size(); ++j) {
            if (a.intersects(windows[j]->frameGeometry()))
                return ::testing::AssertionFailure()
                       << windows[i]->windowTitle().toStdString() << " " << a.x() << "," << a.y() << " " << a.width()
                       << "x" << a.height() << " over " << windows[j]->windowTitle().toStdString() << " "
                       << windows[j]->frameGeometry().x() << "," << windows[j]->frameGeometry().y() << " "
                       << windows[j]->frameGeometry().width() << "x" << windows[j]->frameGeometry().height();
        }
    }
    return ::testing::AssertionSuccess();
}

TEST_F(WindowManagerTest, TheTrainerIsNeverCoveredAtExecuteAndArrangeWindowsLaysEverythingOutApart) {
    platform::Commands().Dispatch(32815);  // Trainer
    DebugWindows& windows = Frame()->ActiveView()->DebugWindows();
    ASSERT_TRUE(windows.Trainer().IsOpen());
    QWidget* trainer = windows.Trainer().Dialog();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(trainer));
    // What Execute opens at the first run.
    windows.OpenStartDebugWindows();
    QList<QWidget*> tools{trainer};
    for (DebugWindow* w :
         {static_cast<DebugWindow*>(&windows.Memory()), static_cast<DebugWindow*>(&windows.Stack()),
          static_cast<DebugWindow*>(&windows.Registers()), static_cast<DebugWindow*>(&windows.Cycles())}) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w->Dialog()));
        tools << w->Dialog();
    }
    QTest::qWait(300);
    // Whatever covers the trainer's place lies under it.
    const QList<WId> order = Stacking();
    for (qsizetype i = 1; i < tools.size(); ++i) {
        if (tools[i]->frameGeometry().intersects(trainer->frameGeometry())) {
            EXPECT_LT(order.indexOf(tools[i]->winId()), order.indexOf(trainer->winId()))
                << tools[i]->windowTitle().toStdString() << " covers the trainer";
        }
    }
    const QRect screen = Frame()->screen()->availableGeometry();
    const QSize trainerWants = trainer->sizeHint();
    platform::Commands().Dispatch(32872);  // View > Arrange Windows
    QTest::qWait(300);
    QList<QWidget*> all = tools;
    all << Frame();
    EXPECT_TRUE(ApartAndOnScreen(all, screen));
    // The trainer is the window the student works in: it keeps a good part of its panel
    // (at 800x600 it once got 150x155 of about 500x575, a twelfth, its buttons out of sight;
    // now a fifth at least, beside a program window that shows its listing whole).
    const QSize trainerGot = trainer->size();
    EXPECT_GE(trainerGot.width() * trainerGot.height() * 5, trainerWants.width() * trainerWants.height())
        << trainerGot.width() << "x" << trainerGot.height() << " of " << trainerWants.width() << "x"
        << trainerWants.height();
    // However narrow the program window is left, the run state and the prompt lie side by
    // side, shortened, and leave the zoom and key panes their places.
    QList<QWidget*> panes{Frame()->RunStatePane(), Frame()->MessagePane(), Frame()->ZoomPane()};
    for (QLabel* indicator : Frame()->IndicatorPanes()) panes << indicator;
    for (qsizetype i = 0; i < 2; ++i) {
        EXPECT_TRUE(Frame()->statusBar()->rect().contains(panes[i]->geometry())) << i;
        for (qsizetype j = i + 1; j < panes.size(); ++j)
            EXPECT_FALSE(panes[i]->geometry().intersects(panes[j]->geometry())) << i << " and " << j;
    }
    // Zoomed in and back to the actual size, the windows are laid out again.
    platform::Commands().Dispatch(32811);
    QTest::qWait(300);
    EXPECT_TRUE(ApartAndOnScreen(all, screen)) << "zoomed in";
    platform::Commands().Dispatch(32813);
    QTest::qWait(300);
    EXPECT_TRUE(ApartAndOnScreen(all, screen)) << "at the actual size";
    EXPECT_EQ(Frame()->ZoomPane()->accessibleName(), "Zoom 100 %");
}

}  // namespace
}  // namespace tarnek::test

#include "ui/platform/WindowPlacement.h"

namespace tarnek::test {
namespace {

TEST(ClearPlace, AWindowGoesWhereItCoversNoOtherToolWindowAndStaysOnScreen) {
    const QRect screen(0, 0, 1024, 768);
    const QRect stack(600, 100, 200, 300);
    const QRect program(0, 60, 320, 650);
    // Its own place when free.
    EXPECT_EQ(platform::ClearPlace(QPoint(820, 100), QSize(200, 300), {stack}, screen, {program}), QPoint(820, 100));
    // On the Stack window's place: the nearest free place beside or under it.
    const QPoint moved = platform::ClearPlace(QPoint(600, 100), QSize(200, 300), {stack}, screen, {program});
    EXPECT_FALSE(QRect(moved, QSize(200, 300)).intersects(stack));
    EXPECT_FALSE(QRect(moved, QSize(200, 300)).intersects(program));
    EXPECT_TRUE(screen.contains(QRect(moved, QSize(200, 300))));
    // No room beside the other tool windows: covering the program window is the lesser harm.
    const QList<QRect> full{QRect(320, 0, 704, 768)};
    const QPoint squeezed = platform::ClearPlace(QPoint(600, 100), QSize(300, 200), full, screen, {program});
    EXPECT_FALSE(QRect(squeezed, QSize(300, 200)).intersects(full[0]));
    EXPECT_TRUE(screen.contains(QRect(squeezed, QSize(300, 200))));
}

TEST(ArrangedFrames, ToolWindowsInColumnsFromTheRightAndTheProgramWindowInTheRoomLeft) {
    const QRect screen(0, 0, 1280, 720);
    // Trainer, Memory Dump, Registers, Cycles, Stack as a 1280x720 screen has them.
    const QList<QSize> tools{{420, 560}, {360, 300}, {240, 220}, {240, 90}, {240, 150}};
    const QList<QRect> frames = platform::ArrangedFrames(screen, QSize(320, 400), tools);
    ASSERT_EQ(frames.size(), tools.size() + 1);
    for (qsizetype i = 0; i < frames.size(); ++i) {
        EXPECT_TRUE(screen.contains(frames[i])) << i;
        if (i > 0) {
            EXPECT_EQ(frames[i].size(), tools[i - 1]) << i;
        }
        for (qsizetype j = i + 1; j < frames.size(); ++j)
            EXPECT_FALSE(frames[i].intersects(frames[j])) << i << "," << j;
    }
    // The program window keeps the whole height and the width left over.
    EXPECT_EQ(frames[0].topLeft(), screen.topLeft());
    EXPECT_EQ(frames[0].height(), 720);
    EXPECT_GE(frames[0].width(), 320);
}

TEST(ArrangedFrames, OnAScreenTooNarrowForColumnsTheRestGoesUnderTheProgramWindow) {
    const QRect screen(0, 0, 800, 600);
    // The trainer fills the height at the right, a small window goes beside it, and the
    // memory dump finds no column: it goes under the program window, which gives up height.
    const QList<QSize> tools{{330, 560}, {300, 200}, {160, 120}};
    const QList<QRect> frames = platform::ArrangedFrames(screen, QSize(300, 300), tools);
    EXPECT_EQ(frames[2].bottom(), screen.bottom());
    EXPECT_LT(frames[0].bottom(), frames[2].top());
    for (qsizetype i = 0; i < frames.size(); ++i) {
        EXPECT_TRUE(screen.contains(frames[i])) << i;
        for (qsizetype j = i + 1; j < frames.size(); ++j)
            EXPECT_FALSE(frames[i].intersects(frames[j])) << i << "," << j;
    }
    EXPECT_GE(frames[0].width(), 300);
    EXPECT_GE(frames[0].height(), 300);
}

class PlacementOffscreen : public test::GuiTest {};

TEST_F(PlacementOffscreen, TheInputOutputWindowDoesNotOpenOverTheStackWindow) {
    platform::Commands().Dispatch(cmd::kStackWindow);  // Stack
    platform::Commands().Dispatch(cmd::kIoWindow);     // I/O, which has the same place
    DebugWindows& windows = View()->DebugWindows();
    ASSERT_TRUE(windows.Stack().IsOpen() && windows.InputOutput().IsOpen());
    EXPECT_FALSE(windows.Stack().Dialog()->frameGeometry().intersects(windows.InputOutput().Dialog()->frameGeometry()));
}

}  // namespace
}  // namespace tarnek::test
