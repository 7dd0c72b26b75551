// SPDX-License-Identifier: MIT
// The Timing Diagram window on screen: it follows Step Execute and Step Back, shows the
// instruction at the arrow or a listing line chosen from the context menu, reads out as a
// table, and its SVG, PNG and printed pages read back. The expected rows are the 8085
// user's manual's: MVI A,32 is an opcode fetch of 4 T-states (the address 3000 in T1, the
// opcode 3E in T2-T3, RD low in T2-T3, IO/M S1 S0 = 0 1 1; in T4 A15-A8 unspecified and
// AD7-AD0 floating) and a memory read of 3 (3001 sent, 32 read, 0 1 0).
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTimer>
#include <QXmlStreamReader>
#include <mutex>

#include "GuiFixture.h"
#include "debugwin/DebugViewState.h"
#include "execution/RunThread.h"
#include "listing/FileAccess.h"
#include "listing/ListingGeometry.h"
#include "machine/MachineLock.h"
#include "machine/MachineState.h"
#include "timing/TimingDrawing.h"
#include "ui/debugwin/DebugWindows.h"
#include "ui/execution/ExecutionCommands.h"
#include "ui/platform/Commands.h"
#include "ui/platform/DialogTemplate.h"
#include "ui/platform/Zoom.h"
#include "ui/resources/CommandIds.h"
#include "ui/shell/MainFrame.h"
#include "ui/timing/TimingExport.h"
#include "ui/timing/TimingWindow.h"

namespace tarnek::test {
namespace {

constexpr int kWaitMs = 10000;

using Rows = std::vector<QStringList>;

// Cycle, T-state, CLK, ALE, A15-A8, AD7-AD0, IO/M, S1, S0, RD, WR.
const Rows kMviA32At3000 = {
    {"M1 Opcode Fetch", "T1", "1 0", "1", "30", "00", "0", "1", "1", "1", "1"},
    {"M1 Opcode Fetch", "T2", "1 0", "0", "30", "3E", "0", "1", "1", "0", "1"},
    {"M1 Opcode Fetch", "T3", "1 0", "0", "30", "3E", "0", "1", "1", "0", "1"},
    {"M1 Opcode Fetch", "T4", "1 0", "0", "X", "Z", "0", "1", "1", "1", "1"},
    {"M2 Memory Read", "T1", "1 0", "1", "30", "01", "0", "1", "0", "1", "1"},
    {"M2 Memory Read", "T2", "1 0", "0", "30", "32", "0", "1", "0", "0", "1"},
    {"M2 Memory Read", "T3", "1 0", "0", "30", "32", "0", "1", "0", "0", "1"},
};

class TimingWindowTest : public FullSpeedGuiTest {
protected:
    void SetUp() override {
        FullSpeedGuiTest::SetUp();
        // MVI A,32; STA 6010; HLT at 3000.
        EnterCode(Listing(), "MVI A 32", {0x3E, 0x32});
        EnterCode(Listing(), "STA 6010", {0x32, 0x10, 0x60});
        EnterHalt();
    }
    TimingWindow& Window() { return View()->DebugWindows().Timing(); }
    TimingDialog* Dialog() { return Window().Dialog(); }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        View()->setFocus();
        QTest::keyClick(View(), key, modifiers);
    }
    // The first F10 saves (into the test's folder) and asks for the start address (OK on 3000).
    void FirstStep() {
        user->ExpectSaveFile(Path("timing.sim")).ExpectDialog(150, [](QDialog& d) {
            platform::PressButton(&d, platform::kIdOk);
        });
        Key(Qt::Key_F10);
        ASSERT_TRUE(QTest::qWaitFor([&] { return user->ScriptDone(); }, kWaitMs));
    }
    void OpenByMenu() {
        platform::Commands().UpdatePass();
        QAction* action = platform::Commands().Action(cmd::kTimingWindow);
        ASSERT_NE(action, nullptr);
        action->trigger();
        ASSERT_NE(Dialog(), nullptr);
    }
    Rows TableRows() {
        Rows rows;
        QTableWidget* table = Dialog()->Table();
        for (int r = 0; r < table->rowCount(); ++r) {
            QStringList row;
            for (int c = 0; c < table->columnCount(); ++c) row << (table->item(r, c) ? table->item(r, c)->text() : "");
            rows.push_back(row);
        }
        return rows;
    }
    // The rows as a screen reader reaches them: the table's accessible interface, cell by cell.
    Rows AccessibleRows() {
        Rows rows;
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(Dialog()->Table());
        if (!iface || !iface->tableInterface()) return rows;
        QAccessibleTableInterface* table = iface->tableInterface();
        for (int r = 0; r < table->rowCount(); ++r) {
            QStringList row;
            for (int c = 0; c < table->columnCount(); ++c) {
                QAccessibleInterface* cell = table->cellAt(r, c);
                row << (cell ? cell->text(QAccessible::Name) : QString());
            }
            rows.push_back(row);
        }
        return rows;
    }
    static std::uint16_t ReadPc() {
        std::lock_guard hold(MachineLock());
        return Machine().PC;
    }
    QString Header() { return Dialog()->Header()->text(); }
    Rows Slice(const Rows& rows, std::size_t from, std::size_t count) {
        return Rows(rows.begin() + static_cast<std::ptrdiff_t>(from),
                    rows.begin() + static_cast<std::ptrdiff_t>(std::min(rows.size(), from + count)));
    }
};

TEST_F(TimingWindowTest, OpensFromTheViewMenuTakingThePadAwayAndShowingThePadClosesIt) {
    OpenByMenu();
    EXPECT_TRUE(Dialog()->isVisible());
    EXPECT_FALSE(DebugView().padVisible);
    platform::Commands().UpdatePass();
    EXPECT_TRUE(platform::Commands().Action(cmd::kTimingWindow)->isChecked());
    EXPECT_EQ(Dialog()->windowTitle(), "Timing Diagram");
    EXPECT_TRUE(Header().startsWith("No instruction executed since")) << Header().toStdString();
    EXPECT_TRUE(Dialog()->screen()->availableGeometry().contains(Dialog()->frameGeometry()));
    EXPECT_EQ(Dialog()->Table()->rowCount(), 0);
    EXPECT_FALSE(Dialog()->ExportSvgButton()->isEnabled());
    // Showing the pad takes every debug window off the screen, this one too.
    View()->DebugWindows().CloseAll();
    EXPECT_EQ(Dialog(), nullptr);
    platform::Commands().UpdatePass();
    EXPECT_FALSE(platform::Commands().Action(cmd::kTimingWindow)->isChecked());
}

TEST_F(TimingWindowTest, FollowsStepExecuteAndStepBackAndReadsOutAsATable) {
    OpenByMenu();
    FirstStep();
    EXPECT_TRUE(Header().startsWith("Last executed: 3000 MVI A")) << Header().toStdString();
    EXPECT_TRUE(Header().endsWith("2 M-cycles: OF MR, 7 T")) << Header().toStdString();
    EXPECT_EQ(TableRows(), kMviA32At3000);
    EXPECT_EQ(AccessibleRows(), kMviA32At3000);
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(Dialog()->Table());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->text(QAccessible::Name), "Timing table");
    EXPECT_EQ(table->tableInterface()->columnDescription(4), "A15-A8");

