// SPDX-License-Identifier: MIT
// The help window: where it opens, how it closes, and what the reference says.
#include <gtest/gtest.h>

#include <QMdiSubWindow>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>

#include "GuiFixture.h"
#include "entry/InstructionSet.h"
#include "ui/platform/Commands.h"
#include "ui/resources/CommandIds.h"
#include "ui/shell/HelpWindow.h"

namespace tarnek::test {
namespace {

// The reference table's row of one button, as HTML.
QString RowOf(const QString& html, const QString& button) {
    const qsizetype at = html.indexOf(QStringLiteral("<tr><td><b>%1</b></td>").arg(button));
    if (at < 0) return {};
    return html.mid(at, html.indexOf(QStringLiteral("</tr>"), at) - at);
}

TEST(HelpText, TimingNamesMemoryOnlyWhereAnOperandIsM) {
    const QString html = HelpHtml();
    for (const char* button : {"RIM", "SIM", "EI", "DI", "CMA"}) {
        const QString row = RowOf(html, QString::fromLatin1(button));
        ASSERT_FALSE(row.isEmpty()) << button;
        EXPECT_FALSE(row.contains(QStringLiteral("with M"))) << row.toStdString();
        EXPECT_TRUE(row.contains(QStringLiteral("1 / 4"))) << row.toStdString();
    }
    // Intel's counts for the memory forms: MOV r,M and MOV M,r 2 / 7; INR M 3 / 10.
    EXPECT_TRUE(RowOf(html, QStringLiteral("MOV")).contains(QStringLiteral("with M: 2 / 7")));
    EXPECT_TRUE(RowOf(html, QStringLiteral("INR")).contains(QStringLiteral("with M: 3 / 10")));
}

TEST(HelpText, SaysWhatDoesNotWorkAsOnAReal8085) {
    const QString html = HelpHtml();
    EXPECT_TRUE(RowOf(html, QStringLiteral("RST")).contains(QStringLiteral("RST does nothing")));
    EXPECT_TRUE(html.contains(QStringLiteral("While the listing is still empty, click the address")));
}

TEST(HelpText, TipsAreSpelledRight) {
    for (const MnemonicInfo& m : Mnemonics()) {
        const std::string tip(m.tip);
        for (const char* wrong : {"Intrupt", "Interupt", "8-bi "}) EXPECT_EQ(tip.find(wrong), std::string::npos) << tip;
    }
}

struct PlaceCase {
    QRect area, keepClear;
    QRect expected;
};

TEST(HelpPlacement, BesideTheProgramWindowOrAgainstTheScreensRightEdge) {
    const QSize frame(10, 30);  // 5 each side, 25 title bar
    const PlaceCase cases[] = {
        // 1280x1024: 760 wide right of a 320-wide program window, under a 60-high bar.
        {QRect(0, 0, 1280, 1024), QRect(QPoint(0, 60), QPoint(319, 60)), QRect(333, 89, 760, 560)},
        // 1024x768: as much as is left, still right of it.
        {QRect(0, 0, 1024, 768), QRect(QPoint(0, 60), QPoint(319, 60)), QRect(333, 89, 686, 560)},
        // 800x600: what is left beside it, as high as the screen allows.
        {QRect(0, 0, 800, 600), QRect(QPoint(0, 60), QPoint(319, 60)), QRect(333, 89, 462, 506)},
        // 800x600 beside a wider window: too narrow there; against the right edge.
        {QRect(0, 0, 800, 600), QRect(QPoint(0, 60), QPoint(419, 60)), QRect(35, 89, 760, 506)},
    };
    for (const PlaceCase& c : cases) {
        const QRect placed = HelpPlace(c.area, c.keepClear, frame);
        EXPECT_EQ(placed, c.expected) << c.area.width();
        const QRect outer = placed.adjusted(-5, -25, 5, 5);
        EXPECT_TRUE(c.area.contains(outer)) << c.area.width();
        EXPECT_GE(outer.top(), c.keepClear.top());
    }
}

class HelpWindowTest : public test::GuiTest {};

TEST_F(HelpWindowTest, OpensClearOfTheMenuBarAndTheProgramWindowAndEscOrCtrlWCloseIt) {
    View()->setFocus();
    QTest::keyClick(View(), Qt::Key_F1);
    HelpWindow* help = Frame()->Help();
    ASSERT_TRUE(help->isVisible());
    const QRect menu(Frame()->menuBar()->mapToGlobal(QPoint(0, 0)), Frame()->menuBar()->size());
    const QRect toolbar(Frame()->ToolBar()->mapToGlobal(QPoint(0, 0)), Frame()->ToolBar()->size());
    QMdiSubWindow* sub = Frame()->ActiveChild()->SubWindow();
    const QRect child(sub->mapToGlobal(QPoint(0, 0)), sub->size());
    const QRect placed = help->frameGeometry();
    EXPECT_FALSE(placed.intersects(menu));
    EXPECT_FALSE(placed.intersects(toolbar));
    EXPECT_FALSE(placed.intersects(child));
    EXPECT_TRUE(help->screen()->availableGeometry().contains(placed));

    for (const QKeyCombination keys :
         {QKeyCombination(Qt::Key_Escape), QKeyCombination(Qt::ControlModifier, Qt::Key_W)}) {
        platform::Commands().Dispatch(cmd::kHelpTopics);
        ASSERT_TRUE(help->isVisible());
        help->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(help));
        QTest::keyClick(help, keys.key(), keys.keyboardModifiers());
        EXPECT_FALSE(help->isVisible()) << QKeySequence(keys).toString().toStdString();
    }
}

}  // namespace
}  // namespace tarnek::test
