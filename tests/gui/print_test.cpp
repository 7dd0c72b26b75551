// SPDX-License-Identifier: MIT
// The printout, read back as a person reads it: poppler's pdftotext for the words and their
// boxes, pdftoppm for the pages as pictures.
#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "GuiFixture.h"
#include "ui/listing/ListingPrint.h"
#include "ui/platform/Commands.h"
#include "ui/resources/CommandIds.h"
namespace tarnek::test {
namespace {

constexpr int kPrint = cmd::kPrint, kPrintPreview = cmd::kPrintPreview, kExportPdf = cmd::kExportPdf;

bool HavePoppler() {
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty();
}

QString RunTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0) return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

struct Word {
    int page;
    QRectF box;
    QString text;
};

// Every word with its box in points, from pdftotext's bounding-box output.
std::vector<Word> Words(const QString& pdf) {
    const QString xhtml = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    std::vector<Word> words;
    int page = 0;
    static const QRegularExpression item(QStringLiteral(
        R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    for (const QRegularExpressionMatch& m : item.globalMatch(xhtml)) {
        if (m.captured(0).startsWith(QStringLiteral("<page"))) {
            ++page;
            continue;
        }
        words.push_back({page,
                         QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                QPointF(m.captured(3).toDouble(), m.captured(4).toDouble())),
                         m.captured(5)});
    }
    return words;
}

// A program a class would print: labels, one-, two- and three-byte lines, a jump to a
// label, a breakpoint, enough lines for three pages, and a few data bytes.
void TypicalProgram() {
    ProgramListing& l = Listing();
    const auto add = [&](const char* label, const char* mnemonic, std::initializer_list<std::uint8_t> bytes) {
        CodeLine& line = l.codeLines[l.codeCursor];
        line.label = label;
        line.mnemonic = mnemonic;
        line.length = static_cast<std::uint8_t>(bytes.size());
        std::copy(bytes.begin(), bytes.end(), line.bytes.begin());
        line.address = l.codeNext;
        l.codeNext = static_cast<std::uint16_t>(l.codeNext + line.length);
        ++l.codeCount;
        ++l.codeCursor;
    };
    add("START", "LXI H 2050", {0x21, 0x50, 0x20});
    add("", "MVI A 05", {0x3E, 0x05});
    add("LOOP", "DCR A ", {0x3D});
    for (int i = 0; i < 100; ++i) add("", "NOP ", {0x00});
    add("", "JNZ LOOP", {0xC2, 0x02, 0x30});
    add("END", "HLT ", {0x76});
    SetBreakpoint(l, 2, true);
    for (std::uint8_t v : std::initializer_list<std::uint8_t>{0x12, 0xAB, 0xFF}) {
        DataLine& d = l.dataLines[l.dataCursor];
        d.address = l.dataNext;
        d.value = v;
        d.label = v == 0x12 ? "TABLE" : "";
        l.dataNext = static_cast<std::uint16_t>(l.dataNext + 1);
        ++l.dataCount;
        ++l.dataCursor;
    }
}

// What each printed line must read, in order: label, address, mnemonic, opcode bytes.
QStringList ExpectedLines() {
    const ProgramListing& l = Listing();
    QStringList lines;
    for (int i = 0; i < l.codeCount; ++i) {
        const CodeLine& c = l.codeLines[i];
        QStringList parts;
        if (!c.label.empty()) parts << QString::fromStdString(c.label);
        parts << QStringLiteral("%1").arg(c.address, 4, 16, QLatin1Char('0')).toUpper()
              << QString::fromStdString(c.mnemonic).simplified();
        for (int b = 0; b < c.length; ++b)
            parts << QStringLiteral("%1").arg(c.bytes[b], 2, 16, QLatin1Char('0')).toUpper();
        lines << parts.join(u' ');
    }
    for (int i = 0; i < l.dataCount; ++i) {
        const DataLine& d = l.dataLines[i];
        QStringList parts;
        if (!d.label.empty()) parts << QString::fromStdString(d.label);
        parts << QStringLiteral("%1").arg(d.address, 4, 16, QLatin1Char('0')).toUpper()
              << QStringLiteral("%1").arg(d.value, 2, 16, QLatin1Char('0')).toUpper();
        lines << parts.join(u' ');
    }
    return lines;
}

class PrintTest : public test::GuiTest {
protected:
    void SetUp() override {
        test::GuiTest::SetUp();
        if (!HavePoppler()) GTEST_SKIP() << "poppler-utils (pdftotext, pdftoppm) not installed";
        TypicalProgram();
    }
    QString Export(QPageSize::PageSizeId paper, const QString& name) {
        const QString path = Path(name);
        QString error;
        EXPECT_TRUE(ExportProgramPdf(path, Listing(), QStringLiteral("loop.sim"), paper, &error))
            << error.toStdString();
        return path;
    }
};

TEST_F(PrintTest, EveryLineIsPrintedWholeInOrderUnderAHeaderWithTheFileAndPageNumbers) {
    const QString pdf = Export(QPageSize::A4, QStringLiteral("a4.pdf"));
    const QString text = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QStringList printed;
    for (const QString& line : text.split(u'\n')) printed << line.simplified();
    // Each line of the program on one printed line, in program order.
    qsizetype at = 0;
    for (const QString& expected : ExpectedLines()) {
        const qsizetype found = printed.indexOf(expected, at);
        ASSERT_GE(found, 0) << "not found after line " << at << ": " << expected.toStdString();
        at = found + 1;
    }
    const int pages = static_cast<int>(text.count(u'\f'));
    EXPECT_EQ(pages, 3);  // 105 code lines, 3 data lines at 45 rows a page
    for (int page = 1; page <= pages; ++page) {
        const QString header = QStringLiteral("loop.sim Page %1 of %2").arg(page).arg(pages);
        EXPECT_TRUE(printed.contains(header)) << header.toStdString();
    }
    EXPECT_TRUE(printed.contains(QStringLiteral("Label Addr. Mnemonic O.C. O.C. O.C.")));
    EXPECT_TRUE(printed.contains(QStringLiteral("Label Addr. Value")));
}

TEST_F(PrintTest, WordsAreOfAReadableSizeAndNoneOverlapAnother) {
    const std::vector<Word> words = Words(Export(QPageSize::A4, QStringLiteral("a4.pdf")));
    ASSERT_GT(words.size(), 300u);
    for (std::size_t i = 0; i < words.size(); ++i) {
        // 10-point type: its letters stand at least 7 points high.
        EXPECT_GE(words[i].box.height(), 7.0) << words[i].text.toStdString();
        EXPECT_LE(words[i].box.height(), 16.0) << words[i].text.toStdString();
        for (std::size_t j = i + 1; j < words.size() && words[j].page == words[i].page; ++j) {
            const QRectF both = words[i].box.intersected(words[j].box);
            EXPECT_FALSE(both.width() > 0.5 && both.height() > 0.5)
                << words[i].text.toStdString() << " and " << words[j].text.toStdString() << " on page "
                << words[i].page;
        }
    }
}

TEST_F(PrintTest, A4AndLetterGiveTheSamePagesOnTheirOwnPaper) {
    const QString a4 = Export(QPageSize::A4, QStringLiteral("a4.pdf"));
    const QString letter = Export(QPageSize::Letter, QStringLiteral("letter.pdf"));
    const auto read = [](const QString& pdf) {
        return RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}).simplified();
    };
    EXPECT_EQ(read(a4), read(letter));
    // As pictures at 50 dots an inch: the paper sizes, ink on every page, all of it inside
    // the paper with a white border.
    const QString prefix = Path(QStringLiteral("page"));
    for (const auto& [pdf, size] : {std::pair{a4, QSize(414, 585)}, std::pair{letter, QSize(425, 550)}}) {
        RunTool(QStringLiteral("pdftoppm"),
                {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-png"), pdf, prefix});
        const QStringList files = QDir(dir.path()).entryList({QStringLiteral("page-*.png")}, QDir::Files, QDir::Name);
        ASSERT_EQ(files.size(), 3) << pdf.toStdString();
        for (const QString& name : files) {
            const QImage image(QDir(dir.path()).filePath(name));
            EXPECT_EQ(image.size(), size) << pdf.toStdString();
            QRect ink;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (qGray(image.pixel(x, y)) < 128) ink |= QRect(x, y, 1, 1);
            EXPECT_FALSE(ink.isEmpty()) << name.toStdString();
            EXPECT_GE(ink.left(), 20);  // 0.4 inch
            EXPECT_GE(ink.top(), 20);
            EXPECT_LE(ink.right(), image.width() - 20);
            EXPECT_LE(ink.bottom(), image.height() - 20);
            QFile::remove(QDir(dir.path()).filePath(name));
        }
    }
}

TEST_F(PrintTest, TheFileMenuCommandsExportPreviewAndPrint) {
    // Export PDF... asks for the file, named after the program.
    const QString pdf = Path(QStringLiteral("menu.pdf"));
    user->ExpectSaveFile(pdf);
    platform::Commands().Dispatch(kExportPdf);
    ASSERT_TRUE(user->LastFileRequest().has_value());
    EXPECT_EQ(user->LastFileRequest()->initialName, "Sim1.pdf");
    EXPECT_TRUE(RunTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).contains(QStringLiteral("Sim1.sim")));

    // Print Preview shows the pages the printout has.
    int shownPages = 0;
    user->ExpectDialog(0, [&](QDialog& dialog) {
        if (auto* preview = dialog.findChild<QPrintPreviewWidget*>()) {
            preview->updatePreview();
            shownPages = preview->pageCount();
        }
    });
    platform::Commands().Dispatch(kPrintPreview);
    EXPECT_EQ(shownPages, 3);

    // Cancelled, nothing is written.
    user->ExpectSaveFile(std::nullopt);
    platform::Commands().Dispatch(kExportPdf);
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files), QStringList{"menu.pdf"});
    EXPECT_TRUE(platform::Commands().Action(kPrint)->isEnabled());
}

