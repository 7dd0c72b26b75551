// SPDX-License-Identifier: MIT
// The bench window on real widgets: opened like a debug window, a lab example with its bench
// stepped and run, the boards read by their accessible names, the switches driving IN, a
// refused control word stopping the run, and the bench coming back with its program.
#include <QAccessible>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <mutex>

#include "GuiFixture.h"
#include "execution/LabBench.h"
#include "execution/RunThread.h"
#include "machine/MachineLock.h"
#include "machine/MachineState.h"
#include "ui/bench/BenchForm.h"
#include "ui/bench/BoardWidgets.h"
#include "ui/bench/LabBenchWindow.h"
#include "ui/debugwin/DebugWindows.h"
#include "ui/platform/Commands.h"
#include "ui/platform/DialogTemplate.h"
#include "ui/resources/CommandIds.h"
#include "ui/resources/DialogTemplates.h"
#include "ui/trainer/TrainerWindow.h"

namespace tarnek::test {
namespace {

constexpr int kWaitMs = 10000;

class LabBenchTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        savedDelay_ = RunDisplay().instructionDelay;
    }
    void TearDown() override {
        // The profile outlives the test: no program keeps a bench from here.
        RememberBench(Path("lab_traffic_light.sim").toStdString(), {});
        RememberBench(Path("lab_stepper.sim").toStdString(), {});
        GuiTest::TearDown();
        RunDisplay().instructionDelay = savedDelay_;
    }

    LabBenchWindow& Bench() const { return View()->DebugWindows().LabBench(); }
    LabBenchDialog* Window() const { return Bench().Dialog(); }

    // The example copied beside the test, where it may be opened and saved.
    QString CopyExample(const QString& name) const {
        QFile::copy(QStringLiteral(TARNEK_EXAMPLES_DIR "/") + name, Path(name));
        QFile(Path(name)).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        return Path(name);
    }

    // Step Execute `count` times; the first asks where to start (the program's origin).
    void Step(int count) {
        user->ExpectDialog(res::kIddGetExecutionAddress,
                           [](QDialog& d) { platform::PressButton(&d, platform::kIdOk); });
        for (int i = 0; i < count; ++i) platform::Commands().Dispatch(cmd::kStepExecute);
    }

    template <class Board>
    Board* BoardAt(std::size_t k) const {
        const auto& boards = Window()->BoardWidgets();
        return k < boards.size() ? qobject_cast<Board*>(boards[k]) : nullptr;
    }

    static QString Name(const QWidget* w) { return w->accessibleName(); }

private:
    double savedDelay_ = 100.0;
};

TEST_F(LabBenchTest, OpensFromTheViewMenuAndNeverTogetherWithThePad) {
    auto& commands = platform::Commands();
    ASSERT_TRUE(DebugView().padVisible);
    commands.Dispatch(cmd::kLabBenchWindow);
    ASSERT_TRUE(Bench().IsOpen());
    EXPECT_TRUE(Window()->isVisible());
    EXPECT_FALSE(DebugView().padVisible);
    commands.UpdatePass();
    EXPECT_EQ(commands.StateOf(cmd::kLabBenchWindow).checked, std::optional<bool>(true));

    commands.Dispatch(cmd::kMnemonicPad);
    EXPECT_TRUE(DebugView().padVisible);
    EXPECT_FALSE(Bench().IsOpen());
    commands.Dispatch(cmd::kLabBenchWindow);
    commands.Dispatch(cmd::kLabBenchWindow);
    EXPECT_FALSE(Bench().IsOpen());
}