    // STA 6010: OF, the two address bytes read, then A written to 6010 (IO/M S1 S0 = 0 0 1).
    Key(Qt::Key_F10);
    EXPECT_TRUE(Header().startsWith("Last executed: 3002 STA 6010")) << Header().toStdString();
    const Rows sta = TableRows();
    ASSERT_EQ(sta.size(), 13u);
    EXPECT_EQ(sta[4], (QStringList{"M2 Memory Read", "T1", "1 0", "1", "30", "03", "0", "1", "0", "1", "1"}));
    EXPECT_EQ(sta[9], (QStringList{"M3 Memory Read", "T3", "1 0", "0", "30", "60", "0", "1", "0", "0", "1"}));
    EXPECT_EQ(Slice(sta, 10, 3), (Rows{{"M4 Memory Write", "T1", "1 0", "1", "60", "10", "0", "0", "1", "1", "1"},
                                       {"M4 Memory Write", "T2", "1 0", "0", "60", "32", "0", "0", "1", "1", "0"},
                                       {"M4 Memory Write", "T3", "1 0", "0", "60", "32", "0", "0", "1", "1", "0"}}));

    // Step Back: the last executed is MVI again.
    Key(Qt::Key_F10, Qt::ControlModifier);
    EXPECT_TRUE(Header().startsWith("Last executed: 3000 MVI A")) << Header().toStdString();
    EXPECT_EQ(TableRows(), kMviA32At3000);

