// SPDX-License-Identifier: MIT
// The condition a breakpoint may carry: an expression over the registers, flags, memory,
// ports and the breakpoint's hit count, parsed once and evaluated at the mark in the run
// thread.
//
//   names     A B C D E H L, BC DE HL SP PC, M (the byte at HL), the flags S Z AC P CY
//             (0 or 1), hits (times this breakpoint was reached, this one included);
//             upper or lower case
//   memory    [e] is the byte at address e, e.g. [6010]
//   ports     port[e] is the byte of port e as the I/O window shows it (what OUT last wrote
//             and IN reads)
//   numbers   hexadecimal as everywhere in Tarnek, starting with a digit: 80, 0FF, 80H, 0x80;
//             decimal digits ending in d are decimal: 10d is ten (write 10DH for 10D hex)
//   operators by falling precedence: unary ! ~ -; * ; + -; < <= > >=; == !=; &; ^; |; &&; ||
//             with parentheses; a comparison or ! gives 1 or 0; the condition holds when
//             its value is not 0
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "machine/MachineState.h"

namespace tarnek {

struct ConditionNode;

// Why a text is no condition: at `column` (1 for the first character; the length plus one
// at its end), `message` says what was expected there.
struct ConditionError {
    int column = 0;
    std::string message;
};

class BreakCondition {
public:
    BreakCondition();
    ~BreakCondition();
    BreakCondition(BreakCondition&&) noexcept;
    BreakCondition& operator=(BreakCondition&&) noexcept;
    BreakCondition(const BreakCondition&);
    BreakCondition& operator=(const BreakCondition&);

    // The condition of `text`, or false with `error` set (and this left as it was).
    bool Parse(std::string_view text, ConditionError& error);

    // The expression's value with the machine as it is; `hits` is the breakpoint's count.
    std::int64_t Evaluate(const MachineState& m, std::uint32_t hits) const;
    bool Holds(const MachineState& m, std::uint32_t hits) const { return Evaluate(m, hits) != 0; }

    // The text as it was typed (trimmed).
    const std::string& Text() const { return text_; }

private:
    std::string text_;
    std::unique_ptr<ConditionNode> root_;
};

// The error text of a parse error as one line: "column 9: a value expected after '&&'".
std::string DescribeConditionError(const ConditionError& error);

}  // namespace tarnek
