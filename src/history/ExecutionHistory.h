// The instructions executed since the run began, newest last, so that Step Back can undo
// them one by one. One StepRecord (18 bytes) an instruction, kept in chunks; beyond the
// bound the oldest chunk is dropped and the history says so.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <vector>

#include "machine/Interpreter.h"
#include "machine/MachineState.h"
#include "machine/StepRecord.h"

namespace tarnek {

class ExecutionHistory {
public:
    static constexpr std::size_t kChunkRecords = 65536;
    static constexpr std::size_t kDefaultBound = std::size_t{64} << 20;  // bytes

    // `boundBytes` rounds down to whole chunks, never below two.
    explicit ExecutionHistory(std::size_t boundBytes = kDefaultBound);

    // Space for up to `count` records in one piece (shorter at the end of a chunk, never
    // empty). Reserving may drop the oldest chunk when the bound is reached.
    std::span<StepRecord> Reserve(std::size_t count);
    // The first `count` records of the last reservation were written.
    void Commit(std::size_t count);

    std::size_t Size() const { return size_; }
    // Records kept plus records dropped since the last Clear: grows by one an instruction,
    // shrinks by one a Step Back.
    std::uint64_t Recorded() const { return size_ + dropped_; }
    bool Empty() const { return size_ == 0; }
    // Size as last committed, readable without the machine lock (for command enabling while
    // a run may still be recording).
    std::size_t PublishedSize() const { return published_.load(std::memory_order_relaxed); }
    // Older records were dropped to keep within the bound since the last Clear.
    bool Truncated() const { return truncated_; }
    // The newest record; the history must not be empty.
    const StepRecord& Last() const;
    // Removes the newest record; the history must not be empty.
    void PopLast();
    // Forgets everything (the chunks stay allocated for the next run, up to two).
    void Clear();

    // Bytes held by the records' chunks.
    std::size_t MemoryBytes() const;
    std::size_t Capacity() const { return maxChunks_ * kChunkRecords; }

private:
    using Chunk = std::unique_ptr<StepRecord[]>;
    Chunk NewChunk();

    std::deque<Chunk> chunks_;
    std::vector<Chunk> spare_;
    std::size_t lastUsed_ = 0;  // records used in chunks_.back()
    std::size_t size_ = 0;
    std::uint64_t dropped_ = 0;
    std::size_t maxChunks_;
    bool truncated_ = false;
    std::atomic<std::size_t> published_{0};
};

// One instruction on the machine, recorded: the step of Step Execute.
bool ExecuteRecorded(MachineState& m, MachineTouches& touched, ExecutionHistory& history);

// ExecuteBatch with every executed instruction recorded (the run thread's batch).
BatchResult ExecuteBatchRecorded(MachineState& m, MachineTouches& touched, ExecutionHistory& history,
                                 std::uint32_t maxCount, const BatchStops& stops);

// Undoes the newest recorded instruction; false (nothing changed) when there is none.
bool StepBack(MachineState& m, MachineTouches& touched, ExecutionHistory& history);

// The process-wide history of the GUI's machine. Read and written under the machine lock,
// like the machine itself.
ExecutionHistory& History();

}  // namespace tarnek
