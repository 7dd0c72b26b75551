// SPDX-License-Identifier: MIT
// The debugger's windows over hand-worked programs: a watchpoint set from the Memory Dump's
// context menu stops the run after the write, Build > Watchpoints adds, disables and
// removes, a breakpoint's condition typed from the listing's menu stops only when it holds
// (a wrong one told with its column), and the Stack window's Calls view tells return
// addresses from PUSHed data.
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "GuiFixture.h"
#include "debug/DebugSession.h"
#include "execution/RunThread.h"
#include "history/ExecutionHistory.h"
#include "machine/MachineLock.h"
#include "ui/debugwin/DebugWindows.h"
#include "ui/debugwin/ProfileViews.h"
#include "ui/debugwin/WatchpointsDialog.h"
#include "ui/execution/ConditionDialog.h"
#include "ui/listing/ListingPainter.h"
#include "ui/platform/Commands.h"
#include "ui/platform/DialogTemplate.h"
#include "ui/resources/CommandIds.h"
#include "ui/resources/DialogTemplates.h"
#include "ui/shell/ChildFrame.h"

namespace tarnek::test {
namespace {

constexpr int kWaitMs = 10000;

class DebuggerWindowsTest : public FullSpeedGuiTest {
protected:
    void TearDown() override {
        {
            std::lock_guard hold(MachineLock());
            Debugging().ClearWatchpoints();
            Debugging().ClearConditions();
        }
        View()->DebugWindows().Stack().Calls().SetShown(false);
        FullSpeedGuiTest::TearDown();
        // Counting is process-wide: the next test runs at full speed again.
        SetProfiling(ProfileUse::Summary, false);
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        View()->setFocus();
        QTest::keyClick(View(), key, modifiers);
    }
    // The next popup menu that opens gets the item with this text chosen.
    static void ChooseFromNextMenu(const QString& text) {
        QTimer::singleShot(50, [text] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            for (QAction* action : menu->actions()) {
                if (action->text().remove(u'&') == text) {
                    // As the keyboard chooses it: exec answers with the item.
                    menu->setActiveAction(action);
                    QTest::keyClick(menu, Qt::Key_Return);
                    return;
                }
            }
            ADD_FAILURE() << "no menu item " << text.toStdString();
            menu->close();
        });
    }
    // The first run saves and asks for the start address (OK on 3000).
    void ExpectFirstRun() {
        user->ExpectSaveFile(Path("debugger.sim")).ExpectDialog(150, [](QDialog& d) {
            platform::PressButton(&d, platform::kIdOk);
        });
    }
    bool RunEnded() {
        return QTest::qWaitFor([&] { return !RunThread().Running() && user->ScriptDone(); }, kWaitMs);
    }
    std::uint16_t PC() {
        std::lock_guard hold(MachineLock());
        return Machine().PC;
    }
};

TEST_F(DebuggerWindowsTest, AWatchpointFromTheDumpsMenuStopsAfterTheWriteAndNamesIt) {
    EnterCode(Listing(), "MVI A 0F", {0x3E, 0x0F});        // 3000
    EnterCode(Listing(), "STA 6012", {0x32, 0x12, 0x60});  // 3002: writes 0F to 6012
    EnterCode(Listing(), "INR A", {0x3C});                 // 3005
    EnterHalt();                                           // 3006
    DebugWindows& windows = View()->DebugWindows();
    windows.Open(windows.Memory());
    {
        std::lock_guard hold(MachineLock());
        DebugView().memoryStart = 0x6000;
    }
    windows.Memory().RebuildFull();
    QListWidget* list = windows.Memory().List();
    ASSERT_GT(list->count(), 2);
    // Row 1 is 6010-601F; the third cell is 6012. Its middle is found from the drawn row:
    // the address, then sixteen cells of equal width.
    const QRect row = list->visualItemRect(list->item(1));
    const QFontMetrics metrics(list->font());
    const int addressWidth = metrics.horizontalAdvance(QStringLiteral(" 0xDDDD  "));
    const int cell = metrics.horizontalAdvance(QStringLiteral("  0xDD"));
    const QPoint third(row.left() + addressWidth + 2 * cell + cell / 2, row.center().y());
    ChooseFromNextMenu(QStringLiteral("Watch Writes"));
    emit list->customContextMenuRequested(third);
    {
        std::lock_guard hold(MachineLock());
        ASSERT_EQ(Debugging().Watchpoints().size(), 1u);
        EXPECT_EQ(Debugging().Watchpoints()[0].address, 0x6012);
        EXPECT_EQ(Debugging().Watchpoints()[0].access, kWatchWrite);
    }

    ExpectFirstRun();
    user->ExpectMessage(QStringLiteral("Stopped: 3002 STA 6012 wrote 0F to 6012"));
    Key(Qt::Key_F5, Qt::ControlModifier);
    ASSERT_TRUE(RunEnded()) << user->Transcript().join(u'\n').toStdString();
    // Stopped after the store, before INR A; the status bar keeps the stop's text.
    EXPECT_EQ(PC(), 0x3005);
    auto* explanation = Frame()->findChild<QLabel*>(QStringLiteral("ExplanationPane"));
    ASSERT_NE(explanation, nullptr);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return explanation->toolTip() == QStringLiteral("Stopped: 3002 STA 6012 wrote 0F to 6012"); }, kWaitMs))
        << explanation->toolTip().toStdString();
    // Step Back from there undoes the store.
    Key(Qt::Key_F10, Qt::ControlModifier);
    EXPECT_EQ(PC(), 0x3002);
    std::lock_guard hold(MachineLock());
    EXPECT_EQ(ReadMemory(Machine(), 0x6012), 0x00);
}

