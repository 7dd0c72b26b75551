// SPDX-License-Identifier: MIT
// The pad's keys against the 8085 encoding as the Intel manual gives it, written here from
// the manual's bit patterns (01DDDSSS for MOV, 11CCC010 for Jcc, ...), not from the pad's
// table: every key's listing text names an instruction, and that instruction's opcode and
// length are what the key encodes.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "entry/InstructionSet.h"

namespace tarnek::test {
namespace {

struct Encoding {
    int opcode;
    int length;
};

const std::map<std::string, int> kRegister{{"B", 0}, {"C", 1}, {"D", 2}, {"E", 3},
                                           {"H", 4}, {"L", 5}, {"M", 6}, {"A", 7}};
const std::map<std::string, int> kPair{{"B", 0}, {"D", 1}, {"H", 2}, {"SP", 3}};
const std::map<std::string, int> kStackPair{{"B", 0}, {"D", 1}, {"H", 2}, {"PSW", 3}};
const std::map<std::string, int> kCondition{{"NZ", 0}, {"Z", 1},  {"NC", 2}, {"C", 3},
                                            {"PO", 4}, {"PE", 5}, {"P", 6},  {"M", 7}};

// Opcodes without operand fields.
const std::map<std::string, Encoding> kFixed{
    {"XCHG", {0xEB, 1}}, {"DAA", {0x27, 1}},  {"RLC", {0x07, 1}},  {"RRC", {0x0F, 1}}, {"RAL", {0x17, 1}},
    {"RAR", {0x1F, 1}},  {"CMA", {0x2F, 1}},  {"CMC", {0x3F, 1}},  {"STC", {0x37, 1}}, {"RET", {0xC9, 1}},
    {"PCHL", {0xE9, 1}}, {"SPHL", {0xF9, 1}}, {"XTHL", {0xE3, 1}}, {"EI", {0xFB, 1}},  {"DI", {0xF3, 1}},
    {"HLT", {0x76, 1}},  {"NOP", {0x00, 1}},  {"RIM", {0x20, 1}},  {"SIM", {0x30, 1}}, {"LDA", {0x3A, 3}},
    {"STA", {0x32, 3}},  {"LHLD", {0x2A, 3}}, {"SHLD", {0x22, 3}}, {"JMP", {0xC3, 3}}, {"CALL", {0xCD, 3}},
    {"ADI", {0xC6, 2}},  {"ACI", {0xCE, 2}},  {"SUI", {0xD6, 2}},  {"SBI", {0xDE, 2}}, {"ANI", {0xE6, 2}},
    {"XRI", {0xEE, 2}},  {"ORI", {0xF6, 2}},  {"CPI", {0xFE, 2}},  {"IN", {0xDB, 2}},  {"OUT", {0xD3, 2}},
};
// 10000SSS and its neighbours: the register in the low three bits.
const std::map<std::string, int> kAluRegister{{"ADD", 0x80}, {"ADC", 0x88}, {"SUB", 0x90}, {"SBB", 0x98},
                                              {"ANA", 0xA0}, {"XRA", 0xA8}, {"ORA", 0xB0}, {"CMP", 0xB8}};

std::optional<int> Lookup(const std::map<std::string, int>& table, const std::string& name) {
    const auto it = table.find(name);
    if (it == table.end()) return std::nullopt;
    return it->second;
}

// The instruction a listing text names, encoded; nothing for a text that names none.
std::optional<Encoding> Encode(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> w;
    for (std::string word; in >> word;) w.push_back(word);
    if (w.empty()) return std::nullopt;
    const std::string& op = w[0];
    const auto arg = [&](std::size_t i, const std::map<std::string, int>& table) {
        return w.size() > i ? Lookup(table, w[i]) : std::nullopt;
    };
    if (w.size() == 1) {
        if (const auto it = kFixed.find(op); it != kFixed.end()) return it->second;
        // Jcc, Ccc, Rcc: the condition is part of the name.
        for (const auto& [prefix, base, length] :
             std::vector<std::tuple<char, int, int>>{{'J', 0xC2, 3}, {'C', 0xC4, 3}, {'R', 0xC0, 1}}) {
            if (op[0] != prefix) continue;
            if (const auto cc = Lookup(kCondition, op.substr(1))) return Encoding{base | *cc << 3, length};
        }
        return std::nullopt;
    }
    if (op == "MOV" && w.size() == 3) {
        const auto d = arg(1, kRegister), s = arg(2, kRegister);
        if (!d || !s || (*d == 6 && *s == 6)) return std::nullopt;  // 76 is HLT
        return Encoding{0x40 | *d << 3 | *s, 1};
    }
    if (w.size() != 2) return std::nullopt;
    if (const auto base = Lookup(kAluRegister, op)) {
        if (const auto r = arg(1, kRegister)) return Encoding{*base | *r, 1};
        return std::nullopt;
    }
    if (op == "MVI" || op == "INR" || op == "DCR") {
        const auto r = arg(1, kRegister);
        if (!r) return std::nullopt;
        const int base = op == "MVI" ? 0x06 : op == "INR" ? 0x04 : 0x05;
        return Encoding{base | *r << 3, op == "MVI" ? 2 : 1};
    }
    if (op == "LXI" || op == "INX" || op == "DCX" || op == "DAD") {
        const auto rp = arg(1, kPair);
        if (!rp) return std::nullopt;
        const int base = op == "LXI" ? 0x01 : op == "INX" ? 0x03 : op == "DCX" ? 0x0B : 0x09;
        return Encoding{base | *rp << 4, op == "LXI" ? 3 : 1};
    }
    if (op == "LDAX" || op == "STAX") {
        const auto rp = arg(1, kPair);
        if (!rp || *rp > 1) return std::nullopt;  // B and D only
        return Encoding{(op == "LDAX" ? 0x0A : 0x02) | *rp << 4, 1};
    }
    if (op == "PUSH" || op == "POP") {
        const auto pp = arg(1, kStackPair);
        if (!pp) return std::nullopt;
        return Encoding{(op == "PUSH" ? 0xC5 : 0xC1) | *pp << 4, 1};
    }
    if (op == "RST" && w[1].size() == 1 && w[1][0] >= '0' && w[1][0] <= '7')
        return Encoding{0xC7 | (w[1][0] - '0') << 3, 1};
    return std::nullopt;
}

TEST(PadEncoding, EveryKeyWritesTheTextOfItsInstructionAndEncodesItsOpcode) {
    std::set<int> opcodes;
    std::set<std::string> texts;
    for (const InstructionKeyEntry& e : InstructionKeys()) {
        SCOPED_TRACE(::testing::Message() << "key " << e.key << " [" << e.text << "]");
        const std::optional<Encoding> standard = Encode(e.text);
        ASSERT_TRUE(standard.has_value()) << "no 8085 instruction is written so";
        EXPECT_EQ(e.opcode, standard->opcode);
        EXPECT_EQ(e.length, standard->length);
        EXPECT_EQ(EncodeInstructionKey(e.key), static_cast<std::uint8_t>(standard->opcode));
        // The listing shows the mnemonic and its register operands, each followed by a space;
        // RST's number stands last with none.
        EXPECT_TRUE(e.text.back() == ' ' || e.text.starts_with("RST ")) << "no space before the operand";
        opcodes.insert(e.opcode);
        texts.insert(e.text);
    }
    EXPECT_EQ(texts.size(), 246u);
    // The 246 documented opcodes: all but the ten the 8085 leaves undefined.
    std::set<int> documented;
    for (int op = 0; op < 256; ++op) documented.insert(op);
    for (int undefined : {0x08, 0x10, 0x18, 0x28, 0x38, 0xCB, 0xD9, 0xDD, 0xED, 0xFD}) documented.erase(undefined);
    EXPECT_EQ(opcodes, documented);
}

}  // namespace
}  // namespace tarnek::test
