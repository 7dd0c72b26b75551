// SPDX-License-Identifier: MIT
// The Stack window marks the rows that hold the cells a step changed, and names those cells
// for a screen reader. Its rows run downwards from the stack start, eight cells each, so a
// push that straddles two rows marks both, each naming only its own cell.
#include <QListWidget>
#include <QTest>

#include "GuiFixture.h"
#include "ui/debugwin/DebugWindows.h"
#include "ui/platform/DialogTemplate.h"

namespace tarnek::test {
namespace {

constexpr int kWaitMs = 10000;

class StackMarksTest : public FullSpeedGuiTest {
protected:
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        View()->setFocus();
        QTest::keyClick(View(), key, modifiers);
    }
    // The first F10 saves (into the test's folder) and asks for the start address (OK on 3000).
    void FirstStep() {
        user->ExpectSaveFile(Path("stack.sim")).ExpectDialog(150, [](QDialog& d) {
            platform::PressButton(&d, platform::kIdOk);
        });
        Key(Qt::Key_F10);
        ASSERT_TRUE(QTest::qWaitFor([&] { return user->ScriptDone(); }, kWaitMs));
    }
    QListWidget* StackList() { return View()->DebugWindows().Stack().List(); }
    // The cells of a row marked as changed, bit n for the row's n-th cell (row 0: 4000 is
    // cell 0, 3FFF cell 1, down to 3FF9 as cell 7).
    std::uint32_t Cells(int row) { return View()->DebugWindows().Stack().MarkedCells(row); }
    bool Marked(int row) { return Cells(row) != 0; }
    QString Name(int row) { return StackList()->item(row)->data(Qt::AccessibleTextRole).toString(); }
    QString Text(int row) { return StackList()->item(row)->text(); }
};

TEST_F(StackMarksTest, APushMarksTheRowsOfItsTwoCellsAndNamesEachCellInItsOwnRow) {
    EnterCode(Listing(), "LXI SP 4000", {0x31, 0x00, 0x40});              // 3000: the Stack window starts at 4000
    EnterCode(Listing(), "LXI B 1234", {0x01, 0x34, 0x12});               // 3003
    for (int i = 0; i < 4; ++i) EnterCode(Listing(), "PUSH B ", {0xC5});  // 3006-3009
    EnterHalt();
    FirstStep();       // LXI SP
    Key(Qt::Key_F10);  // LXI B
    ASSERT_NE(StackList(), nullptr);
    ASSERT_GT(StackList()->count(), 3);
    // Row 0 holds 4000 down to 3FF9, row 1 3FF8 down to 3FF1.
    ASSERT_TRUE(Text(0).startsWith(" 0x4000")) << Text(0).toStdString();
    ASSERT_TRUE(Text(1).startsWith(" 0x3FF8")) << Text(1).toStdString();
    EXPECT_FALSE(Marked(0));

    // The first push: 12 at 3FFF and 34 at 3FFE, both in row 0.
    Key(Qt::Key_F10);
    EXPECT_EQ(Cells(0), 0b110u);
    EXPECT_TRUE(Name(0).endsWith("; changed: 3FFF 12 3FFE 34")) << Name(0).toStdString();
    EXPECT_FALSE(Marked(1));
    EXPECT_TRUE(Name(1).isEmpty());

    // Two more: the marks follow the last step alone, still row 0 (3FFB, 3FFA).
    Key(Qt::Key_F10);
    Key(Qt::Key_F10);
    EXPECT_EQ(Cells(0), 0b1100000u);
    EXPECT_TRUE(Name(0).endsWith("; changed: 3FFB 12 3FFA 34")) << Name(0).toStdString();
    EXPECT_FALSE(Marked(1));

    // The fourth push straddles the rows: 12 at 3FF9 ends row 0, 34 at 3FF8 starts row 1.
    Key(Qt::Key_F10);
    EXPECT_EQ(Cells(0), 0b10000000u);
    EXPECT_EQ(Cells(1), 0b1u);
    EXPECT_TRUE(Name(0).endsWith("; changed: 3FF9 12")) << Name(0).toStdString();
    EXPECT_TRUE(Marked(1));
    EXPECT_TRUE(Name(1).endsWith("; changed: 3FF8 34")) << Name(1).toStdString();
    EXPECT_FALSE(Marked(2));
    EXPECT_TRUE(Name(2).isEmpty());

    // Step Back puts both cells back to 00 and marks them where they are.
    Key(Qt::Key_F10, Qt::ControlModifier);
    EXPECT_TRUE(Marked(0));
    EXPECT_TRUE(Name(0).endsWith("; changed: 3FF9 00")) << Name(0).toStdString();
    EXPECT_TRUE(Marked(1));
    EXPECT_TRUE(Name(1).endsWith("; changed: 3FF8 00")) << Name(1).toStdString();
    EXPECT_FALSE(Marked(2));
}

}  // namespace
}  // namespace tarnek::test