TEST_F(DebuggerWindowsTest, TheDumpsKeyGivesItTheKeyboardAndTheMenuKeyWatchesTheCurrentRowsFirstCell) {
    DebugWindows& windows = View()->DebugWindows();
    Key(Qt::Key_D, Qt::ControlModifier);
    ASSERT_TRUE(windows.Memory().IsOpen());
    QWidget* dump = windows.Memory().Dialog();
    QListWidget* list = windows.Memory().List();
    // Opened, the dump leaves the keyboard where it was; its key again brings it to the rows.
    EXPECT_NE(QApplication::activeWindow(), dump);
    EXPECT_NE(QApplication::focusWidget(), list);
    Key(Qt::Key_D, Qt::ControlModifier);
    ASSERT_TRUE(windows.Memory().IsOpen());
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == dump; }, kWaitMs));
    ASSERT_EQ(QApplication::focusWidget(), list);
    {
        std::lock_guard hold(MachineLock());
        DebugView().memoryStart = 0x6000;
    }
    windows.Memory().RebuildFull();
    ASSERT_GT(list->count(), 3);
    // Down twice from the first row: row 2, 6020-602F. The Menu key's point is Qt's to
    // choose; the menu is the current row's first cell's all the same.
    list->setCurrentRow(0);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    ASSERT_EQ(list->currentRow(), 2);
    ChooseFromNextMenu(QStringLiteral("Watch Writes"));
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, list->rect().center(),
                              list->mapToGlobal(list->rect().center()));
    QApplication::sendEvent(list, &menuKey);
    {
        std::lock_guard hold(MachineLock());
        ASSERT_EQ(Debugging().Watchpoints().size(), 1u);
        EXPECT_EQ(Debugging().Watchpoints()[0].address, 0x6020);
        EXPECT_EQ(Debugging().Watchpoints()[0].access, kWatchWrite);
    }
    // Shift+F10 as well, on the row below: reads and writes of 6030.
    QTest::keyClick(list, Qt::Key_Down);
    ChooseFromNextMenu(QStringLiteral("Watch Reads and Writes"));
    QTest::keyClick(list, Qt::Key_F10, Qt::ShiftModifier);
    {
        std::lock_guard hold(MachineLock());
        ASSERT_EQ(Debugging().Watchpoints().size(), 2u);
        EXPECT_EQ(Debugging().Watchpoints()[1].address, 0x6030);
        EXPECT_EQ(Debugging().Watchpoints()[1].access, kWatchRead | kWatchWrite);
    }
    // The key pressed in the dump closes it.
    QTest::keyClick(list, Qt::Key_D, Qt::ControlModifier);
    EXPECT_FALSE(windows.Memory().IsOpen());
}

