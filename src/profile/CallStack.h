// SPDX-License-Identifier: MIT
// The calls a run is inside: one frame for every return address a CALL, a conditional call
// taken, an RST run as a call (MachineOptions::rstCalls) or an interrupt acknowledge pushed.
// A RET or conditional return taken pops it. Bytes PUSHed are never frames, so the Stack
// window can show data apart from return addresses (FrameAtSlot).
//
// A program that handles its stack by hand is followed by one rule: a frame lives while SP
// is at or below the two bytes that hold its return address. A RET, a POP of the return
// address, an INX SP, an SPHL or an LXI SP that moves SP above them drops the frame, so a
// frame never outlives the bytes it names; a frame whose bytes were overwritten in place
// (XTHL, a store into the stack) is kept but no longer Intact, and the view says so. Nothing
// here reads memory on the run's path.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "listing/ProgramListing.h"
#include "machine/Interrupts.h"
#include "machine/MachineState.h"

namespace tarnek {

enum class FrameKind : std::uint8_t {
    Call,       // CALL or a conditional call taken
    Restart,    // RST n run as a call
    Interrupt,  // TRAP, RST 7.5/6.5/5.5 acknowledged
};

struct CallFrame {
    FrameKind kind = FrameKind::Call;
    std::uint16_t routine = 0;                 // where the call went: the routine's first instruction
    std::uint16_t caller = 0;                  // the calling instruction; for an interrupt, the one interrupted
    std::uint16_t returnAddress = 0;           // the word pushed
    std::uint16_t slot = 0;                    // where it lies: SP just after the push (low byte there)
    InterruptLine line = InterruptLine::Trap;  // for FrameKind::Interrupt

    // The two bytes at `slot` still hold `returnAddress`.
    bool Intact(const MachineState& m) const { return ReadWord(m, slot) == returnAddress; }
};

// A frame lives while SP is at or below its slot (wrapping: within 32 KB below it).
inline bool FrameLives(const CallFrame& frame, std::uint16_t sp) {
    return static_cast<std::uint16_t>(frame.slot - sp) < 0x8000;
}

class CallStack {
public:
    // Oldest first: Frames().back() is the routine the run is in now.
    const std::vector<CallFrame>& Frames() const { return frames_; }
    bool Empty() const { return frames_.empty(); }
    // The live frame whose return address lies at `address` or `address - 1`; null for data.
    const CallFrame* FrameAtSlot(std::uint16_t address) const;

    // One step's change: frames SP passed above are dropped from the top (kept for Undo),
    // then `pushed` (when set) goes on top. Returns how many were dropped. Frames are
    // dropped from the top only: a stack's frames lie below one another, so the first that
    // lives keeps every older one alive.
    std::uint32_t Apply(std::uint16_t spAfter, const CallFrame* pushed);
    // Takes back an Apply: the pushed frame off, the `dropped` newest dropped frames back.
    void Undo(bool pushed, std::uint32_t dropped);
    // The oldest `count` dropped frames can no longer be undone: they go.
    void ForgetOldestDropped(std::uint32_t count);
    void ForgetAllDropped() { dropped_.clear(); }
    void Clear();

private:
    std::vector<CallFrame> frames_;
    std::deque<CallFrame> dropped_;  // newest at the back
};

// "SQUARE ← called from 3008 (MAIN+8)": the routine by its label (its address in hex when
// it has none), the caller by its address and by the nearest code label at or before it
// with the distance in hex ("MAIN", "MAIN+1A"). An RST says "RST 2 ← called from ...",
// an interrupt "RST7.5 ← interrupted 3010 (LOOP+2)" when its vector has no label.
std::string DescribeFrame(const CallFrame& frame, const ProgramListing& listing);

}  // namespace tarnek
