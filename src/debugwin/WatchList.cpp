// SPDX-License-Identifier: MIT
#include "debugwin/WatchList.h"

#include <array>
#include <cctype>

#include "history/ExecutionHistory.h"
#include "machine/NumberText.h"

namespace tarnek {

namespace {

struct RegisterName {
    WatchRegister reg;
    const char* name;
};
constexpr std::array<RegisterName, 13> kRegisters{{{WatchRegister::A, "A"},
                                                   {WatchRegister::B, "B"},
                                                   {WatchRegister::C, "C"},
                                                   {WatchRegister::D, "D"},
                                                   {WatchRegister::E, "E"},
                                                   {WatchRegister::H, "H"},
                                                   {WatchRegister::L, "L"},
                                                   {WatchRegister::F, "F"},
                                                   {WatchRegister::BC, "BC"},
                                                   {WatchRegister::DE, "DE"},
                                                   {WatchRegister::HL, "HL"},
                                                   {WatchRegister::SP, "SP"},
                                                   {WatchRegister::PC, "PC"}}};

std::string Upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

std::uint16_t Pair(std::uint8_t high, std::uint8_t low) { return static_cast<std::uint16_t>(high << 8 | low); }

char AsciiOf(std::uint8_t byte) { return byte >= 0x20 && byte < 0x7F ? static_cast<char>(byte) : '.'; }

std::optional<std::uint16_t> LabelAddress(const std::array<LabelEntry, kMaxLabelEntries>& labels, int count,
                                          std::string_view name, bool data, const ProgramListing& listing) {
    for (int i = 0; i < count && i < kMaxLabelEntries; ++i) {
        const LabelEntry& entry = labels[static_cast<std::size_t>(i)];
        if (entry.line == kFreeLabelLine || entry.name != name) continue;
        return data ? listing.dataLines[entry.line].address : listing.codeLines[entry.line].address;
    }
    return std::nullopt;
}

}  // namespace

int WatchBits(const WatchEntry& entry) {
    if (!entry.isRegister) return 8;
    switch (entry.reg) {
        case WatchRegister::BC:
        case WatchRegister::DE:
        case WatchRegister::HL:
        case WatchRegister::SP:
        case WatchRegister::PC: return 16;
        default: return 8;
    }
}

std::uint16_t WatchValue(const MachineState& m, const WatchEntry& entry) {
    if (!entry.isRegister) return ReadMemory(m, entry.address);
    switch (entry.reg) {
        case WatchRegister::A: return m.A;
        case WatchRegister::B: return m.B;
        case WatchRegister::C: return m.C;
        case WatchRegister::D: return m.D;
        case WatchRegister::E: return m.E;
        case WatchRegister::H: return m.H;
        case WatchRegister::L: return m.L;
        case WatchRegister::F: return PackFlags(m);
        case WatchRegister::BC: return Pair(m.B, m.C);
        case WatchRegister::DE: return Pair(m.D, m.E);
        case WatchRegister::HL: return Pair(m.H, m.L);
        case WatchRegister::SP: return m.SP;
        case WatchRegister::PC: return m.PC;
    }
    return 0;
}

bool WatchChanged(const ChangeRecord& changes, const WatchEntry& entry) {
    if (!entry.isRegister) return changes.MemoryChanged(entry.address);
    using F = MachineField;
    const auto any = [&](std::initializer_list<F> fields) {
        for (F f : fields)
            if (changes.Changed(f)) return true;
        return false;
    };
    switch (entry.reg) {
        case WatchRegister::A: return any({F::A});
        case WatchRegister::B: return any({F::B});
        case WatchRegister::C: return any({F::C});
        case WatchRegister::D: return any({F::D});
        case WatchRegister::E: return any({F::E});
        case WatchRegister::H: return any({F::H});
        case WatchRegister::L: return any({F::L});
        case WatchRegister::F: return any({F::S, F::Z, F::AC, F::P, F::CY});
        case WatchRegister::BC: return any({F::B, F::C});
        case WatchRegister::DE: return any({F::D, F::E});
        case WatchRegister::HL: return any({F::H, F::L});
        case WatchRegister::SP: return any({F::SP});
        case WatchRegister::PC: return any({F::PC});
    }
    return false;
}

std::string WatchColumnText(WatchColumn column, std::uint16_t value, int bits) {
    switch (column) {
        case WatchColumn::Hex: return FormatHex(value, bits / 4);
        case WatchColumn::Decimal: return std::to_string(value);
        case WatchColumn::Signed: {
            const int full = 1 << bits;
            const int v = value >= full / 2 ? static_cast<int>(value) - full : static_cast<int>(value);
            return std::to_string(v);
        }
        case WatchColumn::Binary: {
            std::string out;
            for (int bit = bits - 1; bit >= 0; --bit) {
                out += ((value >> bit) & 1) ? '1' : '0';
                // A blank between the bytes of a pair, as they sit in two registers.
                if (bit == 8) out += ' ';
            }
            return out;
        }
        case WatchColumn::Ascii: {
            std::string out;
            if (bits == 16) out += AsciiOf(static_cast<std::uint8_t>(value >> 8));
            out += AsciiOf(static_cast<std::uint8_t>(value & 0xFF));
            return out;
        }
    }
    return {};
}

WatchRowTexts WatchTexts(const MachineState& m, const WatchEntry& entry, const ChangeRecord& changes) {
    const std::uint16_t value = WatchValue(m, entry);
    const int bits = WatchBits(entry);
    WatchRowTexts texts;
    texts.name = entry.name;
    texts.hex = WatchColumnText(WatchColumn::Hex, value, bits);
    texts.decimal = WatchColumnText(WatchColumn::Decimal, value, bits);
    texts.signedValue = WatchColumnText(WatchColumn::Signed, value, bits);
    texts.binary = WatchColumnText(WatchColumn::Binary, value, bits);
    texts.ascii = WatchColumnText(WatchColumn::Ascii, value, bits);
    texts.changed = WatchChanged(changes, entry);
    return texts;
}

std::vector<std::string> WatchOfferedNames(const ProgramListing& listing) {
    std::vector<std::string> names;
    const auto add = [&](const std::array<LabelEntry, kMaxLabelEntries>& labels, int count) {
        for (int i = 0; i < count && i < kMaxLabelEntries; ++i) {
            const LabelEntry& entry = labels[static_cast<std::size_t>(i)];
            if (entry.line != kFreeLabelLine && !entry.name.empty()) names.push_back(entry.name);
        }
    };
    add(listing.dataLabels, listing.dataLabelCount);
    add(listing.codeLabels, listing.codeLabelCount);
    for (const RegisterName& r : kRegisters) names.emplace_back(r.name);
    return names;
}

std::optional<WatchEntry> ParseWatchTarget(std::string_view typed, const ProgramListing& listing, std::string& error) {
    const std::string_view text = Trimmed(typed);
    if (text.empty()) {
        error = "Type a label, a register (A to L, F, BC, DE, HL, SP, PC) or an address in hex.";
        return std::nullopt;
    }
    // A label first: the student who named a byte "B" means the byte.
    for (const bool data : {true, false}) {
        const auto address = data ? LabelAddress(listing.dataLabels, listing.dataLabelCount, text, true, listing)
                                  : LabelAddress(listing.codeLabels, listing.codeLabelCount, text, false, listing);
        if (address) return WatchEntry{std::string(text), false, WatchRegister::A, *address};
    }
    const std::string upper = Upper(text);
    for (const RegisterName& r : kRegisters)
        if (upper == r.name) return WatchEntry{r.name, true, r.reg, 0};
    std::string_view digits = upper;
    if (digits.size() > 1 && digits.back() == 'H') digits.remove_suffix(1);
    bool hex = !digits.empty() && digits.size() <= 4;
    for (char c : digits) hex = hex && std::isxdigit(static_cast<unsigned char>(c));
    if (!hex) {
        error = "\"" + std::string(text) +
                "\" is no label of this program, no register and no address (up to four hex digits, 0000 to FFFF).";
        return std::nullopt;
    }
    const std::uint16_t address = ParseHex(digits);
    return WatchEntry{FormatHex(address, 4), false, WatchRegister::A, address};
}

std::optional<std::uint16_t> ParseWatchValue(WatchColumn column, std::string_view typed, int bits, std::string& error) {
    const std::string_view text = Trimmed(typed);
    const long limit = (1L << bits) - 1;
    const std::string range = bits == 8 ? "a byte" : "16 bits";
    const auto fail = [&](const std::string& why) -> std::optional<std::uint16_t> {
        error = why;
        return std::nullopt;
    };
    if (text.empty()) return fail("Type a value.");
    switch (column) {
        case WatchColumn::Hex: {
            std::string_view digits = text;
            if (digits.size() > 1 && (digits.back() == 'h' || digits.back() == 'H')) digits.remove_suffix(1);
            if (digits.size() > static_cast<std::size_t>(bits / 4))
                return fail("\"" + std::string(text) + "\" has more hex digits than " + range + " holds.");
            for (char c : digits)
                if (!std::isxdigit(static_cast<unsigned char>(c)))
                    return fail("\"" + std::string(text) + "\" is not a hex number.");
            return ParseHex(digits);
        }
        case WatchColumn::Decimal:
        case WatchColumn::Signed: {
            std::string_view digits = text;
            const bool negative = column == WatchColumn::Signed && digits.front() == '-';
            if (negative || digits.front() == '+') digits.remove_prefix(1);
            if (digits.empty() || digits.size() > 6)
                return fail("\"" + std::string(text) + "\" is not a number that fits " + range + ".");
            long value = 0;
            for (char c : digits) {
                if (!std::isdigit(static_cast<unsigned char>(c)))
                    return fail("\"" + std::string(text) + "\" is not a decimal number.");
                value = value * 10 + (c - '0');
            }
            const long lowest = column == WatchColumn::Signed ? -(limit + 1) / 2 : 0;
            const long highest = column == WatchColumn::Signed ? limit / 2 : limit;
            if (negative) value = -value;
            if (value < lowest || value > highest)
                return fail("\"" + std::string(text) + "\" is outside " + std::to_string(lowest) + " to " +
                            std::to_string(highest) + ".");
            return static_cast<std::uint16_t>(value < 0 ? value + limit + 1 : value);
        }
        case WatchColumn::Binary: {
            long value = 0;
            int count = 0;
            for (char c : text) {
                if (c == ' ' || c == '_') continue;
                if (c != '0' && c != '1') return fail("\"" + std::string(text) + "\" is not a binary number.");
                value = value * 2 + (c - '0');
                if (++count > bits) return fail("\"" + std::string(text) + "\" has more bits than " + range + ".");
            }
            return static_cast<std::uint16_t>(value);
        }
        case WatchColumn::Ascii: {
            std::string_view chars = text;
            if (chars.size() >= 2 && chars.front() == '\'' && chars.back() == '\'') {
                chars.remove_prefix(1);
                chars.remove_suffix(1);
            }
            if (chars.empty() || chars.size() > static_cast<std::size_t>(bits / 8))
                return fail(bits == 8 ? "Type one character." : "Type one or two characters.");
            long value = 0;
            for (char c : chars) {
                const auto byte = static_cast<unsigned char>(c);
                if (byte < 0x20 || byte >= 0x7F) return fail("Only printable ASCII characters can be typed here.");
                value = value << 8 | byte;
            }
            return static_cast<std::uint16_t>(value);
        }
    }
    return fail("Type a value.");
}

void WriteWatchValue(MachineState& m, const WatchEntry& entry, std::uint16_t value) {
    const auto low = static_cast<std::uint8_t>(value & 0xFF);
    const auto high = static_cast<std::uint8_t>(value >> 8);
    if (!entry.isRegister) {
        WriteMemory(m, entry.address, low);
    } else {
        switch (entry.reg) {
            case WatchRegister::A: m.A = low; break;
            case WatchRegister::B: m.B = low; break;
            case WatchRegister::C: m.C = low; break;
            case WatchRegister::D: m.D = low; break;
            case WatchRegister::E: m.E = low; break;
            case WatchRegister::H: m.H = low; break;
            case WatchRegister::L: m.L = low; break;
            case WatchRegister::F: UnpackFlags(m, low); break;
            case WatchRegister::BC: m.B = high, m.C = low; break;
            case WatchRegister::DE: m.D = high, m.E = low; break;
            case WatchRegister::HL: m.H = high, m.L = low; break;
            case WatchRegister::SP: m.SP = value; break;
            case WatchRegister::PC: m.PC = value; break;
        }
    }
    MachineEdited(m);
}

}  // namespace tarnek
