// SPDX-License-Identifier: MIT
#include "timing/BusSignals.h"

namespace tarnek {
namespace {

bool Reads(CycleType type) {
    return type == CycleType::OpcodeFetch || type == CycleType::MemoryRead || type == CycleType::IoRead;
}
bool Writes(CycleType type) { return type == CycleType::MemoryWrite || type == CycleType::IoWrite; }

BusLevel Address(std::uint8_t half) { return {BusLevel::Kind::Address, half}; }
BusLevel Data(std::uint8_t byte) { return {BusLevel::Kind::Data, byte}; }
constexpr BusLevel kFloating{BusLevel::Kind::Float, 0};
constexpr BusLevel kUnspecified{BusLevel::Kind::DontCare, 0};

}  // namespace

CycleStatus StatusOf(const MachineCycle& cycle) {
    constexpr Level L = Level::Low, H = Level::High;
    switch (cycle.type) {
        case CycleType::OpcodeFetch: return {L, H, H};
        case CycleType::MemoryRead: return {L, H, L};
        case CycleType::MemoryWrite: return {L, L, H};
        case CycleType::IoRead: return {H, H, L};
        case CycleType::IoWrite: return {H, L, H};
        case CycleType::InterruptAcknowledge: return {H, H, H};
        case CycleType::BusIdle: return cycle.addressSent ? CycleStatus{H, H, H} : CycleStatus{L, H, L};
        case CycleType::Halt: return {Level::Float, L, L};
    }
    return {L, L, L};
}

std::vector<TStateSignals> SignalsOf(const MachineCycle& cycle) {
    const CycleStatus status = StatusOf(cycle);
    const bool halt = cycle.type == CycleType::Halt;
    const auto high = static_cast<std::uint8_t>(cycle.address >> 8);
    const auto low = static_cast<std::uint8_t>(cycle.address & 0xFF);
    std::vector<TStateSignals> states;
    for (int t = 1; t <= cycle.tStates; ++t) {
        TStateSignals s;
        s.number = t;
        s.ioM = status.ioM;
        s.s1 = status.s1;
        s.s0 = status.s0;
        if (halt) {
            // The halt state floats the buses and the control lines.
            s.rd = s.wr = Level::Float;
            s.addressHigh = s.addressData = kFloating;
        } else if (!cycle.addressSent) {
            // DAD's idle cycles: no ALE, no RD, no WR, nothing defined on the buses.
            s.addressHigh = s.addressData = kUnspecified;
        } else {
            s.ale = t == 1 ? Level::High : Level::Low;
            // The high address half stays on A15-A8 through T3; after it (T4 to T6 of a
            // fetch) A15-A8 are unspecified and AD7-AD0 float.
            s.addressHigh = t <= 3 ? Address(high) : kUnspecified;
            if (t == 1) {
                s.addressData = Address(low);
            } else if (t <= 3 && cycle.dataOnBus) {
                s.addressData = Data(cycle.data);
            } else {
                s.addressData = kFloating;
            }
            const bool strobe = (t == 2 || t == 3) && cycle.dataOnBus;
            if (strobe && Reads(cycle.type)) s.rd = Level::Low;
            if (strobe && Writes(cycle.type)) s.wr = Level::Low;
        }
        states.push_back(s);
    }
    return states;
}

const char* LevelText(Level level) {
    switch (level) {
        case Level::Low: return "0";
        case Level::High: return "1";
        case Level::Float: return "Z";
        case Level::DontCare: return "X";
    }
    return "X";
}

}  // namespace tarnek
