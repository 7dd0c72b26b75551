// SPDX-License-Identifier: MIT
// The Build commands on screen: runs on the run thread with the scripted user answering the
// save, address and closing boxes, the enabling of menu and toolbar, the speed commands, the
// current-line arrow with its scrolling, and quitting while a run goes on.
#include <QAccessible>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QToolBar>
#include <mutex>

#include "GuiFixture.h"
#include "display/DisplaySettings.h"
#include "execution/CurrentLineMarkerPlan.h"
#include "execution/ExecutionState.h"
#include "execution/RunDisplay.h"
#include "execution/RunThread.h"
#include "machine/MachineLock.h"
#include "machine/MachineState.h"
#include "ui/execution/ExecutionCommands.h"
#include "ui/platform/Commands.h"
#include "ui/platform/DialogTemplate.h"
#include "ui/resources/CommandIds.h"
#include "ui/resources/DialogTemplates.h"
namespace tarnek::test {
namespace {

using platform::Reply;

constexpr const char* kCompleted = "Execution Completed";
constexpr const char* kStopped = "Execution Stopped By User! \nPress Go to Continue.. ";
constexpr int kWaitMs = 10000;

struct Registers {
    int A, B, PC;
    std::uint64_t machineCycles, tStates;
};

Registers Read() {
    std::lock_guard guard(MachineLock());
    const MachineState& m = Machine();
    return {m.A, m.B, m.PC, m.machineCycles, m.tStates};
}

// The address dialog answered with OK, after typing `address` when one is given.
std::function<void(QDialog&)> AnswerAddress(std::optional<QString> address = std::nullopt) {
    return [address](QDialog& d) {
        if (address) platform::TypeInto(&d, 1083, *address);
        platform::PressButton(&d, platform::kIdOk);
    };
}

class RunTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        savedDelay_ = RunDisplay().instructionDelay;
    }
    void TearDown() override {
        GuiTest::TearDown();
        // The delay outlives every program; the next test starts with the start-up one.
        RunDisplay().instructionDelay = savedDelay_;
    }

    static void FullSpeed() { RunDisplay().instructionDelay = 0.0; }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        View()->setFocus();
        QTest::keyClick(View(), key, modifiers);
    }

    // The six Build commands that can act now, as menu and toolbar both show them.
    QString Enabled() {
        // clang-format off
        static const std::pair<int, const char*> build[] = {
            {cmd::kStepExecute, "Step"}, {cmd::kExecute, "Execute"}, {cmd::kStepThrough, "Go"},
            {cmd::kPause, "Pause"},      {cmd::kReset, "Reset"},     {cmd::kRemoveBreakpoints, "RemoveBreakpoints"}};
        platform::Commands().UpdatePass();
        QStringList on;
        for (const auto& [id, name] : build) {
            QAction* action = platform::Commands().Action(id);
            QWidget* button = Frame()->ToolBar()->widgetForAction(action);
            EXPECT_NE(button, nullptr) << id;
            if (button) {
                EXPECT_EQ(button->isEnabled(), action->isEnabled()) << id;
            }
            if (action->isEnabled()) on << name;
        }
        // clang-format on
        return on.join(u' ');
    }

    bool ScriptAnswered() {
        return QTest::qWaitFor([&] { return user->ScriptDone(); }, kWaitMs);
    }
    static bool RunEnded() {
        return QTest::qWaitFor([] { return !RunThread().Running(); }, kWaitMs);
    }

    // MVI A 05, HLT: the program every student types first.
    static void EnterFirstProgram() {
        EnterCode(Listing(), "MVI A 05", {0x3E, 0x05});
        EnterHalt();
    }

private:
    double savedDelay_ = 100.0;
};

