// SPDX-License-Identifier: MIT
// The lab kit around the CPU: eight LEDs on an output port, eight toggle switches on an
// input port and a row of seven-segment digits on consecutive output ports, plus what the
// interrupt panel shows. Plain data read from and written to the machine; the window
// draws it and names it for screen readers.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "bench/Bench.h"
#include "machine/Interrupts.h"
#include "machine/MachineState.h"

namespace tarnek {

struct TrainerPorts {
    std::uint8_t ledPort = 0x01;
    std::uint8_t switchPort = 0x00;
    std::uint8_t digitPort = 0x10;  // digit 1 (leftmost) here, digit 2 at the next port, ...
    int digitCount = 4;             // 4 or 6
    bool commonAnode = false;       // common anode: a segment lights when its bit is 0
};

inline constexpr int kMaxDigits = 6;

// Segment bits of a digit's byte: bit 0 a (top), 1 b, 2 c, 3 d, 4 e, 5 f, 6 g (middle),
// 7 the decimal point; a 1 lights the segment on a common-cathode display.
enum Segment : std::uint8_t {
    kSegA = 1,
    kSegB = 2,
    kSegC = 4,
    kSegD = 8,
    kSegE = 16,
    kSegF = 32,
    kSegG = 64,
    kSegDp = 128
};
// The usual pattern of each hexadecimal digit 0 to F (common cathode).
std::uint8_t SegmentPattern(int digit);
// The character a pattern shows: 0-9, A-F (b, d as lower case), '-' for g alone, ' ' for
// none, nothing when it is no known character. The decimal point is left out.
std::optional<char> CharacterOf(std::uint8_t litSegments);

struct TrainerReading {
    std::uint8_t leds = 0;                       // bit n lights LED n
    std::array<std::uint8_t, kMaxDigits> lit{};  // lit segments of each digit, polarity applied
    InterruptState interrupts;
    std::uint8_t rim = 0;  // what RIM would read now
};

// What the devices show, read from the machine (take the machine lock around it).
TrainerReading ReadTrainer(const MachineState& m, const TrainerPorts& ports);
// The switches drive their port: IN reads them. Returns true when the port changed.
bool DriveSwitches(MachineState& m, const TrainerPorts& ports, std::uint8_t switches);

// The trainer's LEDs, switches and digits are boards of the bench's kind on plain ports:
// both windows draw them with the same board widgets from the same board state. Configs name
// the ports as a bench file would ("leds on port:01"); the digits board has the count chosen,
// every digit past it dark.
struct TrainerBoards {
    bench::BoardState leds, switches, digits, interrupts;
};
TrainerBoards TrainerBoardStates(const TrainerReading& reading, const TrainerPorts& ports, std::uint8_t switches);

// Screen-reader names, counted from 0 for LEDs and switches as the bits are, from 1 for the
// digits left to right: "LED 3 on", "switch 5 off", "digit 2 shows 7".
std::string LedName(int bit, bool on);
std::string SwitchName(int bit, bool on);
std::string DigitName(int position, std::uint8_t litSegments);

}  // namespace tarnek
