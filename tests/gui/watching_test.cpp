// SPDX-License-Identifier: MIT
// Running a program and watching it as a student does: the windows tell the truth at every
// stop, a cancel cancels, the run's state is always readable, and the speed reaches both
// full speed and the 8085's own clock.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSlider>
#include <QStatusBar>
#include <QTest>
#include <mutex>

#include "GuiFixture.h"
#include "debugwin/DebugViewState.h"
#include "execution/ExecutionState.h"
#include "execution/RunDisplay.h"
#include "execution/RunThread.h"
#include "listing/ListingGeometry.h"
#include "machine/MachineLock.h"
#include "machine/MachineState.h"
#include "ui/debugwin/DebugWindows.h"
#include "ui/platform/Commands.h"
#include "ui/platform/DialogTemplate.h"
#include "ui/platform/ScriptedUser.h"
#include "ui/resources/CommandIds.h"
#include "ui/resources/DebugTemplates.h"
#include "ui/resources/DialogTemplates.h"
namespace tarnek::test {
namespace {

constexpr int kWaitMs = 10000;
constexpr const char* kCompleted = "Execution Completed";

class WatchTest : public FullSpeedGuiTest {
protected:
    DebugWindows& Windows() { return View()->DebugWindows(); }
    static QString Field(DebugWindow& w, int id) { return qobject_cast<QLineEdit*>(w.Control(id))->text(); }
    bool Answered() {
        return QTest::qWaitFor([&] { return user->ScriptDone(); }, kWaitMs);
    }
    static bool RunEnded() {
        return QTest::qWaitFor([] { return !RunThread().Running(); }, kWaitMs);
    }
    static std::uint16_t PC() {
        std::lock_guard guard(MachineLock());
        return Machine().PC;
    }
    // Execute with the name and the start address answered.
    void Execute(const char* file) {
        user->ExpectSaveFile(Path(file)).ExpectDialog(res::kIddGetExecutionAddress, [](QDialog& d) {
            platform::PressButton(&d, platform::kIdOk);
        });
        platform::Commands().Dispatch(cmd::kExecute);
    }

    // LXI D,FFFF; DCX D; MOV A,D; ORA E; JNZ 3003; HLT: 262,142 instructions, 1,572,852 T-states.
    static void EnterDelayLoop() {
        EnterCode(Listing(), "LXI D FFFF", {0x11, 0xFF, 0xFF});
        EnterCode(Listing(), "DCX D ", {0x1B});
        EnterCode(Listing(), "MOV A D ", {0x7A});
        EnterCode(Listing(), "ORA E ", {0xB3});
        EnterCode(Listing(), "JNZ 3003", {0xC2, 0x03, 0x30});
        EnterHalt();
    }
};

TEST_F(WatchTest, AStoreFarFromPcIsInTheMemoryDumpTheMomentTheRunHalts) {
    EnterCode(Listing(), "MVI A 42", {0x3E, 0x42});
    EnterCode(Listing(), "STA 3F80", {0x32, 0x80, 0x3F});
    EnterHalt();
    Execute("store.sim");
    user->ExpectMessage(kCompleted);
    ASSERT_TRUE(Answered());
    ASSERT_TRUE(RunEnded());
    CMemoryDumpDlg& memory = Windows().Memory();
    ASSERT_TRUE(memory.IsOpen());
    // Row 0xF8 of the dump from 0x3000 holds 0x3F80; nobody presses Refresh.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return memory.List()->item(0xF8)->text().startsWith(QStringLiteral(" 0x3F80    0x42")); }, kWaitMs))
        << memory.List()->item(0xF8)->text().toStdString();
}

TEST_F(WatchTest, ARegistersWindowOpenedAtABreakpointShowsThatStop) {
    EnterCode(Listing(), "MVI A 11", {0x3E, 0x11});
    EnterCode(Listing(), "MVI A 22", {0x3E, 0x22});
    EnterCode(Listing(), "MVI A 33", {0x3E, 0x33});
    EnterHalt();
    Listing().codeLines[1].breakpoint = 1;
    Listing().codeLines[2].breakpoint = 1;
    Execute("breaks.sim");
    ASSERT_TRUE(Answered());
    ASSERT_TRUE(RunEnded());
    ASSERT_EQ(PC(), 0x3002);
    CRegistersDlg& registers = Windows().Registers();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Field(registers, res::kIdcRegA) == "11"; }, kWaitMs))
        << Field(registers, res::kIdcRegA).toStdString() << " paused " << Execution().paused << " open "
        << registers.IsOpen();
    platform::Commands().Dispatch(cmd::kRegistersWindow);  // closed at the first stop
    ASSERT_FALSE(registers.IsOpen());
    platform::Commands().Dispatch(cmd::kStepThrough);  // Go, to the second breakpoint
    ASSERT_TRUE(RunEnded());
    ASSERT_EQ(PC(), 0x3004);
    platform::Commands().Dispatch(cmd::kRegistersWindow);
    EXPECT_EQ(Field(registers, res::kIdcRegA), "22");
    EXPECT_EQ(Field(registers, res::kIdcRegPC), "3004");
}