TEST_F(RunTest, ExecuteSavesAnUntitledProgramRunsItToItsHaltAndResetGoesBackToTheStart) {
    EnterFirstProgram();
    FullSpeed();
    EXPECT_EQ(Enabled(), "Step Execute");
    QString preset;
    user->ExpectSaveFile(Path("run.sim"))
        .ExpectDialog(res::kIddGetExecutionAddress,
                      [&](QDialog& d) {
                          preset = qobject_cast<QLineEdit*>(platform::FindControl(&d, 1083))->text();
                          platform::PressButton(&d, platform::kIdOk);
                      })
        .ExpectMessage(kCompleted);
    Key(Qt::Key_F5, Qt::ControlModifier);
    ASSERT_TRUE(ScriptAnswered()) << user->Transcript().join(u'\n').toStdString();
    ASSERT_TRUE(RunEnded());
    EXPECT_EQ(preset, "3000");
    Registers r = Read();
    EXPECT_EQ(r.A, 0x05);
    EXPECT_EQ(r.machineCycles, 4);
    EXPECT_EQ(r.tStates, 12);
    EXPECT_EQ(r.PC, 0x3003);
    // Saved under the name given, with no second HLT.
    EXPECT_FALSE(View()->FileState().untitled);
    EXPECT_TRUE(QFile::exists(Path("run.sim")));
    EXPECT_EQ(Listing().codeCount, 2);
    EXPECT_TRUE(Execution().imageLoaded);
    EXPECT_EQ(Enabled(), "Step Execute Reset");  // Execute runs it again

    user->ExpectMessage(kCompleted);
    Key(Qt::Key_F10);
    EXPECT_EQ(Read().machineCycles, 4);

    Key(Qt::Key_F12);
    r = Read();
    EXPECT_EQ(r.PC, 0x3000);
    EXPECT_EQ(r.A, 0);
    EXPECT_EQ(r.machineCycles, 0);
    EXPECT_EQ(r.tStates, 0);
    EXPECT_EQ(Enabled(), "Step Execute");

    // Loaded once: the next Execute neither saves nor loads again, but asks for the address.
    user->ExpectDialog(res::kIddGetExecutionAddress, AnswerAddress()).ExpectMessage(kCompleted);
    Key(Qt::Key_F5, Qt::ControlModifier);
    ASSERT_TRUE(ScriptAnswered());
    ASSERT_TRUE(RunEnded());
    EXPECT_EQ(Read().tStates, 12);
    EXPECT_EQ(Listing().codeCount, 2);

    // Halted, Ctrl+F5 alone runs it again from a reset: the same counts, not twice them.
    user->ExpectDialog(res::kIddGetExecutionAddress, AnswerAddress()).ExpectMessage(kCompleted);
    Key(Qt::Key_F5, Qt::ControlModifier);
    ASSERT_TRUE(ScriptAnswered());
    ASSERT_TRUE(RunEnded());
    EXPECT_EQ(Read().tStates, 12);
    EXPECT_EQ(Read().A, 0x05);
}

TEST_F(RunTest, TheFirstRunAppendsAClosingHaltAndSavesUnderTheNameGiven) {
    EnterCode(Listing(), "MVI A 05", {0x3E, 0x05});
    FullSpeed();
    const QString path = Path("first.sim");
    user->ExpectSaveFile(path).ExpectDialog(res::kIddGetExecutionAddress, AnswerAddress()).ExpectMessage(kCompleted);
    platform::Commands().Dispatch(cmd::kExecute);
    ASSERT_TRUE(ScriptAnswered());
    ASSERT_TRUE(RunEnded());
    ASSERT_EQ(Listing().codeCount, 2);
    EXPECT_EQ(Listing().codeLines[1].mnemonic, "HLT ");
    EXPECT_EQ(Listing().codeLines[1].address, 0x3002);
    EXPECT_FALSE(View()->FileState().untitled);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("HLT"));  // saved after the HLT was added
    View()->grab();
    EXPECT_EQ(Caption(), "Code Entry Window - [first.sim]");
}

