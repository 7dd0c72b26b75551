// The interfacing boards of an 8085 lab as state: what each shows or drives, with times in
// T-states. No drawing here; the bench feeds them the bytes their port shows and asks them
// for the levels they drive onto input pins.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tarnek::devices {

// Changes over simulated time, kept up to a bound (the oldest dropped first is not useful to a
// student, so the first `kMaxSamples` are kept and the rest only counted).
struct TimeSeries {
    static constexpr std::size_t kMaxSamples = 4096;
    std::vector<std::pair<std::uint64_t, std::uint8_t>> samples;  // (T-state, value)
    std::uint64_t dropped = 0;
    void Add(std::uint64_t tstate, std::uint8_t value) {
        if (!samples.empty() && samples.back().second == value) return;
        if (samples.size() < kMaxSamples) {
            samples.emplace_back(tstate, value);
        } else {
            ++dropped;
        }
    }
};

// A four-way junction on two consecutive ports (the port given and the next). Each approach
// takes four bits: bit 0 red, 1 amber, 2 green, 3 pedestrian walk; the first port's low
// nibble is North and its high nibble East, the second port's low nibble South and high
// nibble West. A 1 lights a lamp.
struct TrafficLight {
    static constexpr const char* kApproaches[4] = {"north", "east", "south", "west"};
    std::uint8_t first = 0, second = 0;
    std::uint64_t changes = 0;
    // The four bits of approach k (0 north ... 3 west): red, amber, green, walk in bits 0-3.
    unsigned Approach(unsigned k) const { return ((k < 2 ? first : second) >> (4 * (k % 2))) & 0xF; }
    void Show(unsigned which, std::uint8_t value);
};

// A four-coil stepper motor on the low nibble of a port (bit 0 coil A ... bit 3 coil D),
// 1.8 degrees a full step. Energising A, AB, B, BC, C, CD, D, DA in that order turns it
// clockwise by half steps; one coil or two adjacent coils at a time are the only patterns
// that hold the rotor, others leave it where it was.
struct Stepper {
    std::uint8_t coils = 0;
    int position = 0;            // in half steps from where it started, clockwise positive
    std::int64_t halfSteps = 0;  // the signed sum of every move, in half steps
    std::uint64_t moves = 0;     // how many moves (a full step counts once)
    int direction = 0;           // of the last move: 1 clockwise, -1 counter-clockwise
    bool holding = false;        // the last pattern held the rotor
    double Angle() const;        // 0 <= angle < 360 degrees
    void Drive(std::uint8_t value);
};

// An 8-bit DAC: the level it puts out against simulated time; full scale 5 V.
struct Dac {
    std::uint8_t level = 0;
    TimeSeries trace;
    void Drive(std::uint8_t value, std::uint64_t tstate) {
        level = value;
        trace.Add(tstate, value);
    }
};

// An 8-bit ADC (an 0808/0809 on a kit): a start line and an end-of-conversion line on port
// bits, the input voltage set on the bench (0 to 5 V). START going low after high starts a
// conversion; EOC goes low then, and high again `conversionTStates` later with the code.
struct Adc {
    double volts = 0;
    std::uint64_t conversionTStates = 300;
    bool start = false;  // the START line's last level
    bool converting = false;
    std::uint64_t doneAt = 0;
    std::uint8_t code = 0;  // the last completed conversion
    std::uint64_t conversions = 0;
    std::uint8_t CodeOf() const;
    void Start(bool level, std::uint64_t tstate);
    bool Eoc(std::uint64_t tstate);
    std::uint8_t Data(std::uint64_t tstate);
};

// The logic view: chosen bits of a port and the SOD line over simulated time.
struct LogicView {
    std::uint8_t mask = 0xFF;
    TimeSeries port;
    TimeSeries sod;
};

}  // namespace tarnek::devices