TEST_F(WatchTest, CancelInTheFirstSaveAsOrTheAddressDialogStartsNothing) {
    EnterCode(Listing(), "MVI A 05", {0x3E, 0x05});  // no HLT yet: a prepared run would add one
    for (const bool inSaveAs : {true, false}) {
        SCOPED_TRACE(inSaveAs ? "Save As" : "address");
        if (inSaveAs) {
            user->ExpectSaveFile(std::nullopt);
        } else {
            user->ExpectSaveFile(Path("cancel.sim")).ExpectDialog(res::kIddGetExecutionAddress, [](QDialog& d) {
                QTest::keyClick(&d, Qt::Key_Escape);
            });
        }
        platform::Commands().Dispatch(cmd::kExecute);
        ASSERT_TRUE(Answered());
        EXPECT_FALSE(RunThread().Running());
        EXPECT_TRUE(Execution().preparePending);
        EXPECT_FALSE(Execution().imageLoaded);
        EXPECT_EQ(Listing().codeCount, 1);
        EXPECT_TRUE(DebugView().padVisible);
        EXPECT_FALSE(Windows().Memory().IsOpen());
        std::lock_guard guard(MachineLock());
        EXPECT_EQ(Machine().memory[0x3000].value, 0);
    }
    // Step Execute's first step asks the same and calls off the same way.
    user->ExpectDialog(res::kIddGetExecutionAddress,
                       [](QDialog& d) { platform::PressButton(&d, platform::kIdCancel); });
    platform::Commands().Dispatch(cmd::kStepExecute);
    ASSERT_TRUE(Answered());
    EXPECT_TRUE(Execution().preparePending);
    EXPECT_EQ(PC(), 0x3000);
}

TEST_F(WatchTest, TheSavePromptComesOnlyAfterAChange) {
    EnterHalt();
    user->ExpectSaveFile(Path("saved.sim"));
    platform::Commands().Dispatch(cmd::kSaveAs);  // Save As
    ASSERT_TRUE(Answered());
    platform::Commands().Dispatch(cmd::kClose);  // Close: nothing to lose, nothing asked
    EXPECT_EQ(Listing().codeCount, 0);
    EnterHalt();
    user->ExpectMessage("Save Current File", platform::Reply::No);
    platform::Commands().Dispatch(cmd::kNew);  // New on a changed program asks
    EXPECT_TRUE(Answered());
}

TEST_F(WatchTest, ResetEndsARunningProgram) {
    EnterCode(Listing(), "JMP 3000", {0xC3, 0x00, 0x30});
    Execute("loop.sim");
    ASSERT_TRUE(Answered());
    ASSERT_TRUE(RunThread().Running());
    platform::Commands().UpdatePass();
    ASSERT_TRUE(platform::Commands().Action(cmd::kReset)->isEnabled());
    platform::Commands().Dispatch(cmd::kReset);
    EXPECT_FALSE(RunThread().Running());
    EXPECT_EQ(PC(), 0x3000);
    platform::Commands().UpdatePass();
    EXPECT_TRUE(platform::Commands().Action(cmd::kExecute)->isEnabled());  // Execute again
    EXPECT_FALSE(platform::Commands().Action(cmd::kPause)->isEnabled());   // nothing to pause
}

