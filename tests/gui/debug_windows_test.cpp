// SPDX-License-Identifier: MIT
// The debug windows on screen: opened and closed by their commands and keys, excluding the
// pad, drawing what the refresh pass decides, and the modify dialogs answered by a scripted
// user as a student would answer them.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <initializer_list>
#include <memory>
#include <mutex>

#include "debugwin/DebugViewState.h"
#include "display/DisplaySettings.h"
#include "execution/ExecutionState.h"
#include "listing/ProgramListing.h"
#include "machine/Interpreter.h"
#include "machine/MachineLock.h"
#include "machine/MachineState.h"
#include "program/ProgramReset.h"
#include "ui/debugwin/DebugWindows.h"
#include "ui/listing/SimulatorView.h"
#include "ui/platform/Commands.h"
#include "ui/platform/DialogTemplate.h"
#include "ui/platform/Fonts.h"
#include "ui/platform/ScriptedUser.h"
#include "ui/resources/CommandIds.h"
#include "ui/resources/DebugTemplates.h"
#include "ui/shell/ChildFrame.h"
#include "ui/shell/MainFrame.h"
#include "ui/trainer/TrainerWindow.h"

// Readable failures for the texts the windows show.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace tarnek::test {
namespace {

using platform::PressButton;
using platform::ScriptedUser;
using platform::TypeInto;

class DebugWindowsGui : public ::testing::Test {
protected:
    void SetUp() override {
        DebugView() = DebugViewState{};
        Display() = DisplaySettings{};
        frame = std::make_unique<CMainFrame>();
        view = frame->NewChild()->View();
        frame->show();
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
        ASSERT_TRUE(Pad()->isVisible());
        windows = &view->DebugWindows();
    }
    void TearDown() override {
        EXPECT_TRUE(user.Failures().isEmpty()) << user.Failures().join(u'\n').toStdString();
        EXPECT_TRUE(user.ScriptDone()) << user.Transcript().join(u'\n').toStdString();
        frame.reset();
        ResetProgram();
    }

    // Bytes at 0x3000 and PC on them, as a loaded program would stand.
    static void Load(std::initializer_list<std::uint8_t> bytes) {
        std::uint16_t a = 0x3000;
        for (std::uint8_t b : bytes) WriteMemory(Machine(), a++, b);
        Machine().PC = 0x3000;
    }
    // One instruction as the run thread executes it, then the pass that follows a step.
    void Step() {
        {
            std::lock_guard hold(MachineLock());
            ExecuteInstruction(Machine(), DebugView());
        }
        view->UpdateDebugWindows();
    }
    QWidget* Pad() const { return frame->MnemonicPad()->Widget(); }
    void Key(int key) { QTest::keyClick(frame.get(), static_cast<Qt::Key>(key), Qt::ControlModifier); }
    static QString Row(DumpWindow& w, int k) { return w.List()->item(k)->text(); }
    static QString Field(DebugWindow& w, int id) { return qobject_cast<QLineEdit*>(w.Control(id))->text(); }
    static bool Checked(int command) {
        platform::Commands().UpdatePass();
        return platform::Commands().Action(command)->isChecked();
    }

