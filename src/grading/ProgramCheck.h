// SPDX-License-Identifier: MIT
// A lint for program files that say one thing and run another: the listing text is what
// the student and the teacher read, the bytes are what runs, and a hand-edited file can
// make them disagree.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "listing/ProgramListing.h"

namespace tarnek::grading {

struct Finding {
    int line = 0;  // line of the file, 1-based
    std::string message;
};

// Checks a file's text and the listing the reader made of it: code lines whose bytes are
// not what their mnemonic encodes, addresses that are not contiguous, labels that name
// nothing, label texts the pad could not have made. In file order.
std::vector<Finding> CheckProgram(std::string_view text, const ProgramListing& listing);

}  // namespace tarnek::grading