TEST_F(WatchTest, TheSlidersRightEndIsFullSpeedAndRealTimeIsOneCommandAway) {
    RunDisplay().instructionDelay = 100.0;
    user->ExpectDialog(res::kIddExecutionSpeed, [](QDialog& d) {
        auto* bar = qobject_cast<QSlider*>(platform::FindControl(&d, 1019));
        bar->setValue(bar->maximum());
        platform::PressButton(&d, platform::kIdOk);
    });
    platform::Commands().Dispatch(cmd::kSetSpeed);
    ASSERT_TRUE(Answered());
    EXPECT_EQ(RunDisplay().instructionDelay, 0.0);

    EnterDelayLoop();
    Execute("delay.sim");
    user->ExpectMessage(kCompleted);
    ASSERT_TRUE(Answered());  // at a millisecond an instruction this would take 4 minutes
    ASSERT_TRUE(RunEnded());
    CCyclesDlg& cycles = Windows().Cycles();
    EXPECT_TRUE(QTest::qWaitFor([&] { return Field(cycles, res::kIdcTStates) == "1572852"; }, kWaitMs));
    EXPECT_EQ(Field(cycles, res::kIdcSimulatedTime), "511.996 ms");

    // Real time: a checkable command, read back through its menu item.
    QAction* realTime = platform::Commands().Action(cmd::kRealTimeSpeed);
    platform::Commands().UpdatePass();
    EXPECT_FALSE(realTime->isChecked());
    realTime->trigger();
    platform::Commands().UpdatePass();
    EXPECT_TRUE(realTime->isChecked());
    EXPECT_TRUE(RunDisplay().realTime);
    platform::Commands().Dispatch(cmd::kReset);  // Reset
    user->ExpectDialog(res::kIddGetExecutionAddress, [](QDialog& d) { platform::PressButton(&d, platform::kIdOk); })
        .ExpectMessage(kCompleted);
    platform::Commands().Dispatch(cmd::kExecute);
    ASSERT_TRUE(Answered());
    ASSERT_TRUE(RunEnded());
    EXPECT_TRUE(QTest::qWaitFor([&] { return Field(cycles, res::kIdcSimulatedTime) == "511.996 ms"; }, kWaitMs));
    // The speed dialog says so too, and its box turns it off again.
    user->ExpectDialog(res::kIddExecutionSpeed, [](QDialog& d) {
        auto* box = qobject_cast<QCheckBox*>(platform::FindControl(&d, 1020));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), "Real time (3.072 MHz)");
        EXPECT_TRUE(box->isChecked());
        box->setChecked(false);
        platform::PressButton(&d, platform::kIdOk);
    });
    platform::Commands().Dispatch(cmd::kSetSpeed);
    ASSERT_TRUE(Answered());
    EXPECT_FALSE(RunDisplay().realTime);
    platform::Commands().UpdatePass();
    EXPECT_FALSE(realTime->isChecked());
}

