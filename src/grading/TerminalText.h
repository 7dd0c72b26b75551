// SPDX-License-Identifier: MIT
// Text from a student's file (labels, mnemonics, file names) on its way to a terminal or a
// report: control characters are shown as escapes, never sent, so a file cannot retitle,
// clear or recolour the teacher's terminal.
#pragma once

#include <string>
#include <string_view>

namespace tarnek::grading {

// Every control character (C0 but tab and line feed, DEL, the C1 range), U+FFFE and U+FFFF
// (which XML forbids) and every byte that is not part of valid UTF-8 becomes "\xNN" (each
// byte of it), and a backslash becomes "\\", so two different names never print the
// same; the rest is kept.
std::string EscapeControls(std::string_view text);

// The same for text that may hold control characters but must be UTF-8 (a JSON string,
// whose own escapes carry the controls): only the bytes that are not UTF-8 become "\xNN",
// and a backslash "\\".
std::string EscapeInvalidBytes(std::string_view text);

}  // namespace tarnek::grading
