// SPDX-License-Identifier: MIT
#include "grading/TerminalText.h"

namespace tarnek::grading {
namespace {

void AppendEscaped(std::string& out, unsigned char byte) {
    static constexpr char kDigits[] = "0123456789abcdef";
    out += "\\x";
    out += kDigits[byte >> 4];
    out += kDigits[byte & 0xF];
}

// Length of the valid UTF-8 sequence at `at`, 0 when it is not one.
std::size_t SequenceLength(std::string_view text, std::size_t at, unsigned& codePoint) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    unsigned min = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        codePoint = lead & 0x1F;
        min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        codePoint = lead & 0x0F;
        min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        codePoint = lead & 0x07;
        min = 0x10000;
    } else
        return 0;
    if (at + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[at + k]);
        if ((next & 0xC0) != 0x80) return 0;
        codePoint = codePoint << 6 | (next & 0x3F);
    }
    if (codePoint < min || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return 0;
    return length;
}

// With `controls`, control characters and the XML non-characters are escaped as well as
// the bytes that are not UTF-8; without, only those bytes (and the backslash).
std::string Escape(std::string_view text, bool controls) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            // A backslash of the name itself is doubled, so "\x41" never reads as a byte.
            if (c == '\\')
                out += "\\\\";
            else if (controls && ((c < 0x20 && c != '\t' && c != '\n') || c == 0x7F))
                AppendEscaped(out, c);
            else
                out += static_cast<char>(c);
            ++i;
            continue;
        }
        unsigned codePoint = 0;
        const std::size_t length = SequenceLength(text, i, codePoint);
        if (length == 0) {
            AppendEscaped(out, c);
            ++i;
        } else if (controls &&
                   ((codePoint >= 0x80 && codePoint <= 0x9F) || codePoint == 0xFFFE || codePoint == 0xFFFF)) {
            // C1 controls, and the two non-characters an XML report may not hold.
            for (std::size_t k = 0; k < length; ++k) AppendEscaped(out, static_cast<unsigned char>(text[i + k]));
            i += length;
        } else {
            out.append(text.substr(i, length));
            i += length;
        }
    }
    return out;
}

}  // namespace

std::string EscapeControls(std::string_view text) { return Escape(text, true); }

std::string EscapeInvalidBytes(std::string_view text) { return Escape(text, false); }

}  // namespace tarnek::grading
