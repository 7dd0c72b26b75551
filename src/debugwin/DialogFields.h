// SPDX-License-Identifier: MIT
// How the debug windows' dialog fields turn typed text into values. The edit controls
// limit the length; cutting here as well keeps every caller to what such a field can hold.
#pragma once

#include <cstdint>
#include <string_view>

#include "machine/NumberText.h"

namespace tarnek {

inline constexpr std::size_t kByteFieldLength = 2;
inline constexpr std::size_t kAddressFieldLength = 4;

inline std::uint16_t ParseAddressField(std::string_view text) { return ParseHex(text.substr(0, kAddressFieldLength)); }

// Two odd characters can still parse past 0xFF (zz is 0x4EA); a byte keeps the low 8 bits.
inline std::uint8_t ParseByteField(std::string_view text) {
    return static_cast<std::uint8_t>(ParseHex(text.substr(0, kByteFieldLength)) & 0xFF);
}

}  // namespace tarnek