TEST_F(RunTest, TheAddressDialogTakesFourUpperCaseDigitsAndCancelStartsNothing) {
    EnterFirstProgram();
    FullSpeed();
    user->ExpectSaveFile(Path("run.sim")).ExpectDialog(res::kIddGetExecutionAddress, [](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Get Execution Address");
        const QSize base = platform::DialogBaseUnits(d.font());
        EXPECT_EQ(d.size(), platform::DialogUnitsToPixels(QRect(0, 0, 186, 47), base).size());
        QStringList statics;
        for (QLabel* label : d.findChildren<QLabel*>()) statics << label->text();
        EXPECT_EQ(statics, (QStringList{"Enter the Starting Address", "Address", "0x"}));
        auto* ok = qobject_cast<QPushButton*>(platform::FindControl(&d, platform::kIdOk));
        ASSERT_NE(ok, nullptr);
        EXPECT_TRUE(ok->isDefault());
        EXPECT_EQ(qobject_cast<QPushButton*>(platform::FindControl(&d, platform::kIdCancel))->text(), "Cancel");
        auto* field = qobject_cast<QLineEdit*>(platform::FindControl(&d, 1083));
        ASSERT_NE(field, nullptr);
        // The preset is selected, so what the student types replaces it.
        EXPECT_EQ(d.focusWidget(), field);
        EXPECT_EQ(field->selectedText(), "3000");
        QTest::keyClicks(field, "30a2b");  // the fifth character does not fit
        EXPECT_EQ(field->text(), "30A2");
        platform::TypeInto(&d, 1083, "3002");  // straight at the HLT
        platform::PressButton(&d, platform::kIdOk);
    });
    user->ExpectMessage(kCompleted);
    platform::Commands().Dispatch(cmd::kExecute);
    ASSERT_TRUE(ScriptAnswered());
    ASSERT_TRUE(RunEnded());
    Registers r = Read();
    EXPECT_EQ(r.A, 0);
    EXPECT_EQ(r.PC, 0x3003);

    // Cancel calls the run off: nothing starts and the registers stay.
    platform::Commands().Dispatch(cmd::kReset);
    user->ExpectDialog(res::kIddGetExecutionAddress,
                       [](QDialog& d) { platform::PressButton(&d, platform::kIdCancel); });
    platform::Commands().Dispatch(cmd::kExecute);
    ASSERT_TRUE(ScriptAnswered());
    EXPECT_FALSE(RunThread().Running());
    EXPECT_EQ(Read().PC, 0x3000);
    EXPECT_EQ(Read().machineCycles, 0);
    EXPECT_EQ(Enabled().contains("Execute"), true);
}

TEST_F(RunTest, ABreakpointStopsTheRunSilentlyAndGoRunsOnToTheHalt) {
    EnterCode(Listing(), "MVI A 01", {0x3E, 0x01});
    EnterCode(Listing(), "MVI B 02", {0x06, 0x02});
    EnterHalt();
    SetBreakpoint(Listing(), 1, true);
    FullSpeed();
    EXPECT_EQ(Enabled(), "Step Execute RemoveBreakpoints");
    user->ExpectSaveFile(Path("run.sim")).ExpectDialog(res::kIddGetExecutionAddress, AnswerAddress());
    Key(Qt::Key_F5, Qt::ControlModifier);
    ASSERT_TRUE(RunEnded());
    ASSERT_TRUE(QTest::qWaitFor([] { return Execution().paused.load(); }, kWaitMs));
    Registers r = Read();
    EXPECT_EQ(r.PC, 0x3002);  // stopped before the marked instruction
    EXPECT_EQ(r.A, 1);
    EXPECT_EQ(r.B, 0);
    EXPECT_EQ(Enabled(), "Step Go Reset RemoveBreakpoints");

    user->ExpectMessage(kCompleted);
    Key(Qt::Key_F5);
    ASSERT_TRUE(ScriptAnswered());
    ASSERT_TRUE(RunEnded());
    EXPECT_EQ(Read().B, 2);
    EXPECT_EQ(user->Transcript().filter(QStringLiteral("message")).size(), 1);  // the breakpoint said nothing

    Key(Qt::Key_F11);
    EXPECT_EQ(Listing().codeLines[1].breakpoint, 0);
    {
        std::lock_guard guard(MachineLock());
        EXPECT_FALSE(HasBreakpoint(Machine(), 0x3002));
    }
    EXPECT_EQ(Enabled(), "Step Execute Reset");  // Execute runs it again
}

TEST_F(RunTest, PauseEndsASlowRunWithItsMessageAndGoResumesAtPC) {
    EnterCode(Listing(), "JMP 3000", {0xC3, 0x00, 0x30});  // loops on itself
    RunDisplay().instructionDelay = 20.0;
    user->ExpectSaveFile(Path("run.sim")).ExpectDialog(res::kIddGetExecutionAddress, AnswerAddress());
    Key(Qt::Key_F5, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([] { return Read().machineCycles >= 6; }, kWaitMs));
    EXPECT_TRUE(RunThread().Running());
    EXPECT_EQ(Enabled(), "Pause Reset");  // Reset ends a run too

    user->ExpectMessage(kStopped);
    Key(Qt::Key_Pause, Qt::ControlModifier);  // Ctrl+Break
    ASSERT_TRUE(ScriptAnswered());
    ASSERT_TRUE(RunEnded());
    EXPECT_EQ(Read().PC, 0x3000);
    EXPECT_EQ(Enabled(), "Step Go Reset");

    const std::uint64_t before = Read().machineCycles;
    Key(Qt::Key_F5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Read().machineCycles > before; }, kWaitMs));
    EXPECT_EQ(Enabled(), "Pause Reset");  // Reset ends a run too
    user->ExpectMessage(kStopped);
    platform::Commands().Dispatch(cmd::kPause);
    ASSERT_TRUE(ScriptAnswered());
    ASSERT_TRUE(RunEnded());
}

