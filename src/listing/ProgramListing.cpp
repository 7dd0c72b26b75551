// SPDX-License-Identifier: MIT
#include "listing/ProgramListing.h"

#include <algorithm>
#include <string>
#include <vector>

#include "machine/NumberText.h"

namespace tarnek {
namespace {

std::uint16_t Add16(std::uint16_t a, int b) { return static_cast<std::uint16_t>(a + b); }

void SetOperandAddress(CodeLine& line, std::uint16_t address) {
    line.bytes[1] = static_cast<std::uint8_t>(address & 0xFF);
    line.bytes[2] = static_cast<std::uint8_t>(address >> 8);
}

// The entry that moved into a removed entry's place is tested for the shift only.
void DropLineFromTableOnce(std::array<LabelEntry, kMaxLabelEntries>& table, int& count, int line) {
    for (int i = 0; i < count; ++i) {
        if (table[i].line == line) {
            std::move(table.begin() + i + 1, table.begin() + count, table.begin() + i);
            --count;
            table[count] = LabelEntry{};
        }
        if (i < count && table[i].line > line) --table[i].line;
    }
}

// A label entry may name any line of its listing or the line being entered; anything
// further (a free entry, or a file that says so) matches nothing.
bool LineInListing(int line, int count, int cursor) { return line <= std::max(count - 1, cursor); }

void ShiftTableFrom(std::array<LabelEntry, kMaxLabelEntries>& table, int count, int line) {
    for (int i = 0; i < count; ++i)
        if (table[i].line >= line && table[i].line != kFreeLabelLine) ++table[i].line;
}

}  // namespace

void ResetListing(ProgramListing& listing) {
    listing.codeLines.Clear();
    listing.dataLines.Clear();
    listing.codeLabels.fill(LabelEntry{});
    listing.dataLabels.fill(LabelEntry{});
    listing.references.fill(LabelEntry{});
    listing.codeStart = kDefaultCodeStart;
    listing.dataStart = kDefaultDataStart;
    listing.codeCount = listing.codeCursor = 0;
    listing.codeNext = kDefaultCodeStart;
    listing.dataCount = listing.dataCursor = 0;
    listing.dataNext = kDefaultDataStart;
    listing.codeLabelCount = listing.dataLabelCount = listing.refCount = 0;
    listing.resolvedCount = 0;
    listing.breakpointCount = 0;
    listing.mayHaveRuns = false;
    listing.names.clear();
    listing.endComments.clear();
    listing.entryComplete = true;
    listing.insertMode = false;
    listing.redrawRequested = false;
}

std::string_view RefusalMessage(EditRefusal refusal) {
    switch (refusal) {
        case EditRefusal::ListingFull: return "The listing is full: it holds at most 32768 lines.\nNothing was added.";
        case EditRefusal::LabelTableFull:
            return "The label table is full: a listing holds at most 50 labels.\nNothing was added.";
        case EditRefusal::ReferenceTableFull:
            return "A program can use labels as operands at most 50 times.\n"
                   "Type the address instead.";
        case EditRefusal::LabelHasSeparator:
            return "A label cannot contain \":\" or a line break,\n"
                   "because the program file could not hold it.";
    }
    return {};
}

ResolveResult ResolveLabels(ProgramListing& listing) {
    auto& code = listing.codeLines;
    for (int r = 0; r < listing.refCount; ++r) {
        const auto line = listing.references[r].line;
        if (LineInListing(line, listing.codeCount, listing.codeCursor)) SetOperandAddress(code[line], 0);
    }
    ResolveResult result;
    for (int r = 0; r < listing.refCount; ++r) {
        const LabelEntry& ref = listing.references[r];
        bool found = false;
        if (LineInListing(ref.line, listing.codeCount, listing.codeCursor)) {
            CodeLine& target = code[ref.line];
            for (int c = 0; c < listing.codeLabelCount; ++c) {
                const LabelEntry& label = listing.codeLabels[c];
                if (label.name == ref.name && LineInListing(label.line, listing.codeCount, listing.codeCursor)) {
                    SetOperandAddress(target, code[label.line].address);
                    ++result.resolvedCount;
                    found = true;
                }
            }
            for (int d = 0; d < listing.dataLabelCount; ++d) {
                const LabelEntry& label = listing.dataLabels[d];
                if (label.name == ref.name && LineInListing(label.line, listing.dataCount, listing.dataCursor)) {
                    SetOperandAddress(target, listing.dataLines[label.line].address);
                    ++result.resolvedCount;
                    found = true;
                }
            }
        }
        if (!found) result.unresolved.push_back(r);
    }
    listing.resolvedCount = result.resolvedCount;
    return result;
}

bool IsStorableLabel(std::string_view name) { return name.find_first_of(":\n\r") == std::string_view::npos; }

EditResult AddReference(ProgramListing& listing, std::string_view name) {
    if (!IsStorableLabel(name)) return EditRefusal::LabelHasSeparator;
    if (listing.refCount >= kMaxLabelEntries) return EditRefusal::ReferenceTableFull;
    listing.references[listing.refCount] = LabelEntry{std::string(name), listing.codeCursor};
    ++listing.refCount;
    ResolveLabels(listing);
    return std::nullopt;
}

EditResult SetLabel(ProgramListing& listing, int line, std::string_view name, std::optional<int> replaceEntry) {
    if (!IsStorableLabel(name)) return EditRefusal::LabelHasSeparator;
    const bool code = listing.codeEntry;
    auto& table = code ? listing.codeLabels : listing.dataLabels;
    int& count = code ? listing.codeLabelCount : listing.dataLabelCount;
    if (replaceEntry) {
        table[*replaceEntry].name = std::string(name);
    } else {
        if (count >= kMaxLabelEntries) return EditRefusal::LabelTableFull;
        table[count] = LabelEntry{std::string(name), static_cast<std::uint16_t>(line)};
        ++count;
    }
    if (code) {
        listing.codeLines[line].label = std::string(name);
    } else {
        listing.dataLines[line].label = std::string(name);
    }
    listing.redrawRequested = true;
    ResolveLabels(listing);
    return std::nullopt;
}

std::optional<int> FindLabelEntry(const ProgramListing& listing, bool codeTable, std::string_view name) {
    const auto& table = codeTable ? listing.codeLabels : listing.dataLabels;
    const int count = codeTable ? listing.codeLabelCount : listing.dataLabelCount;
    for (int i = 0; i < count; ++i)
        if (table[i].name == name) return i;
    return std::nullopt;
}

std::optional<int> FindLabelEntryOfLine(const ProgramListing& listing, int line) {
    const bool code = listing.codeEntry;
    const auto& table = code ? listing.codeLabels : listing.dataLabels;
    const int count = code ? listing.codeLabelCount : listing.dataLabelCount;
    for (int i = 0; i < count; ++i)
        if (table[i].line == line) return i;
    return std::nullopt;
}

bool CanAddLine(const ProgramListing& listing) {
    return (listing.codeEntry ? listing.codeCount : listing.dataCount) < kMaxListingLines;
}

EditResult InsertLine(ProgramListing& listing, int k) {
    if (!CanAddLine(listing)) return EditRefusal::ListingFull;
    if (listing.codeEntry) {
        ShiftTableFrom(listing.codeLabels, listing.codeLabelCount, k);
        ShiftTableFrom(listing.references, listing.refCount, k);
        auto& lines = listing.codeLines;
        listing.breakpointCount -= lines[listing.codeCursor + 1].breakpoint != 0;  // overwritten below
        // Only the run of line k moves; the runs after it keep their addresses.
        const int runEnd = CodeRunEnd(listing, k);
        // From the cursor, not the last line: a label standing on the entry row keeps its text.
        for (int i = listing.codeCursor; i >= k; --i) {
            lines[i + 1] = lines[i];
            if (i < runEnd) lines[i + 1].address = Add16(lines[i + 1].address, 3);  // the longest, for now
        }
        const std::uint16_t address = lines[k].address;
        const bool origin = lines[k + 1].origin;  // the new line starts the run the old one started
        lines[k + 1].origin = false;
        lines[k] = CodeLine{};
        lines[k].address = address;
        lines[k].origin = origin;
        if (runEnd >= listing.codeCount) listing.codeNext = Add16(listing.codeNext, 3);
        listing.codeCount = static_cast<std::uint16_t>(listing.codeCursor + 1);
        listing.codeCursor = static_cast<std::uint16_t>(k);
    } else {
        ShiftTableFrom(listing.dataLabels, listing.dataLabelCount, k);
        auto& lines = listing.dataLines;
        const int runEnd = DataRunEnd(listing, k);
        for (int i = listing.dataCursor; i >= k; --i) {
            lines[i + 1] = lines[i];
            if (i < runEnd) lines[i + 1].address = Add16(lines[i + 1].address, 1);
        }
        const std::uint16_t address = lines[k].address;
        const bool origin = lines[k + 1].origin;
        lines[k + 1].origin = false;
        lines[k] = DataLine{};
        lines[k].address = address;
        lines[k].origin = origin;
        if (runEnd >= listing.dataCount) listing.dataNext = Add16(listing.dataNext, 1);
        listing.dataCount = static_cast<std::uint16_t>(listing.dataCursor + 1);
        listing.dataCursor = static_cast<std::uint16_t>(k);
    }
    return std::nullopt;
}

int CodeRunEnd(const ProgramListing& listing, int k) {
    int end = k + 1;
    while (end < listing.codeCount && !listing.codeLines[end].origin) ++end;
    return end;
}

int DataRunEnd(const ProgramListing& listing, int k) {
    int end = k + 1;
    while (end < listing.dataCount && !listing.dataLines[end].origin) ++end;
    return end;
}

namespace {

struct Run {
    std::uint32_t from = 0, to = 0;  // to: past the last byte
    int first = 0;
};

// The runs of the code (or data) lines before the cursor, in the order of their lines.
std::vector<Run> RunsOf(const ProgramListing& listing, bool code) {
    std::vector<Run> runs;
    const int count = code ? listing.codeCursor : listing.dataCursor;
    for (int i = 0; i < count; ++i) {
        const std::uint32_t address = code ? listing.codeLines[i].address : listing.dataLines[i].address;
        const std::uint32_t length = code ? listing.codeLines[i].length : 1;
        const bool origin = code ? listing.codeLines[i].origin : listing.dataLines[i].origin;
        if (i == 0 || origin) runs.push_back(Run{address, address, i});
        runs.back().to = address + length;
    }
    return runs;
}

bool Overlap(const Run& a, const Run& b) { return a.from < b.to && b.from < a.to; }

// "the code run at 003C (line 2) would grow into the code run at 0040 (line 9)": the lower first.
std::string DescribeOverlap(bool code, const Run& a, const Run& b) {
    const char* what = code ? "the code run" : "the data run";
    auto name = [what](const Run& r) {
        return std::string(what) + " at " + FormatHex(static_cast<std::uint16_t>(r.from), 4) + " (line " +
               std::to_string(r.first + 1) + ")";
    };
    const bool aFirst = a.from <= b.from;
    return name(aFirst ? a : b) + " would grow into " + name(aFirst ? b : a);
}

}  // namespace

std::optional<std::string> RunOverlap(const ProgramListing& listing, bool code) {
    std::vector<Run> runs = RunsOf(listing, code);
    // By address: a run overlaps an earlier one exactly when it starts before the furthest
    // end so far, so one sweep finds a pair however many runs a file makes.
    std::sort(runs.begin(), runs.end(),
              [](const Run& a, const Run& b) { return std::pair(a.from, a.first) < std::pair(b.from, b.first); });
    std::size_t furthest = 0;
    for (std::size_t i = 1; i < runs.size(); ++i) {
        if (Overlap(runs[furthest], runs[i])) return DescribeOverlap(code, runs[furthest], runs[i]);
        if (runs[i].to > runs[furthest].to) furthest = i;
    }
    return std::nullopt;
}

std::optional<std::string> LastRunOverlap(const ProgramListing& listing, bool code) {
    const std::vector<Run> runs = RunsOf(listing, code);
    if (runs.empty()) return std::nullopt;
    for (std::size_t i = 0; i + 1 < runs.size(); ++i)
        if (Overlap(runs[i], runs.back())) return DescribeOverlap(code, runs[i], runs.back());
    return std::nullopt;
}

void ReplaceLine(ProgramListing& listing, int k) {
    if (listing.codeEntry) {
        auto& lines = listing.codeLines;
        // The old operand's label reference goes with it; the new line makes its own.
        auto& refs = listing.references;
        const auto end = std::remove_if(refs.begin(), refs.begin() + listing.refCount,
                                        [k](const LabelEntry& e) { return e.line == k; });
        std::fill(end, refs.begin() + listing.refCount, LabelEntry{});
        listing.refCount = static_cast<int>(end - refs.begin());
        // Room for the longest instruction, as an opened line has, until the entry is done.
        // Only the line's own run moves: the runs after it keep their origins.
        const int grow = 3 - lines[k].length;
        const int runEnd = CodeRunEnd(listing, k);
        const bool lastRun = runEnd >= listing.codeCount;
        const int last = lastRun ? listing.codeCursor : runEnd - 1;
        for (int i = k + 1; i <= last; ++i) lines[i].address = Add16(lines[i].address, grow);
        if (lastRun) listing.codeNext = Add16(listing.codeNext, grow);
        CodeLine& line = lines[k];
        line.length = 0;
        line.mnemonic.clear();
        line.bytes = {};
        listing.codeCursor = static_cast<std::uint16_t>(k);
    } else {
        listing.dataLines[k].value = 0;
        listing.dataCursor = static_cast<std::uint16_t>(k);
    }
}

void PlaceCodeLinesFrom(ProgramListing& listing, int first) {
    auto& lines = listing.codeLines;
    for (int i = first; i < listing.codeCount; ++i) {
        if (i > 0 && lines[i].origin) continue;  // a run of its own keeps its address
        lines[i].address = i == 0 ? listing.codeStart : Add16(lines[i - 1].address, lines[i - 1].length);
    }
    listing.codeNext = listing.codeCount == 0
                           ? listing.codeStart
                           : Add16(lines[listing.codeCount - 1].address, lines[listing.codeCount - 1].length);
}

void DeleteLine(ProgramListing& listing, int k) {
    if (listing.codeEntry) {
        DropLineFromTableOnce(listing.codeLabels, listing.codeLabelCount, k);
        DropLineFromTableOnce(listing.references, listing.refCount, k);
        auto& lines = listing.codeLines;
        const int n = lines[k].length;
        const int runEnd = CodeRunEnd(listing, k);
        const bool origin = lines[k].origin;
        listing.breakpointCount -= lines[k].breakpoint != 0;
        for (int i = k; i < listing.codeCursor; ++i) {
            lines[i] = lines[i + 1];
            if (i + 1 < runEnd) lines[i].address = Add16(lines[i].address, -n);
        }
        // The line after a run's first moves down to the run's address and starts it.
        if (origin && k + 1 < runEnd) lines[k].origin = true;
        if (lines[0].origin) {
            // The first run is gone: the next starts the code.
            lines[0].origin = false;
            listing.codeStart = lines[0].address;
        }
        lines[listing.codeCursor] = CodeLine{};
        if (runEnd >= listing.codeCursor) listing.codeNext = Add16(listing.codeNext, -n);
        listing.codeCursor = static_cast<std::uint16_t>(listing.codeCursor - 1);
        listing.codeCount = listing.codeCursor;
    } else {
        DropLineFromTableOnce(listing.dataLabels, listing.dataLabelCount, k);
        auto& lines = listing.dataLines;
        const int runEnd = DataRunEnd(listing, k);
        const bool origin = lines[k].origin;
        for (int i = k; i < listing.dataCursor; ++i) {
            lines[i] = lines[i + 1];
            if (i + 1 < runEnd) lines[i].address = Add16(lines[i].address, -1);
        }
        if (origin && k + 1 < runEnd) lines[k].origin = true;
        if (lines[0].origin) {
            lines[0].origin = false;
            listing.dataStart = lines[0].address;
        }
        lines[listing.dataCursor] = DataLine{};
        if (runEnd >= listing.dataCursor) listing.dataNext = Add16(listing.dataNext, -1);
        listing.dataCursor = static_cast<std::uint16_t>(listing.dataCursor - 1);
        listing.dataCount = listing.dataCursor;
    }
}

void UndoLastLine(ProgramListing& listing) {
    const bool code = listing.codeEntry;
    std::uint16_t& count = code ? listing.codeCount : listing.dataCount;
    std::uint16_t& cursor = code ? listing.codeCursor : listing.dataCursor;
    std::uint16_t& next = code ? listing.codeNext : listing.dataNext;
    if (count > 0) {
        if (listing.entryComplete) {
            if (cursor > 0) --cursor;
            count = cursor;
            next = Add16(next, -(code ? listing.codeLines[cursor].length : 1));
            // A run of its own goes with its last line: the next line follows the one before.
            if (code && listing.mayHaveRuns) {
                const CodeLine& before = listing.codeLines[cursor > 0 ? cursor - 1 : 0];
                next = cursor > 0 ? Add16(before.address, before.length) : listing.codeStart;
            }
            if (!code && listing.mayHaveRuns)
                next = cursor > 0 ? Add16(listing.dataLines[cursor - 1].address, 1) : listing.dataStart;
        } else {
            listing.entryComplete = true;
        }
    }
    // A label on the old entry row moves down with its table entry to the new entry row.
    if (code) {
        auto& lines = listing.codeLines;
        listing.breakpointCount -= lines[count].breakpoint != 0;
        lines[count] = CodeLine{};
        if (count + 1 < static_cast<int>(lines.size())) {
            listing.breakpointCount -= lines[count + 1].breakpoint != 0;
            lines[count].label = std::move(lines[count + 1].label);
            lines[count + 1] = CodeLine{};
        }
        DropLineFromTableOnce(listing.codeLabels, listing.codeLabelCount, count);
        DropLineFromTableOnce(listing.references, listing.refCount, count);
    } else {
        auto& lines = listing.dataLines;
        lines[count] = DataLine{};
        if (count + 1 < static_cast<int>(lines.size())) {
            lines[count].label = std::move(lines[count + 1].label);
            lines[count + 1] = DataLine{};
        }
        DropLineFromTableOnce(listing.dataLabels, listing.dataLabelCount, count);
    }
}

void UndoLastLabel(ProgramListing& listing) {
    const bool code = listing.codeEntry;
    auto& table = code ? listing.codeLabels : listing.dataLabels;
    int& count = code ? listing.codeLabelCount : listing.dataLabelCount;
    if (count < 1) return;
    --count;
    const std::uint16_t line = table[count].line;
    if (code && line < listing.codeLines.size()) listing.codeLines[line].label.clear();
    if (!code && line < listing.dataLines.size()) listing.dataLines[line].label.clear();
    table[count] = LabelEntry{};
}

void SetBreakpoint(ProgramListing& listing, int line, bool on) {
    if (line < 0 || line >= static_cast<int>(listing.codeLines.size())) return;
    std::uint8_t& mark = listing.codeLines[line].breakpoint;
    if ((mark != 0) == on) return;
    mark = on ? 1 : 0;
    listing.breakpointCount += on ? 1 : -1;
}

CommentText CheckedComment(std::string_view typed) {
    CommentText out;
    const std::size_t first = typed.find_first_not_of(' ');
    if (first == std::string_view::npos) return out;
    typed = typed.substr(first, typed.find_last_not_of(' ') - first + 1);
    for (char c : typed) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            // A tab or a line break would split the line's record in the program file.
            out.refusal = "A comment cannot hold a tab, a line break or another control character.";
            return out;
        }
    }
    if (typed.size() > kMaxCommentLength) {
        out.refusal = "The comment is " + std::to_string(typed.size()) + " bytes long; a program file keeps at most " +
                      std::to_string(kMaxCommentLength) + " (a letter beyond ASCII takes two or more).";
        return out;
    }
    out.text = std::string(typed);
    return out;
}

