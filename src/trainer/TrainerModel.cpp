// SPDX-License-Identifier: MIT
#include "trainer/TrainerModel.h"

namespace tarnek {
namespace {

// Segments a..g of 0-9 and A-F as lab kits show them: A, b, C, d, E, F.
constexpr std::uint8_t kPatterns[16] = {
    0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F, 0x77, 0x7C, 0x39, 0x5E, 0x79, 0x71,
};
constexpr char kCharacters[17] = "0123456789AbCdEF";

}  // namespace

std::uint8_t SegmentPattern(int digit) { return kPatterns[digit & 0xF]; }

std::optional<char> CharacterOf(std::uint8_t litSegments) {
    const std::uint8_t segments = litSegments & 0x7F;
    if (segments == 0) return ' ';
    if (segments == kSegG) return '-';
    for (int i = 0; i < 16; ++i) {
        if (kPatterns[i] == segments) return kCharacters[i];
    }
    // 7 and 9 are also drawn with an extra stroke (f on 7, d missing on 9).
    if (segments == (kSegA | kSegB | kSegC | kSegF)) return '7';
    if (segments == (kSegA | kSegB | kSegC | kSegF | kSegG)) return '9';
    return std::nullopt;
}

TrainerReading ReadTrainer(const MachineState& m, const TrainerPorts& ports) {
    TrainerReading r;
    r.leds = m.ports[ports.ledPort];
    for (int i = 0; i < ports.digitCount && i < kMaxDigits; ++i) {
        const std::uint8_t byte = m.ports[static_cast<std::uint8_t>(ports.digitPort + i)];
        r.lit[i] = ports.commonAnode ? static_cast<std::uint8_t>(~byte) : byte;
    }
    r.interrupts = m.interrupts;
    r.rim = PeekInterruptMask(m.interrupts);
    return r;
}

bool DriveSwitches(MachineState& m, const TrainerPorts& ports, std::uint8_t switches) {
    std::uint8_t& port = m.ports[ports.switchPort];
    if (port == switches) return false;
    port = switches;
    return true;
}

namespace {

bench::BoardConfig PlainPortBoard(bench::BoardType type, std::uint8_t port) {
    static const char* digits = "0123456789ABCDEF";
    bench::BoardConfig config;
    config.type = type;
    config.on.plain = port;
    config.on.text = std::string("port:") + digits[port >> 4] + digits[port & 0xF];
    config.name = std::string(bench::BoardTypeName(type)) + " on " + config.on.text;
    return config;
}

}  // namespace

TrainerBoards TrainerBoardStates(const TrainerReading& reading, const TrainerPorts& ports, std::uint8_t switches) {
    TrainerBoards boards;
    boards.leds.config = PlainPortBoard(bench::BoardType::Leds, ports.ledPort);
    boards.leds.value = reading.leds;
    boards.switches.config = PlainPortBoard(bench::BoardType::Switches, ports.switchPort);
    boards.switches.config.value = switches;
    boards.switches.value = switches;
    boards.digits.config = PlainPortBoard(bench::BoardType::SevenSegment, ports.digitPort);
    boards.digits.config.digits = ports.digitCount;
    for (int i = 0; i < ports.digitCount && i < kMaxDigits; ++i)
        boards.digits.digits[static_cast<std::size_t>(i)] = reading.lit[static_cast<std::size_t>(i)];
    boards.interrupts.config.type = bench::BoardType::Interrupts;
    boards.interrupts.config.name = "interrupt buttons";
    boards.interrupts.interrupts = reading.interrupts;
    return boards;
}

std::string LedName(int bit, bool on) { return "LED " + std::to_string(bit) + (on ? " on" : " off"); }

std::string SwitchName(int bit, bool on) { return "switch " + std::to_string(bit) + (on ? " on" : " off"); }

std::string DigitName(int position, std::uint8_t litSegments) {
    std::string name = "digit " + std::to_string(position);
    const std::optional<char> c = CharacterOf(litSegments);
    if (!c) {
        name += " shows segments";
        static const char kLetters[] = "abcdefg";
        for (int s = 0; s < 7; ++s) {
            if (litSegments & (1 << s)) {
                name += ' ';
                name += kLetters[s];
            }
        }
    } else if (*c == ' ') {
        name += " blank";
    } else {
        name += " shows ";
        name += *c;
    }
    if (litSegments & kSegDp) name += " with point";
    return name;
}

}  // namespace tarnek
