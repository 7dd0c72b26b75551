// SPDX-License-Identifier: MIT
#include "listing/TextEncoding.h"

#include <cstddef>

namespace tarnek {
namespace {

// How much of the start is looked at for the zero bytes: enough for a few lines.
constexpr std::size_t kSample = 1024;

std::string Advice(std::string_view encoding) {
    return "the file is " + std::string(encoding) + " text; save it as UTF-8 or ASCII";
}

// True when, in the sample's units of `width` bytes, the byte at `significant` (the low byte
// of a character) is mostly set and the others mostly zero, as ASCII text is in that encoding.
bool LooksLike(std::string_view sample, std::size_t width, std::size_t significant) {
    const std::size_t units = sample.size() / width;
    if (units < 2) return false;
    std::size_t lowSet = 0, highZero = 0;
    for (std::size_t u = 0; u < units; ++u) {
        for (std::size_t b = 0; b < width; ++b) {
            const bool zero = sample[u * width + b] == '\0';
            if (b == significant) {
                lowSet += !zero;
            } else {
                highZero += zero;
            }
        }
    }
    // Three quarters either way: a few characters beyond ASCII do not hide the pattern.
    return lowSet * 4 >= units * 3 && highZero * 4 >= units * (width - 1) * 3;
}

}  // namespace

std::optional<std::string> WrongTextEncoding(std::string_view text) {
    // UTF-32's little-endian mark begins with UTF-16's, so it is looked for first.
    if (text.starts_with(std::string_view("\xFF\xFE\0\0", 4)) || text.starts_with(std::string_view("\0\0\xFE\xFF", 4)))
        return Advice("UTF-32");
    if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF")) return Advice("UTF-16");
    const std::string_view sample = text.substr(0, kSample);
    if (LooksLike(sample, 4, 0) || LooksLike(sample, 4, 3)) return Advice("UTF-32");
    if (LooksLike(sample, 2, 0) || LooksLike(sample, 2, 1)) return Advice("UTF-16");
    return std::nullopt;
}

}  // namespace tarnek
