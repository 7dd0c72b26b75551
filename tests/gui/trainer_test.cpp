// The trainer window and the machine options of the Options menu, on real widgets.
#include <QSettings>

#include "GuiFixture.h"
#include "machine/MachineState.h"
#include "platform/Commands.h"
#include "resources/CommandIds.h"
#include "trainer/MachineOptionsCommands.h"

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

}  // namespace
}  // namespace tarnek::test
