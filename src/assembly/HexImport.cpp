// SPDX-License-Identifier: MIT
#include "assembly/HexImport.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "assembly/ProgramExport.h"
#include "entry/InstructionSet.h"
#include "listing/FileAccess.h"

namespace tarnek {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::string Hex4(unsigned value) {
    static const char* digits = "0123456789ABCDEF";
    std::string out = "0000H";
    for (int i = 3; i >= 0; --i, value >>= 4) out[static_cast<std::size_t>(i)] = digits[value & 15];
    return out;
}

// The instructions that end a path of execution: it does not go on to the next byte.
bool EndsPath(std::uint8_t opcode) {
    return opcode == 0xC3 || opcode == 0xC9 || opcode == 0xE9 || opcode == 0x76;  // JMP RET PCHL HLT
}

// Where a jump or call may go: its operand for JMP, Jcc, CALL, Ccc; RST n's vector.
std::optional<std::uint16_t> Target(std::uint8_t opcode, std::uint8_t low, std::uint8_t high) {
    const bool jump = opcode == 0xC3 || (opcode & 0xC7) == 0xC2;
    const bool call = opcode == 0xCD || (opcode & 0xC7) == 0xC4;
    if (jump || call) return static_cast<std::uint16_t>(high << 8 | low);
    if ((opcode & 0xC7) == 0xC7) return static_cast<std::uint16_t>(opcode & 0x38);
    return std::nullopt;
}

}  // namespace

LoadedBytes ParseIntelHex(std::string_view text) {
    LoadedBytes out;
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    int lineNo = 0;
    bool ended = false;
    std::size_t pos = 0;
    auto error = [&out, &lineNo](std::string why) {
        if (out.errors.size() < kMaxAssemblyErrors) out.errors.push_back(AssemblyError{lineNo, 0, std::move(why)});
    };
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.remove_suffix(1);
        if (line.empty()) continue;
        if (ended) {
            error("a record after the end record");
            break;
        }
        if (line[0] != ':') {
            error("a record starts with ':'");
            continue;
        }
        line.remove_prefix(1);
        if (line.size() % 2 != 0) {
            error("a record needs an even number of hexadecimal digits; this one has " + std::to_string(line.size()));
            continue;
        }
        std::vector<std::uint8_t> b;
        bool digits = true;
        for (std::size_t i = 0; i + 1 < line.size(); i += 2) {
            const int hi = HexDigit(line[i]);
            const int lo = HexDigit(line[i + 1]);
            if (hi < 0 || lo < 0) digits = false;
            b.push_back(static_cast<std::uint8_t>((hi << 4) | lo));
        }
        if (!digits) {
            error("a record holds hexadecimal digits only");
            continue;
        }
        if (b.size() < 5 || b.size() != 5u + b[0]) {
            error("the record's length byte does not match its length");
            continue;
        }
        unsigned sum = 0;
        for (std::uint8_t v : b) sum += v;
        if ((sum & 0xFF) != 0) {
            unsigned withoutLast = 0;
            for (std::size_t i = 0; i + 1 < b.size(); ++i) withoutLast += b[i];
            error("checksum " + Hex4(b.back()).substr(2, 2) + "H is wrong; the record's bytes need " +
                  Hex4((0x100 - (withoutLast & 0xFF)) & 0xFF).substr(2, 2) + "H");
            continue;
        }
        const unsigned count = b[0];
        const unsigned address = static_cast<unsigned>(b[1] << 8 | b[2]);
        const unsigned type = b[3];
        const auto data = [&b](unsigned i) { return b[4 + i]; };
        switch (type) {
            case 0x00:
                if (address + count > 0x10000) {
                    error("the data runs past FFFFH, the end of the address space");
                    break;
                }
                for (unsigned i = 0; i < count; ++i) {
                    const auto at = static_cast<std::uint16_t>(address + i);
                    if (!out.bytes.emplace(at, data(i)).second) {
                        error("the byte at " + Hex4(at) + " is given twice");
                        break;
                    }
                }
                break;
            case 0x01: ended = true; break;
            case 0x02:
            case 0x04:
                if (count != 2 || data(0) != 0 || data(1) != 0)
                    error("an extended address other than 0 lies beyond the 8085's 64 KB");
                break;
            case 0x03:
            case 0x05: {
                if (count != 4) {
                    error("a start record holds 4 bytes");
                    break;
                }
                const unsigned hi = static_cast<unsigned>(data(0) << 8 | data(1));
                const unsigned lo = static_cast<unsigned>(data(2) << 8 | data(3));
                const unsigned start = type == 0x03 ? hi * 16 + lo : (hi << 16) + lo;
                if (start > 0xFFFF) {
                    error("the start address lies beyond FFFFH");
                    break;
                }
                out.start = static_cast<std::uint16_t>(start);
                break;
            }
            default:
                error("record type " + Hex4(type).substr(2, 2) +
                      "H is not one of Intel HEX's (00 data, 01 end, 02 to 05 addresses)");
                break;
        }
    }
    if (!ended && out.errors.empty()) {
        lineNo = 0;
        error("the file has no end record (:00000001FF)");
    }
    return out;
}

