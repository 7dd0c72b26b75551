// SPDX-License-Identifier: MIT
#include "grading/ProgramCheck.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>

#include "entry/Disassembly.h"
#include "entry/InstructionSet.h"
#include "entry/PadModel.h"
#include "grading/MachineSetup.h"
#include "machine/NumberText.h"

namespace tarnek::grading {
namespace {

constexpr std::uint8_t kHaltOpcode = 0x76;

enum Section { kCode, kCodeLabels, kReferences, kData, kDataLabels, kSectionCount };
constexpr std::array<std::string_view, kSectionCount> kHeaders = {"Code", "Entered Labels", "Unresolved Labels", "Data",
                                                                  "Entered Data Labels"};
constexpr std::array<std::string_view, kSectionCount> kEnds = {
    "Code End", "Entered Labels End", "Unresolved Labels End", "Data End", "Entered Data Labels End"};

// The file line of every record, found by the section lines around them.
struct RecordLines {
    std::array<int, kSectionCount> header{};
    std::array<std::vector<int>, kSectionCount> records;

    int Of(Section section, std::size_t index) const {
        const auto& lines = records[section];
        return index < lines.size() ? lines[index] : header[section];
    }
};

RecordLines FindRecordLines(std::string_view text) {
    std::vector<std::string_view> lines;
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        pos = end + 1;
    }
    RecordLines out;
    std::size_t at = 1;  // after the signature line
    for (int s = 0; s < kSectionCount; ++s) {
        while (at < lines.size() && lines[at] != kHeaders[s]) ++at;
        out.header[s] = static_cast<int>(at) + 1;
        for (++at; at < lines.size(); ++at) {
            if (lines[at].substr(0, lines[at].find(':')) == kEnds[s]) break;
            out.records[s].push_back(static_cast<int>(at) + 1);
        }
    }
    return out;
}

std::string Hex2(unsigned v) { return FormatHex(v, 2); }
std::string Hex4(unsigned v) { return FormatHex(v, 4); }

std::string Trimmed(std::string_view text) {
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return std::string(text);
}

// Why the pad's Label Entry dialog could not have typed this label, if it could not.
std::optional<std::string> UnmakeableLabel(std::string_view name) {
    if (name.empty()) return "it is empty";
    std::size_t characters = 0;
    for (std::size_t i = 0; i < name.size(); ++characters) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (c < 0x20 || c == 0x7F) return "it holds a control character";
        const std::size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + length > name.size()) return "it is not valid UTF-8 text";
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(name[i + k]) & 0xC0) != 0x80) return "it is not valid UTF-8 text";
        i += length;
    }
    if (characters > kMaxLabelLength) return "it is longer than " + std::to_string(kMaxLabelLength) + " characters";
    return std::nullopt;
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

bool TakesLabel(const InstructionKeyEntry& entry) {
    const MnemonicInfo* info = MnemonicByNumber(entry.key / 100);
    return info && (info->form == OperandForm::WordOrLabel || info->form == OperandForm::ConditionWordOrLabel);
}

// The key table indexed once by its texts, so each listing line costs a few lookups instead
// of a pass over the whole table (a 32768-line listing took 124 ms that way).
class KeyIndex {
public:
    KeyIndex() {
        const std::span<const InstructionKeyEntry> keys = InstructionKeys();
        for (const InstructionKeyEntry& entry : keys) {
            byText_.try_emplace(entry.text, &entry);  // the first of equal texts, as in table order
            longest_ = std::max(longest_, entry.text.size());
            const auto [at, added] = byTrimmed_.try_emplace(Trimmed(entry.text), &entry);
            if (!added && entry.text.size() > at->second->text.size()) at->second = &entry;
        }
    }

