// SPDX-License-Identifier: MIT
#include "profile/CallStack.h"

#include "machine/NumberText.h"

namespace tarnek {
namespace {

// The code label standing on the line at `address`; empty when none.
std::string LabelAt(const ProgramListing& listing, std::uint16_t address) {
    for (int i = 0; i < listing.codeLabelCount; ++i) {
        const LabelEntry& entry = listing.codeLabels[static_cast<std::size_t>(i)];
        if (entry.line < listing.codeCount && listing.codeLines[entry.line].address == address) return entry.name;
    }
    return {};
}

// "MAIN", "MAIN+1A": the nearest code label at or before `address`; empty when none is.
std::string LabelAndDistance(const ProgramListing& listing, std::uint16_t address) {
    const LabelEntry* best = nullptr;
    std::uint16_t bestAddress = 0;
    for (int i = 0; i < listing.codeLabelCount; ++i) {
        const LabelEntry& entry = listing.codeLabels[static_cast<std::size_t>(i)];
        if (entry.line >= listing.codeCount) continue;
        const std::uint16_t at = listing.codeLines[entry.line].address;
        if (at <= address && (!best || at > bestAddress)) {
            best = &entry;
            bestAddress = at;
        }
    }
    if (!best) return {};
    const unsigned distance = address - bestAddress;
    if (distance == 0) return best->name;
    const int width = distance > 0xFFF ? 4 : distance > 0xFF ? 3 : distance > 0xF ? 2 : 1;
    return best->name + "+" + FormatHex(distance, width);
}

}  // namespace

const CallFrame* CallStack::FrameAtSlot(std::uint16_t address) const {
    for (const CallFrame& frame : frames_) {
        if (frame.slot == address || static_cast<std::uint16_t>(frame.slot + 1) == address) return &frame;
    }
    return nullptr;
}

std::uint32_t CallStack::Apply(std::uint16_t spAfter, const CallFrame* pushed) {
    std::uint32_t dropped = 0;
    while (!frames_.empty() && !FrameLives(frames_.back(), spAfter)) {
        dropped_.push_back(frames_.back());
        frames_.pop_back();
        ++dropped;
    }
    if (pushed) frames_.push_back(*pushed);
    return dropped;
}

void CallStack::Undo(bool pushed, std::uint32_t dropped) {
    if (pushed && !frames_.empty()) frames_.pop_back();
    // Dropped top first, so the deepest of them is the newest kept: it goes back first.
    for (std::uint32_t i = 0; i < dropped && !dropped_.empty(); ++i) {
        frames_.push_back(dropped_.back());
        dropped_.pop_back();
    }
}

void CallStack::ForgetOldestDropped(std::uint32_t count) {
    for (std::uint32_t i = 0; i < count && !dropped_.empty(); ++i) dropped_.pop_front();
}

void CallStack::Clear() {
    frames_.clear();
    dropped_.clear();
}

std::string DescribeFrame(const CallFrame& frame, const ProgramListing& listing) {
    std::string routine = LabelAt(listing, frame.routine);
    if (routine.empty()) {
        switch (frame.kind) {
            case FrameKind::Call: routine = FormatHex(frame.routine, 4); break;
            case FrameKind::Restart: routine = "RST " + std::to_string(frame.routine / 8); break;
            case FrameKind::Interrupt: routine = std::string(InterruptName(frame.line)); break;
        }
    }
    const std::string near = LabelAndDistance(listing, frame.caller);
    std::string text = routine + (frame.kind == FrameKind::Interrupt ? " \u2190 interrupted " : " \u2190 called from ");
    text += FormatHex(frame.caller, 4);
    if (!near.empty()) text += " (" + near + ")";
    return text;
}

}  // namespace tarnek
