#include "history/ExecutionHistory.h"

#include <algorithm>
#include <cassert>

#include "history/Changes.h"

namespace tarnek {

ExecutionHistory::ExecutionHistory(std::size_t boundBytes)
    : scratch_(WriteLogCapacity(kSegmentLength)), bound_(boundBytes) {}

ExecutionHistory::Start ExecutionHistory::Capture(const MachineState& m, const MachineTouches& touched) {
    return Start{m.A, m.B, m.C, m.D, m.E, m.H, m.L, m.S, m.Z, m.AC, m.P, m.CY,
                 m.SP, m.PC, touched.stackStart, m.machineCycles, m.tStates, m.interrupts};
}

void ExecutionHistory::Restore(MachineState& m, const Start& s) {
    m.A = s.A; m.B = s.B; m.C = s.C; m.D = s.D; m.E = s.E; m.H = s.H; m.L = s.L;
    m.S = s.S; m.Z = s.Z; m.AC = s.AC; m.P = s.P; m.CY = s.CY;
    m.SP = s.SP;
    m.PC = s.PC;
    m.machineCycles = s.machineCycles;
    m.tStates = s.tStates;
    m.interrupts = s.interrupts;
}

std::size_t ExecutionHistory::BytesOf(const Segment& segment) {
    return sizeof(Segment) + segment.writes.capacity() * sizeof(WriteRecord);
}

void ExecutionHistory::AppendToNewest(const WriteRecord* begin, const WriteRecord* end) {
    // With nothing older kept there is no instruction to undo behind these writes.
    if (segments_.empty() || begin == end) return;
    Segment& newest = segments_.back();
    bytes_ -= BytesOf(newest);
    newest.writes.insert(newest.writes.end(), begin, end);
    bytes_ += BytesOf(newest);
}

void ExecutionHistory::NoteOutsideWrites(const MachineState& m) {
    if (std::equal(ports_.begin(), ports_.end(), m.ports.begin())) return;
    for (std::size_t port = 0; port < ports_.size(); ++port) {
        if (ports_[port] == m.ports[port]) continue;
        const WriteRecord record{static_cast<std::uint16_t>(port), ports_[port], 1};
        AppendToNewest(&record, &record + 1);
    }
    ports_ = m.ports;
}

BatchResult ExecutionHistory::Run(MachineState& m, MachineTouches& touched, std::uint64_t maxCount,
                                  const BatchStops& stops) {
    NoteOutsideWrites(m);
    BatchResult total;
    BatchStops part = stops;
    std::uint64_t executed = 0;
    while (executed < maxCount) {
        const auto count = static_cast<std::uint32_t>(std::min<std::uint64_t>(kSegmentLength, maxCount - executed));
        const Start start = Capture(m, touched);
        const BatchResult done = ExecuteBatchRecorded(m, touched, count, part, scratch_.data());
        if (done.executed > 0) {
            Segment& segment = segments_.emplace_back(
                Segment{start, done.executed, std::vector<WriteRecord>(scratch_.begin(), scratch_.begin() + done.written)});
            bytes_ += BytesOf(segment);
            size_ += done.executed;
            // The newest segment always stays: it is the one Step Back needs first.
            while (bytes_ > bound_ && segments_.size() > 1) {
                bytes_ -= BytesOf(segments_.front());
                size_ -= segments_.front().count;
                dropped_ += segments_.front().count;
                segments_.pop_front();
                truncated_ = true;
            }
            part.resumePastBreakpoint = false;
        } else {
            // An acknowledge whose vector's first instruction did not run (a breakpoint there):
            // the next segment starts after it, so the one before undoes its pushed bytes.
            AppendToNewest(scratch_.data(), scratch_.data() + done.written);
        }
        executed += done.executed;
        total.executed += done.executed;
        total.written += done.written;
        total.halted = done.halted;
        total.atBreakpoint = done.atBreakpoint;
        total.stopRequested = done.stopRequested;
        total.atTarget = done.atTarget;
        total.waiting = done.waiting;
        if (done.executed < count || done.halted || done.waiting) break;
    }
    ports_ = m.ports;
    Publish();
    return total;
}

bool ExecutionHistory::StepBack(MachineState& m, MachineTouches& touched) {
    if (segments_.empty()) return false;
    NoteOutsideWrites(m);
    Segment segment = std::move(segments_.back());
    segments_.pop_back();
    bytes_ -= BytesOf(segment);
    size_ -= segment.count;
    UndoWrites(m, segment.writes.data(), segment.writes.data() + segment.writes.size());
    Restore(m, segment.start);
    touched.stackStart = segment.start.stackStart;
    if (std::any_of(segment.writes.begin(), segment.writes.end(), [](const WriteRecord& w) { return w.port != 0; }))
        touched.portsAccessed = true;
    // All but the last instruction again, recorded again: it can end no earlier (no stops,
    // and HLT, waiting or not, can only have been the last).
    ports_ = m.ports;
    if (segment.count > 1) Run(m, touched, segment.count - 1, {});
    Publish();
    return true;
}

void ExecutionHistory::StateBeforeLast(const MachineState& m, MachineState& out) const {
    assert(!segments_.empty());
    const Segment& segment = segments_.back();
    out = m;
    // The ports the instructions read, should the trainer have driven one since.
    out.ports = ports_;
    UndoWrites(out, segment.writes.data(), segment.writes.data() + segment.writes.size());
    Restore(out, segment.start);
    MachineTouches ignored;
    if (segment.count > 1) ExecuteBatch(out, ignored, segment.count - 1);
}

void ExecutionHistory::Clear() {
    segments_.clear();
    size_ = 0;
    dropped_ = 0;
    bytes_ = 0;
    truncated_ = false;
    Publish();
}

bool ExecuteRecorded(MachineState& m, MachineTouches& touched, ExecutionHistory& history) {
    return history.Run(m, touched, 1, {}).halted;
}

bool StepBack(MachineState& m, MachineTouches& touched, ExecutionHistory& history) {
    return history.StepBack(m, touched);
}

void MachineEdited(const MachineState& m) {
    if (&m != &Machine()) return;
    History().Clear();
    Changes().Clear();
}

}  // namespace tarnek
