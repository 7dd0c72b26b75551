// SPDX-License-Identifier: MIT
// Step Back, Run to Line and the change marks on screen: the keys, the Registers window's
// marked fields, a marked memory row and the status bar's explanation.
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <mutex>

#include "GuiFixture.h"
#include "execution/ExecutionState.h"
#include "execution/RunDisplay.h"
#include "execution/RunThread.h"
#include "machine/MachineLock.h"
#include "machine/MachineState.h"
#include "ui/debugwin/DebugWindows.h"
#include "ui/execution/ExecutionCommands.h"
#include "ui/platform/Commands.h"
#include "ui/platform/DialogTemplate.h"
#include "ui/resources/CommandIds.h"
#include "ui/resources/DialogTemplates.h"
#include "ui/shell/MainFrame.h"

namespace tarnek::test {
namespace {

constexpr int kWaitMs = 10000;

MachineState ReadMachine() {
    std::lock_guard guard(MachineLock());
    return Machine();
}

class StepBackTest : public FullSpeedGuiTest {
protected:
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        View()->setFocus();
        QTest::keyClick(View(), key, modifiers);
    }
    // The first F10 saves (into the test's folder) and asks for the start address (OK on 3000).
    void FirstStep() {
        user->ExpectSaveFile(Path("step.sim")).ExpectDialog(res::kIddGetExecutionAddress, [](QDialog& d) {
            platform::PressButton(&d, platform::kIdOk);
        });
        Key(Qt::Key_F10);
        ASSERT_TRUE(QTest::qWaitFor([&] { return user->ScriptDone(); }, kWaitMs));
    }
    QLineEdit* RegisterField(int id) {
        platform::TemplateDialog* dialog = View()->DebugWindows().Registers().Dialog();
        return dialog ? qobject_cast<QLineEdit*>(dialog->Control(id)) : nullptr;
    }
    QString Explanation() { return Frame()->ExplanationPane()->text(); }
};

TEST_F(StepBackTest, ThreeStepsAndThreeStepsBackGiveEveryFieldItsValueAgain) {
    EnterCode(Listing(), "MVI A 01", {0x3E, 0x01});
    EnterCode(Listing(), "MVI B 02", {0x06, 0x02});
    EnterCode(Listing(), "ADD B ", {0x80});
    EnterHalt();
    std::vector<MachineState> before;
    before.push_back(ReadMachine());
    FirstStep();
    for (int i = 0; i < 2; ++i) {
        before.push_back(ReadMachine());
        Key(Qt::Key_F10);
    }
    // ADD B: 01 + 02 = 03, even parity.
    EXPECT_EQ(Explanation(), QString::fromUtf8("3004 ADD B: A 01\u219203, P 1; 1 M-cycle, 4 T"));
    QLineEdit* a = RegisterField(1014);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->text(), "03");
    EXPECT_EQ(a->accessibleName(), "A 03 changed");
    EXPECT_TRUE(a->font().bold());
    QLineEdit* b = RegisterField(1015);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->accessibleName().isEmpty());  // named by its label
    EXPECT_FALSE(b->font().bold());

    QAction* back = platform::Commands().Action(cmd::kStepBack);
    ASSERT_NE(back, nullptr);
    ASSERT_NE(Frame()->ToolBar()->widgetForAction(back), nullptr);
    for (int i = 2; i >= 0; --i) {
        platform::Commands().UpdatePass();
        ASSERT_TRUE(back->isEnabled()) << i;
        Key(Qt::Key_F10, Qt::ControlModifier);
        const MachineState now = ReadMachine();
        EXPECT_EQ(now.A, before[i].A) << i;
        EXPECT_EQ(now.B, before[i].B) << i;
        EXPECT_EQ(now.PC, before[i].PC) << i;
        EXPECT_EQ(now.P, before[i].P) << i;
        EXPECT_EQ(now.tStates, before[i].tStates) << i;
        EXPECT_EQ(RegisterField(1021)->text().toInt(nullptr, 16), before[i].PC) << i;
    }
    EXPECT_EQ(Explanation(), QString::fromUtf8("Stepped back over 3000 MVI A 01: A 01\u219200"));
    EXPECT_EQ(a->text(), "00");
    EXPECT_EQ(a->accessibleName(), "A 00 changed");
    platform::Commands().UpdatePass();
    EXPECT_FALSE(back->isEnabled());
}

