// SPDX-License-Identifier: MIT
// Programs as text in the application: File > Import Assembly..., File > Export, Edit > Copy
// Listing, and long labels in the listing.
#include <QAccessible>
#include <QClipboard>
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>

#include "GuiFixture.h"
#include "assembly/AssemblyImport.h"
#include "assembly/ProgramExport.h"
#include "entry/InstructionSet.h"
#include "listing/ListingGeometry.h"
#include "listing/ProgramFile.h"
#include "ui/platform/Commands.h"
#include "ui/resources/CommandIds.h"

namespace tarnek::test {
namespace {

using platform::Reply;

// As a click on the menu item: the menu is brought up to date when it opens.
void Trigger(int id) {
    platform::Commands().UpdatePass();
    platform::Commands().Action(id)->trigger();
}
bool Enabled(int id) {
    platform::Commands().UpdatePass();
    return platform::Commands().Action(id)->isEnabled();
}

QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class AssemblyGuiTest : public GuiTest {
protected:
    QString Write(const QString& name, const QByteArray& text) {
        const QString path = Path(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return path;
    }
    QString Example(const char* name) const { return QStringLiteral(TARNEK_EXAMPLES_DIR "/") + name; }
    void ImportExample(const char* name) {
        user->ExpectOpenFile(Example(name));
        Trigger(cmd::kImportAssembly);
    }
};

TEST_F(AssemblyGuiTest, ImportTakesTheProgramInAsTheSimFileWouldAndLeavesItUntitled) {
    user->ExpectOpenFile(Example("sum_array.asm"));
    Trigger(cmd::kImportAssembly);
    ASSERT_TRUE(user->LastFileRequest().has_value());
    EXPECT_EQ(user->LastFileRequest()->caption, "Import Assembly");
    EXPECT_EQ(user->LastFileRequest()->nameFilters,
              (QStringList{"Assembly Files (*.asm *.s *.txt)", "All Files (*.*)"}));
    EXPECT_EQ(QString::fromStdString(WriteProgramText(Listing())), QString(Read(Example("sum_array.sim"))));
    View()->grab();
    EXPECT_EQ(Caption(), "Code Entry Window - [sum_array.sim]");
    EXPECT_TRUE(View()->FileState().untitled);

    // Save names it as a program file.
    user->ExpectSaveFile(Path("sum.sim"));
    Trigger(cmd::kSave);
    EXPECT_EQ(user->LastFileRequest()->initialName, "sum_array.sim");
    EXPECT_EQ(Read(Path("sum.sim")), Read(Example("sum_array.sim")));
}

TEST_F(AssemblyGuiTest, AFileWithErrorsIsRefusedWithAllOfThemAndTheProgramStaysAsItWas) {
    EnterHalt();
    const std::string before = WriteProgramText(Listing());
    const QString bad = Write("bad.asm", "        MVI X, 1\n        NOP\n        JMP NOWHERE\n");
    user->ExpectMessage("Save Current File", Reply::No)
        .ExpectOpenFile(bad)
        .ExpectMessage(
            "bad.asm cannot be imported: 2 errors.\n\n"
            "line 1, column 13: expected a register (A B C D E H L M), found 'X'\n"
            "line 3, column 13: unknown name 'NOWHERE'\n\n"
            "The program was not changed.");
    Trigger(cmd::kImportAssembly);
    EXPECT_EQ(WriteProgramText(Listing()), before);

    user->ExpectMessage("Save Current File", Reply::No)
        .ExpectOpenFile(Path("missing.asm"))
        .ExpectMessage("missing.asm: cannot be read: not found");
    Trigger(cmd::kImportAssembly);
    EXPECT_EQ(WriteProgramText(Listing()), before);

    // Cancel at the save prompt stops before the file dialog.
    user->ExpectMessage("Save Current File", Reply::Cancel);
    Trigger(cmd::kImportAssembly);
}

TEST_F(AssemblyGuiTest, EachExportWritesTheFormatUnderTheProgramsName) {
    ImportExample("lookup_table.asm");
    const struct {
        int command;
        ExportFormat format;
        const char* caption;
        const char* initial;
        const char* filter;
    } exports[] = {
        {cmd::kExportAssembly, ExportFormat::Assembly, "Export Assembly", "lookup_table.asm", "Assembly Files (*.asm)"},
        {cmd::kExportIntelHex, ExportFormat::IntelHex, "Export Intel HEX", "lookup_table.hex",
         "Intel HEX Files (*.hex)"},
        {cmd::kExportBinary, ExportFormat::Binary, "Export Binary", "lookup_table.bin", "Binary Files (*.bin)"},
    };
    for (const auto& e : exports) {
        const QString path = Path(QString::fromLatin1(e.initial));
        ASSERT_TRUE(Enabled(e.command));
        user->ExpectSaveFile(path);
        Trigger(e.command);
        EXPECT_EQ(user->LastFileRequest()->caption, e.caption);
        EXPECT_EQ(user->LastFileRequest()->initialName, e.initial);
        EXPECT_EQ(user->LastFileRequest()->nameFilters, (QStringList{e.filter, "All Files (*.*)"}));
        const ExportResult expected = ExportProgram(Listing(), e.format, {"lookup_table.sim"});
        EXPECT_EQ(Read(path).toStdString(), expected.bytes) << e.caption;
    }
    // The exported text imports back to the program on screen.
    const AssemblyImport back = ImportAssemblyFile(Path("lookup_table.asm").toStdString());
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(WriteProgramText(*back.listing), WriteProgramText(Listing()));

    // An existing file is replaced only on Yes.
    user->ExpectSaveFile(Path("lookup_table.bin")).ExpectMessage("File Present !\n  Overrite ?", Reply::No);
    EnterHalt();
    Trigger(cmd::kExportBinary);
    EXPECT_EQ(Read(Path("lookup_table.bin")).size(), 0x6013 - 0x3000) << "unchanged";

    // A file that cannot be written says why, as a failed save does.
    const QString nowhere = Path("no/such/folder.hex");
    user->ExpectSaveFile(nowhere).ExpectMessage("Error Saving File\n" + nowhere +
                                                "\nnot found: its folder does not exist");
    Trigger(cmd::kExportIntelHex);
}

TEST_F(AssemblyGuiTest, AnExportThatCannotBeMadeSaysWhyBeforeAskingForAName) {
    EnterHalt();
    ASSERT_EQ(SetLabel(Listing(), 0, "2ND"), std::nullopt);
    user->ExpectMessage(QString::fromStdString(ExportProgram(Listing(), ExportFormat::Assembly).refusal));
    Trigger(cmd::kExportAssembly);
    ASSERT_EQ(user->Transcript().size(), 1);
    EXPECT_TRUE(user->Transcript().first().contains("'2ND' is no assembly name"))
        << user->Transcript().first().toStdString();
}

TEST_F(AssemblyGuiTest, CopyListingPutsTheAssemblyOnTheClipboard) {
    ImportExample("multiply.asm");
    QGuiApplication::clipboard()->clear();
    Trigger(cmd::kCopyListing);
    const QString text = QGuiApplication::clipboard()->text();
    EXPECT_EQ(text.toStdString(), ListingAsAssembly(Listing(), {"multiply.sim"}));
    EXPECT_TRUE(text.contains("LOOP:   DAD D\n")) << text.toStdString();
}

TEST_F(AssemblyGuiTest, TheTextCommandsNeedAFinishedLine) {
    for (int id : {cmd::kExportAssembly, cmd::kExportIntelHex, cmd::kExportBinary, cmd::kCopyListing})
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_TRUE(Enabled(cmd::kImportAssembly));
    EnterHalt();
    EnterHalt();
    EXPECT_TRUE(Enabled(cmd::kCopyListing));
    ASSERT_EQ(InsertLine(Listing(), 1), std::nullopt);
    Listing().insertMode = true;
    EXPECT_FALSE(Enabled(cmd::kExportIntelHex)) << "the opened line has no address yet";
}

// A label longer than the pad's five characters ends in an ellipsis in its column, and its
// jump in the mnemonic column; the row read aloud has both whole.
TEST_F(AssemblyGuiTest, LongLabelsAreElidedOnScreenAndWholeInTheAccessibleRow) {
    const QByteArray name = "A_RATHER_LONG_LABEL_FOR_THE_LOOP_AT_THE_START";
    const QString path = Write("long.asm", name + ": NOP\n        JMP " + name + "\n");
    user->ExpectOpenFile(path);
    Trigger(cmd::kImportAssembly);
    ASSERT_EQ(Listing().codeLines[0].label, name.toStdString());
    View()->resize(900, 600);
    const QImage shot = View()->viewport()->grab().toImage();
    const ColumnLayout& c = View()->Columns();
    // Just left of where the address and the first opcode are drawn, rows 0 and 1 stay white.
    auto clear = [&](int x0, int x1, int row) {
        for (int x = x0; x < x1; ++x)
            for (int y = row * kRowHeight + 3; y < row * kRowHeight + 17; ++y)
                if (qGray(shot.pixel(x, y)) < 200) return false;
        return true;
    };
    EXPECT_TRUE(clear(c.cells[2].left + 1, c.cells[2].left + 6, 0)) << "the label stops in its column";
    EXPECT_TRUE(clear(c.cells[4].left + 1, c.cells[4].left + 12, 1)) << "the jump's text stops in its column";

    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(View());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->child(0)->text(QAccessible::Name), QString(name) + " 3000 NOP 00");
    EXPECT_EQ(list->child(1)->text(QAccessible::Name), "3001 JMP " + QString(name) + " C3 00 30");
}

// What the pad makes is never cut: every instruction with a four-digit operand, and a
// five-character label, fit their columns.
TEST_F(AssemblyGuiTest, ThePadsOwnTextsFitTheirColumns) {
    View()->grab();
    const ColumnLayout& c = View()->Columns();
    const QFontMetrics metrics(View()->ListingFont());
    for (const InstructionKeyEntry& key : InstructionKeys()) {
        QString text = QString::fromStdString(key.text);
        if (key.length == 2) text += "DD";
        if (key.length == 3) text += "DDDD";
        EXPECT_LE(metrics.horizontalAdvance(text.trimmed()), c.cells[3].right - 2 - (c.cells[3].left + 3))
            << text.toStdString();
    }
    EXPECT_LE(metrics.horizontalAdvance("LOOPS"), c.cells[1].right - 2 - (c.cells[1].left + 5));
}

}  // namespace
}  // namespace tarnek::test
