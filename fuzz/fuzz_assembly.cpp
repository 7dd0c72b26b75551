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
    for (int i = 1; i < l.codeCount; ++i)
        if (l.codeLines[i].address !=
            static_cast<std::uint16_t>(l.codeLines[i - 1].address + l.codeLines[i - 1].length))
            std::abort();

    const ExportResult exported = ExportProgram(l, ExportFormat::Assembly);
    if (!exported.ok()) std::abort();
    if (!AssembleInto(exported.bytes, *back).empty()) std::abort();
    const std::string program = WriteProgramText(l);
    if (WriteProgramText(*back) != program) std::abort();
    if (ExportProgram(*back, ExportFormat::Assembly).bytes != exported.bytes) std::abort();

    if (!ParseProgramText(program, *reread).loaded || WriteProgramText(*reread) != program) std::abort();

    for (ExportFormat format : {ExportFormat::IntelHex, ExportFormat::Binary}) {
        const ExportResult bytes = ExportProgram(l, format);
        if (bytes.ok() == bytes.bytes.empty()) std::abort();
    }
    return 0;
}
