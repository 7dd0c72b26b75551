// SPDX-License-Identifier: MIT
// The pad's four frames show and report their state by their rule while the buttons inside
// keep theirs: drawn black and reported enabled while their buttons can act, grey and
// disabled otherwise, "SF Registers" always grey.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QGroupBox>

#include "PadFixture.h"
#include "entry/PadModel.h"

namespace tarnek::test {
namespace {

class PadFramesTest : public PadTest {
protected:
    QGroupBox* Frame(int id) const { return qobject_cast<QGroupBox*>(PadDlg()->Control(id)); }
    static bool ReportedEnabled(QGroupBox* frame) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(frame);
        return face && !face->state().disabled;
    }
    // The title is drawn in the frame's window-text colour: the dialog's own, or its grey.
    static bool DrawnEnabled(QGroupBox* frame) {
        const QPalette base = frame->parentWidget()->palette();
        const QColor title = frame->palette().color(QPalette::Active, QPalette::WindowText);
        EXPECT_NE(base.color(QPalette::Active, QPalette::WindowText),
                  base.color(QPalette::Disabled, QPalette::WindowText));
        return title == base.color(QPalette::Active, QPalette::WindowText);
    }
    void Expect(int id, bool on, const char* when) {
        QGroupBox* frame = Frame(id);
        ASSERT_NE(frame, nullptr) << id;
        EXPECT_EQ(DrawnEnabled(frame), on) << frame->title().toStdString() << " " << when;
        EXPECT_EQ(ReportedEnabled(frame), on) << frame->title().toStdString() << " " << when;
        EXPECT_TRUE(frame->isEnabled()) << "the buttons inside keep their own state";
    }
};

TEST_F(PadFramesTest, FramesFollowTheirButtons) {
    Expect(kFrameRegisters, false, "idle");
    Expect(kFrameNumbers, false, "idle");
    Expect(kFrameConditions, false, "idle");
    Expect(kFrameStackPairs, false, "idle");

    Mnemonic("MVI");  // a register first
    Expect(kFrameRegisters, true, "MVI");
    Expect(kFrameNumbers, false, "MVI");
    Register("A");  // then the digits
    Expect(kFrameRegisters, false, "MVI A");
    Expect(kFrameNumbers, true, "MVI A");
    Digits("05");
    Expect(kFrameNumbers, false, "MVI A 05");

    Mnemonic("PUSH");  // the pairs work, their frame stays grey
    EXPECT_TRUE(Button(PairId("B"))->isEnabled());
    Expect(kFrameStackPairs, false, "PUSH");
    Pair("B");
    Expect(kFrameStackPairs, false, "PUSH B");
}

TEST_F(PadFramesTest, ConditionsFrameIsOnWhileAConditionIsAsked) {
    Mnemonic("Rx");  // a conditional return: only the condition follows
    ASSERT_TRUE(Button(ConditionId("Z"))->isEnabled());
    Expect(kFrameConditions, true, "Rx");
    Condition("Z");
    Expect(kFrameConditions, false, "RZ");
}

}  // namespace
}  // namespace tarnek::test
