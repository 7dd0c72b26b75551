// SPDX-License-Identifier: MIT
// What a lab bench holds, as read from its file: the chips with their addresses, clocks and
// wires, and the boards with the ports they sit on.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "devices/Timer8253.h"
#include "machine/Interrupts.h"

namespace tarnek::bench {

enum class ChipType : std::uint8_t { Ppi8255, Timer8253, Timer8254 };
// Interrupts is the trainer's panel of interrupt buttons: drawn and fed as a board, it sits on
// no port, so no bench file names it.
enum class BoardType : std::uint8_t {
    TrafficLight,
    Stepper,
    Leds,
    Switches,
    Dac,
    Adc,
    SevenSegment,
    Logic,
    Interrupts
};

// A port of a chip on the bench (A, B, C or a half of C) or a plain port of the machine.
struct PortRef {
    int chip = -1;             // index into BenchConfig::chips; -1 for a plain port
    unsigned port = 0;         // 0 A, 1 B, 2 C (chip ports)
    std::uint8_t mask = 0xFF;  // C-upper F0, C-lower 0F
    std::uint8_t plain = 0;    // the plain port's number
    std::string text;          // as written in the file
};

// One bit of such a port (a GATE's source, an ADC's START or EOC line).
struct PortBit {
    PortRef port;
    unsigned bit = 0;
};

struct ChipConfig {
    ChipType type = ChipType::Ppi8255;
    bool memoryMapped = false;
    std::uint16_t base = 0;
    std::array<devices::CounterClock, 3> clocks{};
    std::array<std::optional<InterruptLine>, 3> outs{};  // timers: OUT0..2
    std::array<std::optional<PortBit>, 3> gates{};       // timers: GATE0..2 (unwired: high)
    std::optional<InterruptLine> intrA, intrB;           // 8255: INTR of port A and B
    std::string name;                                    // "8255@80", "8253@E000"
};

struct BoardConfig {
    BoardType type = BoardType::Leds;
    PortRef on;
    std::uint8_t value = 0;                 // switches: their setting
    std::vector<std::uint64_t> strobes;     // switches: T-states at which STB is pulsed
    std::uint64_t ack = 0;                  // leds: ACK pulsed this many T-states after a write (mode 1)
    double volts = 0;                       // adc
    std::optional<PortBit> start, eoc;      // adc
    std::uint64_t conversionTStates = 300;  // adc
    int digits = 4;                         // seven-segment: digits on consecutive ports
    std::uint8_t bits = 0xFF;               // logic: the port bits shown
    std::string name;                       // "leds on 8255@80:B"
};

struct BenchConfig {
    std::vector<ChipConfig> chips;
    std::vector<BoardConfig> boards;
};

const char* ChipTypeName(ChipType type);
const char* BoardTypeName(BoardType type);

}  // namespace tarnek::bench
