// SPDX-License-Identifier: MIT
// Per-line cost and the call stack of a run, counted step by step while the profile is on:
// how often each instruction address ran and its T-states, the run's totals, the deepest
// stack, the registers the program used, and the calls it is inside (CallStack.h).
//
// Nothing here is on the fast path: a run counts only through ObservedStep, one step at a
// time, and only while a profile is attached (ExecutionHistory::AttachProfile, tarnek-run
// --profile). Every step is kept as a small undo record under a number (the history's
// number for it), so Step Back takes exactly the undone steps' counts and frames back.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "listing/ProgramListing.h"
#include "machine/Interpreter.h"
#include "machine/Interrupts.h"
#include "machine/MachineState.h"
#include "profile/CallStack.h"

namespace tarnek {

// The 8085's clock in the trainers the course uses: T-states to time.
inline constexpr double kProfileClockHz = 3'072'000.0;

struct LineCost {
    std::uint64_t count = 0;    // times the instruction at this address ran
    std::uint64_t tStates = 0;  // their T-states, as each ran (a taken branch costs more)
};

struct AddressCost {
    std::uint16_t address = 0;
    LineCost cost;
};

// Registers the summary lists, as bits of ProfileSummary::registersUsed.
enum RegisterBit : std::uint16_t {
    kRegA = 1 << 0,
    kRegB = 1 << 1,
    kRegC = 1 << 2,
    kRegD = 1 << 3,
    kRegE = 1 << 4,
    kRegH = 1 << 5,
    kRegL = 1 << 6,
    kRegSP = 1 << 7,
};
// The registers an opcode reads or writes, its implied ones included (M is H and L, a CALL
// moves SP, XCHG uses D E H L); the flags are not counted as a register.
std::uint16_t RegistersOf(std::uint8_t opcode);
// "A B H L SP": the names of the set bits in the order above.
std::string RegisterNames(std::uint16_t registers);

struct ProfileSummary {
    std::uint64_t instructions = 0;   // instructions run (an acknowledge is not one)
    std::uint64_t tStates = 0;        // every T-state counted, acknowledges included
    double microseconds = 0;          // tStates at 3.072 MHz
    std::uint32_t codeBytes = 0;      // the listing's instructions
    std::uint32_t dataBytes = 0;      // the listing's data lines
    std::uint32_t deepestStack = 0;   // most bytes below the stack's start (the start SP, or an LXI SP's)
    std::uint16_t registersUsed = 0;  // RegisterBit
    std::uint64_t interrupts = 0;     // acknowledges taken
};

// What a step will do, read from the machine before it runs.
struct StepLook {
    std::uint16_t pc = 0;       // PC before the step
    std::uint16_t sp = 0;       // SP before the step
    std::uint16_t address = 0;  // the instruction's address: the vector after an acknowledge
    std::uint8_t opcode = 0;
    std::uint64_t tStates = 0;                 // the machine's counter before the step
    std::optional<InterruptLine> acknowledge;  // the boundary accepts this one first
};
StepLook LookAtStep(const MachineState& m);

class ExecutionProfile {
public:
    ExecutionProfile();

    // Counting afresh from `m` as it is: nothing counted, no frames, the stack's start at SP.
    void Start(const MachineState& m);

    // One step has run from `before` to `after`: `instructionRan` false for an acknowledge
    // alone (Step Execute's first step at a boundary, or a vector with a breakpoint).
    // `number` names the step for Undo; steps come in increasing numbers, and several may
    // share one (they are undone together).
    void Record(const StepLook& before, const MachineState& after, bool instructionRan, std::uint64_t number);
    // Takes back every newest record numbered `number`; false when the newest is not.
    bool Undo(std::uint64_t number);
    // Step Back can no longer reach the steps recorded so far (the history was forgotten):
    // their undo records go, their counts stay.
    void ForgetUndo();
    // Step Back can no longer reach steps numbered below `number` (the history dropped them
    // to keep within its bound): their undo records go.
    void ForgetUndoBefore(std::uint64_t number);

    const LineCost& CostAt(std::uint16_t address) const { return costs_[address]; }
    // Every address that ran, in address order.
    std::vector<AddressCost> LinesRun() const;
    ProfileSummary Summary(const ProgramListing& listing) const;
    const CallStack& Calls() const { return calls_; }
    // The address of the instruction recorded last (the trace line's), 0 before any.
    std::uint16_t LastAddress() const { return lastAddress_; }
    // Undo records kept (for tests and the bound).
    std::size_t UndoRecords() const { return undo_.size(); }

    // Undo records kept at most, whatever the history keeps; the oldest go first.
    static constexpr std::size_t kUndoBound = std::size_t{4} << 20;

private:
    struct UndoRecord {
        std::uint64_t number;
        std::uint16_t address;
        std::uint16_t deepestBefore;
        std::uint16_t registersBefore;
        std::uint16_t stackStartBefore;
        std::uint32_t framesDropped;
        std::uint8_t tStates;       // charged to the address
        std::uint8_t extraTStates;  // the acknowledge's, charged to no line
        bool instructionRan;
        bool framePushed;
    };

    std::vector<LineCost> costs_;  // one per address
    CallStack calls_;
    std::deque<UndoRecord> undo_;
    std::uint64_t instructions_ = 0;
    std::uint64_t tStates_ = 0;
    std::uint64_t interrupts_ = 0;
    std::uint16_t stackStart_ = 0;
    std::uint16_t deepest_ = 0;
    std::uint16_t registers_ = 0;
    std::uint16_t lastAddress_ = 0;
};

// Only the acknowledge the boundary accepts (LookAtStep's): PC at the vector, the return
// address pushed, the routine's first instruction not run yet. Unrecorded, off the bus.
void AcknowledgeAlone(MachineState& m);

// One step of a profiled run, unrecorded (tarnek-run): an acknowledge the boundary accepts
// (recorded alone), then the instruction, both under `number`. Returns the instruction's
// batch.
BatchResult ObservedStep(MachineState& m, MachineTouches& touched, ExecutionProfile& profile, std::uint64_t number,
                         const BatchStops& stops = {});

// The process-wide profile of the GUI's machine (kept with the other records, see
// program/ProgramRecords.h); read and written under the machine lock. It counts only while
// attached to the history (SetProfiling in history/ExecutionHistory.h).
ExecutionProfile& RunProfile();

}  // namespace tarnek
