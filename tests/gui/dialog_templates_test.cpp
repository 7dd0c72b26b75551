// SPDX-License-Identifier: MIT
// The one table of dialog templates: every dialog of the program under its own number, each
// control number used once in its dialog, and every template buildable.
#include <gtest/gtest.h>

#include <QWidget>
#include <set>
#include <vector>

#include "ui/platform/DialogTemplate.h"
#include "ui/resources/DialogTemplates.h"

namespace tarnek::test {
namespace {

TEST(DialogTemplates, EveryDialogOnceUnderItsNumber) {
    // About, the five debug windows and their modify dialogs, the pad, the three editing
    // dialogs and Line Comment, speed and execution address.
    const std::vector<int> expected{100, 130, 131, 133, 134, 135, 136, 137, 138, 139,
                                    140, 141, 143, 144, 147, 148, 149, 150, 151, 165};
    EXPECT_EQ(res::DialogTemplateIds(), expected);
    EXPECT_EQ(res::FindDialogTemplate(132), nullptr);
}

TEST(DialogTemplates, EachControlNumberNamesOneControlOfItsDialog) {
    for (int id : res::DialogTemplateIds()) {
        const res::DialogTemplate* t = res::FindDialogTemplate(id);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->id, id);
        std::set<int> seen;
        for (const res::ControlTemplate& c : t->controls) {
            if (c.id == res::kIdStatic) continue;
            EXPECT_TRUE(seen.insert(c.id).second) << "dialog " << id << ": control " << c.id << " twice";
        }
        // Built, every numbered control is found by its number.
        platform::TemplateDialog dialog(id);
        for (int control : seen) EXPECT_NE(dialog.Control(control), nullptr) << id << " " << control;
    }
}

}  // namespace
}  // namespace tarnek::test