AssemblyImport ListingOfBytes(const LoadedBytes& loaded, std::optional<std::uint16_t> start, std::string fileName) {
    // Code: every path of execution from the start, each instruction whole and once.
    std::map<std::uint16_t, const InstructionKeyEntry*> code;
    std::set<std::uint16_t> claimed;
    std::vector<std::uint16_t> todo;
    if (start)
        todo.push_back(*start);
    else if (!loaded.bytes.empty())
        todo.push_back(loaded.bytes.begin()->first);
    auto byteAt = [&loaded](unsigned a) -> std::optional<std::uint8_t> {
        const auto it = loaded.bytes.find(static_cast<std::uint16_t>(a));
        if (a > 0xFFFF || it == loaded.bytes.end()) return std::nullopt;
        return it->second;
    };
    while (!todo.empty()) {
        unsigned at = todo.back();
        todo.pop_back();
        for (;;) {
            if (code.count(static_cast<std::uint16_t>(at))) break;
            const auto opcode = byteAt(at);
            if (!opcode) break;
            const InstructionKeyEntry* entry = InstructionKeyOfOpcode(*opcode);
            if (!entry) break;  // not an instruction the pad can make: data
            bool whole = true;
            for (int k = 0; k < entry->length; ++k)
                whole = whole && byteAt(at + static_cast<unsigned>(k)) &&
                        !claimed.count(static_cast<std::uint16_t>(at + static_cast<unsigned>(k)));
            if (!whole) break;
            for (int k = 0; k < entry->length; ++k)
                claimed.insert(static_cast<std::uint16_t>(at + static_cast<unsigned>(k)));
            code.emplace(static_cast<std::uint16_t>(at), entry);
            const std::uint8_t low = entry->length > 1 ? *byteAt(at + 1) : 0;
            const std::uint8_t high = entry->length > 2 ? *byteAt(at + 2) : 0;
            if (auto target = Target(*opcode, low, high)) todo.push_back(*target);
            if (EndsPath(*opcode)) break;
            at += static_cast<unsigned>(entry->length);
        }
    }
    // The listing as the export would see it, then through the assembly importer.
    auto listing = std::make_unique<ProgramListing>();
    ProgramListing& l = *listing;
    int line = 0;
    unsigned next = 0;
    for (const auto& [address, entry] : code) {
        CodeLine& c = l.codeLines[static_cast<std::size_t>(line)];
        c.length = static_cast<std::uint8_t>(entry->length);
        c.address = address;
        c.mnemonic = entry->text;
        for (int k = 0; k < entry->length; ++k)
            c.bytes[static_cast<std::size_t>(k)] = *byteAt(address + static_cast<unsigned>(k));
        c.origin = line > 0 && address != next;
        next = address + static_cast<unsigned>(entry->length);
        ++line;
    }
    l.codeCount = l.codeCursor = static_cast<std::uint16_t>(line);
    if (line > 0) l.codeStart = l.codeLines[0].address;
    // The start record's address, where code was found there, is where the program starts.
    for (int i = 0; start && i < line; ++i)
        if (l.codeLines[static_cast<std::size_t>(i)].address == *start) SetStartLine(l, i);
    int data = 0;
    for (const auto& [address, value] : loaded.bytes) data += claimed.count(address) ? 0 : 1;
    if (line > kMaxListingLines || data > kMaxListingLines) {
        AssemblyImport refused;
        refused.fileName = std::move(fileName);
        refused.errors.push_back(AssemblyError{0, 0, "the program has more lines than a listing holds"});
        return refused;
    }
    // The code through the assembly importer, so that each line is the pad's; the data as it
    // lies, each block a run of its own. Assembly text would fill the gap between two blocks
    // with zero bytes (an ORG forward in the data skips zeros), bytes the file never gave.
    AssemblyImport imported = ImportAssembly(ListingAsAssembly(l), std::move(fileName));
    if (!imported.ok() || data == 0) return imported;
    ProgramListing& out = *imported.listing;
    int at = 0;
    for (const auto& [address, value] : loaded.bytes) {
        if (claimed.count(address)) continue;
        DataLine& d = out.dataLines[static_cast<std::size_t>(at)];
        d.address = address;
        d.value = value;
        d.origin = at > 0 &&
                   address != static_cast<std::uint16_t>(out.dataLines[static_cast<std::size_t>(at - 1)].address + 1);
        out.mayHaveRuns = out.mayHaveRuns || d.origin;
        ++at;
    }
    out.dataStart = out.dataLines[0].address;
    out.dataCount = out.dataCursor = static_cast<std::uint16_t>(at);
    out.dataNext = static_cast<std::uint16_t>(out.dataLines[static_cast<std::size_t>(at - 1)].address + 1);
    return imported;
}

AssemblyImport ImportHex(std::string_view text, std::string fileName) {
    const LoadedBytes loaded = ParseIntelHex(text);
    if (!loaded.errors.empty()) {
        AssemblyImport refused;
        refused.fileName = std::move(fileName);
        refused.errors = loaded.errors;
        return refused;
    }
    return ListingOfBytes(loaded, loaded.start, std::move(fileName));
}

AssemblyImport ImportBinary(std::string_view bytes, std::uint16_t address, std::string fileName) {
    LoadedBytes loaded;
    if (address + bytes.size() > 0x10000) {
        AssemblyImport refused;
        refused.fileName = std::move(fileName);
        refused.errors.push_back(AssemblyError{0, 0, "the bytes run past FFFFH, the end of the address space"});
        return refused;
    }
    for (std::size_t i = 0; i < bytes.size(); ++i)
        loaded.bytes.emplace(static_cast<std::uint16_t>(address + i), static_cast<std::uint8_t>(bytes[i]));
    return ListingOfBytes(loaded, address, std::move(fileName));
}

AssemblyImport ImportHexFile(const std::filesystem::path& path) {
    FileContent content = ReadRegularFile(path, kMaxHexFileSize);
    if (content.problem) {
        AssemblyImport refused;
        refused.fileName = path.string();
        refused.errors.push_back(AssemblyError{0, 0, "cannot be read: " + content.problem.reason});
        return refused;
    }
    return ImportHex(content.text, path.string());
}

}  // namespace tarnek
