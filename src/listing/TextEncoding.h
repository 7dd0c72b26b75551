// SPDX-License-Identifier: MIT
// Text files saved in an encoding the readers do not take. Editors on some desktops offer
// "Unicode" (UTF-16) as a way to save a file; every reader here takes UTF-8 (or ASCII) only,
// and a refusal should say why in words a student can act on, not quote the first odd byte.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tarnek {

// "the file is UTF-16 text; save it as UTF-8 or ASCII" when `text` starts with a UTF-16 or
// UTF-32 byte order mark, or has no mark but the zero bytes of ASCII text written in one of
// them; nothing otherwise. Readers ask only once they have refused a text, so a valid file
// never gets this reason.
std::optional<std::string> WrongTextEncoding(std::string_view text);

}  // namespace tarnek
