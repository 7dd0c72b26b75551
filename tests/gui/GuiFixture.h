// SPDX-License-Identifier: MIT
// A started application with a scripted user, as each GUI test begins.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "../support/ProgramEntry.h"
#include "execution/RunDisplay.h"
#include "listing/ProgramListing.h"
#include "program/ProgramReset.h"
#include "ui/listing/SimulatorView.h"
#include "ui/platform/ScriptedUser.h"
#include "ui/shell/ChildFrame.h"
#include "ui/shell/MainFrame.h"
#include "ui/shell/SimulatorApp.h"

// Readable QStrings in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace tarnek::test {

class GuiTest : public ::testing::Test {
protected:
    void SetUp() override {
        Listing().codeEntry = true;
        user = std::make_unique<platform::ScriptedUser>();
        app = std::make_unique<CSimulatorApp>();
        ASSERT_TRUE(app->InitInstance({}, QSize(1024, 768)));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Frame()));
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override {
        EXPECT_TRUE(user->Failures().isEmpty()) << user->Failures().join(u'\n').toStdString();
        EXPECT_TRUE(user->ScriptDone()) << "script steps left over; transcript:\n"
                                        << user->Transcript().join(u'\n').toStdString();
        // Leave without the exit prompt: the next test starts afresh.
        ResetProgram();
        Listing().codeEntry = true;  // a reset leaves the entry mode alone
        app.reset();
        user.reset();
    }

    CMainFrame* Frame() const { return app->MainFrame(); }
    CSimulatorView* View() const { return Frame()->ActiveView(); }
    QString Caption() const { return Frame()->ActiveChild()->SubWindow()->windowTitle(); }
    QString Path(const QString& name) const { return dir.filePath(name); }

    // One complete instruction at the end of the code listing, as the pad leaves it.
    static void EnterHalt() { EnterCode(Listing(), "HLT ", {0x76}); }

    std::unique_ptr<platform::ScriptedUser> user;
    std::unique_ptr<CSimulatorApp> app;
    QTemporaryDir dir;
};

// The same, with runs at full speed; the start-up delay comes back for the next test.
class FullSpeedGuiTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        savedDelay_ = RunDisplay().instructionDelay;
        RunDisplay().instructionDelay = 0.0;
    }
    void TearDown() override {
        GuiTest::TearDown();
        RunDisplay().instructionDelay = savedDelay_;
    }

private:
    double savedDelay_ = 100.0;
};

}  // namespace tarnek::test