TEST_F(RunTest, SteppingEnablesGoAndResetUntilTheHalt) {
    EnterFirstProgram();
    user->ExpectSaveFile(Path("run.sim")).ExpectDialog(res::kIddGetExecutionAddress, AnswerAddress());
    Key(Qt::Key_F10);
    ASSERT_TRUE(user->ScriptDone());
    EXPECT_EQ(Read().A, 5);
    EXPECT_EQ(Enabled(), "Step Go Reset");
    user->ExpectMessage(kCompleted);
    Key(Qt::Key_F10);
    EXPECT_EQ(Read().tStates, 12);
    EXPECT_EQ(Enabled(), "Step Execute Reset");  // Execute runs it again
}

TEST_F(RunTest, WithBothRunOptionsOffALabRunsAgainAndAgainWithoutABox) {
    EnterFirstProgram();
    FullSpeed();
    const auto checked = [](int id) {
        platform::Commands().UpdatePass();
        return platform::Commands().Action(id)->isChecked();
    };
    EXPECT_TRUE(checked(cmd::kAskStartAddress));
    EXPECT_TRUE(checked(cmd::kShowExecutionCompleted));
    platform::Commands().Dispatch(cmd::kAskStartAddress);
    platform::Commands().Dispatch(cmd::kShowExecutionCompleted);
    EXPECT_FALSE(checked(cmd::kAskStartAddress));
    EXPECT_FALSE(checked(cmd::kShowExecutionCompleted));

    // Only the first run's save asks anything; no address dialog, no closing box.
    user->ExpectSaveFile(Path("lab.sim"));
    for (int run = 0; run < 2; ++run) {
        Key(Qt::Key_F5, Qt::ControlModifier);
        ASSERT_TRUE(RunEnded());
        ASSERT_TRUE(QTest::qWaitFor([&] { return Frame()->MessagePane()->text() == kCompleted; }, kWaitMs))
            << run << ": " << Frame()->MessagePane()->text().toStdString();
        EXPECT_EQ(Read().A, 0x05);
        EXPECT_EQ(Frame()->RunStatePane()->text(), "Halted at 3002 (HLT)");
    }
    EXPECT_TRUE(user->ScriptDone());

    // The profile keeps the choice for the next session; turned on again for the next test.
    ResetProgram();
    app.reset();
    app = std::make_unique<CSimulatorApp>();
    ASSERT_TRUE(app->InitInstance({}, QSize(1024, 768)));
    EXPECT_FALSE(checked(cmd::kAskStartAddress));
    EXPECT_FALSE(checked(cmd::kShowExecutionCompleted));
    platform::Commands().Dispatch(cmd::kAskStartAddress);
    platform::Commands().Dispatch(cmd::kShowExecutionCompleted);
    EXPECT_TRUE(checked(cmd::kAskStartAddress) && checked(cmd::kShowExecutionCompleted));
}

// ---- speed ------------------------------------------------------------------------------------

