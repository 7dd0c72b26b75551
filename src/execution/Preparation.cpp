// SPDX-License-Identifier: MIT
#include "execution/Preparation.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <vector>

#include "execution/Breakpoints.h"
#include "machine/NumberText.h"

namespace tarnek {
namespace {

constexpr std::uint8_t kHaltOpcode = 0x76;

}  // namespace

bool CloseOpenInsertion(ProgramListing& listing) {
    const bool codeOpen = listing.codeCursor < listing.codeCount;
    const bool dataOpen = listing.dataCursor < listing.dataCount;
    if (!codeOpen && !dataOpen) return false;
    const bool wasCode = listing.codeEntry;
    // DeleteLine works on the shown listing up to its cursor: let it see every line, the
    // opened one included.
    if (codeOpen) {
        listing.codeEntry = true;
        const std::uint16_t opened = listing.codeCursor;
        listing.codeCursor = listing.codeCount;
        DeleteLine(listing, opened);
        // The lines after it were moved by the provisional 3 bytes; the completion of an
        // insertion recomputes them the same way.
        PlaceCodeLinesFrom(listing, 0);
    }
    if (dataOpen) {
        listing.codeEntry = false;
        const std::uint16_t opened = listing.dataCursor;
        listing.dataCursor = listing.dataCount;
        DeleteLine(listing, opened);  // gives back the 1 the insertion added
    }
    listing.codeEntry = wasCode;
    listing.insertMode = false;
    listing.entryComplete = true;
    ResolveLabels(listing);
    return true;
}

std::optional<std::string> UnresolvedLabelReport(ProgramListing& listing) {
    // Counted from the references that found nothing, not from refCount - resolvedCount: a
    // label defined twice (only a hand-edited file can do that) is found twice, which would
    // hide a missing label or report a negative number.
    const ResolveResult result = ResolveLabels(listing);
    if (result.unresolved.empty()) return std::nullopt;
    const int n = static_cast<int>(result.unresolved.size());
    std::string text = std::to_string(n);
    text += n == 1 ? " Unresolved Label Found!\n" : " Unresolved Labels Found!\n";
    for (int i = 0; i < n; ++i) {
        const LabelEntry& ref = listing.references[result.unresolved[i]];
        const std::uint16_t address = ref.line < listing.codeLines.size() ? listing.codeLines[ref.line].address : 0;
        text += "\nLabel: ";
        text += ref.name;
        text += ";\t Address: ";
        text += FormatHex(address, 4);
        text += "\t ";
    }
    text += "\n\nCannot Continue Execution !";
    return text;
}

namespace {

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

std::string LabelCaseHints(ProgramListing& listing) {
    const ResolveResult result = ResolveLabels(listing);
    std::vector<std::string> asked;
    std::string hints;
    for (int index : result.unresolved) {
        const std::string& name = listing.references[index].name;
        if (std::find(asked.begin(), asked.end(), name) != asked.end()) continue;
        asked.push_back(name);
        for (const auto* table : {&listing.codeLabels, &listing.dataLabels}) {
            const int count = table == &listing.codeLabels ? listing.codeLabelCount : listing.dataLabelCount;
            const auto match = std::find_if(table->begin(), table->begin() + count, [&](const LabelEntry& label) {
                return label.name != name && SameIgnoringCase(label.name, name);
            });
            if (match == table->begin() + count) continue;
            if (!hints.empty()) hints += "\n";
            hints += name + ": did you mean " + match->name + "?";
            break;
        }
    }
    if (!hints.empty()) hints += "\nLabels are case-sensitive: LOOP and Loop are two labels.";
    return hints;
}

// A byte some code or data line of the listing puts into memory.
static bool AddressInUse(const ProgramListing& listing, std::uint16_t address) {
    for (int i = 0; i < listing.codeCount; ++i) {
        const CodeLine& line = listing.codeLines[i];
        if (static_cast<std::uint16_t>(address - line.address) < line.length) return true;
    }
    for (int i = 0; i < listing.dataCount; ++i)
        if (listing.dataLines[i].address == address) return true;
    return false;
}

bool AppendClosingHalt(ProgramListing& listing) {
    CloseOpenInsertion(listing);
    const std::uint16_t cursor = listing.codeCursor;
    // A full listing has no room to grow: it would make a file the reader refuses.
    if (cursor >= kMaxListingLines) return false;
    if (cursor > 0 && listing.codeLines[cursor - 1].bytes[0] == kHaltOpcode) return false;
    // With code in several places the byte after the last line may be another run's or the
    // data's: a HLT there would overwrite it in memory.
    if (listing.mayHaveRuns && AddressInUse(listing, listing.codeNext)) return false;
    // The slot may hold an instruction half entered on the pad; only a label put on the entry
    // row stays, so it names the HLT.
    CodeLine& line = listing.codeLines[cursor];
    std::string label = std::move(line.label);
    line = CodeLine{};
    line.label = std::move(label);
    line.length = 1;
    line.mnemonic = "HLT ";
    line.address = listing.codeNext;
    line.bytes[0] = kHaltOpcode;
    listing.codeNext = static_cast<std::uint16_t>(listing.codeNext + 1);
    listing.codeCursor = listing.codeCount = static_cast<std::uint16_t>(cursor + 1);
    listing.entryComplete = true;
    // A label put on the entry row names this HLT now; give its operands the HLT's address.
    ResolveLabels(listing);
    return true;
}

void PrepareImage(ProgramListing& listing, MachineState& machine) {
    AppendClosingHalt(listing);
    LoadImage(listing, machine);
    Breakpoints::Reload(listing, machine);
    ClearFlags(machine);
    ClearRegisters(machine);
}

}  // namespace tarnek
