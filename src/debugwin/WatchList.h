// SPDX-License-Identifier: MIT
// The Watch window's rows: memory bytes and registers the student pinned by name, each shown
// in hex, decimal, signed, binary and ASCII, and written back from any of those columns.
// Everything here reads or writes the machine it is given; the caller holds the machine lock.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "history/Changes.h"
#include "listing/ProgramListing.h"
#include "machine/MachineState.h"

namespace tarnek {

// The registers a watch can pin: the seven of 8 bits, the packed flags, the pairs, SP, PC.
enum class WatchRegister : std::uint8_t { A, B, C, D, E, H, L, F, BC, DE, HL, SP, PC };

struct WatchEntry {
    std::string name;  // as the row shows it: a label, a register's name or the address
    bool isRegister = false;
    WatchRegister reg = WatchRegister::A;
    std::uint16_t address = 0;  // the memory byte, when not a register
    bool operator==(const WatchEntry&) const = default;
};

// The columns after the name, in the window's order.
enum class WatchColumn : std::uint8_t { Hex, Decimal, Signed, Binary, Ascii };
inline constexpr int kWatchColumnCount = 5;

struct WatchRowTexts {
    std::string name, hex, decimal, signedValue, binary, ascii;
    bool changed = false;  // the last step, stop or Step Back changed the value
};

// 8 or 16.
int WatchBits(const WatchEntry& entry);
std::uint16_t WatchValue(const MachineState& m, const WatchEntry& entry);
bool WatchChanged(const ChangeRecord& changes, const WatchEntry& entry);
WatchRowTexts WatchTexts(const MachineState& m, const WatchEntry& entry, const ChangeRecord& changes);
// The text of one column for a value of `bits` bits.
std::string WatchColumnText(WatchColumn column, std::uint16_t value, int bits);

// What the student may type in Add Watch, the data labels first (the bytes a program keeps
// its results in), then the code labels, then the registers.
std::vector<std::string> WatchOfferedNames(const ProgramListing& listing);

// A label of the listing (data first, matched byte for byte), a register (any case), or a
// memory address in hex (an "H" after it allowed). nullopt with `error` saying why.
std::optional<WatchEntry> ParseWatchTarget(std::string_view text, const ProgramListing& listing, std::string& error);

// A value typed into a column: hex digits, a decimal number, a signed one, binary digits
// (blanks between them allowed) or one character (quoted or not). It must fit `bits`.
std::optional<std::uint16_t> ParseWatchValue(WatchColumn column, std::string_view text, int bits, std::string& error);

// Writes the value as Modify does: memory or register set, and Step Back cannot go behind it.
void WriteWatchValue(MachineState& m, const WatchEntry& entry, std::uint16_t value);

}  // namespace tarnek