// F5 shows "Running" as the run starts, without waiting for the view's 100 ms timer: the key
// is handled without the event loop running a tick in between.
TEST_F(StepBackTest, GoShowsRunningAtOnce) {
    EnterCode(Listing(), "JMP 3000", {0xC3, 0x00, 0x30});  // loops until paused
    FirstStep();
    ASSERT_FALSE(Frame()->RunStatePane()->text().startsWith("Running"));
    Key(Qt::Key_F5);
    EXPECT_TRUE(Frame()->RunStatePane()->text().startsWith("Running")) << Frame()->RunStatePane()->text().toStdString();
    platform::Commands().UpdatePass();
    platform::Commands().Action(cmd::kPause)->trigger();
    ASSERT_TRUE(QTest::qWaitFor([] { return !RunThread().Running() && Execution().paused.load(); }, kWaitMs));
}

TEST_F(StepBackTest, RunToLineRunsToTheLineChosenAndAStoredCellIsMarkedInTheDump) {
    EnterCode(Listing(), "MVI A 07", {0x3E, 0x07});        // 3000
    EnterCode(Listing(), "STA 3040", {0x32, 0x40, 0x30});  // 3002
    EnterCode(Listing(), "INR A ", {0x3C});                // 3005
    EnterCode(Listing(), "INR A ", {0x3C});                // 3006
    EnterHalt();                                           // 3007
    FirstStep();
    View()->RunControl().ChooseLine(3);
    platform::Commands().UpdatePass();
    ASSERT_TRUE(platform::Commands().Action(cmd::kRunToLine)->isEnabled());
    Key(Qt::Key_F8, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([] { return !RunThread().Running() && Execution().paused.load(); }, kWaitMs));
    EXPECT_EQ(ReadMachine().PC, 0x3006);
    EXPECT_EQ(ReadMachine().A, 0x08);
    View()->UpdateDebugWindows();
    // The run stored 07 at 3040: the first cell of row 0x3040 of the memory dump (start 3000)
    // is marked, not its row.
    CMemoryDumpDlg& memory = View()->DebugWindows().Memory();
    QListWidget* list = memory.List();
    ASSERT_NE(list, nullptr);
    QListWidgetItem* row = list->item(4);
    EXPECT_EQ(memory.MarkedCells(4), 1u);
    EXPECT_FALSE(row->font().bold());
    EXPECT_TRUE(row->data(Qt::AccessibleTextRole).toString().endsWith("; changed: 3040 07"))
        << row->data(Qt::AccessibleTextRole).toString().toStdString();
    EXPECT_EQ(memory.MarkedCells(5), 0u);
    // The stop's one refresh from the view's timer brings the explanation.
    const QString expected = QString::fromUtf8("3005 INR A: A 07\u219208; 1 M-cycle, 4 T");
    EXPECT_TRUE(QTest::qWaitFor([&] { return Explanation() == expected; }, kWaitMs)) << Explanation().toStdString();
}