TEST_F(LabBenchTest, TheTrafficLightShowsWhatThe8255Drove) {
    const QString program = CopyExample(QStringLiteral("lab_traffic_light.sim"));
    const QString benchFile = CopyExample(QStringLiteral("lab_traffic_light.bench"));
    ASSERT_TRUE(View()->OpenPath(program));
    platform::Commands().Dispatch(cmd::kLabBenchWindow);
    ASSERT_EQ(Bench().OpenBench(benchFile.toStdString()), "");
    ASSERT_NE(LabBench().Get(), nullptr);
    // LXI SP; MVI A,80H; OUT 83H (both ports output); MVI A,94H; OUT 80H; MVI A,94H; OUT 81H.
    Step(7);
    auto* junction = BoardAt<TrafficLightBoard>(0);
    ASSERT_NE(junction, nullptr);
    // 94H = 1001 0100: the low nibble 0100 lights green (bit 2), the high nibble 1001 red
    // (bit 0) and walk (bit 3). North and south are the low nibbles of A and B.
    EXPECT_EQ(Name(junction->Lamp(0, 2)), "north green lamp on");
    EXPECT_EQ(Name(junction->Lamp(0, 0)), "north red lamp off");
    EXPECT_EQ(Name(junction->Lamp(1, 0)), "east red lamp on");
    EXPECT_EQ(Name(junction->Lamp(1, 3)), "east walk lamp on");
    EXPECT_EQ(Name(junction->Lamp(2, 2)), "south green lamp on");
    EXPECT_EQ(Name(junction->Lamp(3, 1)), "west amber lamp off");
    QAccessibleInterface* lamp = QAccessible::queryAccessibleInterface(junction->Lamp(3, 3));
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(lamp->text(QAccessible::Name), "west walk lamp on");

    // Step Back cannot undo what the chip took: the history ended at the OUT.
    platform::Commands().UpdatePass();
    EXPECT_FALSE(platform::Commands().Action(cmd::kStepBack)->isEnabled());

    // Running at full speed, the junction goes on to the next phases and Pause stops it.
    RunDisplay().instructionDelay = 0.0;
    platform::Commands().Dispatch(cmd::kStepThrough);
    ASSERT_TRUE(QTest::qWaitFor(
        [] {
            std::lock_guard hold(MachineLock());
            return LabBench().Get()->Boards()[0].traffic.changes >= 4;
        },
        kWaitMs));
    platform::Commands().Dispatch(cmd::kPause);
    ASSERT_TRUE(RunThread().WaitUntilEnded(std::chrono::milliseconds(kWaitMs)));
    View()->UpdateDebugWindows();
    // Whatever phase it stopped in, the window shows the chip's port latches.
    std::uint8_t a = 0;
    {
        std::lock_guard hold(MachineLock());
        a = LabBench().Get()->Boards()[0].traffic.first;
    }
    EXPECT_EQ(junction->Lamp(0, 2)->IsOn(), ((a >> 2) & 1) != 0);
    EXPECT_EQ(junction->Lamp(1, 0)->IsOn(), ((a >> 4) & 1) != 0);
}

TEST_F(LabBenchTest, TheBenchComesBackWithItsProgram) {
    const QString program = CopyExample(QStringLiteral("lab_traffic_light.sim"));
    const QString benchFile = CopyExample(QStringLiteral("lab_traffic_light.bench"));
    ASSERT_TRUE(View()->OpenPath(program));
    EXPECT_EQ(LabBench().Get(), nullptr);  // never used with a bench yet
    ASSERT_EQ(Bench().OpenBench(benchFile.toStdString()), "");
    ASSERT_TRUE(View()->OpenPath(program));
    ASSERT_NE(LabBench().Get(), nullptr);
    EXPECT_EQ(LabBench().Path(), benchFile.toStdString());
    EXPECT_EQ(Machine().bus, LabBench().Get());
}