// Every field a student types a number into takes hexadecimal digits and nothing else, up
// to its width; the Label Entry field keeps its letters.
TEST_F(WatchTest, HexadecimalFieldsTakeOnlyHexadecimalDigits) {
    struct FieldCase {
        int dialog, field, width;
    };
    // clang-format off
    const FieldCase cases[] = {
        {150, 1083, 4},                                      // Get Execution Address
        {139, 1007, 4},                                      // Starting Address, Address Range
        {133, 1045, 2}, {133, 1050, 2}, {133, 1046, 2}, {133, 1051, 2}, {133, 1047, 2},
        {133, 1052, 2}, {133, 1048, 2}, {133, 1053, 2}, {133, 1049, 4}, {133, 1054, 4},  // Modify Registers
        {134, 1029, 4}, {134, 1030, 2},                      // Modify Memory Location
        {135, 1034, 4}, {135, 1032, 4}, {135, 1030, 2},      // Fill Memory Locations
        {148, 1029, 2}, {148, 1030, 2},                      // Fill I/O
        {149, 1073, 4}, {149, 1074, 4}, {149, 1077, 4},      // Copy Location
    };
    // clang-format on
    for (const FieldCase& c : cases) {
        platform::TemplateDialog dialog(c.dialog, Frame());
        auto* field = qobject_cast<QLineEdit*>(dialog.Control(c.field));
        ASSERT_NE(field, nullptr) << c.dialog << " " << c.field;
        field->clear();
        QTest::keyClicks(field, "ZQ");
        EXPECT_EQ(field->text(), "") << c.dialog << " " << c.field;
        QTest::keyClicks(field, "g1-x a.F 9b7c");
        EXPECT_EQ(field->text(), QStringLiteral("1AF9B7C").left(c.width)) << c.dialog << " " << c.field;
        // A paste is held to the same rule.
        field->clear();
        field->insert(QStringLiteral("Z1"));
        EXPECT_EQ(field->text(), "") << c.dialog << " " << c.field;
    }
    platform::TemplateDialog label(137, Frame());
    auto* name = qobject_cast<QLineEdit*>(label.Control(1001));
    QTest::keyClicks(name, "Loop");
    EXPECT_EQ(name->text(), "Loop");
}

// Typed through the Modify menu: what is stored is what was typed.
TEST_F(WatchTest, ZQCannotBeTypedIntoRegisterA) {
    {
        std::lock_guard guard(MachineLock());
        Machine().A = 0x3C;
    }
    user->ExpectDialog(res::kIddModifyRegisters, [](QDialog& d) {
        auto* a = qobject_cast<QLineEdit*>(platform::FindControl(&d, 1045));
        a->selectAll();
        QTest::keyClicks(a, "ZQ");
        EXPECT_EQ(a->text(), "3C");  // nothing typed replaced the selection
        platform::PressButton(&d, platform::kIdOk);
    });
    platform::Commands().Dispatch(cmd::kModifyRegisters);
    ASSERT_TRUE(Answered());
    std::lock_guard guard(MachineLock());
    EXPECT_EQ(Machine().A, 0x3C);
}

TEST_F(WatchTest, TheStatusBarNamesTheStopAndTheRowOfPcStandsOut) {
    QLabel* pane = Frame()->RunStatePane();
    ASSERT_NE(pane, nullptr);
    const auto spoken = [&] {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(pane);
        return face ? face->text(QAccessible::Name) : QString();
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return pane->text() == "Entering the program"; }, kWaitMs));
    EnterCode(Listing(), "MVI A 11", {0x3E, 0x11});
    EnterCode(Listing(), "MVI A 22", {0x3E, 0x22});
    EnterHalt();
    Listing().codeLines[1].breakpoint = 1;
    Execute("status.sim");
    ASSERT_TRUE(Answered());
    ASSERT_TRUE(RunEnded());
    EXPECT_TRUE(QTest::qWaitFor([&] { return pane->text() == "Stopped at breakpoint at 3002"; }, kWaitMs))
        << pane->text().toStdString();
    EXPECT_EQ(spoken(), "Stopped at breakpoint at 3002");

    // Row 2 holds PC and the breakpoint: a band across the row, the red dot, and the arrow
    // filled dark, so neither mark hides the other.
    ASSERT_TRUE(QTest::qWaitFor([&] { return View()->markedLine == 2; }, kWaitMs));
    const QImage image = View()->viewport()->grab().toImage();
    const ColumnLayout& columns = View()->Columns();
    const int top = 1 * kRowHeight - View()->ScrollPosition();
    const auto count = [&](int left, int right, auto match) {
        int n = 0;
        for (int y = top + 1; y < top + kRowHeight; ++y)
            for (int x = left; x < right; ++x) n += match(image.pixelColor(x, y)) ? 1 : 0;
        return n;
    };
    const auto band = [](QColor c) { return c == QColor(255, 236, 139); };
    const auto red = [](QColor c) { return c == QColor(255, 0, 0); };
    const auto green = [](QColor c) { return c == QColor(0, 255, 0); };
    const auto dark = [](QColor c) { return c == QColor(0, 0, 0); };
    EXPECT_GT(count(columns.cells[3].left, columns.cells[6].right - 2, band), 100);
    EXPECT_GT(count(columns.cells[6].left, columns.cells[6].right - 2, band), 20);  // to the row's end
    EXPECT_GT(count(columns.cells[0].left, columns.cells[0].right, red), 10);
    EXPECT_GT(count(columns.cells[0].left, columns.cells[0].right, green), 10);
    EXPECT_GT(count(columns.cells[0].left + 3, columns.cells[0].left + 14, dark), 10);

    // Go on to the halt: the stop is named at the HLT.
    user->ExpectMessage(kCompleted);
    platform::Commands().Dispatch(cmd::kStepThrough);
    ASSERT_TRUE(Answered());
    EXPECT_TRUE(QTest::qWaitFor([&] { return pane->text() == "Halted at 3004 (HLT)"; }, kWaitMs))
        << pane->text().toStdString();
}

