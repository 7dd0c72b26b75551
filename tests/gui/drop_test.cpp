// SPDX-License-Identifier: MIT
// A .sim file dropped on the main window opens as File > Open opens it, after the same
// save prompt.
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QUrl>

#include "GuiFixture.h"
#include "listing/ProgramListing.h"

namespace tarnek::test {
namespace {

using platform::Reply;

class DropTest : public GuiTest {
protected:
    // A program of one HLT at 3000 in a file of its own, saved by the program itself.
    QString SavedProgram(const QString& name) {
        EnterHalt();
        const QString path = Path(name);
        user->ExpectSaveFile(path);
        View()->OnFileSaveAs();
        return path;
    }

    void Drop(const QString& path) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        // Qt delivers a drop only to the widget that accepted the drag's entry.
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Frame(), &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Frame(), &drop);
    }
};

TEST_F(DropTest, AnUnsavedProgramIsOfferedForSavingAndCancelKeepsIt) {
    const QString dropped = SavedProgram("dropped.sim");
    View()->OnFileNew();
    EnterHalt();
    EnterHalt();
    user->ExpectMessage("Save Current File", Reply::Cancel);
    Drop(dropped);
    EXPECT_EQ(Listing().codeNext, Listing().codeStart + 2);
    EXPECT_TRUE(View()->FileState().untitled);
}

TEST_F(DropTest, AnUnsavedProgramAnsweredNoGivesWayToTheDroppedFile) {
    const QString dropped = SavedProgram("dropped.sim");
    View()->OnFileNew();
    EnterHalt();
    EnterHalt();
    user->ExpectMessage("Save Current File", Reply::No);
    Drop(dropped);
    EXPECT_EQ(Listing().codeNext, Listing().codeStart + 1);
    EXPECT_EQ(View()->FileState().filePath, dropped.toStdString());
}

TEST_F(DropTest, AProgramJustSavedIsNotOfferedForSavingAgain) {
    // File > Open asks only for a program that differs from its file; so does a drop.
    const QString dropped = SavedProgram("dropped.sim");
    SavedProgram("current.sim");
    Drop(dropped);
    EXPECT_EQ(View()->FileState().filePath, dropped.toStdString());
    EXPECT_EQ(user->Transcript().size(), 2);  // the two Save As dialogs, no prompt
}

}  // namespace
}  // namespace tarnek::test
