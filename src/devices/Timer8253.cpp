#include "devices/Timer8253.h"

namespace tarnek::devices {
namespace {

using Wide = unsigned __int128;

// A count as written (binary, or four BCD digits) as a number; 0 is the largest count.
std::uint32_t CountFromRaw(std::uint16_t raw, bool bcd) {
    if (!bcd) return raw == 0 ? 65536u : raw;
    const std::uint32_t n = (raw >> 12 & 0xF) * 1000u + (raw >> 8 & 0xF) * 100u + (raw >> 4 & 0xF) * 10u + (raw & 0xF);
    return n == 0 ? 10000u : n;
}

std::uint16_t RawFromCount(std::uint32_t n, bool bcd) {
    if (!bcd) return static_cast<std::uint16_t>(n & 0xFFFF);
    n %= 10000;
    return static_cast<std::uint16_t>((n / 1000) << 12 | (n / 100 % 10) << 8 | (n / 10 % 10) << 4 | (n % 10));
}

}  // namespace

std::uint64_t CounterClock::PulsesAt(std::uint64_t tstate) const {
    // "cpu" and "cpu/2", the usual clocks, without a division: the CPU reads timers often.
    if (num == 1 && den == 2) return tstate >> 1;
    if (num == 1 && den == 1) return tstate;
    if (num == 1) return tstate / den;
    return static_cast<std::uint64_t>(Wide{tstate} * num / den);
}

std::uint64_t CounterClock::TimeOfPulse(std::uint64_t pulse) const {
    return static_cast<std::uint64_t>((Wide{pulse} * den + num - 1) / num);
}

void Timer8253::Reset() {
    for (Counter& c : counters_) {
        const CounterClock clock = c.clock;
        c = Counter{};
        c.clock = clock;
    }
}

void Timer8253::Load(Counter& c) {
    // The counting element takes the count register on this pulse; the pulse does not count.
    c.phase = Phase::Counting;
    c.nullCount = false;
    c.value = c.initial % c.Modulus();
    c.start = c.at;
    c.period = c.initial;
    c.phaseAt = 0;
    c.nextPeriod = 0;
    c.armed = true;
    if (c.mode == 1) c.out = false;  // the one-shot's low output starts with the load
}

void Timer8253::Advance(Counter& c, std::uint64_t pulse) {
    if (pulse <= c.at) return;
    if (c.phase == Phase::LoadPending) {
        c.at += 1;
        Load(c);
        if (pulse <= c.at) return;
    }
    if (c.phase == Phase::Idle) {
        c.at = pulse;
        return;
    }
    const std::uint64_t elapsed = pulse - c.at;
    const std::uint32_t modulus = c.Modulus();
    // Modes 0, 1, 4 and 5 count down once to their terminal count and then wrap on.
    auto countDown = [&]() -> std::optional<std::uint64_t> {
        const std::uint64_t toZero = c.value == 0 ? modulus : c.value;
        const std::optional<std::uint64_t> zero =
            c.armed && elapsed >= toZero ? std::optional<std::uint64_t>(c.at + toZero) : std::nullopt;
        c.value = static_cast<std::uint32_t>((c.value + modulus - elapsed % modulus) % modulus);
        if (zero) c.armed = false;
        return zero;
    };
    const bool gated = c.mode == 0 || c.mode == 2 || c.mode == 3 || c.mode == 4;
    if (gated && !c.gate) {
        // A low GATE holds the count; only a strobe already going ends on time.
        if (c.mode == 4 && !c.out && c.lowEnd != 0 && pulse >= c.lowEnd) c.out = true;
        c.at = pulse;
        return;
    }
    switch (c.mode) {
        case 0:
        case 1:
            if (countDown()) c.out = true;
            break;
        case 4:
        case 5:
            if (const auto zero = countDown()) {
                c.out = false;  // low for one clock at the terminal count
                c.lowEnd = *zero + 1;
            }
            if (!c.out && c.lowEnd != 0 && pulse >= c.lowEnd) c.out = true;
            break;
        default: {  // 2 and 3: periodic from the last load
            if (c.nextPeriod != 0) {
                const std::uint64_t boundary = NextReload(c);
                if (pulse >= boundary) {
                    // At the end of a high half (mode 3) the new count starts its low half.
                    const bool falling = c.mode == 3 && PhaseOf(c, boundary) != 0;
                    c.start = boundary;
                    c.period = c.nextPeriod;
                    c.phaseAt = falling ? (c.period + 1) / 2 : 0;
                    c.nextPeriod = 0;
                    c.nullCount = false;
                }
            }
            const std::uint32_t q = PhaseOf(c, pulse);
            c.out = c.mode == 2 ? q != c.period - 1u : q < (c.period + 1u) / 2u;
            break;
        }
    }
    c.at = pulse;
}

std::uint32_t Timer8253::PhaseOf(const Counter& c, std::uint64_t pulse) {
    const std::uint64_t place = c.phaseAt + (pulse - c.start);
    if (place >> 32 == 0) return static_cast<std::uint32_t>(place) % c.period;  // the cheaper division
    return static_cast<std::uint32_t>(place % c.period);
}

std::uint64_t Timer8253::NextReload(const Counter& c) {
    const std::uint32_t q = PhaseOf(c, c.at);
    const std::uint32_t high = (c.period + 1) / 2;
    if (c.mode == 3 && q < high) return c.at + (high - q);
    return c.at + (c.period - q);
}

std::uint32_t Timer8253::CountNow(const Counter& c) {
    if (c.phase != Phase::Counting || (c.mode != 2 && c.mode != 3)) return c.value;
    const std::uint32_t n = c.period;
    const std::uint32_t q = PhaseOf(c, c.at);
    if (c.mode == 2) return (n - q) % c.Modulus();
    // Mode 3 counts by two: an even count from N, an odd one from N-1, in each half.
    const std::uint32_t firstHalf = (n + 1) / 2;
    const std::uint32_t top = n % 2 == 0 ? n : n - 1;
    const std::uint32_t inHalf = q < firstHalf ? q : q - firstHalf;
    return (top - 2 * inHalf) % c.Modulus();
}

std::optional<std::uint64_t> Timer8253::NextRisePulse(const Counter& state) {
    Counter c = state;
    if (c.phase == Phase::LoadPending) {
        c.at += 1;
        Load(c);
    }
    if (c.phase != Phase::Counting) return std::nullopt;
    const std::uint64_t toZero = c.value == 0 ? c.Modulus() : c.value;
    switch (c.mode) {
        case 0:
            if (c.armed && c.gate) return c.at + toZero;
            return std::nullopt;
        case 1:
            if (c.armed) return c.at + toZero;
            return std::nullopt;
        case 4:
        case 5:
            if (!c.out && c.lowEnd > c.at) return c.lowEnd;
            if (c.armed && (c.gate || c.mode == 5)) return c.at + toZero + 1;
            return std::nullopt;
        default: {
            if (!c.gate) return std::nullopt;
            if (c.nextPeriod != 0) {
                // A new count waiting for the end of a high half: the rise comes after its low half.
                const std::uint64_t boundary = NextReload(c);
                if (c.mode == 3 && PhaseOf(c, boundary) != 0) {
                    Advance(c, boundary);
                    return c.at + (c.period - PhaseOf(c, c.at));
                }
                return boundary;
            }
            return c.at + (c.period - PhaseOf(c, c.at));
        }
    }
}

std::optional<std::uint64_t> Timer8253::NextRise(unsigned counter, std::uint64_t tstate) const {
    Counter c = counters_[counter];
    Advance(c, c.clock.PulsesAt(tstate));
    const auto pulse = NextRisePulse(c);
    if (!pulse) return std::nullopt;
    return c.clock.TimeOfPulse(*pulse);
}

bool Timer8253::Out(unsigned counter, std::uint64_t tstate) {
    Counter& c = counters_[counter];
    Sync(c, tstate);
    return c.out;
}

void Timer8253::SetGate(unsigned counter, bool level, std::uint64_t tstate) {
    Counter& c = counters_[counter];
    Sync(c, tstate);
    if (level == c.gate) return;
    const bool rising = level && !c.gate;
    c.gate = level;
    if (!c.programmed) return;
    const bool haveCount = c.initial != 0;
    switch (c.mode) {
        case 2:
        case 3:
            if (!level) c.out = true;  // a low GATE forces OUT high at once
            if (rising && haveCount) c.phase = Phase::LoadPending;
            break;
        case 1:
        case 5:
            if (rising && haveCount) c.phase = Phase::LoadPending;  // the trigger
            break;
        default: break;  // 0 and 4: GATE only enables counting
    }
}

std::uint8_t Timer8253::Read(unsigned offset, std::uint64_t tstate) {
    if ((offset & 3) == 3) return 0xFF;  // the control register cannot be read
    Counter& c = counters_[offset & 3];
    Sync(c, tstate);
    if (c.statusLatched) {
        c.statusLatched = false;
        return c.status;
    }
    auto byteOf = [&](std::uint16_t raw, bool& msbNext, bool& done) {
        done = true;
        if (c.rw == 1) return static_cast<std::uint8_t>(raw & 0xFF);
        if (c.rw == 2) return static_cast<std::uint8_t>(raw >> 8);
        const bool msb = msbNext;
        msbNext = !msbNext;
        done = msb;
        return static_cast<std::uint8_t>(msb ? raw >> 8 : raw & 0xFF);
    };
    bool done = false;
    if (c.latched) {
        const std::uint8_t byte = byteOf(c.latch, c.latchMsbNext, done);
        if (done) c.latched = false;
        return byte;
    }
    return byteOf(RawFromCount(CountNow(c), c.bcd), c.readMsbNext, done);
}

std::string Timer8253::Write(unsigned offset, std::uint8_t value, std::uint64_t tstate) {
    if ((offset & 3) == 3) return WriteControl(value, tstate);
    return WriteCount(counters_[offset & 3], value, tstate);
}

std::string Timer8253::WriteControl(std::uint8_t value, std::uint64_t tstate) {
    const unsigned select = value >> 6;
    if (select == 3) {
        if (!is8254_) return "counter select 11 is the read-back command of the 8254; the 8253 has none";
        if (value & 1) return "a read-back command must have bit 0 clear";
        for (unsigned k = 0; k < 3; ++k) {
            if (!(value & (2u << k))) continue;
            Counter& c = counters_[k];
            Sync(c, tstate);
            if (!(value & 0x20) && !c.latched) {
                c.latched = true;
                c.latchMsbNext = false;
                c.latch = RawFromCount(CountNow(c), c.bcd);
            }
            if (!(value & 0x10) && !c.statusLatched) {
                c.statusLatched = true;
                c.status = static_cast<std::uint8_t>((c.out ? 0x80 : 0) | (c.nullCount ? 0x40 : 0) | c.rw << 4 |
                                                     c.mode << 1 | (c.bcd ? 1 : 0));
            }
        }
        return {};
    }
    Counter& c = counters_[select];
    Sync(c, tstate);
    const unsigned rw = (value >> 4) & 3;
    if (rw == 0) {  // counter latch command: the count is held until it has been read
        if (!c.latched) {
            c.latched = true;
            c.latchMsbNext = false;
            c.latch = RawFromCount(CountNow(c), c.bcd);
        }
        return {};
    }
    unsigned mode = (value >> 1) & 7;
    if (mode > 5) mode -= 4;  // x10 is mode 2, x11 mode 3
    c.programmed = true;
    c.mode = mode;
    c.rw = rw;
    c.bcd = value & 1;
    c.msbNext = c.readMsbNext = c.latched = c.statusLatched = false;
    c.nullCount = true;
    c.phase = Phase::Idle;
    c.initial = 0;
    c.armed = false;
    c.lowEnd = 0;
    c.nextPeriod = 0;
    c.out = mode != 0;  // mode 0 starts with OUT low, every other mode high
    return {};
}

std::string Timer8253::WriteCount(Counter& c, std::uint8_t value, std::uint64_t tstate) {
    const auto index = static_cast<unsigned>(&c - counters_.data());
    if (!c.programmed) return "counter " + std::to_string(index) + " was given a count before its control word";
    Sync(c, tstate);
    std::uint16_t raw = 0;
    if (c.rw == 1) {
        raw = value;
    } else if (c.rw == 2) {
        raw = static_cast<std::uint16_t>(value << 8);
    } else if (!c.msbNext) {
        c.lowByte = value;
        c.msbNext = true;
        if (c.mode == 0) {  // the first byte of a new count stops mode 0 and sets OUT low
            c.out = false;
            c.phase = Phase::Idle;
        }
        return {};
    } else {
        raw = static_cast<std::uint16_t>(c.lowByte | value << 8);
        c.msbNext = false;
    }
    const std::uint32_t count = CountFromRaw(raw, c.bcd);
    if ((c.mode == 2 || c.mode == 3) && count == 1) {
        return "counter " + std::to_string(index) + " was given the count 1, which mode " + std::to_string(c.mode) +
               " does not allow (2 or more)";
    }
    c.initial = count;
    c.nullCount = true;
    switch (c.mode) {
        case 0:
            c.out = false;
            c.phase = Phase::LoadPending;
            break;
        case 4: c.phase = Phase::LoadPending; break;
        case 2:
        case 3:
            // During counting a new count waits for the end of the cycle.
            if (c.phase == Phase::Counting && c.gate) {
                c.nextPeriod = count;
            } else {
                c.phase = Phase::LoadPending;
            }
            break;
        default: break;  // 1 and 5 wait for a GATE trigger
    }
    return {};
}

Timer8253::CounterView Timer8253::View(unsigned counter, std::uint64_t tstate) {
    Counter& c = counters_[counter];
    Sync(c, tstate);
    return {c.programmed, c.mode, c.rw, c.bcd, c.out, c.gate, c.nullCount, c.initial, CountNow(c)};
}

}  // namespace tarnek::devices
