// SPDX-License-Identifier: MIT
// The number texts behind every address, byte and counter the program shows or reads.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tarnek {

// Upper-case hexadecimal, zero-padded to `width`; a longer text keeps its first `width` digits.
std::string FormatHex(std::uint32_t value, int width);

// The same in decimal.
std::string FormatDec(std::int64_t value, int width);

// Reads up to four hex digits (either case). Any other character counts as its code minus
// '0', so a typed blank or G shifts the value instead of being refused; the sum wraps at 65536.
std::uint16_t ParseHex(std::string_view text);

}  // namespace tarnek
