// SPDX-License-Identifier: MIT
// The Watch window: targets added through its Add dialog, values marked as the other debug
// windows mark theirs, written in place from any column, refused with a reason, and closed
// with the others when the pad comes back.
#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "GuiFixture.h"
#include "history/ExecutionHistory.h"
#include "machine/MachineLock.h"
#include "ui/debugwin/DebugWindows.h"
#include "ui/debugwin/WatchWindow.h"
#include "ui/platform/Commands.h"
#include "ui/platform/DialogTemplate.h"
#include "ui/resources/CommandIds.h"

namespace tarnek::test {
namespace {

constexpr int kWaitMs = 10000;

class WatchWindowTest : public FullSpeedGuiTest {
protected:
    WatchWindow& Watch() { return View()->DebugWindows().Watch(); }
    QTableWidget* Table() { return Watch().Dialog()->Table(); }
    QString Cell(int row, int column) { return Table()->item(row, column)->text(); }
    bool Bold(int row, int column) { return Table()->item(row, column)->font().bold(); }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        View()->setFocus();
        QTest::keyClick(View(), key, modifiers);
    }
    void AddThroughDialog(const QString& typed) {
        user->ExpectDialog(kWatchAddDialogId, [typed](QDialog& d) {
            auto* box = d.findChild<QComboBox*>(QStringLiteral("WatchName"));
            ASSERT_NE(box, nullptr);
            box->setEditText(typed);
            d.accept();
        });
        Watch().Dialog()->AddButton()->click();
    }
    void FirstStep() {
        user->ExpectSaveFile(Path("watch.sim")).ExpectDialog(150, [](QDialog& d) {
            platform::PressButton(&d, platform::kIdOk);
        });
        Key(Qt::Key_F10);
        ASSERT_TRUE(QTest::qWaitFor([&] { return user->ScriptDone(); }, kWaitMs));
    }
};

TEST_F(WatchWindowTest, ShowsMarksAndWritesWatchedValues) {
    EnterCode(Listing(), "MVI A 0F", {0x3E, 0x0F});        // 3000
    EnterCode(Listing(), "STA 6010", {0x32, 0x10, 0x60});  // 3002
    EnterHalt();                                           // 3005
    platform::Commands().Dispatch(cmd::kWatchWindow);
    ASSERT_TRUE(Watch().IsOpen());
    EXPECT_EQ(Watch().Dialog()->accessibleName(), QStringLiteral("Watch"));

    // A wrong target is told and the dialog comes again with the text kept.
    user->ExpectDialog(kWatchAddDialogId,
                       [](QDialog& d) {
                           d.findChild<QComboBox*>(QStringLiteral("WatchName"))->setEditText(QStringLiteral("60G0"));
                           d.accept();
                       })
        .ExpectMessage(QStringLiteral("Cannot watch this"))
        .ExpectDialog(kWatchAddDialogId, [](QDialog& d) {
            EXPECT_EQ(d.findChild<QComboBox*>(QStringLiteral("WatchName"))->currentText(), QStringLiteral("60G0"));
            d.reject();
        });
    Watch().Dialog()->AddButton()->click();
    EXPECT_TRUE(Watch().Entries().empty());

    AddThroughDialog(QStringLiteral("a"));
    AddThroughDialog(QStringLiteral("6010"));
    AddThroughDialog(QStringLiteral("A"));  // the same register again: still one row
    ASSERT_EQ(Table()->rowCount(), 2);
    EXPECT_EQ(Cell(0, 0), QStringLiteral("A"));
    EXPECT_EQ(Cell(1, 0), QStringLiteral("6010"));

    FirstStep();  // MVI A,0F
    EXPECT_EQ(Cell(0, 1), QStringLiteral("0F"));
    EXPECT_EQ(Cell(0, 4), QStringLiteral("00001111"));
    EXPECT_TRUE(Bold(0, 1));
    EXPECT_TRUE(Table()->item(0, 1)->data(Qt::AccessibleTextRole).toString().endsWith(QStringLiteral("changed")));
    EXPECT_FALSE(Bold(1, 1));
    Key(Qt::Key_F10);  // STA 6010: the byte is marked now, A no longer
    EXPECT_EQ(Cell(1, 1), QStringLiteral("0F"));
    EXPECT_TRUE(Bold(1, 1));
    EXPECT_FALSE(Bold(0, 1));
    // Step Back puts the byte back to 00 and marks it again.
    Key(Qt::Key_F10, Qt::ControlModifier);
    EXPECT_EQ(Cell(1, 1), QStringLiteral("00"));
    EXPECT_TRUE(Bold(1, 1));

    // -2 typed into the signed column is FE in memory; the other windows see it.
    Table()->item(1, 3)->setText(QStringLiteral("-2"));
    {
        std::lock_guard hold(MachineLock());
        EXPECT_EQ(ReadMemory(Machine(), 0x6010), 0xFE);
        EXPECT_TRUE(History().Empty());  // as after Modify: Step Back cannot go behind it
    }
    EXPECT_EQ(Cell(1, 1), QStringLiteral("FE"));
    EXPECT_EQ(Cell(1, 2), QStringLiteral("254"));

    // 300 does not fit a byte: told, nothing written, the old texts back.
    user->ExpectMessage(QStringLiteral("Cannot write 6010"));
    Table()->item(1, 2)->setText(QStringLiteral("300"));
    {
        std::lock_guard hold(MachineLock());
        EXPECT_EQ(ReadMemory(Machine(), 0x6010), 0xFE);
    }
    EXPECT_EQ(Cell(1, 2), QStringLiteral("254"));

    // The pad coming back closes it with the other debug windows; the watches stay.
    user->ExpectMessage(QStringLiteral("This will Abort Current Code Execution.\n\tContinue ?"), platform::Reply::Yes);
    platform::Commands().Dispatch(cmd::kMnemonicPad);
    EXPECT_FALSE(Watch().IsOpen());
    EXPECT_EQ(Watch().Entries().size(), 2u);
}

}  // namespace
}  // namespace tarnek::test
