// SPDX-License-Identifier: MIT
// Typing a line's comment in the listing: from the line's context menu and from Edit >
// Comment... for the line last clicked, in the code and the data listing; what a program
// file cannot keep is refused in the dialog, which stays open for a correction.
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTimer>

#include "PadFixture.h"
#include "assembly/ProgramExport.h"
#include "listing/ListingRowText.h"
#include "listing/ProgramFile.h"
#include "ui/resources/CommandIds.h"
#include "ui/resources/DialogTemplates.h"

namespace tarnek::test {
namespace {

class LineCommentsTest : public PadTest {
protected:
    // The Line Comment dialog, answered with `text` and OK.
    void AnswerComment(const QString& text, const QString& shownLine = {}) {
        user->ExpectDialog(res::kIddLineComment, [text, shownLine](QDialog& d) {
            auto& dialog = static_cast<platform::TemplateDialog&>(d);
            if (!shownLine.isEmpty()) {
                EXPECT_EQ(dialog.ControlText(res::kIdcCommentLine), shownLine);
            }
            platform::TypeInto(&d, res::kIdcCommentText, text);
            platform::PressButton(&d, platform::kIdOk);
        });
    }
    // The context menu of listing row `row`, its Comment... chosen as a student chooses it.
    void CommentFromMenu(int row) {
        QTimer::singleShot(50, [] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            for (QAction* a : menu->actions())
                if (a->text().startsWith("Co&mment")) menu->setActiveAction(a);
            QTest::keyClick(menu, Qt::Key_Return);
        });
        const QPoint local(40, row * kRowHeight + kRowHeight / 2 - View()->ScrollPosition());
        QContextMenuEvent event(QContextMenuEvent::Mouse, local, View()->viewport()->mapToGlobal(local));
        QApplication::sendEvent(View()->viewport(), &event);
    }
};

TEST_F(LineCommentsTest, ACommentTypedInTheListingIsShownSavedAndExported) {
    EnterCode(Listing(), "MVI A 07", {0x3E, 0x07});
    EnterHalt();
    AnswerComment(QStringLiteral("  seven into A  "), QStringLiteral("3000 MVI A 07 3E 07"));
    CommentFromMenu(0);
    EXPECT_EQ(Listing().codeLines[0].comment, "seven into A") << "the blanks around it go, as on import";
    EXPECT_EQ(RowText(Listing(), 0), "3000 MVI A 07 3E 07 ; seven into A");

    // Edit > Comment... acts on the line last clicked: here the HLT (on its third byte's
    // column, where a click edits nothing).
    ClickCell(6, 1);
    AnswerComment(QStringLiteral("done"));
    Dispatch(cmd::kLineComment);
    EXPECT_EQ(Listing().codeLines[1].comment, "done");

    const std::string file = WriteProgramText(Listing());
    EXPECT_NE(file.find("2::12288:MVI A 07:62:7:0::seven into A\n"), std::string::npos) << file;
    const ExportResult exported = ExportProgram(Listing(), ExportFormat::Assembly);
    EXPECT_NE(exported.bytes.find("\n        MVI A, 07H              ; seven into A\n"), std::string::npos)
        << exported.bytes;

    // An empty text removes the comment.
    AnswerComment(QString());
    CommentFromMenu(0);
    EXPECT_EQ(Listing().codeLines[0].comment, "");
}

TEST_F(LineCommentsTest, WhatAProgramFileCannotKeepIsRefusedInTheDialog) {
    EnterHalt();
    struct Case {
        QString text;
        QString message;
    };
    // 30 letters of two bytes each are 60 bytes, over the 50 a program file keeps.
    const Case cases[] = {
        {QStringLiteral("a\tb"),
         QStringLiteral("A comment cannot hold a tab, a line break or another control character.")},
        {QString(30, QChar(0xE9)), QStringLiteral("The comment is 60 bytes long; a program file keeps at most 50 "
                                                  "(a letter beyond ASCII takes two or more).")},
    };
    for (const Case& c : cases) {
        user->ExpectDialog(res::kIddLineComment, [this, c](QDialog& d) {
            platform::TypeInto(&d, res::kIdcCommentText, c.text);
            platform::PressButton(&d, platform::kIdOk);
            EXPECT_TRUE(d.isVisible()) << "still open for a correction";
            EXPECT_EQ(user->Transcript().last(), "message: " + c.message + " -> OK");
        });
        user->ExpectMessage(c.message);
        CommentFromMenu(0);
        EXPECT_EQ(Listing().codeLines[0].comment, "") << "the script left it open: cancelled";
    }
}

TEST_F(LineCommentsTest, ADataLineTakesACommentFromItsMenuAndFromTheEditMenu) {
    Dispatch(cmd::kDataEntry);
    ASSERT_FALSE(Listing().codeEntry);
    Digits("41");
    Digits("42");
    ASSERT_EQ(Listing().dataCount, 2);
    AnswerComment(QStringLiteral("the letter A"));
    CommentFromMenu(0);
    EXPECT_EQ(Listing().dataLines[0].comment, "the letter A");
    ClickCell(6, 1);
    AnswerComment(QStringLiteral("and B"));
    Dispatch(cmd::kLineComment);
    EXPECT_EQ(Listing().dataLines[1].comment, "and B");
    // The line chosen in the data listing is not a code line's choice.
    Dispatch(cmd::kCodeEntry);
    Dispatch(cmd::kLineComment);  // nothing chosen in the code: no dialog
}

// The Menu key's event carries the middle of the view: the menu is still the line's the
// keyboard cursor is on (the second of two, far above the middle).
TEST_F(LineCommentsTest, TheMenuKeyOpensTheKeyboardCursorsLinesMenu) {
    EnterCode(Listing(), "MVI A 07", {0x3E, 0x07});
    EnterHalt();
    View()->setFocus();
    QTest::keyClick(View(), Qt::Key_Down);
    QTest::keyClick(View(), Qt::Key_Down);
    ASSERT_EQ(View()->KeyboardLine(), std::optional<int>(1));
    bool menuShown = false;
    QTimer::singleShot(50, [&menuShown] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        menuShown = true;
        for (QAction* a : menu->actions())
            if (a->text().startsWith("Co&mment")) menu->setActiveAction(a);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    AnswerComment(QStringLiteral("stop"), QStringLiteral("3002 HLT 76"));
    const QPoint middle = View()->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Keyboard, middle, View()->mapToGlobal(middle));
    QApplication::sendEvent(View(), &event);
    EXPECT_TRUE(menuShown);
    EXPECT_EQ(Listing().codeLines[1].comment, "stop");
    EXPECT_EQ(Listing().codeLines[0].comment, "");
}

}  // namespace
}  // namespace tarnek::test
