// SPDX-License-Identifier: MIT
// The trainer window and the machine options of the Options menu, on real widgets.
#include <QAccessible>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <mutex>

#include "GuiFixture.h"
#include "machine/Interpreter.h"
#include "machine/MachineLock.h"
#include "machine/MachineState.h"
#include "ui/debugwin/DebugWindows.h"
#include "ui/platform/Commands.h"
#include "ui/resources/CommandIds.h"
#include "ui/trainer/MachineOptionsCommands.h"
#include "ui/trainer/TrainerWindow.h"

namespace tarnek::test {
namespace {

class MachineOptionsTest : public GuiTest {
protected:
    void TearDown() override {
        SetRestartCalls(false);  // the profile outlives the test
        GuiTest::TearDown();
    }
};

TEST_F(MachineOptionsTest, RestartCallsIsOffUntilTurnedOnAndThenRemembered) {
    auto& commands = platform::Commands();
    commands.UpdatePass();
    EXPECT_EQ(commands.StateOf(cmd::kRestartCalls).checked, std::optional<bool>(false));
    EXPECT_FALSE(Machine().options.rstCalls);

    commands.Dispatch(cmd::kRestartCalls);
    EXPECT_TRUE(Machine().options.rstCalls);
    EXPECT_EQ(commands.StateOf(cmd::kRestartCalls).checked, std::optional<bool>(true));
    EXPECT_TRUE(commands.Action(cmd::kRestartCalls)->isChecked());

    // The next session starts with it on.
    app.reset();
    Machine().options.rstCalls = false;
    app = std::make_unique<CSimulatorApp>();
    ASSERT_TRUE(app->InitInstance({}, QSize(1024, 768)));
    EXPECT_TRUE(Machine().options.rstCalls);
    EXPECT_TRUE(Machine().options.haltWaits);

    commands.Dispatch(cmd::kRestartCalls);
    EXPECT_FALSE(Machine().options.rstCalls);
}

class TrainerTest : public GuiTest {
protected:
    void TearDown() override {
        SaveTrainerPorts(TrainerPorts{});  // the profile outlives the test
        GuiTest::TearDown();
    }

    TrainerWindow& Trainer() const { return View()->DebugWindows().Trainer(); }
    TrainerDialog* Window() const { return Trainer().Dialog(); }

    void OpenTrainer() {
        platform::Commands().Dispatch(cmd::kTrainerWindow);
        ASSERT_TRUE(Trainer().IsOpen());
    }

    // The instructions at 3000, one step each as Step Execute runs them, then the refresh.
    void Run(const std::vector<std::uint8_t>& code, int steps) {
        {
            std::lock_guard hold(MachineLock());
            MachineState& m = Machine();
            for (std::size_t i = 0; i < code.size(); ++i)
                WriteMemory(m, static_cast<std::uint16_t>(0x3000 + i), code[i]);
            m.PC = 0x3000;
            for (int i = 0; i < steps; ++i) ExecuteInstruction(m, DebugView());
        }
        View()->UpdateDebugWindows();
    }

    static QString Name(const QWidget* w) { return w->accessibleName(); }
};

TEST_F(TrainerTest, OpensFromTheViewMenuAndNeverTogetherWithThePad) {
    auto& commands = platform::Commands();
    ASSERT_TRUE(DebugView().padVisible);
    commands.Dispatch(cmd::kTrainerWindow);
    ASSERT_TRUE(Trainer().IsOpen());
    EXPECT_TRUE(Window()->isVisible());
    EXPECT_FALSE(DebugView().padVisible);
    commands.UpdatePass();
    EXPECT_EQ(commands.StateOf(cmd::kTrainerWindow).checked, std::optional<bool>(true));

    commands.Dispatch(cmd::kMnemonicPad);  // nothing loaded: no question
    EXPECT_TRUE(DebugView().padVisible);
    EXPECT_FALSE(Trainer().IsOpen());
    EXPECT_EQ(commands.StateOf(cmd::kTrainerWindow).checked, std::optional<bool>(false));

    commands.Dispatch(cmd::kTrainerWindow);
    commands.Dispatch(cmd::kTrainerWindow);  // toggles closed again
    EXPECT_FALSE(Trainer().IsOpen());
}

TEST_F(TrainerTest, LedsAndDigitsShowWhatOutWrote) {
    OpenTrainer();
    // MVI A,A5; OUT 01; MVI A,06; OUT 10; MVI A,5B; OUT 11.
    Run({0x3E, 0xA5, 0xD3, 0x01, 0x3E, 0x06, 0xD3, 0x10, 0x3E, 0x5B, 0xD3, 0x11}, 6);
    const char* expected[8] = {"LED 0 on",  "LED 1 off", "LED 2 on",  "LED 3 off",
                               "LED 4 off", "LED 5 on",  "LED 6 off", "LED 7 on"};
    for (int bit = 0; bit < 8; ++bit) EXPECT_EQ(Name(Window()->Led(bit)), expected[bit]);
    EXPECT_EQ(Name(Window()->Digit(1)), "digit 1 shows 1");
    EXPECT_EQ(Name(Window()->Digit(2)), "digit 2 shows 2");
    EXPECT_EQ(Name(Window()->Digit(3)), "digit 3 blank");
    // What a screen reader is told.
    QAccessibleInterface* led = QAccessible::queryAccessibleInterface(Window()->Led(7));
    ASSERT_NE(led, nullptr);
    EXPECT_EQ(led->text(QAccessible::Name), "LED 7 on");
    EXPECT_EQ(led->role(), QAccessible::Indicator);
    QAccessibleInterface* digit = QAccessible::queryAccessibleInterface(Window()->Digit(2));
    ASSERT_NE(digit, nullptr);
    EXPECT_EQ(digit->text(QAccessible::Name), "digit 2 shows 2");
    QAccessibleInterface* toggle = QAccessible::queryAccessibleInterface(Window()->Switch(1));
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->text(QAccessible::Name), "switch 1 off");
    EXPECT_TRUE(toggle->state().checkable);
    EXPECT_TRUE(Window()->Digit(4)->isVisibleTo(Window()));
    EXPECT_FALSE(Window()->Digit(5)->isVisibleTo(Window()));

