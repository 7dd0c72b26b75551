// SPDX-License-Identifier: MIT
// Every instruction of the table typed on the pad, and the other way round: every path
// through the enabled buttons ends on an instruction of the table.
#include <set>

#include "pad_fixture.h"

namespace tarnek::test {
namespace {

using PadKeys = PadFixture;

int ButtonOfDigit(std::span<const OperandButton> buttons, int keyDigit) {
    for (const OperandButton& b : buttons)
        if (b.keyDigit == keyDigit) return b.buttonId;
    ADD_FAILURE() << "no button for key digit " << keyDigit;
    return -1;
}

// The operand buttons a key's digits stand for, after its mnemonic button.
std::vector<int> OperandClicks(const MnemonicInfo& m, int key) {
    const int first = key / 10 % 10;
    const int second = key % 10;
    using F = OperandForm;
    switch (m.form) {
        case F::RegisterRegister:
            return {ButtonOfDigit(RegisterButtons(), first), ButtonOfDigit(RegisterButtons(), second)};
        case F::RegisterByte:
        case F::PairWord:
        case F::PairBD:
        case F::Register:
        case F::Pair: return {ButtonOfDigit(RegisterButtons(), first)};
        case F::ConditionWordOrLabel:
        case F::Condition: return {ButtonOfDigit(ConditionButtons(), first)};
        case F::StackPair: return {ButtonOfDigit(PairButtons(), first)};
        case F::RestartNumber: return {ButtonOfDigit(DigitButtons(), first)};
        case F::None:
        case F::Word:
        case F::Byte:
        case F::WordOrLabel: break;
    }
    return {};
}

bool TakesLabel(OperandForm form) {
    return form == OperandForm::WordOrLabel || form == OperandForm::ConditionWordOrLabel;
}

// Distinct nibbles, so a byte put in the wrong place shows.
constexpr const char* kByteDigits = "5C";
constexpr const char* kAddressDigits = "3A7F";

TEST_F(PadKeys, EveryInstructionOfTheTableTypedOnThePad) {
    // A labelled first line at an address whose two bytes differ.
    listing.codeStart = listing.codeNext = 0x1234;
    Type("NOP");
    ASSERT_FALSE(SetLabel(listing, 0, "TOP"));
    int line = 1;
    std::uint16_t address = 0x1235;
    int typed = 0;

    for (const InstructionKeyEntry& entry : InstructionKeys()) {
        const MnemonicInfo* m = MnemonicByNumber(entry.key / 100);
        ASSERT_NE(m, nullptr) << entry.key;
        const bool label = TakesLabel(m->form);
        for (bool viaLabel : {false, true}) {
            if (viaLabel && !label) continue;
            SCOPED_TRACE(::testing::Message() << "key " << entry.key << (viaLabel ? " with a label" : ""));
            std::string operand;
            std::vector<int> bytes{entry.opcode};
            if (entry.length == 2) {
                operand = kByteDigits;
                bytes.push_back(0x5C);
            } else if (entry.length == 3 && viaLabel) {
                operand = "TOP";
                bytes.insert(bytes.end(), {0x34, 0x12});
            } else if (entry.length == 3) {
                operand = kAddressDigits;
                bytes.insert(bytes.end(), {0x7F, 0x3A});
            }
            if (viaLabel) host.labelAnswers = {"TOP"};

            Click(m->buttonId);
            for (int id : OperandClicks(*m, entry.key)) Click(id);
            if (!viaLabel)
                for (char c : operand) Click(ControlId(std::string(1, c)));

            EXPECT_EQ(Line(line).mnemonic, entry.text + operand);
            EXPECT_EQ(Line(line).length, entry.length);
            EXPECT_EQ(Line(line).address, address);
            EXPECT_EQ(Bytes(line), bytes);
            EXPECT_EQ(pad.instructionKey, entry.key);
            EXPECT_TRUE(listing.entryComplete);
            EXPECT_EQ(Offered(), "mnemonics");
            ASSERT_EQ(listing.codeCount, line + 1);
            address = static_cast<std::uint16_t>(address + entry.length);
            ++line;
            ++typed;
        }
    }
    EXPECT_EQ(InstructionKeys().size(), 246u);
    EXPECT_EQ(typed, 246 + 18);  // JMP, CALL and the 16 conditional jumps and calls once more
    EXPECT_EQ(listing.codeNext, address);
    EXPECT_TRUE(host.messages.empty());
}

// A walk over every enabled button at every step (one digit stands for all sixteen where
// any hex digit may follow; a label is cancelled) must end on the keys of the table and
// nothing else, and never where no button is enabled.
TEST_F(PadKeys, TheEnabledButtonsFormExactlyTheKeysOfTheTable) {
    std::set<int> formed;
    std::vector<std::vector<int>> pending{{}};
    const int anyDigit = ControlId("A");
    while (!pending.empty()) {
        const std::vector<int> clicks = pending.back();
        pending.pop_back();
        ResetListing(listing);
        pad.ResetToIdle();
        for (int id : clicks) Click(id);
        if (!clicks.empty() && listing.entryComplete) {
            EXPECT_TRUE(formed.insert(pad.instructionKey).second) << "formed twice: " << pad.instructionKey;
            EXPECT_EQ(listing.codeCount, 1) << pad.instructionKey;
            continue;
        }
        std::vector<int> next;
        if (groups.digitsHigh) {
            next.push_back(anyDigit);
        } else {
            for (int id : PadControlIds())
                if (pad.IsEnabled(id) && id != kFrameRegisters && id != kFrameNumbers && id != kFrameConditions)
                    next.push_back(id);
        }
        ASSERT_FALSE(next.empty()) << "dead end after " << clicks.size() << " clicks";
        ASSERT_LT(clicks.size(), 8u) << "an instruction never ends";
        for (int id : next) {
            pending.push_back(clicks);
            pending.back().push_back(id);
        }
    }
    std::set<int> table;
    for (const InstructionKeyEntry& e : InstructionKeys()) table.insert(e.key);
    EXPECT_EQ(formed, table);
}

}  // namespace
}  // namespace tarnek::test
