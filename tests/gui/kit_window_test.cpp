// SPDX-License-Identifier: MIT
// View > Trainer Kit on real widgets: keys clicked and typed, the display as a screen reader
// reads it, the bytes in the Memory Dump, a run from GO in the run thread.
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <mutex>

#include "GuiFixture.h"
#include "execution/RunThread.h"
#include "machine/MachineLock.h"
#include "machine/MachineState.h"
#include "ui/debugwin/DebugWindows.h"
#include "ui/kit/KitWindow.h"
#include "ui/platform/Commands.h"
#include "ui/platform/Zoom.h"
#include "ui/resources/CommandIds.h"
#include "ui/resources/DebugTemplates.h"
#include "ui/shell/PadOrDebugWindows.h"
#include "ui/trainer/TrainerWindow.h"

namespace tarnek::test {
namespace {

class KitWindowTest : public GuiTest {
protected:
    KitWindow& Kit() const { return View()->DebugWindows().Kit(); }
    KitDialog* Window() const { return Kit().Dialog(); }
    void OpenKit() {
        platform::Commands().Dispatch(cmd::kTrainerKit);
        ASSERT_TRUE(Kit().IsOpen());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Window()));
        // Keys reach the kit's window when it is the active one, as after a click into it.
        Window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Window()));
    }
    void Click(KitKey key) { QTest::mouseClick(Window()->Key(key), Qt::LeftButton); }
    // Keys as typed on the keyboard into the kit's window.
    void Type(const QString& text) {
        for (QChar c : text) QTest::keyClick(Window(), c.toLatin1());
    }
    QString Spoken() const { return Window()->DisplayPanel()->accessibleName(); }
    static QString Field(DebugWindow& w, int id) { return qobject_cast<QLineEdit*>(w.Control(id))->text(); }
    static bool RunEnded() {
        return QTest::qWaitFor([] { return !RunThread().Running(); }, 10000);
    }
};

TEST_F(KitWindowTest, EveryKeyIsNamedAndShowsItsKeyboardKey) {
    OpenKit();
    for (int k = 0; k <= static_cast<int>(KitKey::BlockMove); ++k) {
        QPushButton* key = Window()->Key(static_cast<KitKey>(k));
        ASSERT_NE(key, nullptr) << k;
        EXPECT_FALSE(key->accessibleName().isEmpty()) << k;
        EXPECT_FALSE(key->property("kitKeys").toString().isEmpty()) << key->accessibleName().toStdString();
        EXPECT_TRUE(key->text().contains(key->property("kitKeys").toString())) << key->text().toStdString();
    }
    EXPECT_EQ(Window()->Key(KitKey::Next)->accessibleName(), "NEXT");
    EXPECT_TRUE(Window()->Key(KitKey::Next)->text().contains("Enter"));
    EXPECT_EQ(Window()->Key(KitKey::SubstMem)->accessibleName(), "SUBST MEM");
    EXPECT_EQ(Window()->Key(HexKey(0xE))->accessibleName(), "E");
    EXPECT_EQ(Spoken(), "prompt");
}

TEST_F(KitWindowTest, KeysClickedGoIntoMemoryAndShowInTheDumpAtOnce) {
    CMemoryDumpDlg& memory = View()->DebugWindows().Memory();
    platform::Commands().Dispatch(cmd::kMemoryWindow);
    OpenKit();
    EXPECT_TRUE(memory.IsOpen());  // the kit sits beside the debug windows
    Click(KitKey::SubstMem);
    for (int d : {2, 0, 0, 0}) Click(HexKey(d));
    EXPECT_EQ(Spoken(), "address 2000, data blank");
    Click(KitKey::Next);
    Click(HexKey(3));
    Click(HexKey(0xE));
    EXPECT_EQ(Spoken(), "address 2000, data 3E");
    EXPECT_EQ(ReadMemory(Machine(), 0x2000), 0x3E);
    // The dump moved to the kit's byte.
    EXPECT_EQ(DebugView().memoryStart, 0x2000);
    EXPECT_TRUE(memory.List()->item(0)->text().startsWith(" 0x2000    0x3E"))
        << memory.List()->item(0)->text().toStdString();
    // The seven-segment digits show it: 3 is a b c d g, E is a d e f g.
    EXPECT_EQ(Window()->Digit(4)->Segments(), 0x4F);
    EXPECT_EQ(Window()->Digit(5)->Segments(), 0x79);
}

