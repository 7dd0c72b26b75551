// SPDX-License-Identifier: MIT
// What the checking copy of the interpreter looks at: a mark byte per memory address and per
// port saying which accesses stop the run, the access that did, and the question a batch asks
// at a breakpoint mark. Kept apart from the memory cells, so the breakpoint dispatch and
// everything that reads the cells stay as they were.
#pragma once

#include <array>
#include <cstdint>

namespace tarnek {

struct MachineState;

inline constexpr std::uint8_t kWatchWrite = 1;
inline constexpr std::uint8_t kWatchRead = 2;

struct WatchMarks {
    std::array<std::uint8_t, 65536> memory{};  // kWatchWrite | kWatchRead per address
    std::array<std::uint8_t, 256> ports{};     // the same per port
};

// The access that ended a batch: the instruction at `pc` wrote or read `value` at `address`
// (a memory address, or a port number when `port`). For a word (PUSH, SHLD, CALL...) it is the
// first watched byte of the two. `value` is the byte after the instruction for a write, the
// byte read for a read.
struct WatchHit {
    std::uint16_t pc = 0;
    std::uint16_t address = 0;
    std::uint8_t value = 0;
    bool port = false;
    bool write = false;
};

// Asked by a batch at each breakpoint mark it meets (never for the instruction it resumes
// past), with the machine's registers stored: true stops there, false runs the marked
// instruction on. Called on the thread running the batch, with the machine lock held.
class BreakFilter {
public:
    virtual ~BreakFilter() = default;
    virtual bool ShouldStop(const MachineState& m) = 0;
};

}  // namespace tarnek
