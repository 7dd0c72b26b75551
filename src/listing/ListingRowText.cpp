// SPDX-License-Identifier: MIT
#include "listing/ListingRowText.h"

#include <string_view>

#include "machine/NumberText.h"

namespace tarnek {
namespace {

void Append(std::string& out, std::string_view cell) {
    while (!cell.empty() && cell.back() == ' ') cell.remove_suffix(1);
    while (!cell.empty() && cell.front() == ' ') cell.remove_prefix(1);
    if (cell.empty()) return;
    if (!out.empty()) out += ' ';
    out += cell;
}

int LineCount(const ProgramListing& listing) { return listing.codeEntry ? listing.codeCount : listing.dataCount; }

}  // namespace

int TextRowCount(const ProgramListing& listing) {
    const int lines = LineCount(listing);
    const int slots = static_cast<int>(listing.codeEntry ? listing.codeLines.size() : listing.dataLines.size());
    return lines < slots ? lines + 1 : lines;
}

std::string RowText(const ProgramListing& listing, int row) {
    std::string text;
    if (row < 0 || row >= TextRowCount(listing)) return text;
    const bool entryRow = row == LineCount(listing);
    if (listing.codeEntry) {
        const CodeLine& line = listing.codeLines[row];
        Append(text, line.label);
        Append(text, FormatHex(entryRow ? listing.codeNext : line.address, 4));
        Append(text, line.mnemonic);
        if (!entryRow) {
            for (int i = 0; i < line.length && i < 3; ++i) Append(text, FormatHex(line.bytes[i], 2));
        }
    } else {
        const DataLine& line = listing.dataLines[row];
        Append(text, line.label);
        Append(text, FormatHex(entryRow ? listing.dataNext : line.address, 4));
        // The entry row shows the first digit typed, unless it is 0.
        if (!entryRow) {
            Append(text, FormatHex(line.value, 2));
        } else if (line.value != 0) {
            Append(text, FormatHex(line.value, 1));
        }
    }
    return text;
}

bool RowHasBreakpoint(const ProgramListing& listing, int row) {
    return listing.codeEntry && row >= 0 && row < listing.codeCount && listing.codeLines[row].breakpoint != 0;
}

bool RowIsMarked(const ProgramListing& listing, bool imageLoaded, int markedLine, int row) {
    return imageLoaded && listing.codeEntry && markedLine > 0 && row == markedLine - 1 && row < listing.codeCount;
}

}  // namespace tarnek
