// SPDX-License-Identifier: MIT
// The instructions executed since the run began, so that Step Back can undo them one by one.
// Kept as segments of up to 1024 instructions: the registers at the segment's start and the
// old value of every byte its instructions wrote. Undoing the newest instruction puts the
// segment's bytes back, reloads its registers and runs it again but for its last instruction
// (the interpreter is deterministic), so a run costs memory only for what it wrote. Beyond
// the bound the oldest segments are dropped and the history says so, but never the last
// million instructions.
//
// The segments' bytes live in one ring of write records that the recording batch writes
// straight into, so a segment is never copied and dropping the oldest only moves the ring's
// head: recording every instruction's writes still runs near full speed.
//
// Interrupts: a segment starts with the interrupt state too, and an acknowledge inside it is
// replayed as it happened; its two pushed bytes are logged like a PUSH's. A Step Back undoes
// an acknowledge together with the instruction of the vector that followed it. Whatever
// changes the machine from outside between two runs of instructions (a line raised on the
// trainer, its switches driving an input port) falls between two segments; the ports it
// drove are logged at the end of the older one, so undoing that one reads them as its
// instructions did. A line raised but not yet taken is withdrawn by a Step Back over it.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "machine/Interpreter.h"
#include "machine/Interrupts.h"
#include "machine/MachineState.h"
#include "machine/WriteLog.h"
#include "profile/ExecutionProfile.h"

namespace tarnek {

class ExecutionHistory {
public:
    static constexpr std::uint32_t kSegmentLength = 1024;
    static constexpr std::size_t kDefaultBound = std::size_t{64} << 20;  // bytes
    // The default bound never drops instructions while no more than this many are kept: a
    // run that records one instruction at a time (Step Execute, a slow run) pays a segment
    // header for each, and a million of those that write cost a little more than the bound.
    static constexpr std::uint64_t kAlwaysKept = 1'000'000;

    ExecutionHistory() : ExecutionHistory(kDefaultBound, kAlwaysKept) {}
    explicit ExecutionHistory(std::size_t boundBytes, std::uint64_t alwaysKept = 0);

    // Runs up to maxCount instructions exactly as ExecuteBatch does, recording them. With a
    // profile attached it goes one instruction at a time and counts each into the profile.
    BatchResult Run(MachineState& m, MachineTouches& touched, std::uint64_t maxCount, const BatchStops& stops);
    // Only the interrupt acknowledge the boundary at PC accepts (push PC, jump to the
    // vector), recorded as a step of its own so that Step Back undoes it alone. Nothing when
    // no interrupt is acceptable there.
    std::optional<InterruptLine> Acknowledge(MachineState& m, MachineTouches& touched);

    // Undoes the newest recorded instruction exactly (registers, flags, PC, SP, memory, ports,
    // counters; LXI SP's stackStart; the I/O dump marked for a rebuild where a port goes
    // back). False, with nothing changed, when the history is empty.
    bool StepBack(MachineState& m, MachineTouches& touched);

    // `out` becomes `m` as it was before the newest recorded instruction; `m` must be the
    // machine this history recorded, the history not empty.
    void StateBeforeLast(const MachineState& m, MachineState& out) const;

    // Instructions that can be undone.
    std::uint64_t Size() const { return size_; }
    bool Empty() const { return size_ == 0; }
    // Instructions kept plus instructions dropped since the last Clear.
    std::uint64_t Recorded() const { return size_ + dropped_; }
    // Older instructions were dropped to keep within the bound since the last Clear.
    bool Truncated() const { return truncated_; }
    // Size as last changed, readable without the machine lock (command enabling while a run
    // may still be recording).
    std::uint64_t PublishedSize() const { return published_.load(std::memory_order_relaxed); }
    // Bytes held by the kept segments: their headers and their records in the ring (whose
    // spare room, while it grows towards the bound, is not counted).
    std::size_t MemoryBytes() const { return bytes_; }
    std::size_t Bound() const { return bound_; }
    void Clear();