TEST_F(StepBackTest, RunToLineFromTheContextMenuBeforeTheFirstRunStopsAtTheLine) {
    EnterCode(Listing(), "MVI A 07", {0x3E, 0x07});  // 3000
    EnterCode(Listing(), "INR A ", {0x3C});          // 3002
    EnterCode(Listing(), "INR A ", {0x3C});          // 3003
    EnterHalt();                                     // 3004
    user->ExpectSaveFile(Path("line.sim")).ExpectDialog(res::kIddGetExecutionAddress, [](QDialog& d) {
        platform::PressButton(&d, platform::kIdOk);
    });
    // The menu's Run to Line, chosen as a student chooses it.
    QTimer::singleShot(50, [] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction* a : menu->actions())
            if (a->text().startsWith("Run to")) menu->setActiveAction(a);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    View()->RunControl().ShowLineMenu(2, Frame()->mapToGlobal(QPoint(100, 100)), View());
    ASSERT_TRUE(QTest::qWaitFor([] { return Execution().imageLoaded && !RunThread().Running(); }, kWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([] { return Execution().paused.load(); }, kWaitMs));
    EXPECT_EQ(ReadMachine().PC, 0x3003);
    EXPECT_EQ(ReadMachine().A, 0x08);
}

TEST_F(StepBackTest, CtrlF8RunsToTheLineUnderTheKeyboardCursorWithoutAMouse) {
    EnterCode(Listing(), "MVI A 07", {0x3E, 0x07});  // 3000
    EnterCode(Listing(), "INR A ", {0x3C});          // 3002
    EnterCode(Listing(), "INR A ", {0x3C});          // 3003
    EnterCode(Listing(), "INR A ", {0x3C});          // 3004
    EnterHalt();                                     // 3005
    EXPECT_FALSE(View()->KeyboardLine().has_value());
    platform::Commands().UpdatePass();
    EXPECT_FALSE(platform::Commands().Action(cmd::kRunToLine)->isEnabled()) << "no line chosen yet";
    // Down from nothing chosen takes the first line, then each press the next one.
    for (int i = 0; i < 3; ++i) Key(Qt::Key_Down);
    EXPECT_EQ(View()->KeyboardLine(), 2);
    user->ExpectSaveFile(Path("keys.sim")).ExpectDialog(res::kIddGetExecutionAddress, [](QDialog& d) {
        platform::PressButton(&d, platform::kIdOk);
    });
    Key(Qt::Key_F8, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([] { return Execution().paused.load() && !RunThread().Running(); }, kWaitMs));
    EXPECT_EQ(ReadMachine().PC, 0x3003);
    EXPECT_EQ(ReadMachine().A, 0x08);

    // End takes the last line (the HLT), Up the one before it; Ctrl+F8 goes on from the stop.
    Key(Qt::Key_End);
    EXPECT_EQ(View()->KeyboardLine(), 4);
    Key(Qt::Key_Up);
    EXPECT_EQ(View()->KeyboardLine(), 3);
    Key(Qt::Key_F8, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor(
        [] { return Execution().paused.load() && !RunThread().Running() && ReadMachine().PC == 0x3004; }, kWaitMs))
        << ReadMachine().PC;
    EXPECT_EQ(ReadMachine().A, 0x09);
    // The cursor never leaves the program: Up at the top stays on the first line.
    Key(Qt::Key_Home);
    Key(Qt::Key_Up);
    EXPECT_EQ(View()->KeyboardLine(), 0);
}

TEST_F(StepBackTest, TheContextMenuTogglesTheLinesBreakpoint) {
    EnterCode(Listing(), "MVI A 07", {0x3E, 0x07});  // 3000
    EnterHalt();                                     // 3002
    for (const bool expected : {true, false}) {
        QTimer::singleShot(50, [] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            for (QAction* a : menu->actions())
                if (a->text().startsWith("Toggle")) menu->setActiveAction(a);
            QTest::keyClick(menu, Qt::Key_Return);
        });
        View()->RunControl().ShowLineMenu(1, Frame()->mapToGlobal(QPoint(100, 100)), View());
        EXPECT_EQ(Listing().codeLines[1].breakpoint != 0, expected);
    }
}

TEST_F(StepBackTest, ANewProgramClearsTheExplanationOfTheOldOnesLastInstruction) {
    EnterCode(Listing(), "MVI A 07", {0x3E, 0x07});
    EnterHalt();
    FirstStep();
    ASSERT_FALSE(Explanation().isEmpty());
    View()->OnFileNew();
    EXPECT_EQ(Explanation(), QString());
    EXPECT_EQ(Frame()->RunStatePane()->text(), "Entering the program");
}

TEST_F(StepBackTest, OnAn800PixelScreenTheRunStateAndALongExplanationShareTheStatusBar) {
    CMainFrame* frame = Frame();
    frame->resize(800, 600);
    frame->ShowRunState(QStringLiteral("Running in real time (3.072 MHz): 999999 instructions/s"));
    const QString explanation = QString::fromUtf8(
        "3010 SHLD 6000: [6000] 00\u219234, [6001] 00\u219212; 5 M-cycles, 16 T  (Step Back history full: "
        "the oldest instructions were dropped)");
    frame->ShowExplanation(explanation);
    QCoreApplication::processEvents();
    QLabel* pane = frame->ExplanationPane();
    // The bar asks for no more than the screen has; a pane that asked for its whole text
    // would widen the window past it.
    EXPECT_LE(frame->statusBar()->minimumSizeHint().width(), 800);
    EXPECT_LE(frame->width(), 800);
    QLabel* runState = frame->RunStatePane();
    ASSERT_NE(runState, nullptr);
    ASSERT_NE(pane, nullptr);
    // Both in sight inside the bar, side by side; the explanation keeps its whole text.
    const QRect bar = frame->statusBar()->rect();
    EXPECT_TRUE(bar.contains(runState->geometry())) << runState->geometry().width();
    EXPECT_TRUE(bar.contains(pane->geometry()));
    EXPECT_GT(pane->width(), 100);
    EXPECT_FALSE(runState->geometry().intersects(pane->geometry()));
    EXPECT_EQ(pane->text(), explanation);
    EXPECT_EQ(pane->toolTip(), explanation);
}

}  // namespace
}  // namespace tarnek::test
