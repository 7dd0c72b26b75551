// SPDX-License-Identifier: MIT
// What a screen reader finds, read in-process through QAccessible: the listing's rows, the
// header captions, the toolbar's names, labelled fields and framed buttons of templates,
// windows inside the screen.
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QToolBar>
#include <QToolButton>

#include "PadFixture.h"
#include "execution/ExecutionState.h"
#include "ui/platform/Commands.h"
#include "ui/platform/DialogTemplate.h"
#include "ui/platform/WindowPlacement.h"
#include "ui/resources/CommandIds.h"
#include "ui/resources/DebugTemplates.h"
#include "ui/resources/DialogTemplates.h"
#include "ui/shell/ChildTopBarView.h"

namespace tarnek::test {
namespace {

QAccessibleInterface* Iface(QObject* o) { return QAccessible::queryAccessibleInterface(o); }
QString Name(QAccessibleInterface* i) { return i ? i->text(QAccessible::Name) : QStringLiteral("<none>"); }
QString NameOf(QObject* o) { return Name(Iface(o)); }

QStringList ChildNames(QAccessibleInterface* parent) {
    QStringList names;
    for (int i = 0; i < parent->childCount(); ++i) names << Name(parent->child(i));
    return names;
}

class AccessibilityTest : public GuiTest {
protected:
    void TearDown() override {
        Execution().imageLoaded = false;
        GuiTest::TearDown();
    }
    QAccessibleInterface* ListingIface() { return Iface(View()); }
    void Paint() {
        View()->viewport()->repaint();
        QCoreApplication::processEvents();
    }
};

TEST_F(AccessibilityTest, TheListingIsAListOfItsDrawnRowsAndTheEntryRow) {
    EnterCode(Listing(), "MVI A 05", {0x3E, 0x05});
    EnterCode(Listing(), "JNZ LOOP", {0xC2, 0, 0});
    ASSERT_FALSE(SetLabel(Listing(), 1, "LOOP"));  // the jump to itself
    EnterHalt();
    SetBreakpoint(Listing(), 2, true);
    Paint();
    QAccessibleInterface* list = ListingIface();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::List);
    EXPECT_EQ(Name(list), "Code Entry Window - [Sim1.sim]");
    EXPECT_EQ(ChildNames(list),
              (QStringList{"3000 MVI A 05 3E 05", "LOOP 3002 JNZ LOOP C2 02 30", "3005 HLT 76", "3006"}));
    for (int i = 0; i < list->childCount(); ++i) {
        QAccessibleInterface* row = list->child(i);
        EXPECT_EQ(row->role(), QAccessible::ListItem);
        EXPECT_EQ(row->parent(), list);
        EXPECT_EQ(list->indexOfChild(row), i);
        EXPECT_EQ(row->text(QAccessible::Description), i == 2 ? "breakpoint" : "") << i;
        // Each item lies where its row is drawn.
        const QPoint rowMiddle = View()->viewport()->mapToGlobal(QPoint(40, i * kRowHeight + 10));
        EXPECT_TRUE(row->rect().contains(rowMiddle)) << i;
        EXPECT_EQ(list->childAt(rowMiddle.x(), rowMiddle.y()), row) << i;
    }