    // The toggle: the instruction at the arrow, before it runs, with A as it is now.
    Dialog()->AtArrowBox()->click();
    EXPECT_TRUE(Window().AtArrow());
    EXPECT_TRUE(Header().startsWith("Next at the arrow: 3002 STA 6010")) << Header().toStdString();
    EXPECT_EQ(TableRows().size(), 13u);
    EXPECT_EQ(TableRows()[11][5], "32");
    Key(Qt::Key_F10);  // STA runs; the arrow is on HLT: OF, then the halt state floating
    EXPECT_TRUE(Header().startsWith("Next at the arrow: 3005 HLT")) << Header().toStdString();
    const Rows halt = TableRows();
    ASSERT_EQ(halt.size(), 5u);
    EXPECT_EQ(halt[4], (QStringList{"M2 Halt", "T1", "1 0", "0", "Z", "Z", "Z", "0", "0", "Z", "Z"}));
}

// Run to Line and a run on to HLT: the stop's refresh shows the instruction the run ended on.
TEST_F(TimingWindowTest, FollowsRunToLineAndARunToItsStop) {
    OpenByMenu();
    FirstStep();
    View()->RunControl().ChooseLine(2);
    platform::Commands().UpdatePass();  // the commands' enabling, as a menu or a tick asks it
    Key(Qt::Key_F8, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([] { return !RunThread().Running(); }, kWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([] { return ReadPc() == 0x3005; }, kWaitMs)) << ReadPc();
    // The run stopped before HLT: the last executed is STA.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Header().startsWith("Last executed: 3002 STA 6010"); }, kWaitMs))
        << Header().toStdString();
    // Step Through (Go) runs on from the stop to HLT, which says the run is complete.
    user->ExpectMessage("Execution Completed");
    platform::Commands().UpdatePass();
    Key(Qt::Key_F5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return user->ScriptDone(); }, kWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([] { return !RunThread().Running(); }, kWaitMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Header().startsWith("Last executed: 3005 HLT"); }, kWaitMs))
        << Header().toStdString();
    EXPECT_EQ(TableRows().size(), 5u);  // OF of 4, then the halt state
}

TEST_F(TimingWindowTest, TheListingsContextMenuShowsALineUntilTheMachineMoves) {
    FirstStep();
    // Line 1 (STA 6010) of the code listing, from its context menu.
    const QPoint point(
        60, static_cast<int>((1 * kRowHeight + kRowHeight / 2 - View()->ScrollPosition()) * platform::ZoomFactor()));
    bool chosen = false;
    // The menu runs its own loop: the first pass of it picks the item, as Enter on it would.
    QTimer menuWatch;
    QObject::connect(&menuWatch, &QTimer::timeout, [&] {
        QMenu* menu = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "ListingContextMenu" && w->isVisible()) menu = qobject_cast<QMenu*>(w);
        if (!menu) return;
        for (QAction* action : menu->actions()) {
            if (action->text() == "&Timing Diagram of this instruction") {
                chosen = true;
                menu->setActiveAction(action);
                QTest::keyClick(menu, Qt::Key_Return);
                return;
            }
        }
        menu->close();
    });
    menuWatch.start(0);
    QContextMenuEvent event(QContextMenuEvent::Mouse, point, View()->viewport()->mapToGlobal(point));
    QApplication::sendEvent(View()->viewport(), &event);
    menuWatch.stop();
    ASSERT_TRUE(chosen);
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_TRUE(Header().startsWith("Listing line 3002")) << Header().toStdString();
    // A is 32 after MVI: the byte STA would write.
    EXPECT_EQ(TableRows()[11][5], "32");
    // Shown until the machine moves on: then the window follows execution again.
    View()->DebugWindows().Refresh(RefreshScope::Stopped);
    EXPECT_TRUE(Header().startsWith("Listing line 3002")) << Header().toStdString();
    // The offscreen platform gives the activation back to no window when a menu closes.
    Frame()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Frame()));
    Key(Qt::Key_F10);
    EXPECT_EQ(ReadPc(), 0x3005);
    EXPECT_TRUE(Header().startsWith("Last executed: 3002 STA")) << Header().toStdString();
}