TEST_F(KitWindowTest, AProgramTypedOnTheKeyboardRunsFromGo) {
    OpenKit();
    // M: SUBST MEM; Enter: NEXT; G: GO; '.': EXEC.
    Type("M2000");
    QTest::keyClick(Window(), Qt::Key_Return);
    Type("3E");
    QTest::keyClick(Window(), Qt::Key_Return);
    Type("05");
    QTest::keyClick(Window(), Qt::Key_Return);
    Type("76");
    QTest::keyClick(Window(), Qt::Key_Backspace);  // PREV: back to 2001
    EXPECT_EQ(Spoken(), "address 2001, data 05");
    Type("G2000.");
    ASSERT_TRUE(RunEnded());
    ASSERT_TRUE(QTest::qWaitFor([&] { return Spoken() == "address 2003, data 00"; }, 5000)) << Spoken().toStdString();
    CRegistersDlg& registers = View()->DebugWindows().Registers();
    ASSERT_TRUE(registers.IsOpen());  // the first GO opened the debug windows
    // The run's closing refresh comes on the view's next tick.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Field(registers, res::kIdcRegPC) == "2003"; }, 5000));
    EXPECT_EQ(Field(registers, res::kIdcRegA), "05");
    // Single step from 2000, then Step Back.
    Type("S2000");
    QTest::keyClick(Window(), Qt::Key_Return);
    EXPECT_EQ(Spoken(), "address 2002, data 76");
    EXPECT_EQ(Field(registers, res::kIdcRegPC), "2002");
    platform::Commands().Dispatch(cmd::kStepBack);
    EXPECT_EQ(Field(registers, res::kIdcRegPC), "2000");
}

// The Trainer's LEDs work beside the kit: a program GO runs lights them as OUT 01 writes.
TEST_F(KitWindowTest, TheTrainersLedsWorkBesideTheKit) {
    platform::Commands().Dispatch(cmd::kTrainerWindow);
    OpenKit();
    TrainerWindow& trainer = View()->DebugWindows().Trainer();
    ASSERT_TRUE(trainer.IsOpen());
    // 2000 MVI A,81 / OUT 01 / HLT, keyed in; the Trainer's LEDs sit on port 01.
    Click(KitKey::SubstMem);
    for (int d : {2, 0, 0, 0}) Click(HexKey(d));
    for (int byte : {0x3E, 0x81, 0xD3, 0x01, 0x76}) {
        Click(KitKey::Next);
        Click(HexKey(byte >> 4));
        Click(HexKey(byte & 0xF));
    }
    Click(KitKey::Go);
    for (int d : {2, 0, 0, 0}) Click(HexKey(d));
    Click(KitKey::Exec);
    ASSERT_TRUE(RunEnded());
    ASSERT_TRUE(QTest::qWaitFor([&] { return trainer.Dialog()->Led(7)->IsOn(); }, 5000));
    EXPECT_TRUE(trainer.Dialog()->Led(0)->IsOn());
    EXPECT_FALSE(trainer.Dialog()->Led(1)->IsOn());
    EXPECT_TRUE(Kit().IsOpen());
}

TEST_F(KitWindowTest, ThePadAndTheKitAreNeverOnScreenTogether) {
    OpenKit();
    platform::Commands().Dispatch(cmd::kMnemonicPad);
    EXPECT_TRUE(DebugView().padVisible);
    EXPECT_FALSE(Kit().IsOpen());
    OpenKit();
    EXPECT_FALSE(DebugView().padVisible);
}