TEST_F(PrintTest, AFileThatCannotBeWrittenIsReportedAndAnEarlierOneKept) {
    QString error;
    const QString nowhere = Path(QStringLiteral("no/such/folder/x.pdf"));
    EXPECT_FALSE(ExportProgramPdf(nowhere, Listing(), QStringLiteral("x"), QPageSize::A4, &error));
    EXPECT_FALSE(error.isEmpty());
    user->ExpectSaveFile(nowhere).ExpectMessage(QStringLiteral("Error Saving File\n%1: %2").arg(nowhere, error));
    platform::Commands().Dispatch(kExportPdf);
    EXPECT_FALSE(QFile::exists(nowhere));
    // A folder that refuses new files: the old printout stays whole.
    const QString folder = Path(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString old = folder + QStringLiteral("/old.pdf");
    {
        QFile f(old);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("earlier printout");
    }
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    QString reason;
    {
        QSaveFile probe(old);
        if (probe.open(QIODevice::WriteOnly)) {
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            GTEST_SKIP() << "running as a user no folder refuses";
        }
        reason = probe.errorString();
    }
    user->ExpectSaveFile(old).ExpectMessage(QStringLiteral("Error Saving File\n%1: %2").arg(old, reason));
    platform::Commands().Dispatch(kExportPdf);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile f(old);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "earlier printout");
}

TEST(Pagination, PageBreaksFallBetweenRowsAndEveryPageRepeatsTheCaptions) {
    ProgramListing listing;
    listing.codeCount = 50;
    listing.dataCount = 0;
    const auto pages = PaginateProgram(listing, 20);
    ASSERT_EQ(pages.size(), 3u);
    int codeRows = 0;
    for (const auto& page : pages) {
        EXPECT_LE(page.size(), 20u);
        EXPECT_TRUE(page[0].kind == PrintRow::Kind::Section || page[0].kind == PrintRow::Kind::Captions);
        for (const PrintRow& row : page) codeRows += row.kind == PrintRow::Kind::Code;
    }
    EXPECT_EQ(codeRows, 50);
    // The data section says it has no lines, on the page where there was room.
    EXPECT_EQ(pages.back().back().kind, PrintRow::Kind::Empty);
    EXPECT_FALSE(pages.back().back().code);
}

}  // namespace
}  // namespace tarnek::test