    ScriptedUser user;
    std::unique_ptr<CMainFrame> frame;
    CSimulatorView* view = nullptr;
    DebugWindows* windows = nullptr;
};

struct WindowCase {
    const char* name;
    int command;
    Qt::Key key;
    int templateId;
    const char* caption;
    QSize units;
    bool DebugViewState::*visible;
    DebugWindow& (*window)(DebugWindows&);
};

// clang-format off
const WindowCase kWindows[] = {
    {"Registers", cmd::kRegistersWindow, Qt::Key_R, res::kIddRegisters, "Registers", {122, 140},
     &DebugViewState::registersVisible, [](DebugWindows& w) -> DebugWindow& { return w.Registers(); }},
    {"MemoryDump", cmd::kMemoryWindow, Qt::Key_D, res::kIddMemoryDump, "Memory Dump", {355, 151},
     &DebugViewState::memoryVisible, [](DebugWindows& w) -> DebugWindow& { return w.Memory(); }},
    {"Cycles", cmd::kCyclesWindow, Qt::Key_T, res::kIddCycles, "M/c Cycles & T-States", {224, 56},
     &DebugViewState::cyclesVisible, [](DebugWindows& w) -> DebugWindow& { return w.Cycles(); }},
    {"Stack", cmd::kStackWindow, Qt::Key_K, res::kIddStack, "Stack", {223, 125}, &DebugViewState::stackVisible,
     [](DebugWindows& w) -> DebugWindow& { return w.Stack(); }},
    {"InputOutput", cmd::kIoWindow, Qt::Key_I, res::kIddInputOutput, "Input/Output", {144, 158},
     &DebugViewState::ioVisible, [](DebugWindows& w) -> DebugWindow& { return w.InputOutput(); }},
};
// clang-format on

class EachWindow : public DebugWindowsGui, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(EachWindow, ItsKeyOpensThenClosesItWithTheCheckMarkFollowing) {
    const WindowCase& c = GetParam();
    DebugWindow& w = c.window(*windows);
    Key(c.key);
    ASSERT_NE(w.Dialog(), nullptr);
    EXPECT_TRUE(w.Dialog()->isVisible());
    EXPECT_TRUE(DebugView().*c.visible);
    EXPECT_TRUE(Checked(c.command));
    // Shown without taking the focus from the main window.
    EXPECT_EQ(QApplication::activeWindow(), frame.get());
    auto* list = w.Dialog()->findChild<QListWidget*>();
    if (dynamic_cast<DumpWindow*>(&w)) {
        // A dump's key pressed again while it is open elsewhere takes the keyboard to its
        // rows; pressed there, it closes the window.
        ASSERT_NE(list, nullptr);
        Key(c.key);
        ASSERT_NE(w.Dialog(), nullptr);
        QWidget* dialog = w.Dialog();
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == dialog; }));
        EXPECT_EQ(QApplication::focusWidget(), list);
        EXPECT_TRUE(Checked(c.command));
        QTest::keyClick(list, c.key, Qt::ControlModifier);
    } else {
        Key(c.key);
    }
    EXPECT_EQ(w.Dialog(), nullptr);
    EXPECT_FALSE(DebugView().*c.visible);
    EXPECT_FALSE(Checked(c.command));
}

TEST_P(EachWindow, EscapeAndTheCloseBoxCloseItAndClearTheFlag) {
    const WindowCase& c = GetParam();
    DebugWindow& w = c.window(*windows);
    windows->Open(w);
    // From inside the window: its list, where a dump window has one.
    QWidget* inside = w.Dialog()->findChild<QListWidget*>();
    QTest::keyClick(inside ? inside : w.Dialog(), Qt::Key_Escape);
    EXPECT_EQ(w.Dialog(), nullptr);
    EXPECT_FALSE(DebugView().*c.visible);
    EXPECT_FALSE(Checked(c.command));
    windows->Open(w);
    w.Dialog()->close();
    EXPECT_EQ(w.Dialog(), nullptr);
    EXPECT_FALSE(DebugView().*c.visible);
    // Enter has no action of its own in these windows: the window stays and so does its flag.
    windows->Open(w);
    QTest::keyClick(w.Dialog(), Qt::Key_Return);
    EXPECT_NE(w.Dialog(), nullptr);
    EXPECT_TRUE(DebugView().*c.visible);
}

TEST_P(EachWindow, TakesCaptionPositionAndSizeFromItsTemplateInTheScreenFont) {
    const WindowCase& c = GetParam();
    for (const bool lowResolution : {false, true}) {
        Display() = *ChooseDisplaySettings(lowResolution ? 800 : 1024, lowResolution ? 600 : 768);
        DebugWindow& w = c.window(*windows);
        windows->Open(w);
        const QFont font = DebugWindowFont();
        const QSize base = platform::DialogBaseUnits(font);
        EXPECT_EQ(w.Dialog()->windowTitle().toStdString(), c.caption);
        EXPECT_EQ(w.Dialog()->TemplateId(), c.templateId);
        EXPECT_EQ(w.Dialog()->font().family(), font.family());
        EXPECT_EQ(w.Dialog()->size(), platform::DialogUnitsToPixels(QRect(QPoint(), c.units), base).size());
        windows->Toggle(w);
    }
}