TEST_F(RunTest, TheSpeedDialogShowsItsSpeedInWordsAndCancelPutsTheOldSpeedBack) {
    EXPECT_EQ(RunDisplay().instructionDelay, 100.0);
    int shownAt = -1;
    QString words;
    user->ExpectDialog(res::kIddExecutionSpeed, [&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Set Execution Speed");
        const QSize base = platform::DialogBaseUnits(d.font());
        EXPECT_EQ(d.size(), platform::DialogUnitsToPixels(QRect(0, 0, 145, 95), base).size());
        QStringList statics;
        for (QLabel* label : d.findChildren<QLabel*>()) statics << label->text();
        EXPECT_EQ(statics, (QStringList{"Select the Execution Speed", "Slow", "10 instr/s", "Fast"}));
        auto* bar = qobject_cast<QSlider*>(platform::FindControl(&d, 1019));
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->minimum(), 0);
        EXPECT_EQ(bar->maximum(), 100);
        EXPECT_EQ(QAccessible::queryAccessibleInterface(bar)->text(QAccessible::Name), "Select the Execution Speed");
        shownAt = bar->value();
        // Home, the slow end: one a second, said in the dialog and to a screen reader.
        bar->setFocus();
        QTest::keyClick(bar, Qt::Key_Home);
        EXPECT_EQ(bar->accessibleDescription(), "1 instr/s");
        QTest::keyClick(bar, Qt::Key_End);
        words = platform::FindControl(&d, 1170)->property("text").toString();
        platform::PressButton(&d, platform::kIdOk);
    });
    Key(Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(shownAt, 14);
    EXPECT_EQ(words, "Full speed");
    EXPECT_EQ(View()->speedPosition, 100);
    EXPECT_EQ(RunDisplay().instructionDelay, 0.0);

    // Each move sets the speed at once (a run follows it); Cancel puts it back.
    double whileOpen = -1;
    user->ExpectDialog(res::kIddExecutionSpeed, [&](QDialog& d) {
        auto* bar = qobject_cast<QSlider*>(platform::FindControl(&d, 1019));
        bar->setFocus();
        QTest::keyClick(bar, Qt::Key_Home);
        QTest::keyClick(bar, Qt::Key_PageUp);  // half a decade: 10^(7/14) a second
        whileOpen = RunDisplay().instructionDelay;
        EXPECT_EQ(platform::FindControl(&d, 1170)->property("text").toString(), "3.2 instr/s");
        platform::PressButton(&d, platform::kIdCancel);
    });
    platform::Commands().Dispatch(cmd::kSetSpeed);
    EXPECT_NEAR(whileOpen, 316.228, 0.001);
    EXPECT_EQ(View()->speedPosition, 100);
    EXPECT_EQ(RunDisplay().instructionDelay, 0.0);
}

TEST_F(RunTest, TheSpeedSliderChangesTheSpeedOfARunningProgram) {
    EnterCode(Listing(), "JMP 3000", {0xC3, 0x00, 0x30});  // loops on itself
    View()->speedPosition = 0;
    RunDisplay().instructionDelay = 1000.0;  // one a second
    user->ExpectSaveFile(Path("speed.sim")).ExpectDialog(res::kIddGetExecutionAddress, AnswerAddress());
    Key(Qt::Key_F5, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([] { return Read().machineCycles >= 3; }, kWaitMs));
    QTest::qWait(300);
    EXPECT_LE(Read().machineCycles, 6u) << "one JMP (3 M-cycles) a second";
    // Moved to full speed while the dialog is still up: the run races at once.
    std::uint64_t inDialog = 0;
    user->ExpectDialog(res::kIddExecutionSpeed, [&](QDialog& d) {
        auto* bar = qobject_cast<QSlider*>(platform::FindControl(&d, 1019));
        bar->setValue(100);
        const std::uint64_t before = Read().machineCycles;
        EXPECT_TRUE(QTest::qWaitFor([&] { return Read().machineCycles > before + 30000; }, kWaitMs));
        inDialog = Read().machineCycles - before;
        platform::PressButton(&d, platform::kIdOk);
    });
    platform::Commands().Dispatch(cmd::kSetSpeed);
    EXPECT_GT(inDialog, 30000u);
    user->ExpectMessage(kStopped);
    platform::Commands().Dispatch(cmd::kPause);
    ASSERT_TRUE(ScriptAnswered());
    ASSERT_TRUE(RunEnded());
}

TEST_F(RunTest, TheToolbarSpeedButtonsStepHalfADecadeWithinTheSlider) {
    QToolBar* bar = Frame()->ToolBar();
    auto click = [&](int id) {
        QWidget* button = bar->widgetForAction(platform::Commands().Action(id));
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled()) << id;
        QTest::mouseClick(button, Qt::LeftButton);
    };
    EXPECT_EQ(View()->speedPosition, 14);
    struct Case {
        int from, command, to;
        double delayMs;
    };
    const Case cases[] = {{14, cmd::kDecreaseSpeed, 7, 316.228}, {3, cmd::kDecreaseSpeed, 0, 1000.0},
                          {0, cmd::kDecreaseSpeed, 0, 1000.0},   {14, cmd::kIncreaseSpeed, 21, 31.6228},
                          {95, cmd::kIncreaseSpeed, 100, 0.0},   {100, cmd::kIncreaseSpeed, 100, 0.0}};
    for (const Case& c : cases) {
        View()->speedPosition = c.from;
        click(c.command);
        EXPECT_EQ(View()->speedPosition, c.to) << c.from << " " << c.command;
        EXPECT_NEAR(RunDisplay().instructionDelay, c.delayMs, c.delayMs * 1e-5) << c.from << " " << c.command;
    }
}