// The kit's keys typed into the main window are the kit's while it is the tool window last
// used; Ctrl with a hex letter stays a shortcut, a text field keeps its letters, and another
// tool window used since takes the main window's keys back until the kit is used again.
TEST_F(KitWindowTest, KeysTypedIntoTheMainWindowReachTheKitWhileItIsTheLastUsed) {
    OpenKit();
    // The window itself active, not only one that shares its activation (a tool window's owner).
    const auto activate = [](QWidget* w) {
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([w] { return QApplication::activeWindow() == w; }));
    };
    activate(Frame());
    View()->setFocus();
    ASSERT_TRUE(Kit().KitLastUsed());
    for (char c : QByteArray("M3000")) QTest::keyClick(View(), c);
    QTest::keyClick(View(), Qt::Key_Return);
    QTest::keyClick(View(), '3');
    QTest::keyClick(View(), 'E');
    EXPECT_EQ(Spoken(), "address 3000, data 3E");
    EXPECT_EQ(ReadMemory(Machine(), 0x3000), 0x3E);
    // Ctrl+D is the Memory Dump's, not the hex key D.
    CMemoryDumpDlg& memory = View()->DebugWindows().Memory();
    ASSERT_FALSE(memory.IsOpen());
    QTest::keyClick(View(), Qt::Key_D, Qt::ControlModifier);
    EXPECT_TRUE(memory.IsOpen());
    EXPECT_EQ(ReadMemory(Machine(), 0x3000), 0x3E);
    // A text field in the main window keeps its letters and digits.
    auto* field = new QLineEdit(Frame());
    field->show();
    field->setFocus();
    QTest::keyClick(field, '5');
    EXPECT_EQ(field->text(), "5");
    EXPECT_EQ(ReadMemory(Machine(), 0x3000), 0x3E);
    delete field;
    // So does the menu bar, whose letters open its menus.
    QTest::keyClick(Frame()->menuBar(), 'E');
    QApplication::processEvents();
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    EXPECT_EQ(ReadMemory(Machine(), 0x3000), 0x3E);
    // The Memory Dump used: the main window's keys are its own again.
    activate(memory.Dialog());
    activate(Frame());
    View()->setFocus();
    EXPECT_FALSE(Kit().KitLastUsed());
    QTest::keyClick(View(), '5');
    EXPECT_EQ(ReadMemory(Machine(), 0x3000), 0x3E);
    // The kit used again: they are the kit's.
    activate(Window());
    activate(Frame());
    View()->setFocus();
    QTest::keyClick(View(), '5');
    EXPECT_EQ(ReadMemory(Machine(), 0x3000), 0xE5);
}

// At every zoom the whole kit, frame and all, fits on the screen (also run on small and
// scaled screens): keys and digits are made smaller than the zoom's only where the screen
// has no room, every key still shown whole: both lines of its text inside it.
TEST_F(KitWindowTest, TheKitFitsTheScreenAtEveryZoom) {
    // Whatever fails, the next test starts at 100 %.
    struct ZoomBack {
        ~ZoomBack() { platform::SetZoomPercent(platform::kZoomMinimum); }
    } zoomBack;
    OpenKit();
    const QRect area = Window()->screen()->availableGeometry();
    // Only a screen with room for the kit at more than 100 % shows it larger when zoomed.
    const bool roomy = area.height() >= 700;
    const int hundred = Window()->Key(KitKey::SubstMem)->fontInfo().pixelSize();
    for (int percent : {100, 200, 300}) {
        platform::SetZoomPercent(percent);
        QApplication::processEvents();
        const QSize size = Window()->frameGeometry().size();
        EXPECT_LE(size.width(), area.width()) << percent;
        EXPECT_LE(size.height(), area.height()) << percent;
        for (int k = 0; k <= static_cast<int>(KitKey::BlockMove); ++k) {
            QPushButton* key = Window()->Key(static_cast<KitKey>(k));
            const QFontMetrics metrics = key->fontMetrics();
            for (const QString& line : key->text().split(u'\n'))
                EXPECT_GT(key->width(), metrics.horizontalAdvance(line)) << percent << " " << line.toStdString();
            EXPECT_GE(key->height(), 2 * metrics.height()) << percent << " " << k;
        }
        // Still larger than at 100 %: the kit gives up only what the screen lacks.
        if (roomy && percent > 100) {
            EXPECT_GT(Window()->Key(KitKey::SubstMem)->fontInfo().pixelSize(), hundred) << percent;
        }
    }
    platform::SetZoomPercent(platform::kZoomMinimum);
    QApplication::processEvents();
    EXPECT_EQ(Window()->Key(KitKey::SubstMem)->fontInfo().pixelSize(), hundred);
}

}  // namespace
}  // namespace tarnek::test
