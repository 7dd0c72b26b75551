// SPDX-License-Identifier: MIT
#include "entry/InstructionSet.h"

#include <algorithm>
#include <array>
#include <vector>

namespace tarnek {
namespace {

using F = OperandForm;

constexpr std::array<MnemonicInfo, 59> kMnemonics{{
    {1000, "MOV", 61, "MOV ", 1, F::RegisterRegister, 0x40, 8, "Move from Reg Rs (or Mem) to Rd (or Mem)"},
    {1010, "MVI", 62, "MVI ", 2, F::RegisterByte, 0x06, 8, "Load 8-bit in Reg (or Mem)"},
    {1011, "LXI", 63, "LXI ", 3, F::PairWord, 0x01, 16, "Load 16-bit in Reg Pair"},
    {1012, "LDA", 64, "LDA ", 3, F::Word, 0x3A, 0, "Load A Direct"},
    {1013, "STA", 65, "STA ", 3, F::Word, 0x32, 0, "Store A Direct"},
    {1014, "LHLD", 66, "LHLD ", 3, F::Word, 0x2A, 0, "Load HL Direct"},
    {1015, "SHLD", 67, "SHLD ", 3, F::Word, 0x22, 0, "Store HL Direct"},
    {1016, "LDAX", 68, "LDAX ", 1, F::PairBD, 0x0A, 16, "Load A from M; memory address is in BC/DE"},
    {1017, "STAX", 69, "STAX ", 1, F::PairBD, 0x02, 16, "Store A in M; memory address is in BC/DE"},
    {1018, "XCHG", 10, "XCHG ", 1, F::None, 0xEB, 0, "Exchange DE with HL"},
    {1019, "ADD", 11, "ADD ", 1, F::Register, 0x80, 1, "Add Reg (or Mem) to A"},
    {1020, "ADI", 12, "ADI ", 2, F::Byte, 0xC6, 0, "Add 8-bit to A"},
    {1021, "ADC", 13, "ADC ", 1, F::Register, 0x88, 1, "Add Reg (or Mem) and CY to A"},
    {1022, "ACI", 14, "ACI ", 2, F::Byte, 0xCE, 0, "Add 8-bit and CY to A"},
    {1023, "SUB", 15, "SUB ", 1, F::Register, 0x90, 1, "Subtract Reg (or Mem) from A"},
    {1024, "SUI", 16, "SUI ", 2, F::Byte, 0xD6, 0, "Subtract 8-bit from A"},
    {1025, "SBB", 17, "SBB ", 1, F::Register, 0x98, 1, "Subtract Reg (or Mem) from A with Borrow"},
    {1026, "SBI", 18, "SBI ", 2, F::Byte, 0xDE, 0, "Subtract 8-bit from A"},
    {1027, "INR", 19, "INR ", 1, F::Register, 0x04, 8, "Increment Reg (or Mem)"},
    {1028, "DCR", 20, "DCR ", 1, F::Register, 0x05, 8, "Decrement Reg (or Mem)"},
    {1029, "INX", 21, "INX ", 1, F::Pair, 0x03, 16, "Increment Reg Pair"},
    {1030, "DCX", 22, "DCX ", 1, F::Pair, 0x0B, 16, "Decrement Reg Pair"},
    {1031, "DAD", 23, "DAD ", 1, F::Pair, 0x09, 16, "Add Reg Pair to HL"},
    {1032, "DAA", 24, "DAA ", 1, F::None, 0x27, 0, "Decimal Adjust A"},
    {1033, "ANA", 25, "ANA ", 1, F::Register, 0xA0, 1, "AND Reg (or Mem) with A"},
    {1034, "ANI", 26, "ANI ", 2, F::Byte, 0xE6, 0, "AND 8-bit with A"},
    {1036, "XRA", 27, "XRA ", 1, F::Register, 0xA8, 1, "Exclusive OR Reg (or Mem) with A"},
    {1035, "XRI", 28, "XRI ", 2, F::Byte, 0xEE, 0, "Exclusive OR 8-bit with A"},
    {1037, "ORA", 29, "ORA ", 1, F::Register, 0xB0, 1, "OR Reg (or Mem) with A"},
    {1038, "ORI", 30, "ORI ", 2, F::Byte, 0xF6, 0, "OR 8-bit with A"},
    {1039, "CMP", 31, "CMP ", 1, F::Register, 0xB8, 1, "Compare Reg (or Mem) with A"},
    {1040, "CPI", 32, "CPI ", 2, F::Byte, 0xFE, 0, "Compare 8-bit with A"},
    {1044, "RLC", 33, "RLC ", 1, F::None, 0x07, 0, "Rotate A Left"},
    {1041, "RRC", 34, "RRC ", 1, F::None, 0x0F, 0, "Rotate A Right"},
    {1042, "RAL", 35, "RAL ", 1, F::None, 0x17, 0, "Rotate A Left through CY"},
    {1043, "RAR", 36, "RAR ", 1, F::None, 0x1F, 0, "Rotate A Right through CY"},
    {1049, "CMA", 37, "CMA ", 1, F::None, 0x2F, 0, "Complement A"},
    {1052, "CMC", 38, "CMC ", 1, F::None, 0x3F, 0, "Complement CY"},
    {1053, "STC", 39, "STC ", 1, F::None, 0x37, 0, "Set CY"},
    {1054, "JMP", 40, "JMP ", 3, F::WordOrLabel, 0xC3, 0, "Unconditional Jump"},
    {1055, "Jx", 41, "J", 3, F::ConditionWordOrLabel, 0xC2, 8, "Conditional Jump"},
    {1056, "CALL", 42, "CALL ", 3, F::WordOrLabel, 0xCD, 0, "Call Unconditional"},
    {1057, "Cx", 43, "C", 3, F::ConditionWordOrLabel, 0xC4, 8, "Call Conditional"},
    {1058, "RET", 44, "RET ", 1, F::None, 0xC9, 0, "Return"},
    {1059, "Rx", 45, "R", 1, F::Condition, 0xC0, 8, "Conditional Return"},
    {1060, "PCHL", 46, "PCHL ", 1, F::None, 0xE9, 0, "Move HL to PC"},
    {1061, "RST", 47, "RST ", 1, F::RestartNumber, 0xC7, 8, "Restart"},
    {1062, "PUSH", 48, "PUSH ", 1, F::StackPair, 0xC5, 16, "Push Reg Pair"},
    {1063, "POP", 49, "POP ", 1, F::StackPair, 0xC1, 16, "Pop Reg Pair"},
    {1064, "XTHL", 50, "XTHL ", 1, F::None, 0xE3, 0, "Exchange top of Stack with HL"},
    {1065, "SPHL", 51, "SPHL ", 1, F::None, 0xF9, 0, "Move HL to SP"},
    {1066, "IN", 52, "IN ", 2, F::Byte, 0xDB, 0, "Input from 8-bit Port"},
    {1067, "OUT", 53, "OUT ", 2, F::Byte, 0xD3, 0, "Out to 8-bit Port"},
    {1068, "EI", 54, "EI ", 1, F::None, 0xFB, 0, "Enable Interrupt"},
    {1069, "DI", 55, "DI ", 1, F::None, 0xF3, 0, "Disable Interrupt"},
    {1070, "HLT", 56, "HLT ", 1, F::None, 0x76, 0, "Halt"},
    {1071, "NOP", 57, "NOP ", 1, F::None, 0x00, 0, "No Operation"},
    {1072, "RIM", 58, "RIM ", 1, F::None, 0x20, 0, "Read Interrupt Mask"},
    {1073, "SIM", 59, "SIM ", 1, F::None, 0x30, 0, "Set Interrupt Mask"},
}};

constexpr std::array<OperandButton, 9> kRegisters{{
    {1087, "A", 1, "A ", "Register A"},
    {1098, "B", 2, "B ", "Register B"},
    {1099, "C", 3, "C ", "Register C"},
    {1096, "D", 4, "D ", "Register D"},
    {1100, "E", 5, "E ", "Register E"},
    {1101, "H", 6, "H ", "Register H"},
    {1097, "L", 7, "L ", "Register L"},
    {1102, "SP", 8, "SP ", "Register SP"},
    {1103, "M", 9, "M ", "M Ptr"},
}};

constexpr std::array<OperandButton, 8> kConditions{{
    {1120, "NZ", 1, "NZ ", "No Zero Condition"},
    {1123, "NC", 2, "NC ", "No Carry Condition"},
    {1121, "PO", 3, "PO ", "On Parity Odd Condition"},
    {1122, "P", 4, "P ", "On Positive Condition"},
    {1124, "Z", 5, "Z ", "On Zero Condition"},
    {1125, "C", 6, "C ", "On Carry Condition"},
    {1127, "PE", 7, "PE ", "On Parity Even Condition"},
    {1126, "M", 8, "M ", "On Minus Condition"},
}};

constexpr std::array<OperandButton, 4> kPairs{{
    {1129, "B", 1, "B ", "Special Function Register B for Push and Pop"},
    {1132, "D", 2, "D ", "Special Function Register D for Push and Pop"},
    {1133, "H", 3, "H ", "Special Function Register H for Push and Pop"},
    {1131, "PSW", 4, "PSW ", "Special Function Register PSW for Push and Pop"},
}};

// clang-format off
constexpr std::array<OperandButton, 16> kDigits{{
    {1119, "0", 0, "0", "Number 0"}, {1110, "1", 1, "1", "Number 1"},
    {1111, "2", 2, "2", "Number 2"}, {1112, "3", 3, "3", "Number 3"},
    {1107, "4", 4, "4", "Number 4"}, {1108, "5", 5, "5", "Number 5"},
    {1109, "6", 6, "6", "Number 6"}, {1104, "7", 7, "7", "Number 7"},
    {1105, "8", 8, "8", "Number 8"}, {1106, "9", 9, "9", "Number 9"},
    {1114, "A", 10, "A", "Number A"}, {1117, "B", 11, "B", "Number B"},
    {1115, "C", 12, "C", "Number C"}, {1116, "D", 13, "D", "Number D"},
    {1113, "E", 14, "E", "Number E"}, {1118, "F", 15, "F", "Number F"},
}};
// clang-format on

constexpr int kRegisterDigitsR[] = {1, 2, 3, 4, 5, 6, 7, 9};  // every register but SP
constexpr int kRegisterDigitsRp[] = {2, 4, 6, 8};             // B D H SP
constexpr int kRegisterDigitsRx[] = {2, 4};                   // B D

std::string_view RegisterText(int keyDigit) { return kRegisters[keyDigit - 1].text; }

void AddKey(std::vector<InstructionKeyEntry>& keys, const MnemonicInfo& m, int key, int fieldCode, std::string text) {
    keys.push_back({key, static_cast<std::uint8_t>(m.opcodeBase + m.fieldStep * fieldCode), m.length, std::move(text)});
}

std::vector<InstructionKeyEntry> BuildKeys() {
    std::vector<InstructionKeyEntry> keys;
    for (const MnemonicInfo& m : kMnemonics) {
        const int base = m.number * 100;
        const std::string text(m.text);
        switch (m.form) {
            case F::None:
            case F::Word:
            case F::Byte:
            case F::WordOrLabel: AddKey(keys, m, base, 0, text); break;
            case F::Register:
            case F::RegisterByte:
                for (int d : kRegisterDigitsR)
                    AddKey(keys, m, base + 10 * d, RegisterCodeOfDigit(d), text + std::string(RegisterText(d)));
                break;
            case F::Pair:
            case F::PairWord:
                for (int d : kRegisterDigitsRp)
                    AddKey(keys, m, base + 10 * d, PairCodeOfDigit(d), text + std::string(RegisterText(d)));
                break;
            case F::PairBD:
                for (int d : kRegisterDigitsRx)
                    AddKey(keys, m, base + 10 * d, PairCodeOfDigit(d), text + std::string(RegisterText(d)));
                break;
            case F::StackPair:
                for (const OperandButton& p : kPairs)
                    AddKey(keys, m, base + 10 * p.keyDigit, p.keyDigit - 1, text + std::string(p.text));
                break;
            case F::Condition:
            case F::ConditionWordOrLabel:
                for (const OperandButton& c : kConditions)
                    AddKey(keys, m, base + 10 * c.keyDigit, ConditionCodeOfDigit(c.keyDigit),
                           text + std::string(c.text));
                break;
            case F::RestartNumber:
                for (int n = 0; n <= 7; ++n) AddKey(keys, m, base + 10 * n, n, text + std::to_string(n));
                break;
            case F::RegisterRegister:
                for (int d : kRegisterDigitsR) {
                    for (int s : kRegisterDigitsR) {
                        if (d == 9 && s == 9) continue;  // MOV M,M is HLT's opcode
                        keys.push_back(
                            {base + 10 * d + s,
                             static_cast<std::uint8_t>(0x40 + 8 * RegisterCodeOfDigit(d) + RegisterCodeOfDigit(s)),
                             m.length, text + std::string(RegisterText(d)) + std::string(RegisterText(s))});
                    }
                }
                break;
        }
    }
    std::sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
    return keys;
}

const std::vector<InstructionKeyEntry>& KeyTable() {
    static const std::vector<InstructionKeyEntry> keys = BuildKeys();
    return keys;
}

}  // namespace

std::span<const MnemonicInfo> Mnemonics() { return kMnemonics; }

const MnemonicInfo* MnemonicByNumber(int number) {
    for (const MnemonicInfo& m : kMnemonics)
        if (m.number == number) return &m;
    return nullptr;
}

const MnemonicInfo* MnemonicByButton(int buttonId) {
    for (const MnemonicInfo& m : kMnemonics)
        if (m.buttonId == buttonId) return &m;
    return nullptr;
}

std::span<const OperandButton> RegisterButtons() { return kRegisters; }
std::span<const OperandButton> ConditionButtons() { return kConditions; }
std::span<const OperandButton> PairButtons() { return kPairs; }
std::span<const OperandButton> DigitButtons() { return kDigits; }

int RegisterCodeOfDigit(int keyDigit) {
    constexpr int kCodes[] = {-1, 7, 0, 1, 2, 3, 4, 5, -1, 6};  // A B C D E H L SP M
    return keyDigit >= 1 && keyDigit <= 9 ? kCodes[keyDigit] : -1;
}

int PairCodeOfDigit(int keyDigit) {
    switch (keyDigit) {
        case 2: return 0;  // B
        case 4: return 1;  // D
        case 6: return 2;  // H
        case 8: return 3;  // SP
        default: return -1;
    }
}

int ConditionCodeOfDigit(int keyDigit) {
    constexpr int kCodes[] = {-1, 0, 2, 4, 6, 1, 3, 5, 7};  // NZ NC PO P Z C PE M
    return keyDigit >= 1 && keyDigit <= 8 ? kCodes[keyDigit] : -1;
}

int PadInstructionKey(int key) {
    if (key <= 0) return key;
    while (key < 1000) key *= 10;
    return key;
}

std::optional<std::uint8_t> EncodeInstructionKey(int key) {
    const auto& keys = KeyTable();
    auto it =
        std::lower_bound(keys.begin(), keys.end(), key, [](const InstructionKeyEntry& e, int k) { return e.key < k; });
    if (it == keys.end() || it->key != key) return std::nullopt;
    return it->opcode;
}

std::span<const InstructionKeyEntry> InstructionKeys() { return KeyTable(); }

const InstructionKeyEntry* InstructionKeyOfOpcode(std::uint8_t opcode) {
    static const auto byOpcode = [] {
        std::array<const InstructionKeyEntry*, 256> table{};
        for (const InstructionKeyEntry& entry : InstructionKeys()) table[entry.opcode] = &entry;
        return table;
    }();
    return byOpcode[opcode];
}

}  // namespace tarnek
