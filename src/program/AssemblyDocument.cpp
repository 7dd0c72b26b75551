// SPDX-License-Identifier: MIT
#include "program/AssemblyDocument.h"

#include <filesystem>
#include <utility>

#include "assembly/AssemblyImport.h"
#include "program/ProgramReset.h"

namespace tarnek {

bool DocumentImportAssembly(DocumentState& state, DocumentHost& host,
                            const std::function<std::optional<std::string>()>& askPath) {
    if (!SavePrompt(state, host)) return false;
    const std::optional<std::string> path = askPath();
    if (!path) return false;
    return DocumentImportAssemblyPath(state, host, *path);
}

bool DocumentImportAssemblyPath(DocumentState& state, DocumentHost& host, const std::string& path) {
    AssemblyImport result = ImportAssemblyFile(path);
    if (!result.ok()) {
        host.ShowMessage(ImportRefusalMessage(FileTitleOf(path), result));
        return false;
    }
    // Only now is the old program let go: the machine, flags and debug view start afresh as
    // after Open, and the imported listing takes the program's place.
    ResetProgram();
    Listing() = std::move(*result.listing);
    Listing().codeEntry = true;
    host.ResetPadToIdle();
    state.filePath.clear();
    state.fileTitle = std::filesystem::path(path).stem().string() + "." + std::string(kDefaultExtension);
    state.untitled = true;
    state.savedText.reset();  // never saved: the save prompt asks before it is replaced
    host.RepaintListing();
    host.ScrollToTop();
    return true;
}

}  // namespace tarnek
