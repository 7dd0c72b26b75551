// SPDX-License-Identifier: MIT
#include "program/AssemblyDocument.h"

#include <filesystem>
#include <mutex>
#include <utility>
#include <vector>

#include "assembly/AssemblyImport.h"
#include "assembly/HexImport.h"
#include "kit/MemoryListing.h"
#include "listing/FileAccess.h"
#include "machine/MachineLock.h"
#include "machine/MachineState.h"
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

namespace {

void TakeImportedListing(DocumentState& state, DocumentHost& host, ProgramListing listing, std::string title) {
    Listing() = std::move(listing);
    Listing().codeEntry = true;
    host.ResetPadToIdle();
    state.filePath.clear();
    state.fileTitle = std::move(title);
    state.untitled = true;
    state.savedText.reset();
    host.RepaintListing();
    host.ScrollToTop();
}

}  // namespace

bool DocumentListingFromMemory(DocumentState& state, DocumentHost& host, std::uint16_t from, std::uint16_t to) {
    if (to < from) {
        host.ShowMessage("The listing's last address comes before its first: nothing was listed.");
        return false;
    }
    if (!SavePrompt(state, host)) return false;
    std::string text;
    {
        std::lock_guard hold(MachineLock());
        text = AssemblyFromMemory(Machine(), from, to);
    }
    AssemblyImport result = ImportAssembly(text, "memory");
    if (!result.ok()) {
        host.ShowMessage(ImportRefusalMessage("memory", result));
        return false;
    }
    // The machine starts afresh as after an import, but memory is what the student keyed in
    // (data beyond the listed range included), so it is put back.
    std::vector<MemoryCell> memory;
    {
        std::lock_guard hold(MachineLock());
        memory.assign(Machine().memory.begin(), Machine().memory.end());
    }
    ResetProgram();
    {
        std::lock_guard hold(MachineLock());
        for (std::size_t i = 0; i < memory.size(); ++i) Machine().memory[i].value = memory[i].value;
    }
    TakeImportedListing(state, host, std::move(*result.listing), "memory." + std::string(kDefaultExtension));
    return true;
}

}  // namespace tarnek