    // Common anode: a segment lights on a 0. C0 lights a to f, a zero; 00 lights all and the point.
    QTest::mouseClick(Window()->CommonAnodeButton(), Qt::LeftButton);
    ASSERT_TRUE(Trainer().Ports().commonAnode);
    Run({0x3E, 0xC0, 0xD3, 0x12, 0xAF, 0xD3, 0x13}, 4);
    EXPECT_EQ(Name(Window()->Digit(3)), "digit 3 shows 0");
    EXPECT_EQ(Name(Window()->Digit(4)), "digit 4 shows 8 with point");

    // Six digits on ports 20 to 25.
    Window()->DigitCountBox()->setCurrentIndex(1);
    Window()->DigitPortBox()->setValue(0x20);
    Run({0x3E, 0x92, 0xD3, 0x25}, 2);  // ~92 = 6D: segments a c d f g, a 5
    EXPECT_TRUE(Window()->Digit(6)->isVisibleTo(Window()));
    EXPECT_EQ(Name(Window()->Digit(6)), "digit 6 shows 5");
}

TEST_F(TrainerTest, InReadsWhatTheSwitchesSay) {
    OpenTrainer();
    QTest::mouseClick(Window()->Switch(5), Qt::LeftButton);
    QTest::mouseClick(Window()->Switch(0), Qt::LeftButton);
    EXPECT_EQ(Name(Window()->Switch(5)), "switch 5 on");
    EXPECT_EQ(Name(Window()->Switch(4)), "switch 4 off");
    Run({0xDB, 0x00}, 1);  // IN 00
    EXPECT_EQ(Machine().A, 0x21);

    // On another port, and the switches still win after OUT wrote over it.
    Window()->SwitchPortBox()->setValue(0x80);
    Run({0x3E, 0x00, 0xD3, 0x80, 0xDB, 0x80}, 3);  // MVI A,00; OUT 80; IN 80
    View()->UpdateDebugWindows();
    Run({0xDB, 0x80}, 1);
    EXPECT_EQ(Machine().A, 0x21);
    QTest::mouseClick(Window()->Switch(5), Qt::LeftButton);
    Run({0xDB, 0x80}, 1);
    EXPECT_EQ(Machine().A, 0x01);
}

TEST_F(TrainerTest, InterruptButtonsRaiseTheLinesAndThePanelShowsThemLive) {
    OpenTrainer();
    EXPECT_EQ(Name(Window()->EnableLamp()), "interrupts disabled");
    EXPECT_EQ(Name(Window()->MaskLamp(InterruptLine::Rst75)), "RST 7.5 masked");
    QTest::mouseClick(Window()->InterruptButton(InterruptLine::Rst75), Qt::LeftButton);
    EXPECT_EQ(Machine().interrupts.latch75, 1);
    EXPECT_EQ(Name(Window()->PendingLamp(InterruptLine::Rst75)), "RST 7.5 pending");
    EXPECT_EQ(Name(Window()->PendingLamp(InterruptLine::Rst65)), "RST 6.5 not pending");

    // MVI A,08; SIM; EI; NOP: unmasked and enabled, the 7.5 is taken before the next step.
    Run({0x3E, 0x08, 0x30, 0xFB, 0x00}, 4);
    EXPECT_EQ(Name(Window()->EnableLamp()), "interrupts enabled");
    EXPECT_EQ(Name(Window()->MaskLamp(InterruptLine::Rst75)), "RST 7.5 unmasked");
    {
        std::lock_guard hold(MachineLock());
        ExecuteInstruction(Machine(), DebugView());
    }
    View()->UpdateDebugWindows();
    EXPECT_EQ(Machine().PC, 0x003D);  // acknowledged, then the NOP at 003C
    EXPECT_EQ(Name(Window()->PendingLamp(InterruptLine::Rst75)), "RST 7.5 not pending");
    EXPECT_EQ(Name(Window()->EnableLamp()), "interrupts disabled");

    QTest::mouseClick(Window()->InterruptButton(InterruptLine::Rst55), Qt::LeftButton);
    QTest::mouseClick(Window()->InterruptButton(InterruptLine::Trap), Qt::LeftButton);
    EXPECT_EQ(Machine().interrupts.held55, 1);
    EXPECT_EQ(Machine().interrupts.trap, 1);
}

TEST_F(TrainerTest, PortNumbersAreRememberedBetweenOpenings) {
    OpenTrainer();
    Window()->LedPortBox()->setValue(0x42);
    Window()->DigitPortBox()->setValue(0x30);
    QTest::mouseClick(Window()->CommonAnodeButton(), Qt::LeftButton);
    platform::Commands().Dispatch(cmd::kTrainerWindow);
    ASSERT_FALSE(Trainer().IsOpen());
    EXPECT_EQ(LoadTrainerPorts().ledPort, 0x42);

    OpenTrainer();
    EXPECT_EQ(Window()->LedPortBox()->value(), 0x42);
    EXPECT_EQ(Window()->DigitPortBox()->value(), 0x30);
    EXPECT_TRUE(Window()->CommonAnodeButton()->isChecked());
    Run({0x3E, 0x08, 0xD3, 0x42}, 2);
    EXPECT_EQ(Name(Window()->Led(3)), "LED 3 on");
}

}  // namespace
}  // namespace tarnek::test
