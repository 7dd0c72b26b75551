// SPDX-License-Identifier: MIT
#include "machine/NumberText.h"

namespace tarnek {
namespace {

std::string FitToWidth(std::string digits, int width) {
    const auto wanted = static_cast<std::size_t>(width < 0 ? 0 : width);
    if (digits.size() < wanted) {
        digits.insert(0, wanted - digits.size(), '0');
    }
    digits.resize(wanted);
    return digits;
}

int DigitValue(char c) {
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return static_cast<unsigned char>(c) - '0';
}

}  // namespace

std::string FormatHex(std::uint32_t value, int width) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string digits;
    do {
        digits.insert(digits.begin(), kDigits[value % 16]);
        value /= 16;
    } while (value != 0);
    return FitToWidth(std::move(digits), width);
}

std::string FormatDec(std::int64_t value, int width) {
    if (value < 0) {
        return "-" + FitToWidth(std::to_string(-value), width - 1);
    }
    return FitToWidth(std::to_string(value), width);
}

std::uint16_t ParseHex(std::string_view text) {
    std::uint16_t sum = 0;
    for (char c : text) {
        sum = static_cast<std::uint16_t>(sum * 16 + DigitValue(c));
    }
    return sum;
}

}  // namespace tarnek
