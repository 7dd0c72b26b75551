// SPDX-License-Identifier: MIT
// Start-up on the screen this run was given (one ctest entry per screen size).
#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include "ui/platform/WindowTimer.h"

#include "display/DisplaySettings.h"
#include "ui/listing/SimulatorView.h"
#include "ui/platform/ScriptedUser.h"
#include "ui/shell/ChildFrame.h"
#include "ui/shell/MainFrame.h"
#include "ui/shell/SimulatorApp.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace tarnek::test {
namespace {

// Hand-worked from the screen sizes students have: 1024x768 and up get the large windows,
// 800x600 up to it (a 1080p laptop at 150 % is a logical 1280x720) the small ones.
bool Accepted(QSize s) { return s.width() >= 800 && s.height() >= 600; }
bool Small(QSize s) { return s.width() < 1024 || s.height() < 768; }

TEST(Startup, OnThisScreenStartsWithTheRightSettingsOrRefuses) {
    const QSize screen = QGuiApplication::primaryScreen()->size();
    platform::ScriptedUser user;
    CSimulatorApp app;
    if (!Accepted(screen)) {
        user.ExpectMessage(
            QStringLiteral("Tarnek can run in 800x600, 1024x768 or Higher Modes only.\n"
                           " Please switch to any of them before running."));
        EXPECT_FALSE(app.InitInstance({}));
        EXPECT_EQ(app.MainFrame(), nullptr);
        EXPECT_EQ(user.MessageCaptions(), QStringList{QStringLiteral("Tarnek")});
        EXPECT_FALSE(user.AnyMessageHadIcon());
        EXPECT_TRUE(user.ScriptDone());
        return;
    }
    ASSERT_TRUE(app.InitInstance({}));
    EXPECT_TRUE(user.Transcript().isEmpty()) << user.Transcript().join(u'\n').toStdString();
    const bool small = Small(screen);
    EXPECT_EQ(Display().lowResolution, small);
    EXPECT_EQ(Display().dialogFontFace, small ? "MS Serif" : "MS Sans Serif");
    EXPECT_EQ(Display().dialogFontSize, small ? 6 : 8);
    EXPECT_EQ(Display().padFontSize, small ? 7 : 8);
    EXPECT_EQ(Display().listingFontSize, 8);

    CMainFrame* frame = app.MainFrame();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Tarnek - The 8085 Microprocessor Simulator"));
    CChildFrame* child = frame->ActiveChild();
    ASSERT_NE(child, nullptr);
    // 650 high (480 on a small screen), or as high as the room under the toolbar where that
    // is a quarter more; a row more in view for every 20 pixels more.
    const int base = small ? 480 : 650;
    const int room = frame->MdiArea()->height();
    const int height = child->SubWindow()->height();
    EXPECT_EQ(height, room >= base + base / 4 ? room : base) << "room " << room;
    EXPECT_EQ(Display().visibleLines, (small ? 19 : 29) + (height - base) / 20);
    EXPECT_GE(child->SubWindow()->width(), 310);
    EXPECT_EQ(child->SubWindow()->windowTitle(), QStringLiteral("Code Entry Window - [Sim1.sim]"));
    // The whole child window fits on the screen under the toolbar.
    const QPoint bottom = child->SubWindow()->mapTo(frame, child->SubWindow()->rect().bottomRight());
    EXPECT_LE(bottom.y(), frame->statusBar()->geometry().top());
    EXPECT_LE(frame->width(), screen.width());
    // The child window has a caption and nothing to close, minimise or maximise it with.
    const Qt::WindowFlags flags = child->SubWindow()->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
    EXPECT_FALSE(flags & (Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint));
    // The first update started the view's timer; a slow machine (a sanitizer build under
    // load) may already have seen its first tick find nothing to do and let it rest.
    ASSERT_NE(child->View()->Timer(), nullptr);
    EXPECT_TRUE(child->View()->Timer()->Active() || child->View()->Timer()->Ticks() > 0);
}

TEST(Startup, AFileNamedOnTheCommandLineIsOpened) {
    const QSize screen = QGuiApplication::primaryScreen()->size();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("given.sim"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(
            "8085 Simulator V 1.0\nCode\n1::12288:HLT :118:0:0:\nCode End:\nEntered Labels\nEntered Labels "
            "End:\nUnresolved Labels\nUnresolved Labels End:\nData\nData End:\nEntered Data Labels\n"
            "Entered Data Labels End:\nEnd of File\n");
    }
    platform::ScriptedUser user;
    CSimulatorApp app;
    if (!Accepted(screen)) {
        // A refused screen reads no file: the program stops at its message.
        user.ExpectMessage(
            QStringLiteral("Tarnek can run in 800x600, 1024x768 or Higher Modes only.\n"
                           " Please switch to any of them before running."));
        EXPECT_FALSE(app.InitInstance({path}));
        EXPECT_EQ(Listing().codeCount, 0);
        EXPECT_TRUE(user.ScriptDone());
        return;
    }
    ASSERT_TRUE(app.InitInstance({path}));
    EXPECT_EQ(Listing().codeCount, 1);
    EXPECT_EQ(app.MainFrame()->ActiveChild()->SubWindow()->windowTitle(),
              QStringLiteral("Code Entry Window - [given.sim]"));
    EXPECT_EQ(RecentFiles().value(0), path);
}

TEST(Startup, AMissingFileOnTheCommandLineIsReportedWhetherItsPathIsAbsoluteOrNot) {
    const QSize screen = QGuiApplication::primaryScreen()->size();
    if (!Accepted(screen)) GTEST_SKIP() << "this screen is refused";
    QTemporaryDir dir;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());
    for (const QString& path : {dir.filePath(QStringLiteral("absent.sim")), QStringLiteral("absent.sim")}) {
        platform::ScriptedUser user;
        user.ExpectMessage(QStringLiteral("Error Opening File"));
        CSimulatorApp app;
        ASSERT_TRUE(app.InitInstance({path}));
        EXPECT_TRUE(user.ScriptDone()) << path.toStdString();
        EXPECT_EQ(user.MessageDetails().value(0), path + QStringLiteral("\nnot found"));
        EXPECT_TRUE(user.Failures().isEmpty()) << user.Failures().join(u'\n').toStdString();
    }
    QDir::setCurrent(previous);
}

}  // namespace
}  // namespace tarnek::test