    Listing().codeEntry = false;
    Paint();
    EXPECT_EQ(ChildNames(list), QStringList{"6000"});
    EXPECT_EQ(Name(list), "Data Entry Window - [Sim1.sim]");
}

TEST_F(AccessibilityTest, TheArrowRowIsSelectedOnlyWhileAProgramIsLoadedOnTheCodeListing) {
    EnterCode(Listing(), "MVI A 05", {0x3E, 0x05});
    EnterHalt();
    QAccessibleInterface* list = ListingIface();
    auto selected = [&] {
        QList<int> rows;
        for (int i = 0; i < list->childCount(); ++i)
            if (list->child(i)->state().selected) rows << i;
        return rows;
    };
    View()->markedLine = 2;
    EXPECT_EQ(selected(), QList<int>{});
    Execution().imageLoaded = true;
    EXPECT_EQ(selected(), QList<int>{1});
    EXPECT_EQ(list->focusChild(), list->child(1));
    View()->markedLine = 0;
    EXPECT_EQ(selected(), QList<int>{});
    View()->markedLine = 1;
    Listing().codeEntry = false;
    EXPECT_EQ(selected(), QList<int>{});
}

// What the bus is told of these changes is read through AT-SPI (tests/gui/atspi); here the
// rows as a reader finds them when it looks again.
TEST_F(AccessibilityTest, RowsFollowEntryNewAndScrolling) {
    QAccessibleInterface* list = ListingIface();
    Paint();
    ASSERT_EQ(ChildNames(list), QStringList{"3000"});
    // The pad fills the entry row, then completes it: the row is renamed, a new entry row follows.
    Listing().codeLines[0].mnemonic = "MVI A ";
    Paint();
    EXPECT_EQ(ChildNames(list), QStringList{"3000 MVI A"});
    Listing().codeLines[0].mnemonic = "MVI A 05";
    EnterCode(Listing(), "MVI A 05", {0x3E, 0x05});
    Paint();
    EXPECT_EQ(ChildNames(list), (QStringList{"3000 MVI A 05 3E 05", "3002"}));

    // Rows scrolled out of the pane are off screen, and the items move with the rows.
    for (int i = 0; i < 80; ++i) EnterCode(Listing(), "NOP ", {0});
    Paint();
    QAccessibleInterface* first = list->child(0);
    QAccessibleInterface* last = list->child(list->childCount() - 1);
    EXPECT_FALSE(first->state().offscreen);
    EXPECT_TRUE(last->state().offscreen);
    const QRect before = first->rect();
    View()->ScrollToPosition(10 * kRowHeight);
    Paint();
    EXPECT_TRUE(first->state().offscreen);
    EXPECT_EQ(first->rect().top(), before.top() - 10 * kRowHeight);
    EXPECT_FALSE(list->child(12)->state().offscreen);
    const QAccessible::Id lastId = QAccessible::uniqueId(last);

    // New empties the listing: the rows that went are gone from the list, not left dangling.
    user->ExpectMessage("Save Current File", platform::Reply::No);
    platform::Commands().Dispatch(cmd::kNew);
    Paint();
    EXPECT_EQ(ChildNames(list), QStringList{"3000"});
    EXPECT_EQ(QAccessible::accessibleInterface(lastId), nullptr);
    EXPECT_EQ(list->child(1), nullptr);
}

TEST_F(AccessibilityTest, TheHeaderBarReadsItsCaptionsBeforeTheListing) {
    QAccessibleInterface* bar = Iface(Frame()->ActiveChild()->TopBar());
    ASSERT_NE(bar, nullptr);
    QAccessibleInterface* pane = bar->parent();
    ASSERT_NE(pane, nullptr);
    EXPECT_LT(pane->indexOfChild(bar), pane->indexOfChild(ListingIface()));
    EXPECT_EQ(ChildNames(bar), (QStringList{"Label", "Addr.", "Mnemonic", "O.C.", "O.C.", "O.C."}));
    QAccessibleInterface* mnemonic = bar->child(2);
    EXPECT_EQ(mnemonic->role(), QAccessible::StaticText);
    // The caption lies over its listing column.
    const CellRect column = View()->Columns().cells[3];
    const QPoint columnTop = Frame()->ActiveChild()->TopBar()->mapToGlobal(QPoint((column.left + column.right) / 2, 5));
    EXPECT_TRUE(mnemonic->rect().contains(columnTop));
    EXPECT_EQ(bar->childAt(columnTop.x(), columnTop.y()), mnemonic);
}

TEST_F(AccessibilityTest, ToolbarButtonsAreNamedAfterTheirCommandsWithTheTipAsDescription) {
    QStringList names, descriptions;
    for (QAction* a : Frame()->ToolBar()->actions()) {
        if (a->isSeparator()) continue;
        QAccessibleInterface* button = Iface(Frame()->ToolBar()->widgetForAction(a));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->role(), QAccessible::Button);
        names << Name(button);
        descriptions << button->text(QAccessible::Description);
    }
    EXPECT_EQ(names, (QStringList{"New", "Open", "Save", "Undo Last Label", "Undo Last Instruction",
                                  "Remove all Breakpoints", "Execute", "Step Execute", "Step Back", "Step Through",
                                  "Reset", "Pause Execution", "Code Entry Window", "Data Entry Window",
                                  "Decrease Execution Speed", "Increase Execution Speed", "About Tarnek", "Help"}));
    EXPECT_EQ(descriptions[8], "Step Back (Ctrl+F10)");
    EXPECT_EQ(descriptions[9], "Go (F5)");
    EXPECT_EQ(descriptions[16], "About");
}

