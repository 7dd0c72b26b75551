// SPDX-License-Identifier: MIT
// File > Import Assembly... as a document command: the program in the window is replaced
// by the one an assembly file holds, or left as it was when the file is refused.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "assembly/AssemblyImport.h"
#include "program/DocumentCommands.h"

namespace tarnek {

// Asks to save an unsaved program (as Open does), then for the file through `askPath`
// (nothing: cancelled), then imports it. True when a program was imported.
bool DocumentImportAssembly(DocumentState& state, DocumentHost& host,
                            const std::function<std::optional<std::string>()>& askPath);

// Imports a file already chosen. On any error the host shows them all and nothing changes.
// Otherwise the program is reset and replaced, and the window is an untitled program named
// after the file ("prog.asm" becomes "prog.sim"), so Save asks where to keep it.
bool DocumentImportAssemblyPath(DocumentState& state, DocumentHost& host, const std::string& path);

// The same for Intel HEX, or with an address for a binary image placed there.
bool DocumentImportBytesPath(DocumentState& state, DocumentHost& host, const std::string& path,
                             std::optional<std::uint16_t> binaryAddress);

// Takes an import made from `path`: refused with its errors, or the program's new listing.
bool DocumentTakeImport(DocumentState& state, DocumentHost& host, const std::string& path, AssemblyImport result);

// Edit > Listing from Memory: asks to save an unsaved program, then makes the listing of
// memory `from`..`to` (by disassembly, entered as an import would be) the window's program,
// untitled "memory.sim". Memory stays as it is; registers and run state start afresh.
// A reversed range is refused with a message and changes nothing.
bool DocumentListingFromMemory(DocumentState& state, DocumentHost& host, std::uint16_t from, std::uint16_t to);

}  // namespace tarnek
