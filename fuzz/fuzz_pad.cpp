// SPDX-License-Identifier: MIT
// The pad driven by arbitrary clicks, interleaved with the listing edits a student can make
// between them (undo, insert, delete, labels, switching listings, hiding the pad). Whenever
// nothing is half entered, the listing must be whole: contiguous addresses, each line as
// long as its opcode, and the pad offering the idle buttons of its mode.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include "entry/InstructionSet.h"
#include "entry/PadModel.h"
#include "listing/ProgramListing.h"

namespace {

using namespace tarnek;

struct Input {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t pos = 0;
    bool Empty() const { return pos >= size; }
    std::uint8_t Next() { return pos < size ? data[pos++] : 0; }
};

struct FuzzHost : PadHost {
    Input* in = nullptr;
    int scrollY = 0;
    std::optional<std::string> AskLabel() override {
        const int n = in->Next() % 8;  // 0 and 7: Cancel; longer than the dialog allows
        if (n == 0 || n == 7) return std::nullopt;
        std::string name;
        for (int i = 0; i < n; ++i) name += static_cast<char>(" :ABLOPZ\n"[in->Next() % 9]);
        return name;
    }
    void ApplyGroups(const PadGroups&) override {}
    void RepaintListing(bool) override {}
    int ListingScrollPosition() override { return scrollY; }
    int VisibleLines() override { return 29; }
    void ScrollListingTo(int y) override { scrollY = y; }
    void ShowMessage(std::string_view) override {}
};

const std::map<int, int>& LengthOfOpcode() {
    static const std::map<int, int> lengths = [] {
        std::map<int, int> m;
        for (const InstructionKeyEntry& e : InstructionKeys()) m[e.opcode] = e.length;
        return m;
    }();
    return lengths;
}

void Check(bool ok) {
    if (!ok) std::abort();
}

void CheckWhole(const ProgramListing& l, const PadModel& pad) {
    if (!l.entryComplete || l.insertMode) return;
    Check(l.codeCursor == l.codeCount && l.dataCursor == l.dataCount);
    std::uint16_t next = l.codeStart;
    for (int i = 0; i < l.codeCount; ++i) {
        const CodeLine& line = l.codeLines[i];
        Check(line.address == next);
        const auto it = LengthOfOpcode().find(line.bytes[0]);
        Check(it != LengthOfOpcode().end() && it->second == line.length);
        next = static_cast<std::uint16_t>(next + line.length);
    }
    Check(l.codeNext == next);
    for (int i = 0; i < l.dataCount; ++i) Check(l.dataLines[i].address == static_cast<std::uint16_t>(l.dataStart + i));
    Check(l.dataNext == static_cast<std::uint16_t>(l.dataStart + l.dataCount));
    Check(pad.Groups() == IdleGroups(l.codeEntry));
    Check(pad.numberAccumulator == 0 && !pad.firstDigitTyped);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static ProgramListing listing;
    ResetListing(listing);
    listing.codeEntry = true;
    PadGroups groups;
    FuzzHost host;
    Input in{data, size};
    host.in = &in;
    PadModel pad(listing, groups, host);
    pad.ResetToIdle();
    const auto ids = PadControlIds();

    while (!in.Empty()) {
        const std::uint8_t op = in.Next();
        const int cursor = listing.codeEntry ? listing.codeCursor : listing.dataCursor;
        switch (op % 16) {
            case 9:  // Undo Last Instruction: not offered in insert mode
                if (!listing.insertMode) {
                    UndoLastLine(listing);
                    pad.ResetToIdle();
                }
                break;
            case 10:  // Add Instruction before a complete line
                if (!listing.insertMode && listing.entryComplete && cursor > 0) {
                    if (!InsertLine(listing, in.Next() % cursor)) {
                        ResolveLabels(listing);
                        listing.insertMode = true;
                    }
                }
                break;
            case 11:  // Delete this Instruction
                if (!listing.insertMode && cursor > 0) {
                    DeleteLine(listing, in.Next() % cursor);
                    ResolveLabels(listing);
                }
                break;
            case 12: {  // a label on any row up to the entry row, unless the name is taken
                const int row = in.Next() % (cursor + 1);
                const std::string name(1, static_cast<char>('A' + in.Next() % 4));
                if (!FindLabelEntry(listing, true, name) && !FindLabelEntry(listing, false, name) &&
                    !FindLabelEntryOfLine(listing, row))
                    SetLabel(listing, row, name);
                break;
            }
            case 13:  // Code Entry / Data Entry
                if (listing.entryComplete && !listing.insertMode) {
                    listing.codeEntry = !listing.codeEntry;
                    pad.OnShown(listing.codeEntry);
                    pad.OnShown(listing.codeEntry);
                    if (listing.codeEntry) pad.ResetToIdle();
                }
                break;
            case 14:  // Ctrl+M twice
                pad.OnShown(listing.codeEntry);
                pad.OnShown(listing.codeEntry);
                break;
            default: pad.Click(ids[in.Next() % ids.size()]); break;
        }
        CheckWhole(listing, pad);
    }
    return 0;
}