TEST_F(AccessibilityTest, AReaderPressingAToolbarButtonHasItsAnswerBeforeTheCommandRuns) {
    QAction* about = platform::Commands().Action(cmd::kAbout);
    QAccessibleInterface* button = Iface(Frame()->ToolBar()->widgetForAction(about));
    ASSERT_NE(button, nullptr);
    ASSERT_NE(button->actionInterface(), nullptr);
    EXPECT_EQ(button->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    bool shown = false;
    user->ExpectDialog(res::kIddAbout, [&](QDialog& d) {
        shown = true;
        platform::PressButton(&d, 1);
    });
    // The About box is modal: run inside the press, it would keep the reader waiting until closed.
    button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_FALSE(shown);
    QTRY_VERIFY_WITH_TIMEOUT(shown, 5000);

    QAccessibleInterface* step =
        Iface(Frame()->ToolBar()->widgetForAction(platform::Commands().Action(cmd::kStepExecute)));
    EXPECT_EQ(step->text(QAccessible::Accelerator), QKeySequence(Qt::Key_F10).toString(QKeySequence::NativeText));
    if (!platform::Commands().HasHandler(cmd::kStepExecute)) {
        EXPECT_TRUE(step->state().disabled);
        EXPECT_TRUE(step->actionInterface()->actionNames().isEmpty());
    }
}

// What a screen reader finds in the pad and the Registers window: the pad is the window
// MainFrame()->MnemonicPad() holds, its keys are push buttons named by their labels inside group boxes titled
// "Registers", "Numbers", "Conditions" and "SF Registers"; after MVI exactly A B C D E H L M
// of "Registers" are enabled. Step Execute (32781) asks for the address in dialog 150, whose
// field 1083 is named "Address"; then a visible top-level window captioned "Registers" has a
// line edit named "A" that reads "05".
TEST_F(AccessibilityTest, AfterMviThePadOffersTheRegisterKeysOnly) {
    PadWindow* pad = Frame()->MnemonicPad();
    ASSERT_TRUE(pad && pad->Widget());
    QWidget* window = pad->Widget();
    window->show();
    QPushButton* mvi = nullptr;
    for (QPushButton* b : window->findChildren<QPushButton*>())
        if (b->text() == "MVI") mvi = b;
    ASSERT_NE(mvi, nullptr);
    ASSERT_TRUE(mvi->isEnabled());
    mvi->click();
    QSet<QString> enabled;
    for (QPushButton* b : window->findChildren<QPushButton*>()) {
        if (!b->isEnabled()) continue;
        QAccessibleInterface* key = Iface(b);
        EXPECT_FALSE(Name(key).isEmpty());
        enabled << Name(key->parent()) + "/" + Name(key);
    }
    EXPECT_EQ(enabled, (QSet<QString>{"Registers/A", "Registers/B", "Registers/C", "Registers/D", "Registers/E",
                                      "Registers/H", "Registers/L", "Registers/M"}));
}

TEST_F(AccessibilityTest, AfterAStepTheRegistersWindowReadsAByItsLabel) {
    ASSERT_TRUE(platform::Commands().HasHandler(cmd::kStepExecute));
    QFile::copy(QStringLiteral(TARNEK_EXAMPLES_DIR "/mvi_hlt.sim"), Path("mvi_hlt.sim"));
    QFile(Path("mvi_hlt.sim")).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_TRUE(View()->OpenPath(Path("mvi_hlt.sim")));
    user->ExpectDialog(res::kIddGetExecutionAddress, [](QDialog& d) {
        EXPECT_EQ(NameOf(platform::FindControl(&d, 1083)), "Address");
        platform::TypeInto(&d, 1083, QStringLiteral("3000"));
        platform::PressButton(&d, 1);
    });
    platform::Commands().Dispatch(cmd::kStepExecute);
    QWidget* registers = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == "Registers") registers = w;
    ASSERT_NE(registers, nullptr) << "no Registers window on screen after the step";
    // MVI A,05 changed A: its name says so after the label; B, which it left alone, reads
    // as its label only.
    QLineEdit* a = nullptr;
    QLineEdit* b = nullptr;
    for (QLineEdit* edit : registers->findChildren<QLineEdit*>()) {
        if (NameOf(edit) == "A" || NameOf(edit).startsWith("A ")) a = edit;
        if (NameOf(edit) == "B") b = edit;
    }
    ASSERT_NE(a, nullptr) << "no field named A";
    EXPECT_EQ(NameOf(a), "A 05 changed");
    EXPECT_TRUE(a->font().bold());
    EXPECT_NE(b, nullptr) << "no field named B";
    if (b) {
        EXPECT_FALSE(b->font().bold());
    }
    EXPECT_EQ(a->text(), "05");
    EXPECT_EQ(Iface(a)->textInterface()
                  ? Iface(a)->textInterface()->text(0, Iface(a)->textInterface()->characterCount())
                  : QString(),
              "05");
}

