// SPDX-License-Identifier: MIT
// What the debugger keeps beside the breakpoints: the watchpoints, the breakpoints'
// conditions and hit counts. The windows edit it on the user-interface thread, the run
// thread reads it between instructions: both only with the machine lock held. A run with
// nothing of it set gets nothing of it in its batches, so it runs the interpreter as before.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "debug/BreakCondition.h"
#include "debug/Watchpoints.h"
#include "machine/Interpreter.h"
#include "machine/WatchMarks.h"

namespace tarnek {

class DebugSession final : public BreakFilter {
public:
    // Watchpoints, in the order they were added; `index` counts from 0.
    void AddWatchpoint(const Watchpoint& watch);
    void RemoveWatchpoint(std::size_t index);  // an index past the end is ignored
    void EnableWatchpoint(std::size_t index, bool on);
    void ClearWatchpoints();
    const std::vector<Watchpoint>& Watchpoints() const { return watches_; }
    bool AnyWatchEnabled() const;

    // The condition of the breakpoint at `address` (its line's first byte). An empty (or
    // blank) text removes it; a text that does not parse leaves the old condition and says
    // where it went wrong. The condition acts only while the breakpoint is set.
    std::optional<ConditionError> SetCondition(std::uint16_t address, std::string_view text);
    // The condition's text, empty when there is none.
    std::string ConditionText(std::uint16_t address) const;
    void ClearConditions();
    bool AnyCondition() const { return !conditions_.empty(); }

    // How often the run reached the breakpoint at `address` since the hit counts were reset
    // (counted only while some condition is set, as only conditions read them).
    std::uint32_t Hits(std::uint16_t address) const;
    // A run from the start (Reset, a new program) counts from 0 again.
    void ResetHits();

    // Puts what is set into a batch's stops: the watch marks while a watchpoint is enabled,
    // this as the filter while a condition is set; nothing otherwise.
    void ApplyTo(BatchStops& stops);

    // BreakFilter: counts the hit and evaluates the condition (none: stop).
    bool ShouldStop(const MachineState& m) override;

    // The text of the last watchpoint stop ("Stopped: 3009 STA 6010 wrote 0F to 6010"), for
    // the status bar; the run thread posts it as the run's closing message as well. Empty
    // until a watchpoint stops a run; ClearStop when the next run starts or Reset.
    const std::string& LastStop() const { return lastStop_; }
    void NoteStop(std::string text) { lastStop_ = std::move(text); }
    void ClearStop() { lastStop_.clear(); }

private:
    std::vector<Watchpoint> watches_;
    std::map<std::uint16_t, BreakCondition> conditions_;
    std::map<std::uint16_t, std::uint32_t> hits_;
    WatchMarks marks_;
    bool marksStale_ = true;
    std::string lastStop_;
};

// The session of the process-wide program.
DebugSession& Debugging();

}  // namespace tarnek
