// SPDX-License-Identifier: MIT
#include "ui/resources/DebugTemplates.h"

#include <QtGlobal>

#include "ui/resources/TemplateParts.h"

namespace tarnek::res {
namespace {

ControlTemplate Label(int id, std::string_view text, QRect rect) { return {ControlKind::Static, id, text, rect}; }
ControlTemplate Button(int id, std::string_view text, QRect rect) { return {ControlKind::Button, id, text, rect}; }
ControlTemplate DefaultButton(int id, std::string_view text, QRect rect) {
    return {ControlKind::DefaultButton, id, text, rect};
}
// Every field of these windows holds upper-case hexadecimal (or a counter).
ControlTemplate Field(int id, QRect rect, int limit = 0) { return {ControlKind::Edit, id, "", rect, limit, true}; }
// A field the student types a hexadecimal number into.
ControlTemplate HexField(int id, QRect rect, int limit) {
    return {ControlKind::Edit, id, "", rect, limit, true, 0, true};
}

// One line of a modify dialog: the label, the "0x" before the field, the field.
void AddHexRow(std::vector<ControlTemplate>& controls, int labelId, std::string_view label, int prefixId, int fieldId,
               int limit, int x, int y, int labelWidth) {
    controls.push_back(Label(labelId, label, QRect(x, y + 2, labelWidth, 8)));
    controls.push_back(Label(prefixId, "0x", QRect(x + labelWidth + 2, y + 2, 10, 8)));
    controls.push_back(HexField(fieldId, QRect(x + labelWidth + 13, y, limit == 4 ? 32 : 20, 12), limit));
}

void AddWindows(std::vector<DialogTemplate>& out) {
    // Registers: two columns of fields inside the group, the flag bits under them.
    {
        std::vector<ControlTemplate> c;
        c.push_back({ControlKind::GroupBox, 1001, QT_TRANSLATE_NOOP("Dialogs", "Registers"), QRect(7, 4, 108, 130)});
        struct Pair {
            int leftLabel;
            std::string_view left;
            int leftField;
            int rightLabel;
            std::string_view right;
            int rightField;
        };
        const Pair pairs[] = {
            {1003, "A", kIdcRegA, 1023, QT_TRANSLATE_NOOP("Dialogs", "Flags"), kIdcRegFlags},
            {1004, "B", kIdcRegB, 1005, "C", kIdcRegC},
            {1006, "D", kIdcRegD, 1007, "E", kIdcRegE},
            {1008, "H", kIdcRegH, 1009, "L", kIdcRegL},
            {1011, "PC", kIdcRegPC, 1010, "SP", kIdcRegSP},
        };
        int y = 18;
        for (const Pair& p : pairs) {
            c.push_back(Label(p.leftLabel, p.left, QRect(15, y + 2, 16, 8)));
            c.push_back(Field(p.leftField, QRect(33, y, 26, 12)));
            c.push_back(Label(p.rightLabel, p.right, QRect(64, y + 2, 20, 8)));
            c.push_back(Field(p.rightField, QRect(85, y, 26, 12)));
            y += 18;
        }
        c.push_back(Label(1012, QT_TRANSLATE_NOOP("Dialogs", "Flags"), QRect(15, y + 2, 22, 8)));
        c.push_back(Field(kIdcRegFlagBits, QRect(40, y, 56, 12)));
        c.push_back(Label(kIdcRegFlagCaption, "SZ_A_P_C", QRect(40, y + 13, 56, 10)));
        out.push_back(DialogTemplate{kIddRegisters, QT_TRANSLATE_NOOP("Dialogs", "Registers"), "MS Sans Serif", 8,
                                     QSize(122, 140), c});
    }
    out.push_back(DialogTemplate{
        kIddMemoryDump,
        QT_TRANSLATE_NOOP("Dialogs", "Memory Dump"),
        "MS Sans Serif",
        8,
        QSize(355, 151),
        {
            Button(kIdcMemDisplayStyle, QT_TRANSLATE_NOOP("Dialogs", "Display Style"), QRect(4, 4, 54, 14)),
            Button(kIdcMemAddressRange, QT_TRANSLATE_NOOP("Dialogs", "Address Range"), QRect(61, 4, 58, 14)),
            Button(kIdcMemFill, QT_TRANSLATE_NOOP("Dialogs", "Fill Memory"), QRect(122, 4, 50, 14)),
            Button(kIdcMemFillSingle, QT_TRANSLATE_NOOP("Dialogs", "Fill Single Memory"), QRect(175, 4, 70, 14)),
            Button(kIdcMemCopy, QT_TRANSLATE_NOOP("Dialogs", "Copy Block"), QRect(248, 4, 50, 14)),
            Button(kIdcMemRefresh, QT_TRANSLATE_NOOP("Dialogs", "Refresh"), QRect(301, 4, 50, 14)),
            {ControlKind::List, kIdcMemList, "", QRect(4, 22, 347, 125)},
        },
    });
    out.push_back(DialogTemplate{
        kIddCycles,
        QT_TRANSLATE_NOOP("Dialogs", "M/c Cycles & T-States"),
        "MS Sans Serif",
        8,
        QSize(224, 56),
        {
            Label(1002, QT_TRANSLATE_NOOP("Dialogs", "Machine Cycles"), QRect(7, 17, 54, 8)),
            Field(kIdcMachineCycles, QRect(62, 15, 50, 12)),
            Label(1003, QT_TRANSLATE_NOOP("Dialogs", "T-States"), QRect(122, 17, 32, 8)),
            Field(kIdcTStates, QRect(156, 15, 60, 12)),
            Label(kIdcSimulatedTimeLabel, QT_TRANSLATE_NOOP("Dialogs", "Time at 3.072 MHz"), QRect(7, 35, 80, 8)),
            // Units in lower case ("ms", "µs"): not an upper-case field.
            ControlTemplate{ControlKind::Edit, kIdcSimulatedTime, "", QRect(156, 33, 60, 12)},
        },
    });
    out.push_back(DialogTemplate{
        kIddStack,
        QT_TRANSLATE_NOOP("Dialogs", "Stack"),
        "MS Sans Serif",
        8,
        QSize(223, 125),
        {
            Button(kIdcStackDisplayStyle, QT_TRANSLATE_NOOP("Dialogs", "Display Style"), QRect(4, 4, 54, 14)),
            Button(kIdcStackAddressRange, QT_TRANSLATE_NOOP("Dialogs", "Address Range"), QRect(61, 4, 58, 14)),
            Button(kIdcStackRefresh, QT_TRANSLATE_NOOP("Dialogs", "Refresh"), QRect(122, 4, 50, 14)),
            {ControlKind::List, kIdcStackList, "", QRect(4, 22, 215, 99)},
        },
    });
    out.push_back(DialogTemplate{
        kIddInputOutput,
        QT_TRANSLATE_NOOP("Dialogs", "Input/Output"),
        "MS Sans Serif",
        8,
        QSize(144, 158),
        {
            Button(kIdcIoDisplayStyle, QT_TRANSLATE_NOOP("Dialogs", "Display Style"), QRect(4, 4, 54, 14)),
            Button(kIdcIoRefresh, QT_TRANSLATE_NOOP("Dialogs", "Refresh"), QRect(61, 4, 38, 14)),
            Button(kIdcIoModify, QT_TRANSLATE_NOOP("Dialogs", "Modify"), QRect(102, 4, 38, 14)),
            {ControlKind::List, kIdcIoList, "", QRect(4, 22, 136, 132)},
        },
    });
}

void AddDialogs(std::vector<DialogTemplate>& out) {
    out.push_back(DialogTemplate{
        kIddDisplayStyle,
        QT_TRANSLATE_NOOP("Dialogs", "Display Style"),
        "MS Sans Serif",
        8,
        QSize(150, 54),
        {
            Label(kIdStatic, QT_TRANSLATE_NOOP("Dialogs", "Select Your Option :"), QRect(7, 7, 80, 8)),
            {ControlKind::Radio, kIdcHexadecimal, QT_TRANSLATE_NOOP("Dialogs", "Hexadecimal"), QRect(14, 20, 66, 10)},
            {ControlKind::Radio, kIdcDecimal, QT_TRANSLATE_NOOP("Dialogs", "Decimal"), QRect(14, 34, 66, 10)},
            DefaultButton(kIdOk, QT_TRANSLATE_NOOP("Dialogs", "OK"), QRect(95, 7, 48, 14)),
            Button(kIdCancel, QT_TRANSLATE_NOOP("Dialogs", "Cancel"), QRect(95, 26, 48, 14)),
        },
    });
    {
        std::vector<ControlTemplate> c;
        c.push_back({ControlKind::GroupBox, 1065, QT_TRANSLATE_NOOP("Dialogs", "Registers"), QRect(7, 4, 124, 102)});
        struct Row {
            int label;
            std::string_view text;
            int field;
            int limit;
        };
        const Row rows[] = {
            {1055, "A", kIdcModA, 2},   {1064, QT_TRANSLATE_NOOP("Dialogs", "Flags"), kIdcModFlags, 2},
            {1056, "B", kIdcModB, 2},   {1063, "C", kIdcModC, 2},
            {1057, "D", kIdcModD, 2},   {1062, "E", kIdcModE, 2},
            {1058, "H", kIdcModH, 2},   {1061, "L", kIdcModL, 2},
            {1059, "PC", kIdcModPC, 4}, {1060, "SP", kIdcModSP, 4},
        };
        // Two columns, in the order the fields are tabbed through.
        for (int i = 0; i < 10; ++i) {
            const Row& r = rows[i];
            const int x = i % 2 == 0 ? 14 : 72;
            const int y = 18 + (i / 2) * 17;
            c.push_back(Label(r.label, r.text, QRect(x, y + 2, 20, 8)));
            c.push_back(HexField(r.field, QRect(x + 22, y, 28, 12), r.limit));
        }
        c.push_back(DefaultButton(kIdOk, QT_TRANSLATE_NOOP("Dialogs", "OK"), QRect(14, 112, 50, 14)));
        c.push_back(Button(kIdCancel, QT_TRANSLATE_NOOP("Dialogs", "Cancel"), QRect(74, 112, 50, 14)));
        out.push_back(DialogTemplate{kIddModifyRegisters, QT_TRANSLATE_NOOP("Dialogs", "Registers"), "MS Sans Serif", 8,
                                     QSize(138, 132), c});
    }
    {
        std::vector<ControlTemplate> c;
        AddHexRow(c, 1027, QT_TRANSLATE_NOOP("Dialogs", "Address"), 1036, kIdcCellAddress, 4, 7, 7, 32);
        AddHexRow(c, 1028, QT_TRANSLATE_NOOP("Dialogs", "Contents"), 1037, kIdcCellContents, 2, 7, 25, 32);
        c.push_back(
            DefaultButton(kIdcNextAddress, QT_TRANSLATE_NOOP("Dialogs", "Next Address"), QRect(104, 6, 60, 14)));
        c.push_back(Button(kIdOk, QT_TRANSLATE_NOOP("Dialogs", "OK"), QRect(104, 24, 60, 14)));
        c.push_back(Button(kIdCancel, QT_TRANSLATE_NOOP("Dialogs", "Cancel"), QRect(104, 42, 60, 14)));
        out.push_back(DialogTemplate{kIddModifyMemory, QT_TRANSLATE_NOOP("Dialogs", "Modify Memory Location "),
                                     "MS Sans Serif", 8, QSize(172, 62), c});
    }
    {
        std::vector<ControlTemplate> c;
        AddHexRow(c, 1033, QT_TRANSLATE_NOOP("Dialogs", "Address From"), 1036, kIdcFillFrom, 4, 7, 7, 46);
        AddHexRow(c, 1031, QT_TRANSLATE_NOOP("Dialogs", "Address To"), 1039, kIdcFillTo, 4, 7, 25, 46);
        AddHexRow(c, 1028, QT_TRANSLATE_NOOP("Dialogs", "Contents"), 1040, kIdcFillContents, 2, 7, 43, 46);
        c.push_back(DefaultButton(kIdOk, QT_TRANSLATE_NOOP("Dialogs", "OK"), QRect(116, 7, 50, 14)));
        c.push_back(Button(kIdCancel, QT_TRANSLATE_NOOP("Dialogs", "Cancel"), QRect(116, 25, 50, 14)));
        out.push_back(DialogTemplate{kIddFillMemory, QT_TRANSLATE_NOOP("Dialogs", "Fill Memory Locations"),
                                     "MS Sans Serif", 8, QSize(174, 62), c});
    }
    {
        std::vector<ControlTemplate> c;
        AddHexRow(c, 1041, QT_TRANSLATE_NOOP("Dialogs", "Address"), 1044, kIdcCellAddress, 2, 7, 7, 32);
        AddHexRow(c, 1042, QT_TRANSLATE_NOOP("Dialogs", "Contents"), 1043, kIdcCellContents, 2, 7, 25, 32);
        c.push_back(DefaultButton(kIdOk, QT_TRANSLATE_NOOP("Dialogs", "OK"), QRect(90, 7, 50, 14)));
        c.push_back(Button(kIdCancel, QT_TRANSLATE_NOOP("Dialogs", "Cancel"), QRect(90, 25, 50, 14)));
        out.push_back(DialogTemplate{kIddFillIo, QT_TRANSLATE_NOOP("Dialogs", "Fill I/O"), "MS Sans Serif", 8,
                                     QSize(148, 46), c});
    }
    {
        std::vector<ControlTemplate> c;
        c.push_back({ControlKind::GroupBox, 1081, QT_TRANSLATE_NOOP("Dialogs", "Source Block Parameters"),
                     QRect(7, 4, 116, 48)});
        AddHexRow(c, 1069, QT_TRANSLATE_NOOP("Dialogs", "Address From"), 1071, kIdcCopyFrom, 4, 14, 16, 46);
        AddHexRow(c, 1070, QT_TRANSLATE_NOOP("Dialogs", "Address To"), 1072, kIdcCopyTo, 4, 14, 33, 46);
        c.push_back({ControlKind::GroupBox, 1080, QT_TRANSLATE_NOOP("Dialogs", "Destination Block Parameters"),
                     QRect(7, 56, 116, 32)});
        AddHexRow(c, 1075, QT_TRANSLATE_NOOP("Dialogs", "Start Address "), 1076, kIdcCopyDest, 4, 14, 69, 46);
        c.push_back(DefaultButton(kIdOk, QT_TRANSLATE_NOOP("Dialogs", "OK"), QRect(130, 8, 50, 14)));
        c.push_back(Button(kIdCancel, QT_TRANSLATE_NOOP("Dialogs", "Cancel"), QRect(130, 26, 50, 14)));
        out.push_back(DialogTemplate{kIddCopyLocation, QT_TRANSLATE_NOOP("Dialogs", "Copy Location"), "MS Sans Serif",
                                     8, QSize(188, 94), c});
    }
    {
        std::vector<ControlTemplate> c;
        AddHexRow(c, 1088, QT_TRANSLATE_NOOP("Dialogs", "Address From"), 1089, kIdcListFrom, 4, 7, 7, 46);
        AddHexRow(c, 1090, QT_TRANSLATE_NOOP("Dialogs", "Address To"), 1091, kIdcListTo, 4, 7, 25, 46);
        c.push_back(DefaultButton(kIdOk, QT_TRANSLATE_NOOP("Dialogs", "OK"), QRect(110, 7, 50, 14)));
        c.push_back(Button(kIdCancel, QT_TRANSLATE_NOOP("Dialogs", "Cancel"), QRect(110, 25, 50, 14)));
        out.push_back(DialogTemplate{kIddListingFromMemory, QT_TRANSLATE_NOOP("Dialogs", "Listing from Memory"),
                                     "MS Sans Serif", 8, QSize(168, 46), c});
    }
}

}  // namespace

std::vector<DialogTemplate> DebugDialogTemplates() {
    std::vector<DialogTemplate> out;
    AddWindows(out);
    AddDialogs(out);
    return out;
}

}  // namespace tarnek::res
