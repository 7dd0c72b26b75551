// SPDX-License-Identifier: MIT
// A program assembled elsewhere, brought in as Intel HEX or raw bytes. The bytes become
// listing lines by disassembly: code from the start (the HEX start record, else the lowest
// address), following jumps and calls to find more; every other byte is data. The lines
// are then entered through the assembly importer, so each is exactly the pad's line.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string_view>

#include "assembly/AssemblyImport.h"

namespace tarnek {

inline constexpr std::size_t kMaxHexFileSize = 4u << 20;

struct LoadedBytes {
    std::map<std::uint16_t, std::uint8_t> bytes;
    std::optional<std::uint16_t> start;  // from a start record
    std::vector<AssemblyError> errors;   // by line; column 0
};

// The records of an Intel HEX text: data (00), end (01), start (03, 05) and the zero
// extended addresses (02, 04) a 16-bit program may carry. A bad checksum, a record type it
// does not know, a byte given twice, an odd number of digits or data past FFFFH is an error
// of its line; a text without an end record is one error of the file.
LoadedBytes ParseIntelHex(std::string_view text);

// The listing of loaded bytes, code found from `start` (or the lowest address).
AssemblyImport ListingOfBytes(const LoadedBytes& loaded, std::optional<std::uint16_t> start, std::string fileName);

AssemblyImport ImportHex(std::string_view text, std::string fileName = {});
// Raw bytes placed from `address`: code from there.
AssemblyImport ImportBinary(std::string_view bytes, std::uint16_t address, std::string fileName = {});

// Reads a regular file of at most kMaxHexFileSize bytes and imports it.
AssemblyImport ImportHexFile(const std::filesystem::path& path);

}  // namespace tarnek
