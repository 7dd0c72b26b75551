// SPDX-License-Identifier: MIT
// The instructions a student can enter on the pad: each mnemonic button's text, length,
// operands and tip, the operand buttons, and the instruction key that selects an opcode.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tarnek {

// What a mnemonic asks for after its button, in the order of entry.
enum class OperandForm {
    None,                  // XCHG, DAA, RLC, ..., HLT, NOP, RIM, SIM
    RegisterRegister,      // MOV r,r (M not twice)
    RegisterByte,          // MVI r,d8
    PairWord,              // LXI rp,a16
    Word,                  // LDA STA LHLD SHLD: a16
    PairBD,                // LDAX STAX: B or D
    Register,              // ADD ... CMP, INR, DCR
    Pair,                  // INX DCX DAD: B D H SP
    Byte,                  // ADI ... CPI, IN, OUT: d8
    WordOrLabel,           // JMP CALL
    ConditionWordOrLabel,  // Jx Cx
    Condition,             // Rx
    RestartNumber,         // RST 0-7
    StackPair,             // PUSH POP: B D H PSW
};

struct MnemonicInfo {
    int buttonId;            // control id on the pad
    std::string_view label;  // the button's face
    int number;              // two-digit mnemonic number, the start of the instruction key
    std::string_view text;   // written into the listing line's mnemonic
    int length;              // bytes
    OperandForm form;
    std::uint8_t opcodeBase;  // opcode with every operand field 0
    int fieldStep;            // opcode increase per unit of the first operand's field code
    std::string_view tip;
};

// The 59 mnemonic buttons, in the order their tooltips are numbered (MOV first, SIM last).
std::span<const MnemonicInfo> Mnemonics();
const MnemonicInfo* MnemonicByNumber(int number);
const MnemonicInfo* MnemonicByButton(int buttonId);

// An operand button: the digit it appends to the key, its listing text and the 8085 field
// code it stands for (register r or pair rp/pp, condition cc).
struct OperandButton {
    int buttonId;
    std::string_view label;
    int keyDigit;
    std::string_view text;
    std::string_view tip;
};

// Registers A B C D E H L SP M (key digits 1-9).
std::span<const OperandButton> RegisterButtons();
// Conditions NZ NC PO P Z C PE M (key digits 1-8).
std::span<const OperandButton> ConditionButtons();
// Stack pairs B D H PSW (key digits 1-4).
std::span<const OperandButton> PairButtons();
// Digits 0-F; keyDigit is the digit's value, text its character.
std::span<const OperandButton> DigitButtons();

// The 8085 field codes behind a key digit.
int RegisterCodeOfDigit(int keyDigit);   // A1..M9 -> B0 C1 D2 E3 H4 L5 M6 A7
int PairCodeOfDigit(int keyDigit);       // B2 D4 H6 SP8 -> 0..3
int ConditionCodeOfDigit(int keyDigit);  // NZ1 NC2 PO3 P4 Z5 C6 PE7 M8 -> NZ0 Z1 NC2 C3 PO4 PE5 P6 M7

// Pads a key on the right with zeros to four digits.
int PadInstructionKey(int key);

// The opcode of a finished four-digit key; nothing for a key the pad cannot form.
std::optional<std::uint8_t> EncodeInstructionKey(int key);

// Every key the pad can form, ascending, with the opcode it encodes to and the listing text
// its buttons write (without the hex digits or label of an address or data operand).
struct InstructionKeyEntry {
    int key;
    std::uint8_t opcode;
    int length;
    std::string text;
};
std::span<const InstructionKeyEntry> InstructionKeys();

// The key entry of an opcode the pad can make; null for the undefined opcodes.
const InstructionKeyEntry* InstructionKeyOfOpcode(std::uint8_t opcode);

}  // namespace tarnek
