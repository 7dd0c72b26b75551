// SPDX-License-Identifier: MIT
#include "debug/DebugSession.h"

#include <algorithm>
#include <cctype>

namespace tarnek {

void DebugSession::AddWatchpoint(const Watchpoint& watch) {
    watches_.push_back(watch);
    marksStale_ = true;
}

void DebugSession::RemoveWatchpoint(std::size_t index) {
    if (index >= watches_.size()) return;
    watches_.erase(watches_.begin() + static_cast<std::ptrdiff_t>(index));
    marksStale_ = true;
}

void DebugSession::EnableWatchpoint(std::size_t index, bool on) {
    if (index >= watches_.size()) return;
    watches_[index].enabled = on;
    marksStale_ = true;
}

void DebugSession::ClearWatchpoints() {
    watches_.clear();
    marksStale_ = true;
}

bool DebugSession::AnyWatchEnabled() const {
    return std::any_of(watches_.begin(), watches_.end(), [](const Watchpoint& w) { return w.enabled; });
}

std::optional<ConditionError> DebugSession::SetCondition(std::uint16_t address, std::string_view text) {
    if (std::all_of(text.begin(), text.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); })) {
        conditions_.erase(address);
        return std::nullopt;
    }
    BreakCondition condition;
    ConditionError error;
    if (!condition.Parse(text, error)) return error;
    conditions_[address] = std::move(condition);
    return std::nullopt;
}

std::string DebugSession::ConditionText(std::uint16_t address) const {
    const auto found = conditions_.find(address);
    return found == conditions_.end() ? std::string() : found->second.Text();
}

void DebugSession::ClearConditions() { conditions_.clear(); }

std::uint32_t DebugSession::Hits(std::uint16_t address) const {
    const auto found = hits_.find(address);
    return found == hits_.end() ? 0 : found->second;
}

void DebugSession::ResetHits() { hits_.clear(); }

void DebugSession::ApplyTo(BatchStops& stops) {
    stops.watches = nullptr;
    stops.filter = nullptr;
    if (AnyWatchEnabled()) {
        if (marksStale_) MarkWatchpoints(watches_, marks_);
        marksStale_ = false;
        stops.watches = &marks_;
    }
    if (!conditions_.empty()) stops.filter = this;
}

bool DebugSession::ShouldStop(const MachineState& m) {
    std::uint32_t& hits = hits_[m.PC];
    if (hits != UINT32_MAX) ++hits;
    const auto found = conditions_.find(m.PC);
    return found == conditions_.end() || found->second.Holds(m, hits);
}

DebugSession& Debugging() {
    static DebugSession session;
    return session;
}

}  // namespace tarnek
