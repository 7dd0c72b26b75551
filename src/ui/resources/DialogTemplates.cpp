// SPDX-License-Identifier: MIT
#include "ui/resources/DialogTemplates.h"

#include <QtGlobal>

#include <map>
#include <stdexcept>
#include <string>

#include "entry/PadModel.h"
#include "ui/resources/TemplateParts.h"

namespace tarnek::res {
namespace {

void AddShellTemplates(std::vector<DialogTemplate>& out) {
    out.push_back(DialogTemplate{
        kIddAbout,
        QT_TRANSLATE_NOOP("Dialogs", "About Simulator"),
        "Comic Sans MS",
        8,
        QSize(187, 170),
        {
            {ControlKind::GroupBox, kIdStatic, "", QRect(7, 4, 173, 136)},
            {ControlKind::Icon, kIdStatic, "", QRect(16, 18, 24, 24)},
            {ControlKind::Static, kIdcAboutTitle, "", QRect(46, 18, 126, 40)},
            {ControlKind::DefaultButton, kIdOk, QT_TRANSLATE_NOOP("Dialogs", "OK"), QRect(37, 148, 50, 14)},
            {ControlKind::Button, kIdCancel, QT_TRANSLATE_NOOP("Dialogs", "Cancel"), QRect(100, 148, 50, 14)},
        },
    });
}

void AddEditingTemplates(std::vector<DialogTemplate>& out) {
    out.push_back(DialogTemplate{
        kIddLabelEntry,
        QT_TRANSLATE_NOOP("Dialogs", "Label Entry"),
        "MS Sans Serif",
        8,
        QSize(139, 66),
        {
            {ControlKind::Static, kIdcLabelPrompt, QT_TRANSLATE_NOOP("Dialogs", "Enter The Label"),
             QRect(10, 9, 60, 9)},
            {ControlKind::Edit, kIdcLabelText, "", QRect(75, 7, 54, 13), static_cast<int>(tarnek::kMaxLabelLength)},
            {ControlKind::Static, kIdcLabelLimit, QT_TRANSLATE_NOOP("Dialogs", "At most 5 characters; case-sensitive"),
             QRect(10, 25, 124, 9)},
            {ControlKind::DefaultButton, kIdOk, QT_TRANSLATE_NOOP("Dialogs", "OK"), QRect(18, 43, 45, 14)},
            {ControlKind::Button, kIdCancel, QT_TRANSLATE_NOOP("Dialogs", "Cancel"), QRect(76, 43, 45, 14)},
        },
    });
    out.push_back(DialogTemplate{
        kIddStartAddress,
        QT_TRANSLATE_NOOP("Dialogs", "Starting Address"),
        "MS Sans Serif",
        8,
        QSize(150, 55),
        {
            {ControlKind::Static, kIdcStartAddressPrompt, QT_TRANSLATE_NOOP("Dialogs", "Enter The New Address"),
             QRect(10, 9, 80, 9)},
            {ControlKind::Static, kIdcStartAddressPrefix, "0x", QRect(94, 9, 10, 9)},
            {ControlKind::Edit, kIdcStartAddressText, "", QRect(105, 7, 35, 13), 4, true, 0, true},
            {ControlKind::DefaultButton, kIdOk, QT_TRANSLATE_NOOP("Dialogs", "OK"), QRect(52, 32, 45, 14)},
        },
    });
    out.push_back(DialogTemplate{
        kIddLineComment,
        QT_TRANSLATE_NOOP("Dialogs", "Line Comment"),
        "MS Sans Serif",
        8,
        QSize(220, 80),
        {
            {ControlKind::Static, kIdcCommentLine, "", QRect(10, 7, 200, 9)},
            {ControlKind::Static, kIdcCommentPrompt, QT_TRANSLATE_NOOP("Dialogs", "Comment :"), QRect(10, 23, 40, 9)},
            {ControlKind::Edit, kIdcCommentText, "", QRect(52, 21, 158, 13),
             static_cast<int>(tarnek::kMaxCommentLength)},
            {ControlKind::Static, kIdcCommentLimit,
             QT_TRANSLATE_NOOP("Dialogs", "At most 50 characters; empty removes the comment"), QRect(10, 39, 200, 9)},
            {ControlKind::DefaultButton, kIdOk, QT_TRANSLATE_NOOP("Dialogs", "OK"), QRect(50, 57, 45, 14)},
            {ControlKind::Button, kIdCancel, QT_TRANSLATE_NOOP("Dialogs", "Cancel"), QRect(125, 57, 45, 14)},
        },
    });
    out.push_back(DialogTemplate{
        kIddAddDelete,
        QT_TRANSLATE_NOOP("Dialogs", "Add or Delete Instructions "),
        "MS Sans Serif",
        8,
        QSize(180, 109),
        {
            {ControlKind::Static, kIdcAddDeleteCaption, QT_TRANSLATE_NOOP("Dialogs", "Instruction : "),
             QRect(10, 9, 48, 9)},
            {ControlKind::Static, kIdcAddDeleteLine, "", QRect(60, 9, 110, 9)},
            {ControlKind::Static, kIdcAddDeleteOption, QT_TRANSLATE_NOOP("Dialogs", "Select Your Option :"),
             QRect(10, 25, 100, 9)},
            {ControlKind::Radio, kIdcDeleteThis, QT_TRANSLATE_NOOP("Dialogs", "Delete this Instruction"),
             QRect(20, 38, 140, 11)},
            {ControlKind::Radio, kIdcAddBefore, QT_TRANSLATE_NOOP("Dialogs", "Add Instruction before "),
             QRect(20, 51, 140, 11)},
            {ControlKind::Radio, kIdcReplaceThis, QT_TRANSLATE_NOOP("Dialogs", "Replace this Instruction"),
             QRect(20, 64, 140, 11)},
            {ControlKind::DefaultButton, kIdOk, QT_TRANSLATE_NOOP("Dialogs", "OK"), QRect(35, 86, 45, 14)},
            {ControlKind::Button, kIdCancel, QT_TRANSLATE_NOOP("Dialogs", "Cancel"), QRect(100, 86, 45, 14)},
        },
    });
}

void AddExecutionTemplates(std::vector<DialogTemplate>& out) {
    out.push_back(DialogTemplate{
        kIddGetExecutionAddress,
        QT_TRANSLATE_NOOP("Dialogs", "Get Execution Address"),
        "MS Sans Serif",
        8,
        QSize(186, 47),
        {
            {ControlKind::Static, kIdStatic, QT_TRANSLATE_NOOP("Dialogs", "Enter the Starting Address"),
             QRect(7, 7, 110, 8)},
            {ControlKind::Static, kIdStatic, QT_TRANSLATE_NOOP("Dialogs", "Address"), QRect(7, 26, 30, 8)},
            {ControlKind::Static, kIdStatic, "0x", QRect(41, 26, 10, 8)},
            {ControlKind::Edit, kIdcExecutionAddress, "", QRect(53, 24, 40, 12), 4, true, 0, true},
            {ControlKind::DefaultButton, kIdOk, QT_TRANSLATE_NOOP("Dialogs", "OK"), QRect(129, 7, 50, 14)},
            {ControlKind::Button, kIdCancel, QT_TRANSLATE_NOOP("Dialogs", "Cancel"), QRect(129, 26, 50, 14)},
        },
    });
    out.push_back(DialogTemplate{
        kIddExecutionSpeed,
        QT_TRANSLATE_NOOP("Dialogs", "Set Execution Speed"),
        "MS Sans Serif",
        8,
        QSize(145, 95),
        {
            {ControlKind::Static, kIdStatic, QT_TRANSLATE_NOOP("Dialogs", "Select the Execution Speed"),
             QRect(7, 7, 131, 8)},
            {ControlKind::Slider, kIdcSpeedTrackbar, "", QRect(7, 20, 131, 18)},
            {ControlKind::Static, kIdStatic, QT_TRANSLATE_NOOP("Dialogs", "Slow"), QRect(7, 40, 24, 8)},
            {ControlKind::Static, kIdcSpeedValue, "", QRect(33, 40, 86, 8)},
            {ControlKind::Static, kIdStatic, QT_TRANSLATE_NOOP("Dialogs", "Fast"), QRect(121, 40, 17, 8)},
            {ControlKind::CheckBox, kIdcSpeedRealTime, QT_TRANSLATE_NOOP("Dialogs", "Real time (3.072 MHz)"),
             QRect(7, 54, 131, 10)},
            {ControlKind::DefaultButton, kIdOk, QT_TRANSLATE_NOOP("Dialogs", "OK"), QRect(18, 72, 50, 14)},
            {ControlKind::Button, kIdCancel, QT_TRANSLATE_NOOP("Dialogs", "Cancel"), QRect(77, 72, 50, 14)},
        },
    });
}

std::map<int, DialogTemplate> BuildTable() {
    std::vector<DialogTemplate> all;
    AddShellTemplates(all);
    AddEditingTemplates(all);
    AddExecutionTemplates(all);
    for (DialogTemplate& t : DebugDialogTemplates()) all.push_back(std::move(t));
    all.push_back(PadTemplate());
    std::map<int, DialogTemplate> table;
    for (DialogTemplate& t : all) {
        const int id = t.id;
        // Two dialogs under one number would silently lose one of them.
        if (!table.emplace(id, std::move(t)).second)
            throw std::logic_error("dialog template " + std::to_string(id) + " defined twice");
    }
    return table;
}

const std::map<int, DialogTemplate>& Table() {
    static const std::map<int, DialogTemplate> table = BuildTable();
    return table;
}

}  // namespace

const DialogTemplate* FindDialogTemplate(int id) {
    const auto it = Table().find(id);
    return it == Table().end() ? nullptr : &it->second;
}

std::vector<int> DialogTemplateIds() {
    std::vector<int> ids;
    for (const auto& entry : Table()) ids.push_back(entry.first);
    return ids;
}

}  // namespace tarnek::res
