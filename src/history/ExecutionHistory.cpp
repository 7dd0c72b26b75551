#include "history/ExecutionHistory.h"

#include <algorithm>
#include <cassert>

namespace tarnek {

ExecutionHistory::ExecutionHistory(std::size_t boundBytes)
    : maxChunks_(std::max<std::size_t>(2, boundBytes / (kChunkRecords * sizeof(StepRecord)))) {}

ExecutionHistory::Chunk ExecutionHistory::NewChunk() {
    if (!spare_.empty()) {
        Chunk chunk = std::move(spare_.back());
        spare_.pop_back();
        return chunk;
    }
    // Not value-initialised: a record is always written before it is read.
    return Chunk(new StepRecord[kChunkRecords]);
}

std::span<StepRecord> ExecutionHistory::Reserve(std::size_t count) {
    if (chunks_.empty() || lastUsed_ == kChunkRecords) {
        if (chunks_.size() == maxChunks_) {
            // The oldest chunk goes whole; the newest records are the ones Step Back needs.
            spare_.push_back(std::move(chunks_.front()));
            chunks_.pop_front();
            size_ -= kChunkRecords;
            dropped_ += kChunkRecords;
            truncated_ = true;
            published_.store(size_, std::memory_order_relaxed);
        }
        chunks_.push_back(NewChunk());
        lastUsed_ = 0;
    }
    const std::size_t room = std::min(std::max<std::size_t>(count, 1), kChunkRecords - lastUsed_);
    return {chunks_.back().get() + lastUsed_, room};
}

void ExecutionHistory::Commit(std::size_t count) {
    assert(!chunks_.empty() && lastUsed_ + count <= kChunkRecords);
    lastUsed_ += count;
    size_ += count;
    if (lastUsed_ == 0) {
        // Nothing ran (a mark at PC): the chunk opened for it goes back, so the newest chunk
        // always holds the newest record.
        spare_.push_back(std::move(chunks_.back()));
        chunks_.pop_back();
        lastUsed_ = chunks_.empty() ? 0 : kChunkRecords;
    }
    published_.store(size_, std::memory_order_relaxed);
}

const StepRecord& ExecutionHistory::Last() const {
    assert(size_ > 0);
    return chunks_.back()[lastUsed_ - 1];
}

void ExecutionHistory::PopLast() {
    assert(size_ > 0);
    --lastUsed_;
    --size_;
    if (lastUsed_ == 0) {
        spare_.push_back(std::move(chunks_.back()));
        chunks_.pop_back();
        lastUsed_ = chunks_.empty() ? 0 : kChunkRecords;
        // Keep one chunk in hand for a step forward again; free the rest.
        if (spare_.size() > 1) spare_.resize(1);
    }
    published_.store(size_, std::memory_order_relaxed);
}

void ExecutionHistory::Clear() {
    while (!chunks_.empty()) {
        spare_.push_back(std::move(chunks_.back()));
        chunks_.pop_back();
    }
    if (spare_.size() > 2) spare_.resize(2);
    lastUsed_ = 0;
    size_ = 0;
    dropped_ = 0;
    truncated_ = false;
    published_.store(0, std::memory_order_relaxed);
}

std::size_t ExecutionHistory::MemoryBytes() const {
    return (chunks_.size() + spare_.size()) * kChunkRecords * sizeof(StepRecord);
}

bool ExecuteRecorded(MachineState& m, MachineTouches& touched, ExecutionHistory& history) {
    const std::span<StepRecord> room = history.Reserve(1);
    const BatchResult result = ExecuteBatchRecorded(m, touched, 1, {}, room.data());
    history.Commit(result.executed);
    return result.halted;
}

BatchResult ExecuteBatchRecorded(MachineState& m, MachineTouches& touched, ExecutionHistory& history,
                                 std::uint32_t maxCount, const BatchStops& stops) {
    BatchResult total;
    BatchStops part = stops;
    while (total.executed < maxCount) {
        const std::span<StepRecord> room = history.Reserve(maxCount - total.executed);
        const auto count = static_cast<std::uint32_t>(room.size());
        const BatchResult done = ExecuteBatchRecorded(m, touched, count, part, room.data());
        history.Commit(done.executed);
        total.executed += done.executed;
        total.halted = done.halted;
        total.atBreakpoint = done.atBreakpoint;
        total.stopRequested = done.stopRequested;
        total.atTarget = done.atTarget;
        if (done.executed < count || done.halted) break;
        if (done.executed > 0) part.resumePastBreakpoint = false;
    }
    return total;
}

bool StepBack(MachineState& m, MachineTouches& touched, ExecutionHistory& history) {
    if (history.Empty()) return false;
    UndoStep(m, touched, history.Last());
    history.PopLast();
    return true;
}

ExecutionHistory& History() {
    static ExecutionHistory history;
    return history;
}

}  // namespace tarnek