// After the program goes, a bench applied or removed belongs to whatever comes next, never
// to the program that went; and the window no longer shows that program's wiring.
TEST_F(LabBenchTest, ABenchOutlivesNeitherNewNorCloseNorTheNextOpen) {
    const QString program = CopyExample(QStringLiteral("lab_traffic_light.sim"));
    const QString trafficBench = CopyExample(QStringLiteral("lab_traffic_light.bench"));
    const QString stepperBench = CopyExample(QStringLiteral("lab_stepper.bench"));
    const QString unbenched = CopyExample(QStringLiteral("lab_stepper.sim"));
    const QString broken = Path("broken.sim");
    {
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("8085 Simulator V 1.0\nCode\nCode End:\nnot the labels\n");
    }
    RememberBench(unbenched.toStdString(), {});
    struct Case {
        const char* name;
        std::function<void(platform::ScriptedUser&)> leave;
    };
    const Case cases[] = {
        {"New", [](platform::ScriptedUser&) { platform::Commands().Dispatch(cmd::kNew); }},
        {"Close", [](platform::ScriptedUser&) { platform::Commands().Dispatch(cmd::kClose); }},
        {"an Open that fails",
         [&](platform::ScriptedUser& u) {
             u.ExpectOpenFile(broken).ExpectMessage("Error Opening File");
             platform::Commands().Dispatch(cmd::kOpen);
         }},
        {"an Open of a program without a bench",
         [&](platform::ScriptedUser& u) {
             u.ExpectOpenFile(unbenched);
             platform::Commands().Dispatch(cmd::kOpen);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(View()->OpenPath(program));
        if (!Bench().IsOpen()) platform::Commands().Dispatch(cmd::kLabBenchWindow);
        ASSERT_EQ(Bench().OpenBench(trafficBench.toStdString()), "");
        ASSERT_NE(Window()->Text().indexOf(QStringLiteral("The traffic-light lab")), -1);
        c.leave(*user);
        ASSERT_TRUE(user->ScriptDone());
        EXPECT_EQ(LabBench().Get(), nullptr);
        // New puts the pad up, which closes the window: opened again, it shows no old wiring.
        if (!Bench().IsOpen()) platform::Commands().Dispatch(cmd::kLabBenchWindow);
        ASSERT_TRUE(Bench().IsOpen());
        EXPECT_EQ(Window()->Text().indexOf(QStringLiteral("The traffic-light lab")), -1)
            << Window()->Text().toStdString();
        // Another bench and its removal: the traffic light's program keeps its own bench.
        ASSERT_EQ(Bench().OpenBench(stepperBench.toStdString()), "");
        EXPECT_EQ(RememberedBench(program.toStdString()), trafficBench.toStdString());
        emit Window()->RemoveAsked();
        EXPECT_EQ(LabBench().Get(), nullptr);
        EXPECT_EQ(RememberedBench(program.toStdString()), trafficBench.toStdString());
    }
    EXPECT_EQ(RememberedBench(unbenched.toStdString()), "");
}

TEST_F(LabBenchTest, AProgramSavedUnderANewNameKeepsItsBench) {
    const QString program = CopyExample(QStringLiteral("lab_traffic_light.sim"));
    const QString benchFile = CopyExample(QStringLiteral("lab_traffic_light.bench"));
    ASSERT_TRUE(View()->OpenPath(program));
    ASSERT_EQ(Bench().OpenBench(benchFile.toStdString()), "");
    user->ExpectSaveFile(Path("renamed.sim"));
    platform::Commands().Dispatch(cmd::kSaveAs);
    EXPECT_EQ(RememberedBench(Path("renamed.sim").toStdString()), benchFile.toStdString());
    RememberBench(Path("renamed.sim").toStdString(), {});
}

TEST_F(LabBenchTest, WithoutABenchTheProgramRunsAsBefore) {
    const QString program = CopyExample(QStringLiteral("lab_traffic_light.sim"));
    ASSERT_TRUE(View()->OpenPath(program));
    ASSERT_EQ(Machine().bus, nullptr);
    Step(7);
    std::lock_guard hold(MachineLock());
    // The bytes land in the port array only, as they always did; Step Back may undo the OUT.
    EXPECT_EQ(Machine().ports[0x80], 0x94);
    EXPECT_EQ(Machine().ports[0x81], 0x94);
    EXPECT_EQ(Machine().PC, 0x200F);
    EXPECT_EQ(History().Size(), 7u);
}

TEST_F(LabBenchTest, TheSwitchesDriveInAndABadBenchChangesNothing) {
    platform::Commands().Dispatch(cmd::kLabBenchWindow);
    // Problems are listed with their place; the machine keeps no bench.
    const std::string refused = Bench().ApplyText("[[chip]]\ntype = \"8259\"\nio = \"80\"\n", "");
    EXPECT_NE(refused.find("bench:2:"), std::string::npos) << refused;
    EXPECT_EQ(LabBench().Get(), nullptr);

    ASSERT_EQ(Bench().ApplyText("[[chip]]\ntype = \"8255\"\nio = \"80\"\n"
                                "[[board]]\ntype = \"switches\"\non = \"8255@80:A\"\n",
                                ""),
              "");
    auto* switches = BoardAt<SwitchBoard>(0);
    ASSERT_NE(switches, nullptr);
    QTest::mouseClick(switches->Switch(0), Qt::LeftButton);
    QTest::mouseClick(switches->Switch(7), Qt::LeftButton);
    // MVI A,90H; OUT 83H (mode 0, port A input); IN 80H; HLT.
    EnterCode(Listing(), "MVI A 90", {0x3E, 0x90});
    EnterCode(Listing(), "OUT 83", {0xD3, 0x83});
    EnterCode(Listing(), "IN 80", {0xDB, 0x80});
    EnterHalt();
    user->ExpectSaveFile(Path("switches.sim"));
    Step(3);
    std::lock_guard hold(MachineLock());
    EXPECT_EQ(Machine().A, 0x81);
}

TEST_F(LabBenchTest, ARefusedControlWordStopsTheRunWithPortValueAndWhy) {
    platform::Commands().Dispatch(cmd::kLabBenchWindow);
    ASSERT_EQ(Bench().ApplyText("[[chip]]\ntype = \"8255\"\nio = \"80\"\n", ""), "");
    // MVI A,C0H; OUT 83H (mode 2 on group A); JMP back to the start.
    EnterCode(Listing(), "MVI A C0", {0x3E, 0xC0});
    EnterCode(Listing(), "OUT 83", {0xD3, 0x83});
    EnterCode(Listing(), "JMP 3000", {0xC3, 0x00, 0x30});
    RunDisplay().instructionDelay = 0.0;
    user->ExpectSaveFile(Path("mode2.sim"))
        .ExpectDialog(res::kIddGetExecutionAddress, [](QDialog& d) { platform::PressButton(&d, platform::kIdOk); })
        .ExpectMessage(QStringLiteral("OUT 83H with C0H: the 8255@80 cannot take it: mode 2 (bidirectional port A) is "
                                      "not supported; use mode 0 or mode 1"));
    platform::Commands().Dispatch(cmd::kExecute);
    ASSERT_TRUE(RunThread().WaitUntilEnded(std::chrono::milliseconds(kWaitMs)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return user->ScriptDone(); }, kWaitMs));
    // Stopped after the OUT, as at a breakpoint: paused, Go may go on.
    EXPECT_TRUE(Execution().paused.load());
    std::lock_guard hold(MachineLock());
    EXPECT_EQ(Machine().PC, 0x3004);
}

// The form writes the bench as a file would say it: a chip and a board chosen from fields,
// one taken out from the list, each put on the machine at once.
TEST_F(LabBenchTest, TheFormAddsAndRemovesChipsAndBoards) {
    platform::Commands().Dispatch(cmd::kLabBenchWindow);
    BenchForm* form = Window()->Form();
    // The window starts from an 8255 at 80H with LEDs on port A; the LEDs go.
    ASSERT_EQ(form->Parts()->count(), 2);
    EXPECT_EQ(form->Parts()->item(1)->text(), "board leds on 8255@80:A");
    form->Parts()->setCurrentRow(1);
    QTest::mouseClick(form->RemoveButton(), Qt::LeftButton);
    ASSERT_NE(LabBench().Get(), nullptr);
    EXPECT_EQ(LabBench().Get()->Config().chips.size(), 1u);
    EXPECT_TRUE(LabBench().Get()->Config().boards.empty());

    // An 8253 at 84H counting the CPU clock halved, OUT0 on RST 7.5, GATE1 from PC0.
    form->ChipType()->setCurrentText(QStringLiteral("8253"));
    QTest::keyClicks(form->Address(), QStringLiteral("84"));
    form->Clock()->setCurrentText(QStringLiteral("cpu/2"));
    form->Out(0)->setCurrentText(QStringLiteral("RST7.5"));
    form->Gate(1)->setCurrentText(QStringLiteral("8255@80:C0"));
    QTest::mouseClick(form->AddChipButton(), Qt::LeftButton);
    EXPECT_EQ(Window()->Problems()->text(), "");
    ASSERT_EQ(LabBench().Get()->Config().chips.size(), 2u);
    const bench::ChipConfig& timer = LabBench().Get()->Config().chips[1];
    EXPECT_EQ(timer.name, "8253@84");
    EXPECT_EQ(timer.outs[0], InterruptLine::Rst75);
    EXPECT_FALSE(timer.outs[1].has_value());
    ASSERT_TRUE(timer.gates[1].has_value());
    EXPECT_EQ(timer.gates[1]->port.port, 2u);
    EXPECT_FALSE(timer.gates[0].has_value());
    EXPECT_EQ(timer.clocks[2].den, 2u);

    // A DAC on port B: the port offered from the 8255 on the bench.
    form->BoardType()->setCurrentText(QStringLiteral("dac"));
    ASSERT_NE(form->On()->findText(QStringLiteral("8255@80:B")), -1);
    form->On()->setCurrentText(QStringLiteral("8255@80:B"));
    QTest::mouseClick(form->AddBoardButton(), Qt::LeftButton);
    ASSERT_EQ(LabBench().Get()->Config().boards.size(), 1u);
    EXPECT_EQ(LabBench().Get()->Config().boards[0].name, "dac on 8255@80:B");
    ASSERT_NE(BoardAt<ScopeBoard>(0), nullptr);
    // The text says the same, for Save Bench As.
    EXPECT_NE(Window()->Text().indexOf(QStringLiteral("[[board]]\ntype = \"dac\"\non = \"8255@80:B\"\n")), -1);
    EXPECT_EQ(form->Parts()->count(), 3);
}

// What the form refuses, it refuses in the bench reader's words, every problem at once, and
// the bench on the machine and its text stay as they were.
TEST_F(LabBenchTest, TheFormRefusesBadValuesAsABenchFileWould) {
    platform::Commands().Dispatch(cmd::kLabBenchWindow);
    BenchForm* form = Window()->Form();
    const QString before = Window()->Text();
    form->ChipType()->setCurrentText(QStringLiteral("8254"));
    QTest::keyClicks(form->Address(), QStringLiteral("84"));
    form->Clock()->setCurrentText(QStringLiteral("fast"));
    form->Gate(0)->setCurrentText(QStringLiteral("8255@90:C0"));
    QTest::mouseClick(form->AddChipButton(), Qt::LeftButton);
    EXPECT_EQ(LabBench().Get(), nullptr);
    EXPECT_EQ(Window()->Text(), before);
    EXPECT_EQ(Window()->Problems()->text(),
              "new chip: clock: \"fast\" is not a clock (\"cpu\", \"cpu/2\" or a frequency in Hz, e.g. 1536000)\n"
              "new chip: gate0: \"8255@90:C0\" is wired to nothing: there is no 8255@90 on this bench");
    EXPECT_EQ(form->Clock()->accessibleDescription(),
              "clock: \"fast\" is not a clock (\"cpu\", \"cpu/2\" or a frequency in Hz, e.g. 1536000)");
    EXPECT_TRUE(form->Gate(0)->accessibleName().endsWith(QStringLiteral("refused")));
    EXPECT_FALSE(form->Address()->accessibleName().endsWith(QStringLiteral("refused")));

    // The 8255 cannot go while the LEDs sit on its port A: the board's line in the text says why.
    form->Parts()->setCurrentRow(0);
    QTest::mouseClick(form->RemoveButton(), Qt::LeftButton);
    EXPECT_EQ(LabBench().Get(), nullptr);
    EXPECT_EQ(Window()->Text(), before);
    // Without the chip's four lines the board's `on` value is at line 5, column 6.
    EXPECT_EQ(Window()->Problems()->text(),
              "bench:5:6: on: \"8255@80:A\" is wired to nothing: there is no 8255@80 on this bench");
}

// Runs the example with its bench at full speed to its HLT.
class LabExampleTest : public LabBenchTest {
protected:
    void RunToHalt(const QString& example) {
        const QString program = CopyExample(example + QStringLiteral(".sim"));
        const QString benchFile = CopyExample(example + QStringLiteral(".bench"));
        ASSERT_TRUE(View()->OpenPath(program));
        platform::Commands().Dispatch(cmd::kLabBenchWindow);
        ASSERT_EQ(Bench().OpenBench(benchFile.toStdString()), "");
        RunDisplay().instructionDelay = 0.0;
        user->ExpectDialog(res::kIddGetExecutionAddress, [](QDialog& d) { platform::PressButton(&d, platform::kIdOk); })
            .ExpectMessage(QStringLiteral("Execution Completed"));
        platform::Commands().Dispatch(cmd::kExecute);
        ASSERT_TRUE(RunThread().WaitUntilEnded(std::chrono::milliseconds(kWaitMs)));
        ASSERT_TRUE(QTest::qWaitFor([&] { return user->ScriptDone(); }, kWaitMs));
        View()->UpdateDebugWindows();
    }
};

TEST_F(LabExampleTest, TheStepperIsNamedByItsAngleAndSteps) {
    RunToHalt(QStringLiteral("lab_stepper"));
    auto* stepper = BoardAt<StepperBoard>(0);
    ASSERT_NE(stepper, nullptr);
    // Four full steps clockwise (+8 half steps), eight half steps back: at 0 degrees again.
    EXPECT_EQ(Name(stepper), "stepper at 0 degrees, 0 steps");
}

TEST_F(LabExampleTest, TheScopeKeepsEveryLevelOfAFullSpeedRun) {
    RunToHalt(QStringLiteral("lab_dac"));
    auto* scope = BoardAt<ScopeBoard>(0);
    ASSERT_NE(scope, nullptr);
    // 256 levels up (00H to FFH), 255 new ones down (FEH to 00H), then FFH, 00H twice.
    EXPECT_EQ(scope->Trace().lost, 0u);
    ASSERT_EQ(scope->Trace().samples.size(), 515u);
    EXPECT_EQ(scope->Trace().samples[255].second, 0xFF);
    EXPECT_EQ(scope->Trace().samples[510].second, 0x00);
    EXPECT_EQ(Name(scope), "DAC output 0.00 volts, 515 changes");
}

}  // namespace
}  // namespace tarnek::test