    // The key entry whose text the mnemonic starts with (the longest, should two fit; the
    // first in the table of equally long ones). Trailing blanks are not held against a file:
    // "HLT" reads as the pad's "HLT ".
    const InstructionKeyEntry* EntryOfText(std::string_view mnemonic) const {
        const InstructionKeyEntry* best = nullptr;
        for (std::size_t length = std::min(longest_, mnemonic.size()); length > 0 && !best; --length) {
            const auto found = byText_.find(std::string(mnemonic.substr(0, length)));
            if (found != byText_.end()) best = found->second;
        }
        const auto trimmed = byTrimmed_.find(Trimmed(mnemonic));
        if (trimmed != byTrimmed_.end()) best = Better(best, trimmed->second);
        return best;
    }

private:
    static const InstructionKeyEntry* Better(const InstructionKeyEntry* a, const InstructionKeyEntry* b) {
        if (!a) return b;
        if (b->text.size() != a->text.size()) return b->text.size() > a->text.size() ? b : a;
        return b < a ? b : a;  // entries are one array: the lower address comes first
    }

    std::unordered_map<std::string, const InstructionKeyEntry*> byText_;
    std::unordered_map<std::string, const InstructionKeyEntry*> byTrimmed_;
    std::size_t longest_ = 0;
};

const InstructionKeyEntry* EntryOfText(std::string_view mnemonic) {
    static const KeyIndex index;
    return index.EntryOfText(mnemonic);
}

// The operand text after the instruction's own text, without trailing blanks.
std::string OperandOf(std::string_view mnemonic, const InstructionKeyEntry& entry) {
    if (mnemonic.size() <= entry.text.size()) return {};
    return Trimmed(mnemonic.substr(entry.text.size()));
}

bool IsHex(std::string_view text, std::size_t digits) {
    return text.size() == digits && std::all_of(text.begin(), text.end(), [](char c) {
               return std::isxdigit(static_cast<unsigned char>(c)) != 0;
           });
}

class Checker {
public:
    Checker(std::string_view text, const ProgramListing& listing) : listing_(listing), lines_(FindRecordLines(text)) {}

    std::vector<Finding> Run() {
        CheckSectionShapes();
        CheckCodeLines();
        CheckDataLines();
        CheckLabelTable(kCodeLabels, listing_.codeLabels, listing_.codeLabelCount, true);
        CheckLabelTable(kDataLabels, listing_.dataLabels, listing_.dataLabelCount, false);
        CheckReferences();
        CheckLineLabels();
        std::stable_sort(findings_.begin(), findings_.end(),
                         [](const Finding& a, const Finding& b) { return a.line < b.line; });
        return std::move(findings_);
    }

private:
    void Add(int line, std::string message) { findings_.push_back({line, std::move(message)}); }

    void CheckSectionShapes() {
        const std::array<std::size_t, kSectionCount> counts = {
            listing_.codeCount, static_cast<std::size_t>(listing_.codeLabelCount),
            static_cast<std::size_t>(listing_.refCount), listing_.dataCount,
            static_cast<std::size_t>(listing_.dataLabelCount)};
        for (int s = 0; s < kSectionCount; ++s) {
            if (lines_.records[s].size() != counts[s]) {
                Add(lines_.header[s], "the " + std::string(kHeaders[s]) + " section has " +
                                          std::to_string(lines_.records[s].size()) + " lines but reads as " +
                                          std::to_string(counts[s]) +
                                          " records: a record is missing a \":\" and runs into the next line");
            }
        }
    }

    // Built on first use: one pass over the references, not one per code line.
    bool ReferenceFor(int line, std::string_view name) {
        if (!referencesIndexed_) {
            for (int r = 0; r < listing_.refCount; ++r)
                references_.emplace(listing_.references[r].line, Trimmed(listing_.references[r].name));
            referencesIndexed_ = true;
        }
        return references_.contains({line, std::string(name)});
    }

