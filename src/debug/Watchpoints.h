// SPDX-License-Identifier: MIT
// Watchpoints: a memory range or a port whose writes (or reads) stop a run after the
// instruction that made them, and the texts that name them and their stop.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "machine/MachineState.h"
#include "machine/WatchMarks.h"

namespace tarnek {

enum class WatchSpace : std::uint8_t { Memory, Port };

struct Watchpoint {
    WatchSpace space = WatchSpace::Memory;
    std::uint16_t address = 0;          // first address, or the port (0..FF)
    std::uint32_t length = 1;           // memory only: 1..10000H bytes, never past FFFF
    std::uint8_t access = kWatchWrite;  // kWatchWrite, kWatchRead or both
    bool enabled = true;

    friend bool operator==(const Watchpoint&, const Watchpoint&) = default;
};

// A watchpoint read from its text, or why not. `error` is empty exactly when it was read.
struct WatchParse {
    Watchpoint watch;
    std::string error;
};

// "ADDR[:LEN][=w|r|rw]": ADDR and LEN hexadecimal (up to four digits, an H suffix or 0x
// prefix allowed), LEN 1 by default and the range inside 0000..FFFF; w (the default) stops on
// writes, r on reads, rw on both.
WatchParse ParseMemoryWatch(std::string_view text);
// "PORT[=w|r|rw]": PORT hexadecimal 00..FF.
WatchParse ParsePortWatch(std::string_view text);

// For the list: "6010 write", "6010-6013 read/write", "port 01 read".
std::string DescribeWatchpoint(const Watchpoint& watch);

// The marks of the enabled watchpoints, the rest cleared.
void MarkWatchpoints(const std::vector<Watchpoint>& watches, WatchMarks& marks);

// The stop's text, with the instruction read from memory at hit.pc as it is now:
// "Stopped: 3009 STA 6010 wrote 0F to 6010", "Stopped: 300C LDA 6010 read 0F from 6010",
// "Stopped: 3010 OUT 01 wrote 0F to port 01", "Stopped: 3012 IN 80 read 3C from port 80".
std::string WatchStopText(const MachineState& m, const WatchHit& hit);

}  // namespace tarnek
