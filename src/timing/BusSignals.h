// SPDX-License-Identifier: MIT
// The level of every pin of a timing diagram in each T-state of a machine cycle, as the
// 8085 user's manual draws them: the status lines IO/M, S1 and S0 held for the whole cycle,
// ALE in T1, RD or WR low in T2 and T3, the address on A15-A8 and, latched by ALE, on
// AD7-AD0, then the byte read or written on AD7-AD0; tri-state and "don't care" where the
// manual leaves the lines floating or unspecified.
#pragma once

#include <cstdint>
#include <vector>

#include "timing/MachineCycles.h"

namespace tarnek {

enum class Level : std::uint8_t {
    Low,
    High,
    Float,     // tri-state: nothing drives the line
    DontCare,  // driven, but nothing defined is on it
};

// What a bus half (A15-A8 or AD7-AD0) carries in one T-state.
struct BusLevel {
    enum class Kind : std::uint8_t { Address, Data, Float, DontCare };
    Kind kind = Kind::Float;
    std::uint8_t value = 0;  // the address half or the data byte
    bool operator==(const BusLevel&) const = default;
};

// One T-state. CLK runs one full period in every T-state, high in its first half. ALE is
// high in the first half of T1 only: its falling edge latches the low address byte.
struct TStateSignals {
    int number = 1;  // T1, T2, ...
    Level ale = Level::Low;
    BusLevel addressHigh;  // A15-A8
    BusLevel addressData;  // AD7-AD0
    Level ioM = Level::Low;
    Level s1 = Level::Low;
    Level s0 = Level::Low;
    Level rd = Level::High;
    Level wr = Level::High;
};

// The status lines of a cycle type, as the manual's table gives them.
struct CycleStatus {
    Level ioM, s1, s0;
};
// DAD's idle cycles are a memory read without RD (IO/M 0, S1 1, S0 0); an acknowledge's
// bus-idle cycle (the one that sends an address) shows IO/M 1, S1 1, S0 1.
CycleStatus StatusOf(const MachineCycle& cycle);

// Every T-state of the cycle, T1 first.
std::vector<TStateSignals> SignalsOf(const MachineCycle& cycle);

// "0", "1", "Z" (tri-state), "X" (don't care), for tables read aloud or printed.
const char* LevelText(Level level);

}  // namespace tarnek
