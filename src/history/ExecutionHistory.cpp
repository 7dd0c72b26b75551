// SPDX-License-Identifier: MIT
#include "history/ExecutionHistory.h"

#include <algorithm>
#include <cassert>

#include "history/Changes.h"
#include "machine/MachineLock.h"

namespace tarnek {

namespace {

// The ring's first size, in records: room for a few steps without growing at every one.
constexpr std::size_t kFirstRing = 1024;

}  // namespace

ExecutionHistory::ExecutionHistory(std::size_t boundBytes, std::uint64_t alwaysKept)
    : bound_(boundBytes), alwaysKept_(alwaysKept) {}

ExecutionHistory::Start ExecutionHistory::Capture(const MachineState& m, const MachineTouches& touched) {
    return Start{m.A,
                 m.B,
                 m.C,
                 m.D,
                 m.E,
                 m.H,
                 m.L,
                 m.S,
                 m.Z,
                 m.AC,
                 m.P,
                 m.CY,
                 m.SP,
                 m.PC,
                 touched.stackStart,
                 m.machineCycles,
                 m.tStates,
                 m.interrupts};
}

void ExecutionHistory::Restore(MachineState& m, const Start& s) {
    m.A = s.A;
    m.B = s.B;
    m.C = s.C;
    m.D = s.D;
    m.E = s.E;
    m.H = s.H;
    m.L = s.L;
    m.S = s.S;
    m.Z = s.Z;
    m.AC = s.AC;
    m.P = s.P;
    m.CY = s.CY;
    m.SP = s.SP;
    m.PC = s.PC;
    m.machineCycles = s.machineCycles;
    m.tStates = s.tStates;
    m.interrupts = s.interrupts;
}

bool ExecutionHistory::Grow(std::size_t records, bool force) {
    // Only while the kept records do not wrap: they keep their places in the larger ring.
    std::size_t size = std::max({records, ring_.size() * 2, kFirstRing});
    if (!force) size = std::min(size, bound_ / sizeof(WriteRecord));
    if (size < records || size <= ring_.size()) return false;
    ring_.reserve(size);
    ring_.resize(size);
    return true;
}

void ExecutionHistory::DropOldest() {
    const Segment& oldest = segments_.front();
    bytes_ -= BytesOf(oldest);
    size_ -= oldest.count;
    dropped_ += oldest.count;
    segments_.pop_front();
    truncated_ = true;
}

std::size_t ExecutionHistory::Reserve(std::size_t records) {
    for (;;) {
        if (segments_.empty()) {
            if (ring_.size() < records) Grow(records, true);
            return 0;
        }
        const std::size_t head = segments_.front().first;
        const std::size_t tail = segments_.back().first + segments_.back().written;
        if (segments_.back().first >= head) {
            // The records lie in [head, tail): room after them, or before them once the ring is full.
            if (tail + records <= ring_.size()) return tail;
            if (Grow(tail + records, segments_.size() == 1)) continue;
            if (records <= head) return 0;
        } else if (tail + records <= head) {
            // Wrapped: the newest records lie in [0, tail), the oldest from head on.
            return tail;
        }
        DropOldest();
    }
}

void ExecutionHistory::AppendToNewest(const WriteRecord* begin, const WriteRecord* end) {
    // With nothing older kept there is no instruction to undo behind these writes.
    if (segments_.empty() || begin == end) return;
    const auto extra = static_cast<std::size_t>(end - begin);
    Segment& newest = segments_.back();
    const std::size_t tail = newest.first + newest.written;
    const bool wrapped = newest.first < segments_.front().first;
    const std::size_t room = wrapped ? segments_.front().first : ring_.size();
    if (tail + extra <= room || (!wrapped && Grow(tail + extra, segments_.size() == 1))) {
        std::copy(begin, end, ring_.begin() + static_cast<std::ptrdiff_t>(tail));
        newest.written += static_cast<std::uint32_t>(extra);
        bytes_ += extra * sizeof(WriteRecord);
        return;
    }
    // No room right after it (rare: the trainer drove many ports): the newest moves to where
    // its records and these fit together.
    std::vector<WriteRecord> records(WritesOf(newest), WritesOf(newest) + newest.written);
    records.insert(records.end(), begin, end);
    Segment moved = newest;
    bytes_ -= BytesOf(moved);
    size_ -= moved.count;
    segments_.pop_back();
    moved.first = Reserve(records.size());
    moved.written = static_cast<std::uint32_t>(records.size());
    std::copy(records.begin(), records.end(), ring_.begin() + static_cast<std::ptrdiff_t>(moved.first));
    segments_.push_back(moved);
    bytes_ += BytesOf(moved);
    size_ += moved.count;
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
    return profile_ ? RunProfiled(m, touched, maxCount, stops) : RunBatches(m, touched, maxCount, stops);
}

// One instruction at a time, each counted into the profile under its number (the one
// Recorded() - 1 gives it once kept, which StepBack hands back), into segments of up to
// kSegmentLength as a batch makes them. An acknowledge is a step of its own, as in Step
// Execute: it ends the segment before it.
BatchResult ExecutionHistory::RunProfiled(MachineState& m, MachineTouches& touched, std::uint64_t maxCount,
                                          const BatchStops& stops) {
    NoteOutsideWrites(m);
    BatchResult total;
    BatchStops part = stops;
    std::uint64_t executed = 0;
    bool ended = false;
    while (executed < maxCount && !ended) {
        StepLook look = LookAtStep(m);
        if (look.acknowledge) {
            AcknowledgeOnly(m, touched);
            profile_->Record(look, m, false, Recorded() - 1);
            continue;
        }
        const auto count = static_cast<std::uint32_t>(std::min<std::uint64_t>(kSegmentLength, maxCount - executed));
        const Start start = Capture(m, touched);
        const std::size_t first = Reserve(WriteLogCapacity(count));
        const std::uint64_t number = Recorded();  // the segment's first instruction's, once kept
        BatchResult segment;
        for (;;) {
            const BatchResult one = ExecuteBatchRecorded(m, touched, 1, part, ring_.data() + first + segment.written);
            segment.Continue(one);
            if (one.executed == 0) {
                ended = true;
                break;
            }
            profile_->Record(look, m, true, number + segment.executed - 1);
            part.resumePastBreakpoint = false;
            if (one.halted || one.waiting) ended = true;
            if (ended || segment.executed == count) break;
            look = LookAtStep(m);
            if (look.acknowledge) break;
        }
        if (segment.executed > 0) {
            const Segment& kept = segments_.emplace_back(Segment{start, segment.executed, segment.written, first});
            bytes_ += BytesOf(kept);
            size_ += segment.executed;
            while (bytes_ > bound_ && segments_.size() > 1 && size_ - segments_.front().count >= alwaysKept_)
                DropOldest();
        }
        executed += segment.executed;
        total.Continue(segment);
    }
    ports_ = m.ports;
    Publish();
    // Only the steps the history still keeps can be stepped back over.
    profile_->ForgetUndoBefore(Recorded() - Size());
    return total;
}

BatchResult ExecutionHistory::RunBatches(MachineState& m, MachineTouches& touched, std::uint64_t maxCount,
                                         const BatchStops& stops) {
    NoteOutsideWrites(m);
    BatchResult total;
    BatchStops part = stops;
    std::uint64_t executed = 0;
    while (executed < maxCount) {
        const auto count = static_cast<std::uint32_t>(std::min<std::uint64_t>(kSegmentLength, maxCount - executed));
        const Start start = Capture(m, touched);
        const std::size_t first = Reserve(WriteLogCapacity(count));
        const BatchResult done = ExecuteBatchRecorded(m, touched, count, part, ring_.data() + first);
        if (done.executed > 0) {
            const Segment& segment = segments_.emplace_back(Segment{start, done.executed, done.written, first});
            bytes_ += BytesOf(segment);
            size_ += done.executed;
            // The newest segment always stays: it is the one Step Back needs first.
            while (bytes_ > bound_ && segments_.size() > 1 && size_ - segments_.front().count >= alwaysKept_)
                DropOldest();
            part.resumePastBreakpoint = false;
        } else {
            // An acknowledge whose vector's first instruction did not run (a breakpoint there):
            // the next segment starts after it, so the one before undoes its pushed bytes. A
            // copy, since making room may move the ring.
            const auto pushed = ring_.begin() + static_cast<std::ptrdiff_t>(first);
            const std::vector<WriteRecord> records(pushed, pushed + done.written);
            AppendToNewest(records.data(), records.data() + records.size());
        }
        executed += done.executed;
        total.Continue(done);
        if (done.executed < count || done.halted || done.waiting || done.atWatchpoint) break;
    }
    ports_ = m.ports;
    Publish();
    return total;
}

std::optional<InterruptLine> ExecutionHistory::Acknowledge(MachineState& m, MachineTouches& touched) {
    if (!profile_) return AcknowledgeOnly(m, touched);
    const StepLook look = LookAtStep(m);
    const std::optional<InterruptLine> line = AcknowledgeOnly(m, touched);
    if (line) profile_->Record(look, m, false, Recorded() - 1);
    return line;
}

std::optional<InterruptLine> ExecutionHistory::AcknowledgeOnly(MachineState& m, MachineTouches& touched) {
    const std::optional<InterruptLine> line = m.interrupts.attention ? AcceptableInterrupt(m.interrupts) : std::nullopt;
    if (!line) return std::nullopt;
    NoteOutsideWrites(m);
    const Start start = Capture(m, touched);
    const std::size_t first = Reserve(WriteLogCapacity(1));
    // A batch of one that stops with PC at the vector, before the routine's first instruction.
    BatchStops stops;
    stops.breakpoints = true;
    stops.resumePastBreakpoint = true;
    stops.stopAtTarget = true;
    stops.target = VectorOf(*line);
    const BatchResult done = ExecuteBatchRecorded(m, touched, 1, stops, ring_.data() + first);
    // Counted as a step: undone alone, and the step before it is replayed from its own start.
    const Segment& segment = segments_.emplace_back(Segment{start, 1, done.written, first});
    bytes_ += BytesOf(segment);
    size_ += 1;
    while (bytes_ > bound_ && segments_.size() > 1) DropOldest();
    ports_ = m.ports;
    Publish();
    return line;
}

bool ExecutionHistory::StepBack(MachineState& m, MachineTouches& touched) {
    if (segments_.empty()) return false;
    // The profile may have counted the step undone: its counts and frames go back with it.
    if (profile_) profile_->Undo(Recorded() - 1);
    NoteOutsideWrites(m);
    const Segment segment = segments_.back();
    const WriteRecord* writes = WritesOf(segment);
    UndoWrites(m, writes, writes + segment.written);
    Restore(m, segment.start);
    touched.stackStart = segment.start.stackStart;
    if (std::any_of(writes, writes + segment.written, [](const WriteRecord& w) { return w.port != 0; }))
        touched.portsAccessed = true;
    // Its records stay readable until the run below records over them.
    segments_.pop_back();
    bytes_ -= BytesOf(segment);
    size_ -= segment.count;
    // All but the last instruction again, recorded again: it can end no earlier (no stops,
    // and HLT, waiting or not, can only have been the last).
    ports_ = m.ports;
    if (segment.count > 1) RunBatches(m, touched, segment.count - 1, {});
    Publish();
    return true;
}

void ExecutionHistory::StateBeforeLast(const MachineState& m, MachineState& out) const {
    assert(!segments_.empty());
    const Segment& segment = segments_.back();
    out = m;
    // The ports the instructions read, should the trainer have driven one since.
    out.ports = ports_;
    UndoWrites(out, WritesOf(segment), WritesOf(segment) + segment.written);
    Restore(out, segment.start);
    MachineTouches ignored;
    if (segment.count > 1) ExecuteBatch(out, ignored, segment.count - 1);
}

// The ring keeps its memory: every Execute starts with a Clear, and a ring grown again from
// nothing made the first hundred million instructions of each run record at half speed
// (every new page faulted in and zeroed while the run thread waited).
void ExecutionHistory::Clear() {
    segments_.clear();
    size_ = 0;
    dropped_ = 0;
    bytes_ = 0;
    truncated_ = false;
    Publish();
    // The numbers start again from 0; Step Back cannot reach the profile's steps any more.
    if (profile_) profile_->ForgetUndo();
}

bool ExecuteRecorded(MachineState& m, MachineTouches& touched, ExecutionHistory& history) {
    return history.Run(m, touched, 1, {}).halted;
}

std::optional<InterruptLine> AcknowledgeRecorded(MachineState& m, MachineTouches& touched, ExecutionHistory& history) {
    return history.Acknowledge(m, touched);
}

bool StepBack(MachineState& m, MachineTouches& touched, ExecutionHistory& history) {
    return history.StepBack(m, touched);
}

void MachineEdited(const MachineState& m) {
    if (&m != &Machine()) return;
    ForgetHistory();
}

namespace {
std::atomic<std::uint8_t> profileUses{0};
}  // namespace

void SetProfiling(ProfileUse use, bool on) {
    std::lock_guard guard(MachineLock());
    const std::uint8_t before = profileUses.load();
    const auto bit = static_cast<std::uint8_t>(use);
    const auto after = static_cast<std::uint8_t>(on ? before | bit : before & ~bit);
    profileUses = after;
    if (before == 0 && after != 0) {
        RunProfile().Start(Machine());
        History().AttachProfile(&RunProfile());
    } else if (after == 0) {
        History().AttachProfile(nullptr);
    }
}

bool ProfilingOn() { return profileUses.load() != 0; }

void RestartProfile(const MachineState& m) {
    if (&m == &Machine() && History().AttachedProfile()) RunProfile().Start(m);
}

}  // namespace tarnek
