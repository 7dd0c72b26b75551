// SPDX-License-Identifier: MIT
#include "program/AssemblyDocument.h"

#include <filesystem>
#include <utility>

#include "assembly/AssemblyImport.h"
#include "assembly/HexImport.h"
#include "listing/FileAccess.h"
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
    return DocumentTakeImport(state, host, path, ImportAssemblyFile(path));
}

bool DocumentImportBytesPath(DocumentState& state, DocumentHost& host, const std::string& path,
                             std::optional<std::uint16_t> binaryAddress) {
    if (!binaryAddress) return DocumentTakeImport(state, host, path, ImportHexFile(path));
    FileContent content = ReadRegularFile(path, kMaxHexFileSize);
    if (content.problem) {
        AssemblyImport refused;
        refused.errors.push_back(AssemblyError{0, 0, "cannot be read: " + content.problem.reason});
        return DocumentTakeImport(state, host, path, std::move(refused));
    }
    return DocumentTakeImport(state, host, path, ImportBinary(content.text, *binaryAddress, path));
}

bool DocumentTakeImport(DocumentState& state, DocumentHost& host, const std::string& path, AssemblyImport result) {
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