TEST(CommandName, DropsMnemonicsKeysAndEllipsisOrFallsBackToTheTip) {
    const struct {
        const char* menu;
        const char* tip;
        const char* name;
    } cases[] = {
        {"&New\tCtrl+N", "New", "New"},
        {"&Open...\tCtrl+O", "Open", "Open"},
        {"&About Tarnek...", "About", "About Tarnek"},
        {"M/c Cycles &T-States\tCtrl+T", "", "M/c Cycles T-States"},
        {"Copy && Paste", "", "Copy & Paste"},
        {"", "Increase Execution Speed", "Increase Execution Speed"},
        {"", " Toggle Tips", "Toggle Tips"},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::CommandName(c.menu, c.tip), c.name) << c.menu;
}

TEST_F(AccessibilityTest, MenuItemsCarryTheirShortcuts) {
    QMenu* file = Frame()->menuBar()->actions().first()->menu();
    ASSERT_NE(file, nullptr);
    QAccessibleInterface* menu = Iface(file);
    ASSERT_NE(menu, nullptr);
    QAccessibleInterface* item = menu->child(0);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(Name(item).startsWith("New")) << Name(item).toStdString();
    EXPECT_EQ(item->text(QAccessible::Accelerator), QKeySequence(Qt::CTRL | Qt::Key_N).toString());
}

// The builder's own feature no dialog of the program needs yet: a label right of its field
// says which field it names.
platform::DialogTemplate ExplicitLabelTemplate() {
    using platform::ControlKind;
    using platform::kIdStatic;
    return {9137,
            "Explicit Label",
            "MS Sans Serif",
            8,
            QSize(139, 55),
            {
                {ControlKind::Static, kIdStatic, "Enter The Label", QRect(60, 10, 60, 8), 0, false, 1150},
                {ControlKind::Edit, 1150, "", QRect(7, 8, 48, 12), 5},
                {ControlKind::Static, kIdStatic, "Note", QRect(7, 24, 30, 8)},
                {ControlKind::Edit, 1151, "", QRect(40, 22, 48, 12)},
            }};
}

class TemplateAccessibility : public ::testing::Test {};

TEST_F(TemplateAccessibility, AFieldIsNamedByTheLabelBeforeIt) {
    const struct {
        int templateId;
        int field;
        const char* name;
    } cases[] = {
        {res::kIddGetExecutionAddress, res::kIdcExecutionAddress, "Address"},  // the "0x" between is no name
        {res::kIddRegisters, res::kIdcRegA, "A"},
        {res::kIddRegisters, res::kIdcRegFlags, "Flags"},  // the nearer of two labels on the row
        {res::kIddRegisters, res::kIdcRegB, "B"},
        {res::kIddStartAddress, res::kIdcStartAddressText, "Enter The New Address"},
        {res::kIddFillMemory, res::kIdcFillTo, "Address To"},
        {9137, 1150, "Enter The Label"},  // named by the template
        {9137, 1151, "Note"},
    };
    for (const auto& c : cases) {
        const auto made = c.templateId == 9137 ? std::make_unique<platform::TemplateDialog>(ExplicitLabelTemplate())
                                               : std::make_unique<platform::TemplateDialog>(c.templateId);
        platform::TemplateDialog& dialog = *made;
        QWidget* field = dialog.Control(c.field);
        ASSERT_NE(field, nullptr) << c.field;
        EXPECT_EQ(NameOf(field), c.name) << c.templateId << " " << c.field;
        // The name is the label's own text, so it changes when the label does.
        QLabel* label = nullptr;
        for (QLabel* l : dialog.findChildren<QLabel*>())
            if (l->buddy() == field) label = l;
        ASSERT_NE(label, nullptr);
        label->setText(QStringLiteral("Renamed"));
        EXPECT_EQ(NameOf(field), "Renamed");
    }
}