// ---- the arrow --------------------------------------------------------------------------------

class ArrowTest : public RunTest {
protected:
    // Which rows of the visible listing show the arrow's green.
    QList<int> GreenRows() {
        const QImage shot = View()->viewport()->grab().toImage();
        const int scroll = View()->ScrollPosition();
        QList<int> rows;
        for (int row = 1; row <= View()->RowCount(); ++row) {
            const int top = (row - 1) * kRowHeight - scroll;
            if (top < 0 || top + kRowHeight > shot.height()) continue;
            bool green = false;
            for (int y = top; y < top + kRowHeight && !green; ++y)
                for (int x = 0; x < View()->Columns().cells[1].left && !green; ++x)
                    green = shot.pixelColor(x, y) == QColor(0, 255, 0);
            if (green) rows << row;
        }
        return rows;
    }
    // Every corner of the outline at `row` is green.
    void ExpectArrowAt(int row) {
        const QImage shot = View()->viewport()->grab().toImage();
        const ColumnLayout& c = View()->Columns();
        for (const MarkerPoint& p : ArrowOutline(c.clientLeft, c.cells[0].top, row)) {
            EXPECT_EQ(shot.pixelColor(p.x, p.y - View()->ScrollPosition()), QColor(0, 255, 0))
                << "row " << row << " at " << p.x << "," << p.y;
        }
    }
};

TEST_F(ArrowTest, EachStepMovesTheArrowToTheLineAtPC) {
    EnterCode(Listing(), "MVI A 01", {0x3E, 0x01});
    EnterCode(Listing(), "NOP ", {0});
    EnterCode(Listing(), "MVI B 02", {0x06, 0x02});
    EnterHalt();
    SetBreakpoint(Listing(), 0, true);
    EXPECT_EQ(GreenRows(), QList<int>{});  // nothing loaded, no arrow

    user->ExpectSaveFile(Path("run.sim")).ExpectDialog(res::kIddGetExecutionAddress, AnswerAddress());
    Key(Qt::Key_F10);  // executes the MVI at the breakpoint like any other
    EXPECT_EQ(View()->markedLine, 2);
    EXPECT_TRUE(View()->LineMarker().LastPlan().eraseOld);
    EXPECT_EQ(View()->LineMarker().LastPlan().erasePen, MarkerPen::Breakpoint);  // the mark stays red
    ExpectArrowAt(2);
    EXPECT_EQ(GreenRows(), QList<int>{2});
    const QImage shot = View()->viewport()->grab().toImage();
    const CellRect mark = View()->Columns().cells[0];
    EXPECT_EQ(shot.pixelColor((mark.left + mark.right) / 2, 10), QColor(255, 0, 0));

    Key(Qt::Key_F10);
    EXPECT_EQ(View()->markedLine, 3);
    EXPECT_EQ(View()->LineMarker().LastPlan().erasePen, MarkerPen::Erase);
    EXPECT_EQ(GreenRows(), QList<int>{3});
    ExpectArrowAt(3);

    // PC at an address no line starts at: the old arrow goes and none is drawn.
    {
        std::lock_guard guard(MachineLock());
        Machine().PC = 0x3001;
    }
    View()->UpdateDebugWindows();
    EXPECT_EQ(View()->markedLine, 0);
    EXPECT_EQ(GreenRows(), QList<int>{});

    // The data listing shows no arrow, and the code listing gets it back.
    {
        std::lock_guard guard(MachineLock());
        Machine().PC = 0x3003;
    }
    Listing().codeEntry = false;
    View()->UpdateDebugWindows();
    EXPECT_FALSE(View()->LineMarker().LastPlan().drawNew);
    EXPECT_EQ(GreenRows(), QList<int>{});
    Listing().codeEntry = true;
    View()->UpdateDebugWindows();
    EXPECT_EQ(GreenRows(), QList<int>{3});
}

