#include "execution/Preparation.h"

#include "machine/NumberText.h"

namespace tarnek {
namespace {

constexpr std::uint8_t kHaltOpcode = 0x76;

// An insertion still open when a run starts is closed first: the opened line goes away and
// the lines after it get their addresses back, so the program runs as it was before.
void CloseOpenInsertion(ProgramListing& listing) {
    if (listing.codeCursor >= listing.codeCount) return;
    const bool wasCode = listing.codeEntry;
    listing.codeEntry = true;
    const std::uint16_t opened = listing.codeCursor;
    listing.codeCursor = listing.codeCount;  // let DeleteLine see every line, opened one included
    DeleteLine(listing, opened);
    for (int i = 0; i < listing.codeCount; ++i) {
        listing.codeLines[i].address = i == 0 ? listing.codeStart
                                              : static_cast<std::uint16_t>(listing.codeLines[i - 1].address +
                                                                           listing.codeLines[i - 1].length);
    }
    listing.codeNext = listing.codeCount == 0
                           ? listing.codeStart
                           : static_cast<std::uint16_t>(listing.codeLines[listing.codeCount - 1].address +
                                                        listing.codeLines[listing.codeCount - 1].length);
    listing.insertMode = false;
    listing.entryComplete = true;
    listing.codeEntry = wasCode;
    ResolveLabels(listing);
}

}  // namespace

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
        const std::uint16_t address =
            ref.line < listing.codeLines.size() ? listing.codeLines[ref.line].address : 0;
        text += "\nLabel: ";
        text += ref.name;
        text += ";\t Address: ";
        text += FormatHex(address, 4);
        text += "\t ";
    }
    text += "\n\nCannot Continue Execution !";
    return text;
}

bool AppendClosingHalt(ProgramListing& listing) {
    CloseOpenInsertion(listing);
    const std::uint16_t cursor = listing.codeCursor;
    // A full listing has no room to grow: it would make a file the reader refuses.
    if (cursor >= kMaxListingLines) return false;
    if (cursor > 0 && listing.codeLines[cursor - 1].bytes[0] == kHaltOpcode) return false;
    CodeLine& line = listing.codeLines[cursor];
    line.length = 1;
    line.mnemonic = "HLT ";
    line.address = listing.codeNext;
    line.bytes[0] = kHaltOpcode;
    listing.codeNext = static_cast<std::uint16_t>(listing.codeNext + 1);
    listing.codeCursor = listing.codeCount = static_cast<std::uint16_t>(cursor + 1);
    // A label put on the entry row names this HLT now; give its operands the HLT's address.
    ResolveLabels(listing);
    return true;
}

void PrepareImage(ProgramListing& listing, MachineState& machine) {
    AppendClosingHalt(listing);
    LoadImage(listing, machine);
    ClearFlags(machine);
    ClearRegisters(machine);
}

}  // namespace tarnek