TEST_F(TemplateAccessibility, ControlsInAFrameBelongToItAndKeepTheirPlaceAndTabOrder) {
    // The pad's three "B" keys are told apart by their frames.
    platform::TemplateDialog dialog(res::kIddMnemonicPad);
    const QSize base = platform::DialogBaseUnits(dialog.font());
    const struct {
        int id;
        const char* name;
        const char* frame;
    } cases[] = {
        {MnemonicId("MVI"), "MVI", "Mnemonic Pad"},
        {RegisterId("B"), "B", "Registers"},
        {DigitId(0xB), "B", "Numbers"},
        {PairId("B"), "B", "SF Registers"},
    };
    const platform::DialogTemplate* shape = res::FindDialogTemplate(res::kIddMnemonicPad);
    ASSERT_NE(shape, nullptr);
    for (const auto& c : cases) {
        QWidget* key = dialog.Control(c.id);
        ASSERT_NE(key, nullptr);
        QAccessibleInterface* iface = Iface(key);
        EXPECT_EQ(Name(iface), c.name);
        EXPECT_EQ(Name(iface->parent()), c.frame) << c.id;
        // In its frame, the key stays where the template puts it on the dialog.
        const auto entry = std::find_if(shape->controls.begin(), shape->controls.end(),
                                        [&](const platform::ControlTemplate& t) { return t.id == c.id; });
        ASSERT_NE(entry, shape->controls.end());
        const QRect px = platform::DialogUnitsToPixels(entry->rect, base);
        EXPECT_EQ(QRect(key->mapTo(&dialog, QPoint(0, 0)), key->size()), px) << c.id;
    }
    // Tab goes through the keys in the template's order, frames or not.
    QList<int> expected;
    for (const platform::ControlTemplate& t : shape->controls)
        if (t.kind == platform::ControlKind::Button || t.kind == platform::ControlKind::DefaultButton) expected << t.id;
    QList<int> order;
    QWidget* w = dialog.Control(expected.front());
    for (int i = 0; i < expected.size(); ++i, w = w->nextInFocusChain()) {
        while (!qobject_cast<QPushButton*>(w)) w = w->nextInFocusChain();
        order << platform::ControlIdOf(w);
    }
    EXPECT_EQ(order, expected);
}

TEST_F(TemplateAccessibility, AListIsNamedAfterItsWindowAndStaticsAndButtonsByTheirTexts) {
    platform::TemplateDialog dialog(res::kIddMemoryDump);
    auto* list = dialog.ControlAs<QListWidget>(res::kIdcMemList);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(NameOf(list), "Memory Dump");
    dialog.setWindowTitle(QStringLiteral("Stack"));
    EXPECT_EQ(NameOf(list), "Stack");
    EXPECT_EQ(NameOf(dialog.Control(res::kIdcMemDisplayStyle)), "Display Style");

    // A label that shows a value is read with the value it shows.
    platform::TemplateDialog about(res::kIddAbout);
    about.SetControlText(res::kIdcAboutTitle, QStringLiteral("Tarnek 1.20"));
    EXPECT_EQ(NameOf(about.Control(res::kIdcAboutTitle)), "Tarnek 1.20");
    EXPECT_TRUE(about.Control(res::kIdcAboutTitle)->accessibleName().isEmpty());
}

TEST_F(AccessibilityTest, DialogsAndMessageBoxesAreCaptionedWindowsInsideTheScreen) {
    user->ExpectDialog(res::kIddAbout, [](QDialog& d) {
        d.show();
        QAccessibleInterface* iface = Iface(&d);
        EXPECT_TRUE(d.isWindow());
        EXPECT_EQ(iface->role(), QAccessible::Dialog);
        EXPECT_EQ(Name(iface), "About Simulator");
        const QRect screen = d.screen()->availableGeometry();
        EXPECT_TRUE(screen.contains(d.frameGeometry())) << d.frameGeometry().x() << "," << d.frameGeometry().y();
        platform::PressButton(&d, 1);
    });
    platform::Commands().Dispatch(cmd::kAbout);

    // A window placed for a larger screen is brought inside this one as it is shown.
    for (const QPoint& at : {QPoint(5000, 5000), QPoint(-300, -200), QPoint(700, 10)}) {
        platform::TemplateDialog dialog(res::kIddGetExecutionAddress, Frame());
        dialog.move(at);
        dialog.show();
        const QRect screen = dialog.screen()->availableGeometry();
        EXPECT_TRUE(screen.contains(dialog.frameGeometry())) << at.x() << "," << at.y();
        dialog.hide();
    }
}

TEST(WindowPlacement, ClampsIntoTheScreenMovingTheLeast) {
    const QRect screen(0, 0, 800, 600);
    const struct {
        QRect frame;
        QPoint expected;
    } cases[] = {
        {QRect(100, 100, 200, 100), QPoint(100, 100)},  // inside: stays
        {QRect(700, 550, 200, 100), QPoint(600, 500)},  // past the bottom right
        {QRect(-50, -20, 200, 100), QPoint(0, 0)},      // past the top left
        {QRect(300, 10, 1024, 700), QPoint(0, 0)},      // larger than the screen: its corner shows
        {QRect(0, 0, 800, 600), QPoint(0, 0)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::ClampedToScreen(c.frame, screen).topLeft(), c.expected)
            << c.frame.x() << "," << c.frame.y();
        EXPECT_EQ(platform::ClampedToScreen(c.frame, screen).size(), c.frame.size());
    }
}

}  // namespace
}  // namespace tarnek::test