TEST_F(ArrowTest, ARunScrollsTheLineAtPCToTheTopUnlessFrozen) {
    for (const bool frozen : {false, true}) {
        SCOPED_TRACE(frozen ? "frozen" : "free");
        ResetProgram();
        View()->FileState() = DocumentState{};  // untitled again: each run asks for a name
        View()->ScrollToTop();
        // Forty NOPs, then a jump to itself below the visible rows: the run stays there.
        for (int i = 0; i < 40; ++i) EnterCode(Listing(), "NOP ", {0});
        EnterCode(Listing(), "JMP 3028", {0xC3, 0x28, 0x30});
        View()->grab();
        if (frozen) platform::Commands().Dispatch(cmd::kFreeze);
        EXPECT_EQ(platform::Commands().StateOf(cmd::kFreeze).text.value_or(""),
                  frozen ? "De&Freeze Child Window" : "&Freeze Child Window");
        FullSpeed();
        user->ExpectSaveFile(Path(frozen ? "frozen.sim" : "free.sim"))
            .ExpectDialog(res::kIddGetExecutionAddress, AnswerAddress());
        platform::Commands().Dispatch(cmd::kExecute);
        ASSERT_TRUE(QTest::qWaitFor([] { return Read().PC == 0x3028; }, kWaitMs));
        const int top = std::min(40 * kRowHeight, View()->verticalScrollBar()->maximum());
        if (frozen) {
            for (int i = 0; i < 3; ++i) View()->UpdateDebugWindows();  // as the timer would
            EXPECT_EQ(View()->ScrollPosition(), 0);
            EXPECT_EQ(GreenRows(), QList<int>{});  // the arrow is out of sight
        } else {
            // The timer's refresh brings line 40 to the top, as far as the listing goes.
            EXPECT_TRUE(QTest::qWaitFor([&] { return View()->ScrollPosition() == top; }, kWaitMs));
            EXPECT_EQ(View()->markedLine, 41);
            ExpectArrowAt(41);
        }
        user->ExpectMessage(kStopped);
        platform::Commands().Dispatch(cmd::kPause);
        ASSERT_TRUE(ScriptAnswered());
        ASSERT_TRUE(RunEnded());
    }
}

TEST_F(ArrowTest, ARunThatStopsOutOfSightBringsItsLineIntoViewUnlessFrozen) {
    for (const bool frozen : {false, true}) {
        SCOPED_TRACE(frozen ? "frozen" : "free");
        ResetProgram();
        View()->FileState() = DocumentState{};  // untitled again: each run asks for a name
        View()->ScrollToTop();
        for (int i = 0; i < 40; ++i) EnterCode(Listing(), "NOP ", {0});
        EnterHalt();
        SetBreakpoint(Listing(), 35, true);
        View()->grab();
        if (frozen) platform::Commands().Dispatch(cmd::kFreeze);
        FullSpeed();  // over before the timer sees it running
        user->ExpectSaveFile(Path(frozen ? "frozen.sim" : "free.sim"))
            .ExpectDialog(res::kIddGetExecutionAddress, AnswerAddress());
        platform::Commands().Dispatch(cmd::kExecute);
        ASSERT_TRUE(RunEnded());
        ASSERT_EQ(Read().PC, 0x3023);
        const int top = std::min(35 * kRowHeight, View()->verticalScrollBar()->maximum());
        if (frozen) {
            ASSERT_TRUE(QTest::qWaitFor([] { return RunDisplay().pauseRefreshDone; }, kWaitMs));
            EXPECT_EQ(View()->ScrollPosition(), 0);
        } else {
            EXPECT_TRUE(QTest::qWaitFor([&] { return View()->ScrollPosition() == top; }, kWaitMs));
            ExpectArrowAt(36);
        }
        // Scrolled away by hand, the listing stays where the student put it.
        View()->ScrollToTop();
        for (int i = 0; i < 3; ++i) View()->UpdateDebugWindows();
        EXPECT_EQ(View()->ScrollPosition(), 0);
    }
}

