// SPDX-License-Identifier: MIT
// The bench window on real widgets: opened like a debug window, a lab example with its bench
// stepped and run, the boards read by their accessible names, the switches driving IN, a
// refused control word stopping the run, and the bench coming back with its program.
#include <QAccessible>
#include <QFile>
#include <QPlainTextEdit>
#include <QTest>
#include <mutex>

#include "GuiFixture.h"
#include "execution/LabBench.h"
#include "execution/RunThread.h"
#include "machine/MachineLock.h"
#include "machine/MachineState.h"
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
