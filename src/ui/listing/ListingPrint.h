// SPDX-License-Identifier: MIT
// The printout of a program: the code and the data listing with every column, at a size
// read on paper, the file name and the page numbers at the top of each page, page breaks
// between rows only. The same pages come out on A4 and on Letter: the page is laid out on
// the area both have.
#pragma once

#include <QObject>
#include <QPageSize>
#include <QString>
#include <vector>

#include "listing/ProgramListing.h"

class QPagedPaintDevice;
class QPrinter;

namespace tarnek {

class CSimulatorView;

// What stands on one printed row.
struct PrintRow {
    enum class Kind { Section, Captions, Code, Data, Empty, Blank };
    Kind kind = Kind::Empty;
    bool code = true;  // Section, Captions, Empty (no lines): of the code listing, else the data listing
    int line = 0;      // Code, Data: the listing line
};

// The rows of each page, in order: "Code" and its lines, then "Data" and its lines (a
// listing without lines says so), with the column captions again at the top of every page
// a section goes on to.
std::vector<std::vector<PrintRow>> PaginateProgram(const ProgramListing& listing, int rowsPerPage);

// The rows a page holds with the header, on the area common to A4 and Letter.
int PrintRowsPerPage();

// Draws every page of the printout onto `device` (a printer or a PDF writer), which must
// not have been painted on yet. `title` heads each page. False when the device cannot be
// painted on.
bool PrintProgram(QPagedPaintDevice& device, const ProgramListing& listing, const QString& title);

// Writes the printout as a PDF file, whole or not at all: a file that cannot be written
// leaves any earlier one as it was. `error` tells why it failed.
bool ExportProgramPdf(const QString& path, const ProgramListing& listing, const QString& title,
                      QPageSize::PageSizeId paper, QString* error = nullptr);

// The paper of this locale: Letter where it is the custom, else A4.
QPageSize::PageSizeId DefaultPaper();

// File > Print..., Print Preview and Export PDF... of one listing view.
class ListingPrinting : public QObject {
    Q_OBJECT
public:
    explicit ListingPrinting(CSimulatorView* view);

    void OnPrint();
    void OnPrintPreview();
    void OnExportPdf();

private:
    QString Title() const;
    std::optional<QString> AskPdfPath();

    CSimulatorView* view_;
};

}  // namespace tarnek
