// SPDX-License-Identifier: MIT
// The assembly importer on arbitrary text. It must answer every input with a program or with
// errors that each have a place and a reason; a program it makes must export as assembly that
// imports back to the same listing, save as a program file that reads back the same, and give
// its bytes as Intel HEX and binary.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "assembly/AssemblyImport.h"
#include "assembly/ProgramExport.h"
#include "listing/ProgramFile.h"
#include "listing/ProgramListing.h"

using namespace tarnek;

namespace {

// The listing with the operand names and EQU names the source wrote set aside.
ProgramListing& WithoutNames(ProgramListing& listing) {
    for (int i = 0; i < listing.codeCount; ++i) listing.codeLines[i].operandName.clear();
    listing.names.clear();
    return listing;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Kept between inputs: a listing is megabytes, and reuse also exposes what a reset leaves.
    static ProgramListing* listing = new ProgramListing;
    static ProgramListing* back = new ProgramListing;
    static ProgramListing* reread = new ProgramListing;

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const long lines = 1 + std::count(text.begin(), text.end(), '\n') + std::count(text.begin(), text.end(), '\r');
    const std::vector<AssemblyError> errors = AssembleInto(text, *listing);
    for (const AssemblyError& e : errors) {
        if (e.message.empty() || e.line < 0 || e.line > lines || e.column < 0) std::abort();
        if (e.column > 0 && static_cast<std::size_t>(e.column) > size + 1) std::abort();
        // The pad refusing a statement the checks let through is the importer's fault.
        if (e.message == kImportInternalError) std::abort();
    }
    if (errors.size() > kMaxAssemblyErrors + 1) std::abort();
    if (!errors.empty()) return 0;

    const ProgramListing& l = *listing;
    if (l.codeCount > kMaxListingLines || l.dataCount > kMaxListingLines || !l.entryComplete || !l.codeEntry)
        std::abort();
    // Addresses run on within a run of code; only a line that starts a run of its own (an
    // origin) may stand elsewhere, and never over another run.
    for (int i = 1; i < l.codeCount; ++i)
        if (!l.codeLines[i].origin && l.codeLines[i].address != static_cast<std::uint16_t>(l.codeLines[i - 1].address +
                                                                                           l.codeLines[i - 1].length))
            std::abort();
    if (RunOverlap(l, true) || RunOverlap(l, false)) std::abort();

    // An export that cannot give the program back exactly says why instead.
    const ExportResult exported = ExportProgram(l, ExportFormat::Assembly);
    if (!exported.ok()) return 0;
    if (!AssembleInto(exported.bytes, *back).empty()) std::abort();
    if (ExportProgram(*back, ExportFormat::Assembly).bytes != exported.bytes) std::abort();

    const std::string program = WriteProgramText(l);
    if (!ParseProgramText(program, *reread).loaded || WriteProgramText(*reread) != program) std::abort();

    for (ExportFormat format : {ExportFormat::IntelHex, ExportFormat::Binary}) {
        const ExportResult bytes = ExportProgram(l, format);
        if (bytes.ok() == bytes.bytes.empty()) std::abort();
    }

    // The export writes a kept name as its number where the name would not give the line's
    // bytes back (a chain of EQU names, for one); apart from names the two are the same.
    if (WriteProgramText(WithoutNames(*back)) != WriteProgramText(WithoutNames(*listing))) std::abort();
    return 0;
}