TEST_F(DebuggerWindowsTest, TheWatchpointsDialogAddsDisablesAndRemoves) {
    user->ExpectDialog(kWatchpointsDialogId, [](QDialog& d) {
        auto& dialog = static_cast<WatchpointsDialog&>(d);
        EXPECT_EQ(dialog.accessibleName(), QStringLiteral("Watchpoints"));
        dialog.Field()->setText(QStringLiteral("60G0"));
        EXPECT_FALSE(dialog.AddTyped());
        EXPECT_FALSE(dialog.Error()->text().isEmpty());
        EXPECT_EQ(dialog.Field()->text(), QStringLiteral("60G0"));  // kept to be put right
        EXPECT_EQ(dialog.List()->count(), 0);
        dialog.Field()->setText(QStringLiteral("6010:2=rw"));
        ASSERT_TRUE(dialog.AddTyped()) << dialog.Error()->text().toStdString();
        dialog.Field()->setText(QStringLiteral("port 01"));
        ASSERT_TRUE(dialog.AddTyped()) << dialog.Error()->text().toStdString();
        ASSERT_EQ(dialog.List()->count(), 2);
        EXPECT_TRUE(dialog.Error()->text().isEmpty());
        dialog.List()->item(0)->setCheckState(Qt::Unchecked);
        {
            std::lock_guard hold(MachineLock());
            const std::vector<Watchpoint>& all = Debugging().Watchpoints();
            ASSERT_EQ(all.size(), 2u);
            EXPECT_EQ(all[0].address, 0x6010);
            EXPECT_EQ(all[0].length, 2u);
            EXPECT_EQ(all[0].access, kWatchRead | kWatchWrite);
            EXPECT_FALSE(all[0].enabled);
            EXPECT_EQ(all[1].space, WatchSpace::Port);
            EXPECT_EQ(all[1].address, 0x01);
            EXPECT_TRUE(all[1].enabled);
        }
        dialog.List()->setCurrentRow(0);
        dialog.RemoveCurrent();
        ASSERT_EQ(dialog.List()->count(), 1);
        d.reject();
    });
    platform::Commands().Dispatch(cmd::kWatchpoints);
    std::lock_guard hold(MachineLock());
    ASSERT_EQ(Debugging().Watchpoints().size(), 1u);
    EXPECT_EQ(Debugging().Watchpoints()[0].space, WatchSpace::Port);
}

TEST_F(DebuggerWindowsTest, AConditionTypedFromTheListingStopsOnlyWhenItHolds) {
    EnterCode(Listing(), "MVI C 03", {0x0E, 0x03});        // 3000
    EnterCode(Listing(), "DCR C", {0x0D});                 // 3002: reached with C 03, 02, 01
    EnterCode(Listing(), "JNZ 3002", {0xC2, 0x02, 0x30});  // 3003
    EnterHalt();                                           // 3006
    user->ExpectDialog(kConditionDialogId, [](QDialog& d) {
        auto& dialog = static_cast<ConditionDialog&>(d);
        dialog.Field()->setText(QStringLiteral("C == "));
        dialog.accept();  // refused: stays open with the place
        EXPECT_TRUE(dialog.isVisible() || dialog.result() != QDialog::Accepted);
        EXPECT_TRUE(dialog.Error()->text().startsWith(QStringLiteral("column ")))
            << dialog.Error()->text().toStdString();
        dialog.Field()->setText(QStringLiteral("C == 1"));
        dialog.accept();
    });
    ChooseFromNextMenu(QStringLiteral("Condition..."));
    View()->RunControl().ShowLineMenu(1, View()->mapToGlobal(QPoint(50, 50)), View(), {});
    ASSERT_TRUE(user->ScriptDone());
    // The condition set the breakpoint, and the listing tells it from a plain one.
    EXPECT_TRUE(Listing().codeLines[1].breakpoint);
    QAccessibleInterface* listing = QAccessible::queryAccessibleInterface(View());
    ASSERT_NE(listing, nullptr);
    bool described = false;
    for (int i = 0; i < listing->childCount(); ++i)
        described = described || listing->child(i)->text(QAccessible::Description) == "breakpoint if C == 1";
    EXPECT_TRUE(described);

    ExpectFirstRun();
    Key(Qt::Key_F5, Qt::ControlModifier);
    ASSERT_TRUE(RunEnded()) << user->Transcript().join(u'\n').toStdString();
    // At the mark before DCR C, the third time round: C is 01 there.
    EXPECT_EQ(PC(), 0x3002);
    std::lock_guard hold(MachineLock());
    EXPECT_EQ(Machine().C, 0x01);
    EXPECT_EQ(Debugging().Hits(0x3002), 3u);
}

