// SPDX-License-Identifier: MIT
// The Intel HEX importer on arbitrary text. Every input ends one of two ways: refused, each
// error with a line of the text (0 for the file as a whole) and a reason; or imported, and
// then the listing holds exactly the bytes the records gave (no byte lost, moved, changed or
// added), so its own Intel HEX export reads back to the same address-to-byte map; a start
// record that names an instruction is where the program starts. Where the listing's
// assembly export is not refused, it imports back to the same bytes and the same start, so
// a program brought in as HEX can be edited and written out as text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "assembly/AssemblyImport.h"
#include "assembly/HexImport.h"
#include "assembly/ProgramExport.h"
#include "listing/ProgramListing.h"

using namespace tarnek;

namespace {

bool WellPlaced(const std::vector<AssemblyError>& errors, long lines) {
    for (const AssemblyError& e : errors)
        if (e.message.empty() || e.line < 0 || e.line > lines || e.column < 0 || e.message == kImportInternalError)
            return false;
    return errors.size() <= kMaxAssemblyErrors + 1;
}

// The bytes the listing puts into memory, as its HEX export gives them.
std::map<std::uint16_t, std::uint8_t> ExportedBytes(const ProgramListing& listing) {
    const ExportResult hex = ExportProgram(listing, ExportFormat::IntelHex);
    if (!hex.ok()) std::abort();
    LoadedBytes again = ParseIntelHex(hex.bytes);
    if (!again.errors.empty()) std::abort();
    return std::move(again.bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const long lines = 1 + std::count(text.begin(), text.end(), '\n');

    const LoadedBytes loaded = ParseIntelHex(text);
    if (!WellPlaced(loaded.errors, lines)) std::abort();

    const AssemblyImport imported = ImportHex(text, "fuzz.hex");
    if (!WellPlaced(imported.errors, lines)) std::abort();
    if (imported.ok() != imported.errors.empty()) std::abort();
    // Records that read refuse the file only when there is more than a listing holds.
    if (loaded.errors.empty() && !imported.ok() && loaded.bytes.size() <= static_cast<std::size_t>(kMaxListingLines))
        std::abort();
    if (!imported.ok()) return 0;
    if (!loaded.errors.empty()) std::abort();

    const ProgramListing& l = *imported.listing;
    if (loaded.bytes.empty()) {
        if (l.codeCount != 0 || l.dataCount != 0) std::abort();
        return 0;
    }
    if (ExportedBytes(l) != loaded.bytes) std::abort();
    if (loaded.start && loaded.bytes.count(*loaded.start)) {
        for (int i = 0; i < l.codeCount; ++i)
            if (l.codeLines[i].address == *loaded.start && ProgramStart(l) != *loaded.start) std::abort();
    }

    // Data blocks apart from each other and from the code have no assembly text that would
    // not fill the gap with zeros: that export is refused, and says why.
    const ExportResult assembly = ExportProgram(l, ExportFormat::Assembly);
    if (!assembly.ok()) {
        if (assembly.refusal.empty()) std::abort();
        return 0;
    }
    const AssemblyImport back = ImportAssembly(assembly.bytes);
    if (!back.ok() || ExportedBytes(*back.listing) != loaded.bytes) std::abort();
    if (ProgramStart(*back.listing) != ProgramStart(l)) std::abort();
    return 0;
}
