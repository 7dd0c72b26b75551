// SPDX-License-Identifier: MIT
#include "debug/Watchpoints.h"

#include <optional>

#include "entry/Disassembly.h"
#include "machine/NumberText.h"

namespace tarnek {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Up to `maxDigits` hexadecimal digits, with an optional 0x prefix or H suffix; nothing on
// any other text (an empty one, a stray character, too many digits).
std::optional<std::uint32_t> ReadHex(std::string_view text, std::size_t maxDigits) {
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
    } else if (text.size() > 1 && (text.back() == 'h' || text.back() == 'H')) {
        text.remove_suffix(1);
    }
    // Leading zeros do not count against the width: 00FF is a byte.
    while (text.size() > 1 && text[0] == '0') text.remove_prefix(1);
    if (text.empty() || text.size() > maxDigits) return std::nullopt;
    std::uint32_t value = 0;
    for (char c : text) {
        const int digit = HexDigit(c);
        if (digit < 0) return std::nullopt;
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    return value;
}

// The "=w|r|rw" ending, or an error text.
std::optional<std::uint8_t> ReadAccess(std::string_view text) {
    if (text == "w" || text == "W") return kWatchWrite;
    if (text == "r" || text == "R") return kWatchRead;
    if (text == "rw" || text == "RW" || text == "wr" || text == "WR") return kWatchWrite | kWatchRead;
    return std::nullopt;
}

// Splits off the access after '=' and reads it; false with `error` set when it is no access.
bool SplitAccess(std::string_view& text, Watchpoint& watch, std::string& error) {
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) return true;
    const std::string_view access = text.substr(equals + 1);
    const auto read = ReadAccess(access);
    if (!read) {
        error = "access '" + std::string(access) + "' is not w, r or rw";
        return false;
    }
    watch.access = *read;
    text = text.substr(0, equals);
    return true;
}

std::string AccessWords(std::uint8_t access) {
    if (access == (kWatchWrite | kWatchRead)) return "read/write";
    return access == kWatchRead ? "read" : "write";
}

}  // namespace

WatchParse ParseMemoryWatch(std::string_view text) {
    WatchParse out;
    if (!SplitAccess(text, out.watch, out.error)) return out;
    const std::size_t colon = text.find(':');
    const std::string_view addressText = text.substr(0, colon);
    const auto address = ReadHex(addressText, 4);
    if (!address) {
        out.error = "address '" + std::string(addressText) + "' is not a hexadecimal address 0000..FFFF";
        return out;
    }
    out.watch.address = static_cast<std::uint16_t>(*address);
    if (colon != std::string_view::npos) {
        const std::string_view lengthText = text.substr(colon + 1);
        const auto length = ReadHex(lengthText, 5);
        if (!length || *length == 0) {
            out.error = "length '" + std::string(lengthText) + "' is not a hexadecimal length of at least 1";
            return out;
        }
        if (*address + *length > 0x10000) {
            out.error = "range " + FormatHex(*address, 4) + " length " + std::string(lengthText) + " runs past FFFF";
            return out;
        }
        out.watch.length = *length;
    }
    return out;
}

WatchParse ParsePortWatch(std::string_view text) {
    WatchParse out;
    out.watch.space = WatchSpace::Port;
    if (!SplitAccess(text, out.watch, out.error)) return out;
    const auto port = ReadHex(text, 2);
    if (!port) {
        out.error = "port '" + std::string(text) + "' is not a hexadecimal port 00..FF";
        return out;
    }
    out.watch.address = static_cast<std::uint16_t>(*port);
    return out;
}

std::string DescribeWatchpoint(const Watchpoint& watch) {
    if (watch.space == WatchSpace::Port) return "port " + FormatHex(watch.address, 2) + " " + AccessWords(watch.access);
    std::string text = FormatHex(watch.address, 4);
    if (watch.length > 1) text += "-" + FormatHex(watch.address + watch.length - 1, 4);
    return text + " " + AccessWords(watch.access);
}

void MarkWatchpoints(const std::vector<Watchpoint>& watches, WatchMarks& marks) {
    marks.memory.fill(0);
    marks.ports.fill(0);
    for (const Watchpoint& watch : watches) {
        if (!watch.enabled) continue;
        if (watch.space == WatchSpace::Port) {
            marks.ports[watch.address & 0xFF] |= watch.access;
            continue;
        }
        for (std::uint32_t i = 0; i < watch.length && watch.address + i < 0x10000; ++i)
            marks.memory[watch.address + i] |= watch.access;
    }
}

std::string WatchStopText(const MachineState& m, const WatchHit& hit) {
    auto byteAt = [&](int offset) { return ReadMemory(m, static_cast<std::uint16_t>(hit.pc + offset)); };
    std::string text = "Stopped: " + FormatHex(hit.pc, 4) + " " + DescribeInstruction(byteAt(0), byteAt(1), byteAt(2));
    text += hit.write ? " wrote " : " read ";
    text += FormatHex(hit.value, 2);
    text += hit.write ? " to " : " from ";
    text += hit.port ? "port " + FormatHex(hit.address, 2) : FormatHex(hit.address, 4);
    return text;
}

}  // namespace tarnek
