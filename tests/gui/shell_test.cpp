// SPDX-License-Identifier: MIT
// The command surface: menus, toolbar, accelerators, status bar, splitter, About and Help.
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTextBrowser>
#include <QToolBar>

#include "GuiFixture.h"
#include "ui/platform/Commands.h"
#include "ui/platform/DialogTemplate.h"
#include "ui/platform/Fonts.h"
#include "ui/resources/CommandIds.h"
#include "ui/resources/DialogTemplates.h"
#include "ui/shell/ChildTopBarView.h"
#include "ui/shell/HelpWindow.h"

namespace tarnek::test {
namespace {

// The main frame, its menus and child windows.
class ShellTest : public GuiTest {};

// A menu as "text=id" lines, popups as "text{...}", separators as "-".
QStringList Describe(const QList<QAction*>& actions) {
    QStringList out;
    for (QAction* a : actions) {
        if (a->isSeparator())
            out << QStringLiteral("-");
        else if (a->menu())
            out << a->text() + QStringLiteral("{") + Describe(a->menu()->actions()).join(u',') + QStringLiteral("}");
        else
            out << QStringLiteral("%1=%2").arg(a->text()).arg(a->data().toInt());
    }
    return out;
}

TEST_F(ShellTest, DocumentMenuHasEveryItemWithItsNumberAndText) {
    platform::Commands().UpdatePass();
    const QStringList expected = {
        "&File{&New\tCtrl+N=57600,&Open...\tCtrl+O=57601,&Close=57602,&Save\tCtrl+S=57603,Save &As...=57604,-,"
        "&Print...\tCtrl+P=57607,Print Pre&view=57609,&Export PDF...=32810,-,"
        "&Import Assembly...=32900,Im&port{Intel &HEX...=32905,&Binary...=32906},Expo&rt{&Assembly...=32901,Intel "
        "&HEX...=32902,&Binary...=32903},-,E&xit=57665}",
        "&Edit{&Undo Last Instruction\tCtrl+Z=32793,Undo &Last Label\tCtrl+Y=32792,-,Co&mment...=32950,&Copy "
        "Listing=32904,Listing from "
        "&Memory...=32933}",
        "&View{&Toolbar=59392,&Status Bar=59393,&Mnemonic Pad\tCtrl+M=32771,&Code Entry Window\tCtrl+Shift+C=32803,"
        "&Data Entry Window\tCtrl+Shift+D=32802,Set &Execution Speed\tCtrl+Shift+E=32795,"
        "Real-Time S&peed (3.072 MHz)=32850,-,"
        "Zoom &In\tCtrl++=32811,Zoom O&ut\tCtrl+-=32812,&Actual Size\tCtrl+0=32813,Arra&nge Windows=32872,-,"
        "Debug &Windows{&Registers\tCtrl+R=32774,Memory &Dump\tCtrl+D=32775,M/c Cycles &T-States\tCtrl+T=32788,"
        "Stac&k\tCtrl+K=32796,&I/O Dump\tCtrl+I=32800},T&rainer=32815,Timin&g Diagram=32930,&Lab Bench=32931,Trainer "
        "&Kit=32932,Watc&h=32970,Show Line Costs=32973,"
        "M&odify{Registers=32779,Fill Single  Location=32780,Fill Memory Locations=32776}}",
        "&Build{&Step Execute\tF10=32781,Step &Back\tCtrl+F10=32870,Step &Over\tF8=32874,Step O&ut\tShift+F8=32875,Run "
        "to &Line\tCtrl+F8=32871,"
        "E&xecute\tCtrl+F5=32782,S&tep Through\tF5=32783,"
        "&Pause Execution\tCtrl+Break=32789,&Reset\tF12=32790,R&emove all Breakpoints\tF11=32799,-,"
        "&Watchpoints...=32971,Pro&file Summary...=32972}",
        // The tips item names what its next click does; tips start on.
        "&Options{Hide &Tips on Mnemonic Pad=32801,&Freeze Child Window=32808,&Keep debug windows while "
        "editing=32873,-,&Ask for the start address on every run=32955,Show &Execution Completed=32956,-,"
        "Restart instructions call their vector=32814,-,&Language...=32995}",
        "&Help{&Help Topics=57667,-,&About Tarnek...=57664}",
    };
    EXPECT_EQ(Describe(Frame()->menuBar()->actions()), expected);
}

TEST_F(ShellTest, WithoutAProgramWindowOnlyFileViewAndHelpExist) {
    delete Frame()->ActiveChild()->SubWindow();
    Frame()->UpdateMenuBar();
    platform::Commands().UpdatePass();
    const QStringList expected = {
        "&File{&New\tCtrl+N=57600,&Open...\tCtrl+O=57601,-,E&xit=57665}",
        "&View{&Toolbar=59392,&Status Bar=59393,-,Zoom &In\tCtrl++=32811,Zoom O&ut\tCtrl+-=32812,"
        "&Actual Size\tCtrl+0=32813}",
        "&Help{&Help Topics=57667,-,&About Tarnek...=57664}",
    };
    EXPECT_EQ(Describe(Frame()->menuBar()->actions()), expected);
    // New is then the application's: it opens a program window again.
    platform::Commands().Dispatch(cmd::kNew);
    EXPECT_NE(Frame()->ActiveChild(), nullptr);
    EXPECT_EQ(Frame()->menuBar()->actions().size(), 6);
}

TEST_F(ShellTest, ToolbarHasItsButtonsInOrderWithImagesTipsAndPrompts) {
    QStringList order;
    for (QAction* a : Frame()->ToolBar()->actions())
        order << (a->isSeparator() ? QStringLiteral("|") : QString::number(a->data().toInt()));
    EXPECT_EQ(
        order.join(u' '),
        "57600 57601 57603 | 32792 32793 | 32799 | 32782 32781 32870 32783 32790 32789 | 32803 32802 | 32806 32805 | "
        "57664 57669");
    QSet<QByteArray> images;
    for (QAction* a : Frame()->ToolBar()->actions()) {
        if (a->isSeparator()) continue;
        const QImage image = a->icon().pixmap(18, 18).toImage();
        EXPECT_EQ(image.size(), QSize(18, 18)) << a->data().toInt();
        images.insert(QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()));
    }
    EXPECT_EQ(images.size(), 18);  // every button has its own picture
    QAction* go = platform::Commands().Action(cmd::kStepThrough);
    EXPECT_EQ(go->toolTip(), "Go (F5)");
    EXPECT_EQ(go->statusTip(), "Continues the Execution of Stopped Program");
    EXPECT_EQ(platform::Commands().Action(cmd::kTips)->toolTip(), " Toggle Tips");
    EXPECT_EQ(platform::Commands().Action(cmd::kStackWindow)->statusTip(), "Activates the  Display Stack Window");
}

TEST_F(ShellTest, StatusBarShowsTheIdleTextAndFourPanes) {
    EXPECT_EQ(Frame()->MessagePane()->text(), "For Help, press F1");
    QStringList indicators;
    for (QLabel* pane : Frame()->IndicatorPanes()) indicators << pane->text();
    EXPECT_EQ(indicators, (QStringList{"CAP", "NUM", "SCRL"}));
    // A status prompt replaces the idle text while shown, and the idle text comes back.
    platform::Commands().Action(cmd::kNew)->showStatusText(Frame());
    EXPECT_EQ(Frame()->statusBar()->currentMessage(), "Create a new document");
    Frame()->statusBar()->clearMessage();
    EXPECT_TRUE(Frame()->MessagePane()->isVisible());
}

TEST_F(ShellTest, TheLatestHandlerOnTheViewTakesItsCommandAndKey) {
    int stepped = 0;
    platform::Commands().Register(
        cmd::kStepExecute, View(), platform::RouteLevel::View, [&] { ++stepped; },
        [](platform::CommandState& s) { s.enabled = true; });
    EXPECT_TRUE(platform::Commands().Action(cmd::kStepExecute)->isEnabled());
    QTest::keyClick(View(), Qt::Key_F10);
    EXPECT_EQ(stepped, 1);
}

TEST_F(ShellTest, AcceleratorsReachTheirCommandsAndTheClipboardKeysDoNothing) {
    std::map<int, int> calls;
    for (int id : {cmd::kPause, cmd::kUndoLastInstruction, cmd::kUndoLastLabel, cmd::kCodeEntry, cmd::kDataEntry,
                   cmd::kSetSpeed, cmd::kReset, cmd::kRemoveBreakpoints, cmd::kMemoryWindow}) {
        platform::Commands().Register(id, View(), platform::RouteLevel::View, [&calls, id] { ++calls[id]; });
    }
    View()->setFocus();
    QTest::keyClick(View(), Qt::Key_Pause, Qt::ControlModifier);  // Ctrl+Break
    QTest::keyClick(View(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(View(), Qt::Key_Y, Qt::ControlModifier);
    QTest::keyClick(View(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(View(), Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(View(), Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(View(), Qt::Key_F12);
    QTest::keyClick(View(), Qt::Key_F11);
    QTest::keyClick(View(), Qt::Key_D, Qt::ControlModifier);
    const std::map<int, int> expected = {{cmd::kPause, 1},     {cmd::kUndoLastInstruction, 1}, {cmd::kUndoLastLabel, 1},
                                         {cmd::kCodeEntry, 1}, {cmd::kDataEntry, 1},           {cmd::kSetSpeed, 1},
                                         {cmd::kReset, 1},     {cmd::kRemoveBreakpoints, 1},   {cmd::kMemoryWindow, 1}};
    EXPECT_EQ(calls, expected);
    calls.clear();
    EnterHalt();
    QTest::keyClick(View(), Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(View(), Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(View(), Qt::Key_Delete, Qt::ShiftModifier);
    QTest::keyClick(View(), Qt::Key_Backspace, Qt::AltModifier);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(Listing().codeCount, 1);
    EXPECT_TRUE(user->Transcript().isEmpty());
    // Ctrl+N is New: the program needs saving, so it asks.
    user->ExpectMessage("Save Current File", platform::Reply::Cancel);
    QTest::keyClick(View(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(Listing().codeCount, 1);
}

TEST_F(ShellTest, ToolbarAndStatusBarToggleWithCheckMarks) {
    QAction* toolbar = platform::Commands().Action(cmd::kToolbar);
    platform::Commands().UpdatePass();
    EXPECT_TRUE(toolbar->isChecked());
    toolbar->trigger();
    EXPECT_FALSE(Frame()->ToolBar()->isVisible());
    EXPECT_FALSE(toolbar->isChecked());
    platform::Commands().Action(cmd::kStatusBar)->trigger();
    EXPECT_FALSE(Frame()->statusBar()->isVisible());
    EXPECT_FALSE(platform::Commands().Action(cmd::kStatusBar)->isChecked());
}

TEST_F(ShellTest, TheSplitBarCannotBeDraggedAndShowsNoResizeCursor) {
    CChildFrame* child = Frame()->ActiveChild();
    QSplitterHandle* handle = child->Splitter()->handle(1);
    ASSERT_NE(handle, nullptr);
    EXPECT_FALSE(handle->testAttribute(Qt::WA_SetCursor));
    EXPECT_NE(handle->cursor().shape(), Qt::SplitVCursor);
    const int before = child->TopBar()->height();
    QTest::mousePress(handle, Qt::LeftButton, {}, handle->rect().center());
    QTest::mouseMove(handle, handle->rect().center() + QPoint(0, 120));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, handle->rect().center() + QPoint(0, 120));
    EXPECT_EQ(before, 20);
    EXPECT_EQ(child->TopBar()->height(), 20);
}

TEST_F(ShellTest, AboutBoxShowsTheTitleLineInItsTemplateFont) {
    user->ExpectDialog(res::kIddAbout, [](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "About Simulator");
        auto* title = qobject_cast<QLabel*>(platform::FindControl(&d, 1002));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->text(), "Tarnek - The 8085 Microprocessor Simulator v1.20");
        EXPECT_EQ(d.font().family(), platform::SubstituteFace("Comic Sans MS"));
        EXPECT_DOUBLE_EQ(d.font().pointSizeF(), 8.0);
        const QSize base = platform::DialogBaseUnits(d.font());
        EXPECT_EQ(d.size(), platform::DialogUnitsToPixels(QRect(0, 0, 187, 170), base).size());
        ASSERT_NE(platform::FindControl(&d, 2), nullptr);
        platform::PressButton(&d, 1);
        EXPECT_EQ(d.result(), QDialog::Accepted);
    });
    platform::Commands().Dispatch(cmd::kAbout);
    user->ExpectDialog(res::kIddAbout, [](QDialog& d) { platform::PressButton(&d, 2); });
    platform::Commands().Action(cmd::kAbout)->trigger();
    EXPECT_EQ(user->Transcript(), (QStringList{"dialog 100: About Simulator", "dialog 100: About Simulator"}));
}

TEST_F(ShellTest, DialogUnitsFollowTheFontMetrics) {
    const QFont font = platform::PointFont("MS Sans Serif", 80);
    const QSize base = platform::DialogBaseUnits(font);
    const QFontMetrics metrics(font);
    EXPECT_EQ(base.height(), metrics.height());
    EXPECT_NEAR(base.width(), metrics.horizontalAdvance("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ") / 52.0,
                0.51);
    const QRect px = platform::DialogUnitsToPixels(QRect(8, 16, 40, 24), base);
    EXPECT_EQ(px.x(), (8 * base.width() + 2) / 4);
    EXPECT_EQ(px.height(), (24 * base.height() + 4) / 8);
    EXPECT_EQ(platform::SubstituteFace("MS Serif"), "DejaVu Serif");
    EXPECT_EQ(platform::PointFont("MS Serif", 60).pointSizeF(), 6.0);
}

TEST_F(ShellTest, HelpOpensFromF1AndTopicsWithTheGuideAndTheReference) {
    View()->setFocus();
    QTest::keyClick(View(), Qt::Key_F1);
    HelpWindow* help = Frame()->Help();
    EXPECT_TRUE(help->isVisible());
    const QString text = help->toPlainText();
    for (const char* part : {"Mnemonic Pad", "Breakpoints", "Debug windows", "Instruction reference",
                             "a carry that was already set stays set", "MVI", "JMP", "10 taken", "with M: 2 / 7"}) {
        EXPECT_TRUE(text.contains(QString::fromLatin1(part))) << part;
    }
    help->hide();
    platform::Commands().Dispatch(cmd::kHelpTopics);
    EXPECT_TRUE(help->isVisible());
}

}  // namespace
}  // namespace tarnek::test