TEST_F(TimingWindowTest, ExportsSvgAndPngThatReadBack) {
    OpenByMenu();
    FirstStep();
    user->ExpectSaveFile(Path("mvi.svg"));
    Dialog()->ExportSvgButton()->click();
    QFile svg(Path("mvi.svg"));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&svg);
    QStringList labels, buses;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QStringLiteral("text")) continue;
        const QString cls = xml.attributes().value("class").toString();
        const QString text = xml.readElementText();
        if (cls == "cycle-label") labels << text;
        if (cls == "bus") buses << text;
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(labels, (QStringList{"M1 Opcode Fetch", "M2 Memory Read"}));
    // A15-A8 then AD7-AD0 of each cycle: 30; 00 3E; 30; 01 32.
    EXPECT_EQ(buses, (QStringList{"30", "00", "3E", "30", "01", "32"}));

    user->ExpectSaveFile(Path("mvi.png"));
    Dialog()->ExportPngButton()->click();
    QImage png(Path("mvi.png"));
    ASSERT_FALSE(png.isNull());
    const TimingDrawing& drawing = Dialog()->Diagram()->Drawing();
    EXPECT_EQ(png.size(), QSize(drawing.width * 2, drawing.height * 2));
    // Black ink on white paper.
    EXPECT_EQ(png.pixelColor(1, 1), QColor(Qt::white));
    int dark = 0;
    for (int y = 0; y < png.height(); y += 3)
        for (int x = 0; x < png.width(); x += 3) dark += png.pixelColor(x, y).lightness() < 80;
    EXPECT_GT(dark, 200);

    // A file that cannot be written is reported, and nothing is claimed.
    const QString unwritable = Path("missing/folder/mvi.svg");
    const FileProblem problem = ReplaceFileContents(unwritable.toStdString(), "x");
    ASSERT_TRUE(problem);
    user->ExpectSaveFile(unwritable)
        .ExpectMessage(QString::fromStdString(MessageWithDetail("Error Saving File", problem)));
    Dialog()->ExportSvgButton()->click();
    EXPECT_FALSE(QFile::exists(unwritable));
}

QString PdfText(const QString& path) {
    QProcess process;
    process.start("pdftotext", {"-layout", path, "-"});
    if (!process.waitForFinished(30000) || process.exitCode() != 0) return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

TEST_F(TimingWindowTest, PrintsOneInstructionAndTheListingsHandoutToPdf) {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "pdftotext missing";
    OpenByMenu();
    FirstStep();
    ASSERT_FALSE(Window().Content().entries.empty());
    ASSERT_FALSE(ExportTimingPdf(Path("one.pdf"), Window().Content().entries, "MVI", QPageSize::A4));
    const QString one = PdfText(Path("one.pdf"));
    EXPECT_TRUE(one.contains("M1 Opcode Fetch")) << one.toStdString();
    EXPECT_TRUE(one.contains("M2 Memory Read"));
    EXPECT_TRUE(one.contains("3000 MVI A 32"));
    EXPECT_TRUE(one.contains("Page 1 of 1"));

    // The handout: every line of the listing, with the machine as it is.
    std::vector<InstructionCycles> all;
    {
        std::lock_guard hold(MachineLock());
        all = TimingOfListing(Machine(), Listing());
    }
    ASSERT_EQ(all.size(), 3u);
    ASSERT_FALSE(ExportTimingPdf(Path("all.pdf"), all, "Handout", QPageSize::Letter));
    const QString handout = PdfText(Path("all.pdf"));
    for (const char* heading : {"3000 MVI A 32", "3002 STA 6010", "3005 HLT", "M4 Memory Write", "M2 Halt"})
        EXPECT_TRUE(handout.contains(heading)) << heading;
    const int perPage = TimingEntriesPerPage(all);
    EXPECT_TRUE(handout.contains(QStringLiteral("Page 1 of %1").arg((3 + perPage - 1) / perPage)));
}

// Without a printer the Print buttons save the pages as a PDF file the user names.
TEST_F(TimingWindowTest, ThePrintButtonsWithoutAPrinterSaveAPdf) {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "pdftotext missing";
    if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "a printer is set up here";
    OpenByMenu();
    FirstStep();
    user->ExpectSaveFile(Path("print.pdf"));
    Dialog()->PrintButton()->click();
    EXPECT_TRUE(PdfText(Path("print.pdf")).contains("M2 Memory Read"));
    user->ExpectSaveFile(Path("handout.pdf"));
    Dialog()->HandoutButton()->click();
    const QString handout = PdfText(Path("handout.pdf"));
    EXPECT_TRUE(handout.contains("3002 STA 6010")) << handout.toStdString();
    EXPECT_TRUE(handout.contains("3005 HLT"));
}

TEST_F(TimingWindowTest, ZoomedTheDrawingGrowsAndStaysTheSameDrawing) {
    OpenByMenu();
    FirstStep();
    const QSize at100 = Dialog()->Diagram()->size();
    platform::SetZoomPercent(200);
    const QSize at200 = Dialog()->Diagram()->size();
    platform::SetZoomPercent(100);
    EXPECT_EQ(at200, at100 * 2);
    EXPECT_EQ(Dialog()->Diagram()->size(), at100);
}

}  // namespace
}  // namespace tarnek::test