TEST_F(DebuggerWindowsTest, TheCallsViewTellsReturnAddressesFromPushedData) {
    EnterCode(Listing(), "LXI SP 4000", {0x31, 0x00, 0x40});  // 3000
    EnterCode(Listing(), "LXI B 1234", {0x01, 0x34, 0x12});   // 3003
    EnterCode(Listing(), "CALL 300A", {0xCD, 0x0A, 0x30});    // 3006: pushes 3009 at 3FFE
    EnterHalt();                                              // 3009
    EnterCode(Listing(), "PUSH B", {0xC5});                   // 300A: pushes 1234 at 3FFC
    EnterHalt();                                              // 300B
    ASSERT_FALSE(SetLabel(Listing(), 4, "SQUARE").has_value());
    DebugWindows& windows = View()->DebugWindows();
    windows.Open(windows.Stack());
    CallStackPanel& calls = windows.Stack().Calls();
    ASSERT_NE(calls.Button(), nullptr);
    const QSize closedSize = windows.Stack().Dialog()->size();
    calls.Button()->click();
    ASSERT_TRUE(calls.Shown());
    EXPECT_GT(windows.Stack().Dialog()->height(), closedSize.height());
    EXPECT_EQ(calls.List()->accessibleName(), QStringLiteral("Call stack"));

    user->ExpectSaveFile(Path("calls.sim")).ExpectDialog(150, [](QDialog& d) {
        platform::PressButton(&d, platform::kIdOk);
    });
    Key(Qt::Key_F10);  // LXI SP
    ASSERT_TRUE(user->ScriptDone());
    for (int i = 0; i < 3; ++i) Key(Qt::Key_F10);  // LXI B, CALL, PUSH B
    QStringList rows;
    for (int i = 0; i < calls.List()->count(); ++i) rows << calls.List()->item(i)->text();
    const QString shown = rows.join(u'\n');
    EXPECT_EQ(rows.value(0), QStringLiteral("Calls, newest first:")) << shown.toStdString();
    EXPECT_TRUE(rows.value(1).startsWith(QStringLiteral("  SQUARE \u2190 called from 3006"))) << shown.toStdString();
    EXPECT_TRUE(rows.value(1).endsWith(QStringLiteral("[3FFE]"))) << shown.toStdString();
    EXPECT_EQ(rows.value(2), QStringLiteral("PUSHed data:")) << shown.toStdString();
    EXPECT_EQ(rows.value(3), QStringLiteral("  3FFC: 1234")) << shown.toStdString();
    EXPECT_EQ(rows.size(), 4) << shown.toStdString();

    // Step Back over PUSH B and CALL: no call left, no data.
    Key(Qt::Key_F10, Qt::ControlModifier);
    Key(Qt::Key_F10, Qt::ControlModifier);
    rows.clear();
    for (int i = 0; i < calls.List()->count(); ++i) rows << calls.List()->item(i)->text();
    EXPECT_EQ(rows, (QStringList{QStringLiteral("Calls, newest first:"), QStringLiteral("  (none)"),
                                 QStringLiteral("PUSHed data:"), QStringLiteral("  (none)")}))
        << rows.join(u'\n').toStdString();
}

TEST_F(DebuggerWindowsTest, LineCostsAndTheSummaryCountTheRunSinceTheyWereTurnedOn) {
    EnterCode(Listing(), "MVI C 03", {0x0E, 0x03});        // 3000: 7 T
    EnterCode(Listing(), "DCR C", {0x0D});                 // 3002: 4 T, three times
    EnterCode(Listing(), "JNZ 3002", {0xC2, 0x02, 0x30});  // 3003: 10 T taken twice, 7 T falling through
    EnterHalt();                                           // 3006: 5 T
    const int narrow = Frame()->ActiveChild()->SubWindow()->width();
    platform::Commands().Dispatch(cmd::kShowLineCosts);
    ASSERT_TRUE(View()->DebugWindows().LineCostsShown());
    // The listing window makes room for the column right of the bytes.
    EXPECT_GE(Frame()->ActiveChild()->SubWindow()->width(), narrow + kCostColumnWidth);
    ExpectFirstRun();
    user->ExpectMessage(QStringLiteral("Execution Completed"));
    Key(Qt::Key_F5, Qt::ControlModifier);
    ASSERT_TRUE(RunEnded()) << user->Transcript().join(u'\n').toStdString();
    EXPECT_EQ(LineCostText(0x3000), "1x 7T");
    EXPECT_EQ(LineCostText(0x3002), "3x 12T");
    EXPECT_EQ(LineCostText(0x3003), "3x 27T");
    EXPECT_EQ(LineCostText(0x3006), "1x 5T");
    EXPECT_EQ(LineCostText(0x3009), "");
    // 8 instructions, 7 + 12 + 27 + 5 = 51 T; 51 / 3.072 MHz = 16.6 us; 7 code bytes.
    const QStringList lines = ProfileSummaryLines();
    EXPECT_TRUE(lines.contains(QStringLiteral("Instructions run: 8"))) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("T-states: 51"))) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("Time at 3.072 MHz: 16.6 \u00b5s"))) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("Code bytes: 7"))) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("Registers used: C"))) << lines.join(u'\n').toStdString();
    user->ExpectDialog(kProfileSummaryDialogId, [](QDialog& d) {
        EXPECT_EQ(d.accessibleName(), QStringLiteral("Profile Summary"));
        d.accept();
    });
    platform::Commands().Dispatch(cmd::kProfileSummary);
    platform::Commands().Dispatch(cmd::kShowLineCosts);
    EXPECT_FALSE(View()->DebugWindows().LineCostsShown());
}

}  // namespace
}  // namespace tarnek::test