    // Counts every step Run and Acknowledge record into `profile` from now on (null: none);
    // StepBack takes the undone steps back out of it, Clear forgets its undo records.
    void AttachProfile(ExecutionProfile* profile) { profile_ = profile; }
    ExecutionProfile* AttachedProfile() const { return profile_; }

private:
    BatchResult RunBatches(MachineState& m, MachineTouches& touched, std::uint64_t maxCount, const BatchStops& stops);
    BatchResult RunProfiled(MachineState& m, MachineTouches& touched, std::uint64_t maxCount, const BatchStops& stops);
    std::optional<InterruptLine> AcknowledgeOnly(MachineState& m, MachineTouches& touched);
    struct Start {
        std::uint8_t A, B, C, D, E, H, L, S, Z, AC, P, CY;
        std::uint16_t SP, PC, stackStart;
        std::uint64_t machineCycles, tStates;
        InterruptState interrupts;
    };
    struct Segment {
        Start start;
        std::uint32_t count;
        std::uint32_t written;  // records in the ring from `first`
        std::size_t first;
    };
    static Start Capture(const MachineState& m, const MachineTouches& touched);
    static void Restore(MachineState& m, const Start& start);
    static std::size_t BytesOf(const Segment& segment) {
        return sizeof(Segment) + std::size_t{segment.written} * sizeof(WriteRecord);
    }
    const WriteRecord* WritesOf(const Segment& segment) const { return ring_.data() + segment.first; }
    // Where `records` contiguous records can go after the newest segment, dropping the oldest
    // segments when the ring is full; the newest is never dropped (the ring grows instead).
    std::size_t Reserve(std::size_t records);
    bool Grow(std::size_t records, bool force);
    void DropOldest();
    void Publish() { published_.store(size_, std::memory_order_relaxed); }
    // Logs, at the end of the newest segment, the bytes written from outside since the last
    // Run or StepBack (the trainer's switches on their port); then takes the ports as they are.
    void NoteOutsideWrites(const MachineState& m);
    void AppendToNewest(const WriteRecord* begin, const WriteRecord* end);

    std::deque<Segment> segments_;
    std::vector<WriteRecord> ring_;
    std::array<std::uint8_t, 256> ports_{};  // the ports as the last Run or StepBack left them
    std::uint64_t size_ = 0;
    std::uint64_t dropped_ = 0;
    std::size_t bytes_ = 0;
    std::size_t bound_;
    std::uint64_t alwaysKept_;
    bool truncated_ = false;
    std::atomic<std::uint64_t> published_{0};
    ExecutionProfile* profile_ = nullptr;
};

// One instruction, recorded: the step of Step Execute. True when it was HLT. An interrupt
// the boundary accepts is a step of its own (AcknowledgeRecorded), taken before.
bool ExecuteRecorded(MachineState& m, MachineTouches& touched, ExecutionHistory& history);
std::optional<InterruptLine> AcknowledgeRecorded(MachineState& m, MachineTouches& touched, ExecutionHistory& history);
// Undoes the newest recorded instruction; false when there is none.
bool StepBack(MachineState& m, MachineTouches& touched, ExecutionHistory& history);

// The process-wide history of the GUI's machine (kept with the other records, see
// program/ProgramRecords.h). Read and written under the machine lock, like the machine.
ExecutionHistory& History();

// The user changed the machine by hand (a modify dialog): Step Back cannot go behind that
// edit, since running older instructions again would read the edited values. Forgets the
// history and the change record when `m` is the process-wide machine.
void MachineEdited(const MachineState& m);

// Who wants the process-wide profile counted: the listing's cost column, the call stack
// view, the profile summary. Counting is on while any of them is.
enum class ProfileUse : std::uint8_t { CostColumn = 1, CallStackView = 2, Summary = 4 };
// Turns one use on or off; the first use on starts RunProfile() afresh from the machine as it
// is and attaches it to History(), the last off detaches it (its counts stay readable).
// Takes the machine lock, so it may be called while a run goes.
void SetProfiling(ProfileUse use, bool on);
bool ProfilingOn();
// The program was reset or loaded: the profile counts afresh, when on. Under the machine lock.
void RestartProfile(const MachineState& m);

}  // namespace tarnek
