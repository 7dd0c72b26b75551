// SPDX-License-Identifier: MIT
#include "entry/PadModel.h"

#include <algorithm>
#include <vector>

#include "entry/InstructionSet.h"

namespace tarnek {
namespace {

using Pending = std::array<int, 6>;

// The groups and the operand list a mnemonic starts with.
struct FormStart {
    PadGroups groups;
    Pending pending;
};

PadGroups Only(bool PadGroups::*group) {
    PadGroups g;
    g.mnemonics = false;
    g.*group = true;
    return g;
}

PadGroups Digits() {
    PadGroups g = Only(&PadGroups::digitsLow);
    g.digitsHigh = true;
    return g;
}

PadGroups AnyRegister() {
    PadGroups g = Only(&PadGroups::regsACEL);
    g.regsBDH = g.regM = true;
    return g;
}

PadGroups PairRegisters() {
    PadGroups g = Only(&PadGroups::regsBDH);
    g.regSP = true;
    return g;
}

// Each click reads the entry at operandStep: a 2 means a hex digit follows, so an operand
// button that leads to four digits reads one 2 itself, and the last digit reads the 0.
constexpr Pending kNoOperands{};
constexpr Pending kByte{2, 0};
constexpr Pending kAddress{2, 2, 2, 0};
constexpr Pending kOperandThenByte{2, 2, 0};
constexpr Pending kOperandThenAddress{2, 2, 2, 2, 0};

FormStart StartOf(const MnemonicInfo& m) {
    using F = OperandForm;
    switch (m.form) {
        case F::RegisterRegister: return {AnyRegister(), {1, 0}};
        case F::RegisterByte: return {AnyRegister(), kOperandThenByte};
        case F::PairWord: return {PairRegisters(), kOperandThenAddress};
        case F::Word: return {Digits(), kAddress};
        case F::PairBD: return {Only(&PadGroups::regsBD), kNoOperands};
        case F::Register: return {AnyRegister(), kNoOperands};
        case F::Pair: return {PairRegisters(), kNoOperands};
        case F::Byte: return {Digits(), kByte};
        case F::WordOrLabel: return {IdleGroups(true), kAddress};  // the dialog decides
        case F::ConditionWordOrLabel: return {Only(&PadGroups::conditions), kOperandThenAddress};
        case F::Condition: return {Only(&PadGroups::conditions), kNoOperands};
        case F::RestartNumber: return {Only(&PadGroups::digitsLow), {1}};
        case F::StackPair: return {Only(&PadGroups::pairs), kNoOperands};
        case F::None: break;
    }
    return {IdleGroups(true), kNoOperands};
}

const OperandButton* FindButton(std::span<const OperandButton> buttons, int controlId) {
    for (const OperandButton& b : buttons)
        if (b.buttonId == controlId) return &b;
    return nullptr;
}

bool RegisterEnabled(const PadGroups& g, int keyDigit) {
    // clang-format off
    switch (keyDigit) {
        case 1: case 3: case 5: case 7: return g.regsACEL;  // A C E L
        case 2: case 4: return g.regsBDH || g.regsBD;      // B D
        case 6: return g.regsBDH;                           // H
        case 8: return g.regSP;
        case 9: return g.regM;
        default: return false;
    }
    // clang-format on
}

bool AnyRegisterEnabled(const PadGroups& g) { return g.regsACEL || g.regsBDH || g.regsBD || g.regM || g.regSP; }

std::vector<int> BuildControlIds() {
    std::vector<int> ids;
    for (const MnemonicInfo& m : Mnemonics()) ids.push_back(m.buttonId);
    for (const OperandButton& b : RegisterButtons()) ids.push_back(b.buttonId);
    for (const OperandButton& b : DigitButtons()) ids.push_back(b.buttonId);
    for (const OperandButton& b : ConditionButtons()) ids.push_back(b.buttonId);
    for (const OperandButton& b : PairButtons()) ids.push_back(b.buttonId);
    for (int frame : {kFrameRegisters, kFrameNumbers, kFrameConditions, kFrameStackPairs}) ids.push_back(frame);
    return ids;
}

std::uint16_t Advance(std::uint16_t address, int by) { return static_cast<std::uint16_t>(address + by); }

}  // namespace

PadGroups IdleGroups(bool codeEntry) { return codeEntry ? PadGroups{} : Digits(); }

PadSettings& Pad() {
    static PadSettings settings;
    return settings;
}

bool IsPadControlEnabled(const PadGroups& g, int id) {
    if (MnemonicByButton(id)) return g.mnemonics;
    if (const OperandButton* b = FindButton(RegisterButtons(), id)) return RegisterEnabled(g, b->keyDigit);
    if (const OperandButton* b = FindButton(DigitButtons(), id)) return b->keyDigit < 8 ? g.digitsLow : g.digitsHigh;
    if (FindButton(ConditionButtons(), id)) return g.conditions;
    if (FindButton(PairButtons(), id)) return g.pairs;
    switch (id) {
        case kFrameRegisters: return AnyRegisterEnabled(g);
        case kFrameNumbers: return g.digitsLow;
        case kFrameConditions: return g.conditions;
        default: return false;  // the "SF Registers" frame stays grey even while PUSH waits
    }
}

std::span<const int> PadControlIds() {
    static const std::vector<int> ids = BuildControlIds();
    return ids;
}

std::string_view PadControlTip(int id) {
    if (const MnemonicInfo* m = MnemonicByButton(id)) return m->tip;
    for (auto buttons : {RegisterButtons(), DigitButtons(), ConditionButtons(), PairButtons()})
        if (const OperandButton* b = FindButton(buttons, id)) return b->tip;
    return {};
}

std::optional<int> EntryRowScrollTarget(int n, bool insertMode, int scrollY, int visibleLines) {
    // The opened line of insert mode is already on screen: it was clicked there.
    if (insertMode) return std::nullopt;
    const int y = kRowHeight * n;
    if (y - scrollY <= visibleLines * kRowHeight) return std::nullopt;
    return std::max(0, kRowHeight * (n - 2));
}

PadModel::PadModel(ProgramListing& listing, PadGroups& groups, PadHost& host)
    : listing_(listing), groups_(groups), host_(host) {}

void PadModel::Click(int id) {
    if (!IsEnabled(id)) return;
    if (MnemonicByButton(id)) {
        if (listing_.codeEntry) ClickMnemonic(id);
    } else if (FindButton(RegisterButtons(), id)) {
        if (listing_.codeEntry) ClickRegister(id);
    } else if (FindButton(ConditionButtons(), id)) {
        if (listing_.codeEntry) ClickCondition(id);
    } else if (FindButton(PairButtons(), id)) {
        if (listing_.codeEntry) ClickPair(id);
    } else if (const OperandButton* d = FindButton(DigitButtons(), id)) {
        if (listing_.codeEntry) {
            ClickDigit(d->keyDigit);
        } else {
            ClickDataDigit(d->keyDigit);
        }
    }
}

void PadModel::ResetToIdle() {
    pendingOperands.fill(kOperandEnd);
    operandStep = 0;
    instructionKey = 0;
    numberAccumulator = 0;
    firstDigitTyped = false;
    listing_.entryComplete = true;
    SetGroups(IdleGroups(listing_.codeEntry));
}

void PadModel::OnShown(bool codeEntry) {
    if (!codeEntry) {
        groups_ = IdleGroups(false);
    } else {
        firstDigitTyped = false;
    }
    host_.ApplyGroups(groups_);
}

void PadModel::ClickMnemonic(int id) {
    // A full listing has no room for the line; refuse before anything is written so the
    // program stays as it is and the pad stays idle. An opened line of insert mode was
    // made room for by InsertLine.
    const bool appending = listing_.codeCursor == listing_.codeCount;
    if (appending && !CanAddLine(listing_)) {
        host_.ShowMessage(RefusalMessage(EditRefusal::ListingFull));
        return;
    }
    const MnemonicInfo& m = *MnemonicByButton(id);
    const FormStart start = StartOf(m);
    SetGroups(start.groups);
    pendingOperands = start.pending;
    operandStep = 0;
    numberAccumulator = 0;
    listing_.entryComplete = false;
    CodeLine& line = EnteredLine();
    line.length = static_cast<std::uint8_t>(m.length);
    line.mnemonic = std::string(m.text);
    // In insert mode this is the provisional end of the program; completing the opened
    // line recomputes every address from it on. A line that starts a run keeps its own.
    if (!line.origin) line.address = listing_.codeNext;
    instructionKey = m.number;
    BringCursorIntoView(true);
    if (m.form == OperandForm::None) {
        Finish(false);
    } else if (m.form == OperandForm::WordOrLabel) {
        AskLabelOperand(false);
    }
}

void PadModel::ClickRegister(int id) {
    const OperandButton& b = *FindButton(RegisterButtons(), id);
    EnteredLine().mnemonic += b.text;
    instructionKey = instructionKey * 10 + b.keyDigit;
    BringCursorIntoView(true);
    const int next = Pending();
    if (next == kOperandRegisterOrRestart) {
        ++operandStep;
        // MOV M,M would be HLT's opcode: the source may not be M again.
        if (b.keyDigit == 9) {
            groups_.regM = false;
            host_.ApplyGroups(groups_);
        }
        return;
    }
    ContinueWith(next);
}

void PadModel::ClickCondition(int id) {
    const OperandButton& b = *FindButton(ConditionButtons(), id);
    EnteredLine().mnemonic += b.text;
    instructionKey = instructionKey * 10 + b.keyDigit;
    BringCursorIntoView(true);
    const int next = Pending();
    if (next == kOperandHexDigit) {
        AskLabelOperand(true);
    } else if (next != kOperandRegisterOrRestart) {
        ContinueWith(next);
    }
}

void PadModel::ClickPair(int id) {
    const OperandButton& b = *FindButton(PairButtons(), id);
    EnteredLine().mnemonic += b.text;
    instructionKey = instructionKey * 10 + b.keyDigit;
    BringCursorIntoView(true);
    if (Pending() == kOperandEnd) Finish(false);
}

void PadModel::ClickDigit(int value) {
    EnteredLine().mnemonic += DigitButtons()[value].text;
    numberAccumulator = static_cast<std::uint16_t>(numberAccumulator * 16 + value);
    BringCursorIntoView(true);
    switch (Pending()) {
        case kOperandHexDigit: ++operandStep; break;
        case kOperandEnd: Finish(false); break;
        case kOperandRegisterOrRestart:
            instructionKey = numberAccumulator + 470;  // RST's number 47, then the digit
            Finish(false);
            break;
        default: break;
    }
}

void PadModel::ClickDataDigit(int value) {
    const bool appending = listing_.dataCursor == listing_.dataCount;
    if (!firstDigitTyped && appending && !CanAddLine(listing_)) {
        host_.ShowMessage(RefusalMessage(EditRefusal::ListingFull));
        return;
    }
    numberAccumulator = static_cast<std::uint16_t>(numberAccumulator * 16 + value);
    // The first digit shows at once as a one-digit value.
    listing_.dataLines[listing_.dataCursor].value = static_cast<std::uint8_t>(numberAccumulator & 0xFF);
    BringCursorIntoView(true);
    if (firstDigitTyped) {
        CommitDataByte();
        listing_.entryComplete = true;
        firstDigitTyped = false;
    } else {
        listing_.entryComplete = false;
        firstDigitTyped = true;
    }
}

void PadModel::AskLabelOperand(bool afterCondition) {
    for (;;) {
        std::optional<std::string> name = host_.AskLabel();
        if (name && name->size() > labelLimit) name->resize(labelLimit);
        if (name && !IsStorableLabel(*name)) {
            // The file could not hold it; let the student correct it or cancel.
            host_.ShowMessage(RefusalMessage(EditRefusal::LabelHasSeparator));
            continue;
        }
        if (name && listing_.refCount >= kMaxLabelEntries) {
            // Nothing has been added to the line yet; the address can still be typed.
            host_.ShowMessage(RefusalMessage(EditRefusal::ReferenceTableFull));
            name.reset();
        }
        if (!name) {
            SetGroups(Digits());
            if (afterCondition) {
                ++operandStep;
            } else {
                operandStep = 0;
                pendingOperands = kAddress;
            }
            return;
        }
        EnteredLine().mnemonic += *name;
        BringCursorIntoView(true);
        AddReference(listing_, *name);  // cannot refuse: both of its checks were made above
        Finish(true);
        return;
    }
}

void PadModel::ContinueWith(int next) {
    switch (next) {
        case kOperandEnd: Finish(false); return;
        case kOperandHexDigit: SetGroups(Digits()); break;
        case kOperandCondition: SetGroups(Only(&PadGroups::conditions)); break;
        case kOperandStackPair: SetGroups(Only(&PadGroups::pairs)); break;
        default: return;
    }
    ++operandStep;
}

void PadModel::Finish(bool labelOperand) {
    pendingOperands.fill(kOperandEnd);
    operandStep = 0;
    SetGroups(IdleGroups(true));
    CompleteEntry(labelOperand);
}

void PadModel::CompleteEntry(bool labelOperand) {
    CodeLine& line = EnteredLine();
    instructionKey = PadInstructionKey(instructionKey);
    // Every key the enabled buttons can form is in the table; NOP is only a safe fallback.
    line.bytes[0] = EncodeInstructionKey(instructionKey).value_or(0x00);
    if (line.length == 2) line.bytes[1] = static_cast<std::uint8_t>(numberAccumulator & 0xFF);
    // A label operand's bytes came from the resolution pass of AddReference.
    if (!labelOperand && line.length == 3) {
        line.bytes[1] = static_cast<std::uint8_t>(numberAccumulator & 0xFF);
        line.bytes[2] = static_cast<std::uint8_t>(numberAccumulator >> 8);
    }
    numberAccumulator = 0;
    host_.RepaintListing(false);

    if (listing_.codeCursor != listing_.codeCount) {
        // The opened line made room for 3 bytes; close the gap to its real length.
        PlaceCodeLinesFrom(listing_, listing_.codeCursor);
        const std::uint16_t opened = listing_.codeCursor;
        listing_.codeCursor = listing_.codeCount;
        if (auto overlap = RunOverlap(listing_, true)) {
            // No room before the next run: the line is not added.
            DeleteLine(listing_, opened);
            host_.ShowMessage(*overlap + "; the instruction was not added");
        }
        ResolveLabels(listing_);
        host_.RepaintListing(true);
        listing_.insertMode = false;
    } else {
        // The start address may have been changed while the line was entered.
        if (!line.origin) line.address = listing_.codeNext;
        listing_.codeNext = Advance(line.address, line.length);
        ++listing_.codeCursor;
        listing_.codeCount = listing_.codeCursor;
        if (listing_.mayHaveRuns) {
            if (auto overlap = LastRunOverlap(listing_, true)) {
                // The last run may not grow into another: the line is not added.
                DeleteLine(listing_, listing_.codeCount - 1);
                host_.ShowMessage(*overlap + "; the instruction was not added");
            }
        }
        host_.RepaintListing(false);
    }
    listing_.entryComplete = true;
    BringCursorIntoView(false);
}

void PadModel::CommitDataByte() {
    auto& lines = listing_.dataLines;
    DataLine& line = lines[listing_.dataCursor];
    const std::uint16_t opened = line.address;
    line.address = listing_.dataNext;
    line.value = static_cast<std::uint8_t>(numberAccumulator & 0xFF);
    numberAccumulator = 0;
    if (listing_.dataCursor == listing_.dataCount) {
        listing_.dataNext = Advance(listing_.dataNext, 1);
        ++listing_.dataCursor;
        listing_.dataCount = listing_.dataCursor;
        host_.RepaintListing(false);
    } else {
        // A line that starts a run keeps the run's address.
        if (!line.origin)
            line.address =
                listing_.dataCursor == 0 ? listing_.dataStart : Advance(lines[listing_.dataCursor - 1].address, 1);
        else
            line.address = opened;
        ResolveLabels(listing_);
        listing_.dataCursor = listing_.dataCount;
        listing_.dataNext = Advance(lines[listing_.dataCount - 1].address, 1);
        host_.RepaintListing(true);
        listing_.insertMode = false;
    }
    listing_.entryComplete = true;
    BringCursorIntoView(false);
}

void PadModel::BringCursorIntoView(bool repaint) {
    const int n = listing_.codeEntry ? listing_.codeCount : listing_.dataCount;
    if (auto y = EntryRowScrollTarget(n, listing_.insertMode, host_.ListingScrollPosition(), host_.VisibleLines()))
        host_.ScrollListingTo(*y);
    // The text of the line being entered grows with every click.
    if (repaint) host_.RepaintListing(false);
}

void PadModel::SetGroups(const PadGroups& groups) {
    groups_ = groups;
    host_.ApplyGroups(groups_);
}

int PadModel::Pending() const {
    return operandStep >= 0 && operandStep < static_cast<int>(pendingOperands.size()) ? pendingOperands[operandStep]
                                                                                      : kOperandEnd;
}

CodeLine& PadModel::EnteredLine() { return listing_.codeLines[listing_.codeCursor]; }

}  // namespace tarnek