TEST_F(WatchTest, LabelEntrySaysItsLimitAndTheReportHintsAtTheCase) {
    platform::TemplateDialog label(137, Frame());
    QStringList statics;
    for (QLabel* text : label.findChildren<QLabel*>()) statics << text->text();
    EXPECT_TRUE(statics.contains("At most 5 characters; case-sensitive")) << statics.join(u'|').toStdString();
    EXPECT_EQ(qobject_cast<QLineEdit*>(label.Control(1001))->maxLength(), 5);

    EnterCode(Listing(), "NOP ", {0});
    Listing().codeLines[0].label = "LOOP";
    Listing().codeLabels[0] = {"LOOP", 0};
    Listing().codeLabelCount = 1;
    EnterCode(Listing(), "JMP Loop", {0xC3, 0, 0});
    Listing().references[0] = {"Loop", 1};
    Listing().refCount = 1;
    user->ExpectMessage(
        "1 Unresolved Label Found!\n\nLabel: Loop;\t Address: 3001\t \n\nCannot Continue Execution !"
        "\n\nLoop: did you mean LOOP?\nLabels are case-sensitive: LOOP and Loop are two labels.");
    platform::Commands().Dispatch(cmd::kExecute);
    EXPECT_TRUE(Answered());
    EXPECT_FALSE(RunThread().Running());
}

// During a run the rows the student has scrolled to are kept true, not only those at PC.
TEST_F(WatchTest, DuringARunTheMemoryRowsOnScreenFollowTheProgram) {
    EnterCode(Listing(), "INR A ", {0x3C});
    EnterCode(Listing(), "STA 3F80", {0x32, 0x80, 0x3F});
    EnterCode(Listing(), "JMP 3000", {0xC3, 0x00, 0x30});
    Execute("visible.sim");
    ASSERT_TRUE(Answered());
    ASSERT_TRUE(RunThread().Running());
    CMemoryDumpDlg& memory = Windows().Memory();
    QListWidget* list = memory.List();
    list->scrollToItem(list->item(0xF8), QAbstractItemView::PositionAtTop);
    QStringList seen;
    const bool changing = QTest::qWaitFor(
        [&] {
            const QString row = list->item(0xF8)->text();
            if (seen.isEmpty() || seen.back() != row) seen << row;
            return seen.size() >= 3;
        },
        kWaitMs);
    EXPECT_TRUE(changing) << seen.join(u'|').toStdString();
    EXPECT_TRUE(RunThread().Running());
    user->ExpectMessage("Execution Stopped By User! \nPress Go to Continue.. ");
    platform::Commands().Dispatch(cmd::kPause);
    ASSERT_TRUE(Answered());
    ASSERT_TRUE(RunEnded());
}

}  // namespace
}  // namespace tarnek::test