TEST_F(ArrowTest, AStepScrollsAtMostOnce) {
    for (int i = 0; i < 40; ++i) EnterCode(Listing(), "NOP ", {0});
    EnterHalt();
    View()->grab();  // on screen, with the rows grown for 41 lines
    user->ExpectSaveFile(Path("run.sim")).ExpectDialog(res::kIddGetExecutionAddress, AnswerAddress());
    platform::Commands().Dispatch(cmd::kStepExecute);
    for (int i = 1; i < 35; ++i) platform::Commands().Dispatch(cmd::kStepExecute);
    EXPECT_EQ(View()->markedLine, 36);
    const int first = View()->ScrollPosition();
    EXPECT_GT(first, 0);
    ExpectArrowAt(36);
    // The student scrolls back; the refreshes of the timer leave the listing there.
    View()->ScrollToTop();
    for (int i = 0; i < 3; ++i) View()->UpdateDebugWindows();
    EXPECT_EQ(View()->ScrollPosition(), 0);
    // The next step may scroll again.
    platform::Commands().Dispatch(cmd::kStepExecute);
    EXPECT_EQ(View()->markedLine, 37);
    EXPECT_EQ(View()->ScrollPosition(), std::min(36 * kRowHeight, View()->verticalScrollBar()->maximum()));
    ExpectArrowAt(37);
}

// ---- quitting ---------------------------------------------------------------------------------

TEST_F(RunTest, QuittingDuringARunEndsItWithoutAMessage) {
    EnterCode(Listing(), "JMP 3000", {0xC3, 0x00, 0x30});
    RunDisplay().instructionDelay = 50.0;
    user->ExpectSaveFile(Path("run.sim")).ExpectDialog(res::kIddGetExecutionAddress, AnswerAddress());
    platform::Commands().Dispatch(cmd::kExecute);
    ASSERT_TRUE(QTest::qWaitFor([] { return Read().machineCycles > 0; }, kWaitMs));
    ASSERT_TRUE(RunThread().Running());
    user->ExpectMessage("Save Current File", Reply::No);
    platform::Commands().Dispatch(cmd::kExit);  // File > Exit
    app.reset();
    EXPECT_FALSE(RunThread().Running());
    QCoreApplication::processEvents();
    EXPECT_TRUE(user->Failures().isEmpty()) << user->Failures().join(u'\n').toStdString();
    EXPECT_TRUE(user->ScriptDone());
}

TEST_F(RunTest, AClosingMessageStillQueuedWhenTheWindowGoesIsDropped) {
    EnterFirstProgram();
    FullSpeed();
    user->ExpectSaveFile(Path("run.sim")).ExpectDialog(res::kIddGetExecutionAddress, AnswerAddress());
    platform::Commands().Dispatch(cmd::kExecute);
    // No events are processed: the run's message waits in the queue for a window that goes.
    ASSERT_TRUE(RunThread().WaitUntilEnded(std::chrono::milliseconds(kWaitMs)));
    app.reset();
    QCoreApplication::processEvents();
    EXPECT_TRUE(user->Failures().isEmpty()) << user->Failures().join(u'\n').toStdString();
}

TEST_F(ArrowTest, WaitingInHltTheArrowStandsOnTheHltAndStaysThereWhenPaused) {
    // The RST masks cleared (MVI A,08; SIM), EI, then HLT: the processor waits there for an
    // interrupt with PC past the HLT (3005), where no line starts.
    EnterCode(Listing(), "MVI A 08", {0x3E, 0x08});
    EnterCode(Listing(), "SIM ", {0x30});
    EnterCode(Listing(), "EI ", {0xFB});
    EnterHalt();
    FullSpeed();
    user->ExpectSaveFile(Path("run.sim")).ExpectDialog(res::kIddGetExecutionAddress, AnswerAddress());
    Key(Qt::Key_F5, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Frame()->RunStatePane()->text() == QStringLiteral("Waiting for an interrupt at HLT (3004)"); },
        kWaitMs))
        << Frame()->RunStatePane()->text().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return View()->markedLine == 4; }, kWaitMs)) << View()->markedLine;
    EXPECT_EQ(Read().PC, 0x3005);

    user->ExpectMessage(kStopped);
    platform::Commands().Dispatch(cmd::kPause);
    ASSERT_TRUE(ScriptAnswered());
    ASSERT_TRUE(RunEnded());
    QTest::qWait(150);  // the pause's one refresh
    EXPECT_EQ(Frame()->RunStatePane()->text(), QStringLiteral("Paused at HLT (3004)"));
    EXPECT_EQ(View()->markedLine, 4);
    EXPECT_EQ(GreenRows(), QList<int>{4});
    ExpectArrowAt(4);
}

}  // namespace
}  // namespace tarnek::test
