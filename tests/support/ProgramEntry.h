// SPDX-License-Identifier: MIT
// Tests build programs the way the product does: every line is entered on the pad's own
// model (PadModel), button by button, as a student would click it, so a test's listing is
// exactly the one the pad makes (text, bytes, address, label references, an opened line
// closed). A line is written as the listing shows it, "MVI A 05", "JNZ 3002", "INR A";
// the pad's buttons are read from it by the assembly parser, which names them for the
// importer too. A value operand that is not two or four hex digits is a label operand,
// answered to the Label Entry dialog ("JMP LOOP").
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "assembly/AssemblySource.h"
#include "entry/Disassembly.h"
#include "entry/InstructionSet.h"
#include "entry/PadModel.h"
#include "listing/ProgramListing.h"
#include "machine/NumberText.h"

namespace tarnek::test {

namespace detail {

// The pad with nothing on screen; it answers its Label Entry dialog with `label`.
struct QuietPadHost final : PadHost {
    std::optional<std::string> label;
    std::vector<std::string> messages;
    std::optional<std::string> AskLabel() override { return std::exchange(label, std::nullopt); }
    void ApplyGroups(const PadGroups&) override {}
    void RepaintListing(bool) override {}
    int ListingScrollPosition() override { return 0; }
    int VisibleLines() override { return kMaxListingLines + 1; }
    void ScrollListingTo(int) override {}
    void ShowMessage(std::string_view text) override { messages.emplace_back(text); }
};

inline bool IsHexNumber(std::string_view word) {
    return (word.size() == 2 || word.size() == 4) &&
           std::all_of(word.begin(), word.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
}

// The listing's text as one assembly statement: "MVI A 05" -> "MVI A,005H". The last word
// is a label operand where the instruction takes an address or a label and it is no number.
inline std::string AssemblyOf(std::string_view text, std::optional<std::string>& label) {
    std::istringstream words{std::string(text)};
    std::string mnemonic, word;
    words >> mnemonic;
    std::vector<std::string> operands;
    while (words >> word) operands.push_back(word);
    auto join = [&] {
        std::string statement = mnemonic;
        for (std::size_t i = 0; i < operands.size(); ++i) statement += (i == 0 ? " " : ",") + operands[i];
        return statement;
    };
    if (operands.empty() || mnemonic == "RST") return join();
    std::string& last = operands.back();
    const std::string written = last;
    last = "LABELQ";
    const ParsedSource trial = ParseAssembly(join(), 1);
    const bool takesLabel = trial.errors.empty() && trial.statements.size() == 1 &&
                            trial.statements.front().valueKind == ValueOperand::WordOrLabel;
    last = written;
    // An address is typed as four digits: "JMP A1" jumps to a label.
    if (takesLabel && !(IsHexNumber(written) && written.size() == 4)) {
        label = written;
    } else if (IsHexNumber(written)) {
        last = "0" + written + "H";
    }
    return join();
}

inline void ClickDigits(PadModel& pad, std::uint32_t value, int count) {
    for (char c : FormatHex(value, count)) {
        const int digit = c <= '9' ? c - '0' : c - 'A' + 10;
        pad.Click(DigitButtons()[static_cast<std::size_t>(digit)].buttonId);
    }
}

// Clicks the buttons of `text` on a fresh pad; with `complete`, the value operand as well.
// `labelOperand` tells whether it took a label for its address.
inline void ClickLine(ProgramListing& l, std::string_view text, bool complete, bool& labelOperand) {
    std::optional<std::string> label;
    const std::string statement = AssemblyOf(text, label);
    labelOperand = label.has_value();
    ParsedSource parsed = ParseAssembly(statement, 1);
    // A half line names no value operand yet; any one lets the parser name the buttons before it.
    if (!complete && !parsed.errors.empty()) {
        parsed = ParseAssembly(statement + (statement.find(' ') == std::string::npos ? " 0" : ",0"), 1);
    }
    ASSERT_TRUE(parsed.errors.empty()) << statement << ": " << parsed.errors.front().message;
    ASSERT_EQ(parsed.statements.size(), 1u) << statement;
    const Statement& st = parsed.statements.front();
    ASSERT_EQ(st.kind, StatementKind::Instruction) << statement;
    PadGroups groups = IdleGroups(true);
    QuietPadHost host;
    host.label = complete ? label : std::nullopt;
    PadModel pad(l, groups, host);
    pad.labelLimit = kMaxAssemblyLabel;
    l.codeEntry = true;
    pad.Click(st.mnemonic->buttonId);
    for (int id : st.buttons) pad.Click(id);
    if (complete && !label && st.operand) {
        const auto value = static_cast<std::uint32_t>(st.operand->terms.front().number);
        switch (st.valueKind) {
            case ValueOperand::Byte: ClickDigits(pad, value, 2); break;
            case ValueOperand::Word:
            case ValueOperand::WordOrLabel: ClickDigits(pad, value, 4); break;
            case ValueOperand::RestartNumber: ClickDigits(pad, value, 1); break;
            case ValueOperand::None: break;
        }
    }
    EXPECT_TRUE(host.messages.empty()) << statement << ": " << host.messages.front();
}

}  // namespace detail

// Enters one instruction at the listing's cursor (the end, or the line an insertion opened)
// and returns its line. `bytes`, when given, are what the instruction must encode to, taken
// from the 8085's opcode table by hand; a label operand's address bytes are not compared.
inline int EnterCode(ProgramListing& l, std::string_view text, std::vector<std::uint8_t> bytes = {}) {
    const int line = l.codeCursor;
    bool labelOperand = false;
    detail::ClickLine(l, text, true, labelOperand);
    EXPECT_TRUE(l.entryComplete) << text << ": the pad did not finish the line";
    const CodeLine& entered = l.codeLines[line];
    if (!bytes.empty()) {
        EXPECT_EQ(entered.length, bytes.size()) << text;
        for (std::size_t i = 0; i < bytes.size() && i < 3; ++i) {
            if (i == 0 || !labelOperand) {
                EXPECT_EQ(entered.bytes[i], bytes[i]) << text << " byte " << i;
            }
        }
    }
    return line;
}

// The same from the bytes alone: the line the pad makes for this instruction.
inline int EnterBytes(ProgramListing& l, const std::vector<std::uint8_t>& bytes) {
    const std::uint8_t b1 = bytes.size() > 1 ? bytes[1] : 0, b2 = bytes.size() > 2 ? bytes[2] : 0;
    return EnterCode(l, DescribeInstruction(bytes.at(0), b1, b2), bytes);
}

// Only the mnemonic and its register, condition or pair buttons: the line is left half
// entered, waiting for its value operand ("MVI A", "LXI H", "JMP").
inline void BeginCodeLine(ProgramListing& l, std::string_view text) {
    bool labelOperand = false;
    detail::ClickLine(l, text, false, labelOperand);
}

// One data byte, its two digits typed in data entry; the listing's entry mode stays.
inline int EnterData(ProgramListing& l, std::uint8_t value) {
    const int line = l.dataCursor;
    const bool code = l.codeEntry;
    l.codeEntry = false;
    PadGroups groups = IdleGroups(false);
    detail::QuietPadHost host;
    PadModel pad(l, groups, host);
    detail::ClickDigits(pad, value, 2);
    l.codeEntry = code;
    EXPECT_TRUE(host.messages.empty()) << host.messages.front();
    return line;
}

// "Add Instruction before" line k, then the instruction or byte.
inline int InsertCode(ProgramListing& l, int k, std::string_view text, std::vector<std::uint8_t> bytes = {}) {
    InsertLine(l, k);
    l.insertMode = true;
    ResolveLabels(l);
    return EnterCode(l, text, std::move(bytes));
}
inline int InsertData(ProgramListing& l, int k, std::uint8_t value) {
    InsertLine(l, k);
    l.insertMode = true;
    ResolveLabels(l);
    return EnterData(l, value);
}

// The address operand of a 3-byte line.
inline std::uint16_t OperandOf(const ProgramListing& l, int line) {
    return static_cast<std::uint16_t>(l.codeLines[line].bytes[1] | l.codeLines[line].bytes[2] << 8);
}

}  // namespace tarnek::test