    void CheckCodeLines() {
        // A line may start a run of its own (code on the interrupt vectors), as long as no
        // run grows into another.
        const bool runsOverlap = RunOverlap(listing_, true).has_value();
        for (int i = 0; i < listing_.codeCount; ++i) {
            const CodeLine& line = listing_.codeLines[i];
            const int at = lines_.Of(kCode, i);
            const std::string shown = Trimmed(line.mnemonic);
            if (i > 0) {
                const CodeLine& before = listing_.codeLines[i - 1];
                const auto expected = static_cast<std::uint16_t>(before.address + before.length);
                if (line.address != expected && (!line.origin || runsOverlap)) {
                    Add(at, "address " + Hex4(line.address) + " of " + Quoted(shown) +
                                " does not follow the line before: " + Hex4(expected) + " expected");
                }
            }
            const InstructionKeyEntry* entry = EntryOfText(line.mnemonic);
            if (!entry) {
                Add(at, Quoted(shown) + " is not an instruction the pad can enter; its byte " + Hex2(line.bytes[0]) +
                            " runs as " + DescribeInstruction(line.bytes[0], line.bytes[1], line.bytes[2]));
                continue;
            }
            if (line.length != entry->length) {
                Add(at, "length " + std::to_string(line.length) + " given for " + Quoted(shown) + ", which is " +
                            std::to_string(entry->length) + " byte" + (entry->length == 1 ? "" : "s") + " long");
            }
            if (line.bytes[0] != entry->opcode) {
                Add(at, Quoted(shown) + " encodes as " + Hex2(entry->opcode) + ", but the file holds " +
                            Hex2(line.bytes[0]) + ", which runs as " +
                            DescribeInstruction(line.bytes[0], line.bytes[1], line.bytes[2]));
            }
            CheckOperand(i, line, *entry, at, shown);
        }
    }

    void CheckOperand(int i, const CodeLine& line, const InstructionKeyEntry& entry, int at, const std::string& shown) {
        const std::string operand = OperandOf(line.mnemonic, entry);
        if (entry.length == 1) {
            if (!operand.empty()) Add(at, Quoted(shown) + " has text after the instruction the pad would not write");
            return;
        }
        if (TakesLabel(entry) && ReferenceFor(i, operand)) return;  // the resolution pass writes its bytes
        const std::size_t digits = entry.length == 2 ? 2 : 4;
        if (!IsHex(operand, digits)) {
            if (TakesLabel(entry) && !operand.empty()) {
                const std::uint16_t target = static_cast<std::uint16_t>(line.bytes[2] << 8 | line.bytes[1]);
                Add(at, Quoted(shown) + " uses the label " + Quoted(operand) +
                            ", but no label operand is recorded for this line: it goes to " + Hex4(target));
            } else {
                Add(at, Quoted(shown) + ": the operand " + Quoted(operand) + " is not " + std::to_string(digits) +
                            " hexadecimal digits");
            }
            return;
        }
        const auto value = ParseHexValue(operand, 0xFFFF).value_or(0);
        const auto held = entry.length == 2 ? line.bytes[1] : static_cast<unsigned>(line.bytes[2] << 8 | line.bytes[1]);
        if (value != held) {
            Add(at, Quoted(shown) + " says " + operand + ", but the file holds " +
                        (entry.length == 2 ? Hex2(held) : Hex4(held)) + ", which runs as " +
                        DescribeInstruction(line.bytes[0], line.bytes[1], line.bytes[2]));
        }
    }

    void CheckDataLines() {
        const bool runsOverlap = RunOverlap(listing_, false).has_value();
        for (int i = 1; i < listing_.dataCount; ++i) {
            const auto expected = static_cast<std::uint16_t>(listing_.dataLines[i - 1].address + 1);
            if (listing_.dataLines[i].address != expected && (!listing_.dataLines[i].origin || runsOverlap)) {
                Add(lines_.Of(kData, i), "data address " + Hex4(listing_.dataLines[i].address) +
                                             " does not follow the line before: " + Hex4(expected) + " expected");
            }
        }
    }

    // A label on the slot after the last code line names the closing HLT the run appends.
    bool NamesALine(bool code, int line) const {
        if (!code) return line < listing_.dataCount;
        if (line < listing_.codeCount) return true;
        const bool endsInHalt =
            listing_.codeCount > 0 && listing_.codeLines[listing_.codeCount - 1].bytes[0] == kHaltOpcode;
        return line == listing_.codeCount && !endsInHalt;
    }

