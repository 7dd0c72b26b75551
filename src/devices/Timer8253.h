// The Intel 8253 and 8254 programmable interval timers: three 16-bit down counters and a
// control register at four consecutive addresses. Modes 0 to 5, binary and BCD counting,
// LSB/MSB/both read and load, the counter latch command and (8254 only) read-back, the
// GATE inputs. A counter's clock is given as a ratio to the CPU's T-states, and the chip is
// advanced lazily: nothing runs between the CPU's accesses, and every answer is computed
// for the T-state it is asked at, so the timer keeps simulated time at any speed.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace tarnek::devices {

// Clock pulses of a counter as a ratio of T-states: after T T-states, floor(T * num / den)
// pulses have arrived ("cpu" 1/1, "cpu/2" 1/2, a frequency f: f / 3072000 reduced).
struct CounterClock {
    std::uint64_t num = 1;
    std::uint64_t den = 2;
    std::uint64_t PulsesAt(std::uint64_t tstate) const;
    // The first T-state at which pulse `pulse` has arrived.
    std::uint64_t TimeOfPulse(std::uint64_t pulse) const;
};

class Timer8253 {
public:
    explicit Timer8253(bool is8254) : is8254_(is8254) { Reset(); }

    void Reset();  // every counter unprogrammed, GATE high, the clocks kept
    bool Is8254() const { return is8254_; }
    void SetClock(unsigned counter, CounterClock clock) { counters_[counter].clock = clock; }

    std::uint8_t Read(unsigned offset, std::uint64_t tstate);
    // Empty when taken; otherwise why the chip cannot take the byte, with nothing changed.
    std::string Write(unsigned offset, std::uint8_t value, std::uint64_t tstate);
    void SetGate(unsigned counter, bool level, std::uint64_t tstate);

    bool Out(unsigned counter, std::uint64_t tstate);
    // The first T-state after `tstate` at which the counter's OUT goes from low to high if
    // the CPU does nothing more to the chip; nothing when it never will.
    std::optional<std::uint64_t> NextRise(unsigned counter, std::uint64_t tstate) const;

    // For reports and windows, at the last T-state the chip was advanced to.
    struct CounterView {
        bool programmed;
        unsigned mode, readLoad;  // readLoad: 1 LSB, 2 MSB, 3 LSB then MSB
        bool bcd, out, gate, nullCount;
        std::uint32_t initialCount;  // as a number (a written 0 is 65536, or 10000 in BCD)
        std::uint32_t count;         // the counting element now, as a number
    };
    CounterView View(unsigned counter, std::uint64_t tstate);

private:
    enum class Phase : std::uint8_t { Idle, LoadPending, Counting };
    struct Counter {
        CounterClock clock;
        bool programmed = false;
        unsigned mode = 0, rw = 3;
        bool bcd = false;
        bool msbNext = false;      // loading: the MSB of an LSB-then-MSB count comes next
        std::uint8_t lowByte = 0;  // the LSB written so far
        bool readMsbNext = false;
        bool latched = false, latchMsbNext = false;
        std::uint16_t latch = 0;
        bool statusLatched = false;
        std::uint8_t status = 0;
        bool nullCount = true;
        bool gate = true;
        bool out = true;
        Phase phase = Phase::Idle;
        std::uint64_t at = 0;          // the pulse the state below is valid after
        std::uint32_t initial = 0;     // the count register as a number, 1..modulus
        std::uint32_t value = 0;       // modes 0, 1, 4, 5: the counting element, 0..modulus-1
        bool armed = false;            // modes 0, 1, 4, 5: the terminal count is still to come
        std::uint64_t lowEnd = 0;      // modes 4, 5: the pulse at which the strobe ends
        std::uint64_t start = 0;       // modes 2, 3: the pulse of the last load
        std::uint32_t period = 0;      // modes 2, 3: the count of this cycle
        std::uint32_t phaseAt = 0;     // modes 2, 3: the place in the cycle at `start`
        std::uint32_t nextPeriod = 0;  // modes 2, 3: a count written during counting
        std::uint32_t Modulus() const { return bcd ? 10000 : 65536; }
    };

    static void Advance(Counter& c, std::uint64_t pulse);
    // Modes 2 and 3: the place in the cycle (0 to period-1) at `pulse`, and the pulse at
    // which a count written during counting takes over (mode 2: the end of the cycle; mode 3:
    // the end of the half-cycle).
    static std::uint32_t PhaseOf(const Counter& c, std::uint64_t pulse);
    static std::uint64_t NextReload(const Counter& c);
    static void Load(Counter& c);
    static std::uint32_t CountNow(const Counter& c);
    static std::optional<std::uint64_t> NextRisePulse(const Counter& c);
    std::string WriteControl(std::uint8_t value, std::uint64_t tstate);
    std::string WriteCount(Counter& c, std::uint8_t value, std::uint64_t tstate);
    void CountWritten(Counter& c, std::uint16_t raw);
    void Sync(Counter& c, std::uint64_t tstate) { Advance(c, c.clock.PulsesAt(tstate)); }

    bool is8254_;
    std::array<Counter, 3> counters_{};
};

}  // namespace tarnek::devices