std::optional<int> StartLine(const ProgramListing& listing) {
    for (int i = 1; i < listing.codeCount; ++i)
        if (listing.codeLines[i].start) return i;
    return std::nullopt;
}

std::uint16_t ProgramStart(const ProgramListing& listing) {
    if (const auto line = StartLine(listing)) return listing.codeLines[*line].address;
    return listing.codeCount > 0 ? listing.codeLines[0].address : listing.codeStart;
}

void SetStartLine(ProgramListing& listing, std::optional<int> line) {
    for (int i = 0; i < listing.codeCount; ++i) listing.codeLines[i].start = false;
    if (line && *line > 0 && *line < listing.codeCount) listing.codeLines[*line].start = true;
}

void LoadImage(const ProgramListing& listing, MachineState& machine) {
    for (int i = 0; i < listing.codeCursor; ++i) {
        const CodeLine& line = listing.codeLines[i];
        machine.memory[line.address].value = line.bytes[0];
        if (line.length > 1) WriteMemory(machine, Add16(line.address, 1), line.bytes[1]);
        if (line.length > 2) WriteMemory(machine, Add16(line.address, 2), line.bytes[2]);
    }
    for (int i = 0; i < listing.dataCursor; ++i) {
        const DataLine& line = listing.dataLines[i];
        WriteMemory(machine, line.address, line.value);
    }
}

}  // namespace tarnek