    void CheckLabelTable(Section section, const std::array<LabelEntry, kMaxLabelEntries>& table, int count, bool code) {
        for (int j = 0; j < count; ++j) {
            const LabelEntry& entry = table[j];
            const int at = lines_.Of(section, j);
            if (auto why = UnmakeableLabel(entry.name))
                Add(at, "the label " + Quoted(entry.name) + " could not be entered on the pad: " + *why);
            if (!NamesALine(code, entry.line)) {
                Add(at, "the label " + Quoted(entry.name) + " names " + (code ? "code" : "data") + " line " +
                            std::to_string(entry.line) + ", which does not exist");
                continue;
            }
            const std::string& shownLabel =
                code ? listing_.codeLines[entry.line].label : listing_.dataLines[entry.line].label;
            if (entry.line < (code ? listing_.codeCount : listing_.dataCount) && shownLabel != entry.name) {
                Add(at,
                    "the label " + Quoted(entry.name) + " names the line at " +
                        Hex4(code ? listing_.codeLines[entry.line].address : listing_.dataLines[entry.line].address) +
                        ", which shows " + (shownLabel.empty() ? "no label" : Quoted(shownLabel)));
            }
            for (int k = 0; k < j; ++k) {
                if (table[k].name == entry.name) Add(at, "the label " + Quoted(entry.name) + " is defined twice");
            }
            if (code) {
                for (int k = 0; k < listing_.dataLabelCount; ++k)
                    if (listing_.dataLabels[k].name == entry.name)
                        Add(at, "the label " + Quoted(entry.name) + " names a code line and a data line");
            }
        }
    }

    bool LabelExists(std::string_view name) const {
        for (int j = 0; j < listing_.codeLabelCount; ++j)
            if (listing_.codeLabels[j].name == name) return true;
        for (int j = 0; j < listing_.dataLabelCount; ++j)
            if (listing_.dataLabels[j].name == name) return true;
        return false;
    }

    void CheckReferences() {
        for (int r = 0; r < listing_.refCount; ++r) {
            const LabelEntry& ref = listing_.references[r];
            const int at = lines_.Of(kReferences, r);
            if (ref.line >= listing_.codeCount) {
                Add(at, "the label operand " + Quoted(ref.name) + " belongs to code line " + std::to_string(ref.line) +
                            ", which does not exist");
                continue;
            }
            const CodeLine& line = listing_.codeLines[ref.line];
            const InstructionKeyEntry* entry = EntryOfText(line.mnemonic);
            const bool uses = entry && TakesLabel(*entry) && OperandOf(line.mnemonic, *entry) == Trimmed(ref.name);
            if (!uses) {
                Add(at, "the label operand " + Quoted(ref.name) + " is recorded for the line at " + Hex4(line.address) +
                            " (" + Quoted(Trimmed(line.mnemonic)) +
                            "), which does not use it: its bytes are overwritten");
            }
            if (!LabelExists(ref.name)) {
                Add(at, "the label " + Quoted(ref.name) + " used at " + Hex4(line.address) + " names nothing");
            }
        }
    }

    // A label shown on a line but in no table is no jump target, whatever the listing says.
    void CheckLineLabels() {
        auto named = [](const std::array<LabelEntry, kMaxLabelEntries>& table, int count, int line,
                        const std::string& name) {
            for (int j = 0; j < count; ++j)
                if (table[j].line == line && table[j].name == name) return true;
            return false;
        };
        for (int i = 0; i < listing_.codeCount; ++i) {
            const std::string& label = listing_.codeLines[i].label;
            if (label.empty() || named(listing_.codeLabels, listing_.codeLabelCount, i, label)) continue;
            Add(lines_.Of(kCode, i), "the line at " + Hex4(listing_.codeLines[i].address) + " shows the label " +
                                         Quoted(label) + ", but the label table does not name it: no jump reaches it");
        }
        for (int i = 0; i < listing_.dataCount; ++i) {
            const std::string& label = listing_.dataLines[i].label;
            if (label.empty() || named(listing_.dataLabels, listing_.dataLabelCount, i, label)) continue;
            Add(lines_.Of(kData, i), "the data line at " + Hex4(listing_.dataLines[i].address) + " shows the label " +
                                         Quoted(label) + ", but the data label table does not name it");
        }
    }

    const ProgramListing& listing_;
    RecordLines lines_;
    std::set<std::pair<int, std::string>> references_;
    bool referencesIndexed_ = false;
    std::vector<Finding> findings_;
};

}  // namespace

std::vector<Finding> CheckProgram(std::string_view text, const ProgramListing& listing) {
    return Checker(text, listing).Run();
}

}  // namespace tarnek::grading
