// SPDX-License-Identifier: MIT
// The rows of the Stack window's call view: the return addresses CALL, RST-as-call and
// interrupts pushed, newest first, each named by its routine and its caller's line, then the
// words on the stack that are no return address (PUSHed data), apart.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "listing/ProgramListing.h"
#include "machine/MachineState.h"
#include "profile/CallStack.h"

namespace tarnek {

struct CallStackRows {
    std::vector<std::string> calls;  // "SQUARE ← called from 3008 (MAIN+8)  [3FFC]"
    std::vector<std::string> data;   // "3FFE: 1234" for a word that no call pushed
};

// `stackStart` is where the stack began (the first SP, or the last LXI SP): the words from SP
// up to it are the stack's. At most `maxData` data words are listed (a stack set far above
// the program may hold thousands).
CallStackRows CallStackView(const MachineState& m, const CallStack& calls, const ProgramListing& listing,
                            std::uint16_t stackStart, std::size_t maxData = 64);

}  // namespace tarnek