INSTANTIATE_TEST_SUITE_P(DebugWindows, EachWindow, ::testing::ValuesIn(kWindows),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(DebugWindowsGui, EveryWindowOpensInsideTheScreen) {
    // The test screen is narrower than the windows' places assume: they move in, not off.
    for (const bool lowResolution : {false, true}) {
        Display() = *ChooseDisplaySettings(lowResolution ? 800 : 1024, lowResolution ? 600 : 768);
        // The first run's windows at their places, then every other window of the table (a
        // window added to the table is opened here too, not only read).
        windows->OpenStartDebugWindows();
        for (const WindowCase& c : kWindows) windows->Open(c.window(*windows));
        const QRect screen = frame->screen()->availableGeometry();
        for (const WindowCase& c : kWindows) {
            ASSERT_NE(c.window(*windows).Dialog(), nullptr) << c.name;
            const QRect shown = c.window(*windows).Dialog()->frameGeometry();
            EXPECT_TRUE(screen.contains(shown))
                << c.name << (lowResolution ? " at 800x600 " : " ") << shown.x() << "," << shown.y() << " "
                << shown.width() << "x" << shown.height() << " in " << screen.width() << "x" << screen.height();
        }
        windows->CloseAll();
    }
}

TEST_F(DebugWindowsGui, OpeningAWindowHidesThePadAndShowingThePadClosesThemAll) {
    Key(Qt::Key_R);
    EXPECT_FALSE(Pad()->isVisible());
    EXPECT_FALSE(DebugView().padVisible);
    windows->Open(windows->Memory());
    windows->Open(windows->InputOutput());
    // New shows the pad again, which takes every debug window off the screen.
    view->OnFileNew();
    for (DebugWindow* w :
         std::initializer_list<DebugWindow*>{&windows->Registers(), &windows->Memory(), &windows->InputOutput()}) {
        EXPECT_EQ(w->Dialog(), nullptr);
    }
    EXPECT_FALSE(DebugView().registersVisible || DebugView().memoryVisible || DebugView().ioVisible);
    EXPECT_TRUE(Pad()->isVisible());
    EXPECT_TRUE(DebugView().padVisible);
}

TEST_F(DebugWindowsGui, KeepDebugWindowsWhileEditingLetsThePadAndTheWindowsShareTheScreenSideBySide) {
    // Off by default: Ctrl+M closes every debug window and the trainer.
    EXPECT_FALSE(frame->Screens().KeepDebugWindows());
    windows->Open(windows->Registers());
    platform::Commands().Dispatch(cmd::kTrainerWindow);
    ASSERT_TRUE(windows->Trainer().IsOpen());
    Key(Qt::Key_M);
    EXPECT_TRUE(Pad()->isVisible());
    EXPECT_FALSE(windows->Registers().IsOpen());
    EXPECT_FALSE(windows->Trainer().IsOpen());

    platform::Commands().Dispatch(cmd::kKeepDebugWindows);
    EXPECT_TRUE(frame->Screens().KeepDebugWindows());
    windows->Open(windows->Registers());
    windows->Open(windows->Memory());
    QTest::qWait(50);  // the layout follows once the windows are on screen
    EXPECT_TRUE(Pad()->isVisible());
    EXPECT_TRUE(DebugView().padVisible);
    ASSERT_TRUE(windows->Registers().IsOpen() && windows->Memory().IsOpen());
    const QList<QWidget*> shown{frame.get(), Pad(), windows->Registers().Dialog(), windows->Memory().Dialog()};
    for (qsizetype i = 0; i < shown.size(); ++i)
        for (qsizetype j = i + 1; j < shown.size(); ++j)
            EXPECT_FALSE(shown[i]->frameGeometry().intersects(shown[j]->frameGeometry())) << i << " and " << j;
    // Ctrl+M now only takes the pad away, and brings it back beside the windows.
    Key(Qt::Key_M);
    EXPECT_FALSE(Pad()->isVisible());
    Key(Qt::Key_M);
    EXPECT_TRUE(Pad()->isVisible());
    EXPECT_TRUE(windows->Registers().IsOpen());
    platform::Commands().Dispatch(cmd::kKeepDebugWindows);  // the profile keeps the choice
}

TEST_F(DebugWindowsGui, TheFirstRunsWindowsTakeThePadAwayAndTheIoWindowKeepsItAway) {
    windows->OpenStartDebugWindows();
    EXPECT_FALSE(Pad()->isVisible());
    EXPECT_FALSE(DebugView().padVisible);
    EXPECT_TRUE(DebugView().memoryVisible && DebugView().stackVisible && DebugView().registersVisible &&
                DebugView().cyclesVisible);
    EXPECT_FALSE(DebugView().ioVisible);
    windows->Open(windows->InputOutput());
    EXPECT_FALSE(Pad()->isVisible());
    EXPECT_TRUE(windows->InputOutput().IsOpen());
    // The pad's command brings it back and closes them all; its close box takes it away.
    platform::Commands().Dispatch(cmd::kMnemonicPad);
    EXPECT_TRUE(Pad()->isVisible());
    EXPECT_FALSE(windows->Memory().IsOpen() || windows->InputOutput().IsOpen());
    Pad()->close();
    EXPECT_FALSE(DebugView().padVisible);
    EXPECT_FALSE(platform::Commands().Action(cmd::kMnemonicPad)->isChecked());
}

TEST_F(DebugWindowsGui, RefreshPassEndsWithTheArrowAtTheLineOfPC) {
    ProgramListing& l = Listing();
    for (int i = 0; i < 3; ++i) {
        l.codeLines[i].address = static_cast<std::uint16_t>(0x3000 + i);
        l.codeLines[i].length = 1;
        l.codeLines[i].mnemonic = "NOP ";
    }
    l.codeCount = l.codeCursor = 3;
    l.codeNext = 0x3003;
    Execution().imageLoaded = true;
    Machine().PC = 0x3002;
    view->UpdateDebugWindows();
    EXPECT_EQ(view->markedLine, 3);
    Machine().PC = 0x3001;
    view->repaint();  // a paint draws the arrow where it is; only the pass moves it
    EXPECT_EQ(view->markedLine, 3);
    view->UpdateDebugWindows();
    EXPECT_EQ(view->markedLine, 2);
}

TEST_F(DebugWindowsGui, RegistersShowTheMachineTheMomentTheyOpen) {
    CRegistersDlg& regs = windows->Registers();
    Machine().A = 0x21;
    windows->Open(regs);
    EXPECT_EQ(Field(regs, res::kIdcRegA), "21");
    Machine().A = 0x12;
    Machine().S = Machine().AC = Machine().P = Machine().CY = 1;
    view->UpdateDebugWindows();
    EXPECT_EQ(Field(regs, res::kIdcRegA), "12");
    EXPECT_EQ(Field(regs, res::kIdcRegFlags), "95");
    EXPECT_EQ(Field(regs, res::kIdcRegFlagBits), "10010101");
    EXPECT_TRUE(qobject_cast<QLineEdit*>(regs.Control(res::kIdcRegA))->isReadOnly());
    windows->Toggle(regs);
    Machine().A = 0x34;  // changed while the window was closed
    windows->Toggle(regs);
    EXPECT_EQ(Field(regs, res::kIdcRegA), "34");
}

TEST_F(DebugWindowsGui, CyclesWindowShowsTheCountersAsItOpens) {
    CCyclesDlg& cycles = windows->Cycles();
    Key(Qt::Key_T);
    EXPECT_EQ(Field(cycles, res::kIdcMachineCycles), "0");
    EXPECT_EQ(Field(cycles, res::kIdcTStates), "0");
    Load({0x3E, 0x05});  // MVI A,05H
    Step();
    EXPECT_EQ(Field(cycles, res::kIdcMachineCycles), "2");
    EXPECT_EQ(Field(cycles, res::kIdcTStates), "7");
}

TEST_F(DebugWindowsGui, MemoryDumpFromFF80WrapsToZeroAfterFFF0) {
    CMemoryDumpDlg& memory = windows->Memory();
    windows->Open(memory);
    ASSERT_EQ(memory.List()->count(), 256);
    EXPECT_TRUE(Row(memory, 0).startsWith(" 0x3000    0x00  0x00"));
    WriteMemory(Machine(), 0x0000, 0xAB);
    user.ExpectDialog(res::kIddStartAddress, [](QDialog& d) {
        EXPECT_EQ(qobject_cast<QLineEdit*>(platform::FindControl(&d, res::kIdcStartAddressText))->text(), "3000");
        TypeInto(&d, res::kIdcStartAddressText, "ff80");
        PressButton(&d, platform::kIdOk);
    });
    PressButton(memory.Dialog(), res::kIdcMemAddressRange);
    EXPECT_EQ(DebugView().memoryStart, 0xFF80);
    EXPECT_TRUE(Row(memory, 7).startsWith(" 0xFFF0    "));
    EXPECT_TRUE(Row(memory, 8).startsWith(" 0x0000    0xAB  0x00"));
    EXPECT_EQ(memory.List()->count(), 256);
}

TEST_F(DebugWindowsGui, AtAStopEveryDumpRowIsTrueAndTheScrollStays) {
    CMemoryDumpDlg& memory = windows->Memory();
    windows->Open(memory);
    memory.List()->scrollToItem(memory.List()->item(200));
    const int scrolled = memory.List()->verticalScrollBar()->value();
    for (int k = 0; k < memory.List()->count(); ++k) {
        QListWidgetItem* item = memory.List()->item(k);
        item->setText(item->text().left(7) + QStringLiteral(" old"));
    }
    Load({0x00});
    Machine().PC = 0x3010;
    WriteMemory(Machine(), 0x3010, 0x76);
    WriteMemory(Machine(), 0x3FF0, 0x5A);  // far from PC, as a program's result
    view->UpdateDebugWindows();
    ASSERT_EQ(memory.List()->count(), 256);
    EXPECT_TRUE(Row(memory, 1).startsWith(" 0x3010    0x76"));
    EXPECT_TRUE(Row(memory, 255).startsWith(" 0x3FF0    0x5A"));
    for (int k = 0; k < 256; ++k) ASSERT_FALSE(Row(memory, k).endsWith(" old")) << k;
    EXPECT_EQ(memory.List()->verticalScrollBar()->value(), scrolled);
}

TEST_F(DebugWindowsGui, AddressRangeOfTheStackIsPresetWithoutLeadingZerosAndEscapeKeepsTheStart) {
    CStackDlg& stack = windows->Stack();
    windows->Open(stack);
    EXPECT_TRUE(Row(stack, 1).startsWith(" 0xFFF7"));
    user.ExpectDialog(res::kIddStartAddress, [](QDialog& d) {
        EXPECT_EQ(qobject_cast<QLineEdit*>(platform::FindControl(&d, res::kIdcStartAddressText))->text(), "FFFF");
        TypeInto(&d, res::kIdcStartAddressText, "0");
        PressButton(&d, platform::kIdOk);
    });
    user.ExpectDialog(res::kIddStartAddress, [](QDialog& d) {
        EXPECT_EQ(qobject_cast<QLineEdit*>(platform::FindControl(&d, res::kIdcStartAddressText))->text(), "0");
        TypeInto(&d, res::kIdcStartAddressText, "1234");
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    PressButton(stack.Dialog(), res::kIdcStackAddressRange);
    PressButton(stack.Dialog(), res::kIdcStackAddressRange);
    EXPECT_EQ(DebugView().stackStart, 0);
    EXPECT_TRUE(Row(stack, 0).startsWith(" 0x0000"));
    EXPECT_TRUE(Row(stack, 1).startsWith(" 0xFFF8"));  // downwards past zero
}

TEST_F(DebugWindowsGui, DecimalStyleShowsThreeDigitCellsUnderHexadecimalRowAddresses) {
    CMemoryDumpDlg& memory = windows->Memory();
    windows->Open(memory);
    WriteMemory(Machine(), 0x3000, 0x3E);
    WriteMemory(Machine(), 0x3001, 0x05);
    WriteMemory(Machine(), 0x300F, 0xFF);
    user.ExpectDialog(res::kIddDisplayStyle, [](QDialog& d) {
        EXPECT_TRUE(qobject_cast<QRadioButton*>(platform::FindControl(&d, res::kIdcHexadecimal))->isChecked());
        PressButton(&d, res::kIdcDecimal);
        PressButton(&d, platform::kIdOk);
    });
    PressButton(memory.Dialog(), res::kIdcMemDisplayStyle);
    EXPECT_EQ(DebugView().memoryStyle, 1);
    EXPECT_EQ(Row(memory, 0),
              " 0x3000    062    005    000    000    000    000    000    000    000    000    000"
              "    000    000    000    000    255");
    // Cancel keeps the style; the other dumps keep theirs.
    user.ExpectDialog(res::kIddDisplayStyle, [](QDialog& d) {
        EXPECT_TRUE(qobject_cast<QRadioButton*>(platform::FindControl(&d, res::kIdcDecimal))->isChecked());
        PressButton(&d, res::kIdcHexadecimal);
        PressButton(&d, platform::kIdCancel);
    });
    PressButton(memory.Dialog(), res::kIdcMemDisplayStyle);
    EXPECT_EQ(DebugView().memoryStyle, 1);
    windows->Open(windows->InputOutput());
    EXPECT_EQ(Row(windows->InputOutput(), 0), " 0x00    0x00  0x00  0x00  0x00");
}

TEST_F(DebugWindowsGui, FillSingleMemoryLoopsOnEnterWithTheContentsKept) {
    CMemoryDumpDlg& memory = windows->Memory();
    windows->Open(memory);
    auto enterContents = [](const char* expectAddress, const char* expectContents, const char* type) {
        return [=](QDialog& d) {
            auto* address = qobject_cast<QLineEdit*>(platform::FindControl(&d, res::kIdcCellAddress));
            auto* contents = qobject_cast<QLineEdit*>(platform::FindControl(&d, res::kIdcCellContents));
            EXPECT_EQ(address->text(), expectAddress);
            EXPECT_EQ(contents->text(), expectContents);
            // Reopened: the contents are selected, ready to be typed over.
            EXPECT_EQ(d.focusWidget(), contents);
            EXPECT_EQ(contents->selectedText(), expectContents);
            QTest::keyClicks(contents, type);
            QTest::keyClick(contents, Qt::Key_Return);
        };
    };
    user.ExpectDialog(res::kIddModifyMemory, [](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Modify Memory Location ");
        auto* address = qobject_cast<QLineEdit*>(platform::FindControl(&d, res::kIdcCellAddress));
        EXPECT_EQ(d.focusWidget(), address);
        QTest::keyClicks(address, "3000");
        QTest::keyClicks(platform::FindControl(&d, res::kIdcCellContents), "11");
        QTest::keyClick(address, Qt::Key_Return);
    });
    user.ExpectDialog(res::kIddModifyMemory, enterContents("3001", "11", "22"));
    user.ExpectDialog(res::kIddModifyMemory, enterContents("3002", "22", "33"));
    user.ExpectDialog(res::kIddModifyMemory, [](QDialog& d) {
        EXPECT_EQ(qobject_cast<QLineEdit*>(platform::FindControl(&d, res::kIdcCellAddress))->text(), "3003");
        EXPECT_EQ(qobject_cast<QLineEdit*>(platform::FindControl(&d, res::kIdcCellContents))->text(), "33");
        // Still open here; Cancel ends the loop without writing.
    });
    PressButton(memory.Dialog(), res::kIdcMemFillSingle);
    EXPECT_EQ(ReadMemory(Machine(), 0x3000), 0x11);
    EXPECT_EQ(ReadMemory(Machine(), 0x3001), 0x22);
    EXPECT_EQ(ReadMemory(Machine(), 0x3002), 0x33);
    EXPECT_EQ(ReadMemory(Machine(), 0x3003), 0x00);
    EXPECT_TRUE(Row(memory, 0).startsWith(" 0x3000    0x11  0x22  0x33  0x00"));
    EXPECT_TRUE(DebugView().memoryEdited);
}

TEST_F(DebugWindowsGui, CopyBlockOntoItselfOneAboveRepeatsTheFirstCell) {
    CMemoryDumpDlg& memory = windows->Memory();
    windows->Open(memory);
    for (std::uint8_t i = 0; i < 5; ++i) WriteMemory(Machine(), static_cast<std::uint16_t>(0x3000 + i), 0xA0 + i);
    user.ExpectDialog(res::kIddCopyLocation, [](QDialog& d) {
        TypeInto(&d, res::kIdcCopyFrom, "3000");
        TypeInto(&d, res::kIdcCopyTo, "3003");
        TypeInto(&d, res::kIdcCopyDest, "3001");
        PressButton(&d, platform::kIdOk);
    });
    PressButton(memory.Dialog(), res::kIdcMemCopy);
    EXPECT_TRUE(Row(memory, 0).startsWith(" 0x3000    0xA0  0xA0  0xA0  0xA0  0xA0  0x00"));
    EXPECT_FALSE(DebugView().memoryEdited);
}

TEST_F(DebugWindowsGui, FillFromTheWindowShowsTheNewValuesInTheDumpAndTheStackAtOnce) {
    CMemoryDumpDlg& memory = windows->Memory();
    windows->Open(memory);
    windows->Open(windows->Stack());
    // A fill over the stack window's rows: FFF0 to FFF7 (its second row reads FFF7 down to FFF0).
    user.ExpectDialog(res::kIddFillMemory, [](QDialog& d) {
        TypeInto(&d, res::kIdcFillFrom, "FFF0");
        TypeInto(&d, res::kIdcFillTo, "FFF0");
        TypeInto(&d, res::kIdcFillContents, "77");
        PressButton(&d, platform::kIdOk);
    });
    user.ExpectDialog(res::kIddFillMemory, [](QDialog& d) {
        TypeInto(&d, res::kIdcFillFrom, "3000");
        TypeInto(&d, res::kIdcFillTo, "300F");
        TypeInto(&d, res::kIdcFillContents, "FF");
        PressButton(&d, platform::kIdOk);
    });
    PressButton(memory.Dialog(), res::kIdcMemFill);
    EXPECT_TRUE(Row(windows->Stack(), 1).startsWith(" 0xFFF7    0x00  0x00  0x00  0x00  0x00  0x00  0x00  0x77"))
        << Row(windows->Stack(), 1).toStdString();
    PressButton(memory.Dialog(), res::kIdcMemFill);
    EXPECT_EQ(Row(memory, 0), " 0x3000  " + QStringLiteral("  0xFF").repeated(16));
}

TEST_F(DebugWindowsGui, ModifyMenuWritesAndShowsAtOnceAndItsNextAddressWritesNothing) {
    CMemoryDumpDlg& memory = windows->Memory();
    windows->Open(memory);
    user.ExpectDialog(res::kIddModifyMemory, [](QDialog& d) {
        TypeInto(&d, res::kIdcCellAddress, "3000");
        TypeInto(&d, res::kIdcCellContents, "44");
        PressButton(&d, res::kIdcNextAddress);
    });
    user.ExpectDialog(res::kIddModifyMemory, [](QDialog& d) {
        TypeInto(&d, res::kIdcCellAddress, "3001");
        TypeInto(&d, res::kIdcCellContents, "55");
        PressButton(&d, platform::kIdOk);
    });
    user.ExpectDialog(res::kIddFillMemory, [](QDialog& d) {
        TypeInto(&d, res::kIdcFillFrom, "3002");
        TypeInto(&d, res::kIdcFillTo, "3003");
        TypeInto(&d, res::kIdcFillContents, "66");
        PressButton(&d, platform::kIdOk);
    });
    platform::Commands().Dispatch(cmd::kFillSingle);
    platform::Commands().Dispatch(cmd::kFillSingle);
    platform::Commands().Dispatch(cmd::kFillMemory);
    EXPECT_EQ(ReadMemory(Machine(), 0x3000), 0x00);
    EXPECT_EQ(ReadMemory(Machine(), 0x3001), 0x55);
    EXPECT_EQ(ReadMemory(Machine(), 0x3002), 0x66);
    EXPECT_EQ(ReadMemory(Machine(), 0x3003), 0x66);
    EXPECT_FALSE(DebugView().memoryEdited);
    EXPECT_TRUE(Row(memory, 0).startsWith(" 0x3000    0x00  0x55  0x66  0x66"));
}

TEST_F(DebugWindowsGui, ModifyRegistersIsPresetAndShownAtOnce) {
    windows->Open(windows->Registers());
    Machine().A = 0x0A;
    Machine().SP = 0xFFFF;
    view->UpdateDebugWindows();
    user.ExpectDialog(res::kIddModifyRegisters, [](QDialog& d) {
        EXPECT_EQ(qobject_cast<QLineEdit*>(platform::FindControl(&d, res::kIdcModA))->text(), "0A");
        EXPECT_EQ(qobject_cast<QLineEdit*>(platform::FindControl(&d, res::kIdcModSP))->text(), "FFFF");
        TypeInto(&d, res::kIdcModA, "");
        TypeInto(&d, res::kIdcModFlags, "3f");
        TypeInto(&d, res::kIdcModPC, "31234");  // the field holds four characters
        PressButton(&d, platform::kIdOk);
    });
    platform::Commands().Dispatch(cmd::kModifyRegisters);
    EXPECT_EQ(Machine().A, 0);
    EXPECT_EQ(Machine().PC, 0x3123);
    EXPECT_EQ(PackFlags(Machine()), 0x15);
    EXPECT_EQ(Field(windows->Registers(), res::kIdcRegA), "00");
    EXPECT_EQ(Field(windows->Registers(), res::kIdcRegFlagBits), "00010101");
}

TEST_F(DebugWindowsGui, StackRestartsAt2100AfterLxiSpAndNotAgainForTheSameValue) {
    CStackDlg& stack = windows->Stack();
    windows->Open(stack);
    Load({0x31, 0x00, 0x21, 0x31, 0x00, 0x21});  // LXI SP,2100H twice
    WriteMemory(Machine(), 0x2100, 0x5A);
    Step();
    ASSERT_EQ(stack.List()->count(), 512);
    EXPECT_TRUE(Row(stack, 0).startsWith(" 0x2100    0x5A  0x00"));
    EXPECT_TRUE(Row(stack, 1).startsWith(" 0x20F8"));
    // The same SP again does not restart the dump: it stays where the student scrolled it.
    stack.List()->scrollToItem(stack.List()->item(300));
    const int scrolled = stack.List()->verticalScrollBar()->value();
    ASSERT_GT(scrolled, 0);
    Step();
    EXPECT_TRUE(Row(stack, 0).startsWith(" 0x2100    0x5A  0x00"));
    EXPECT_EQ(stack.List()->verticalScrollBar()->value(), scrolled);
}

TEST_F(DebugWindowsGui, InReadsThePortSetWithFillIo) {
    windows->Open(windows->Registers());
    CInputOutputDlg& io = windows->InputOutput();
    windows->Open(io);
    user.ExpectDialog(res::kIddFillIo, [](QDialog& d) {
        TypeInto(&d, res::kIdcCellAddress, "80");
        TypeInto(&d, res::kIdcCellContents, "3C");
        PressButton(&d, platform::kIdOk);
    });
    PressButton(io.Dialog(), res::kIdcIoModify);
    EXPECT_EQ(Row(io, 32), " 0x80    0x3C  0x00  0x00  0x00");
    Load({0xDB, 0x80});  // IN 80H
    Step();
    EXPECT_EQ(Machine().A, 0x3C);
    EXPECT_EQ(Field(windows->Registers(), res::kIdcRegA), "3C");
}

TEST_F(DebugWindowsGui, OutRebuildsTheIoDumpOnTheNextPass) {
    CInputOutputDlg& io = windows->InputOutput();
    windows->Open(io);
    Load({0x3E, 0x55, 0xD3, 0x01});  // MVI A,55H; OUT 01H
    Step();
    EXPECT_EQ(Row(io, 0), " 0x00    0x00  0x00  0x00  0x00");
    Step();
    EXPECT_EQ(Row(io, 0), " 0x00    0x00  0x55  0x00  0x00");
    // Closed during an OUT, the window still catches up once it is open again.
    windows->Toggle(io);
    Load({0x3E, 0x66, 0xD3, 0x02});
    Step();
    Step();
    DebugView().portStyle = 1;
    windows->Toggle(io);
    EXPECT_EQ(Row(io, 0), " 0x00    000    085    102    000");
}

}  // namespace
}  // namespace tarnek::test
