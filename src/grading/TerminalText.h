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
// byte of it); the rest is kept.
std::string EscapeControls(std::string_view text);

}  // namespace tarnek::grading
