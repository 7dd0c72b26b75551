#include "devices/Boards.h"

#include <cmath>

namespace tarnek::devices {
namespace {

// The rotor's electrical position in half steps (0 to 7) for the patterns that hold it.
int HoldingPosition(std::uint8_t coils) {
    switch (coils & 0xF) {
        case 0x1: return 0;
        case 0x3: return 1;
        case 0x2: return 2;
        case 0x6: return 3;
        case 0x4: return 4;
        case 0xC: return 5;
        case 0x8: return 6;
        case 0x9: return 7;
        default: return -1;
    }
}

}  // namespace

void TrafficLight::Show(unsigned which, std::uint8_t value) {
    std::uint8_t& port = which == 0 ? first : second;
    if (port != value) ++changes;
    port = value;
}

double Stepper::Angle() const {
    const double degrees = std::fmod(position * 0.9, 360.0);
    return degrees < 0 ? degrees + 360.0 : degrees;
}

void Stepper::Drive(std::uint8_t value) {
    const int before = holding ? HoldingPosition(coils) : -1;
    coils = value & 0xF;
    const int now = HoldingPosition(coils);
    holding = now >= 0;
    if (before < 0 || now < 0 || now == before) return;
    // The nearest way round; half a turn of the field (4) pulls both ways and moves nothing.
    const int delta = (now - before + 8) % 8;
    if (delta == 4) return;
    const int move = delta < 4 ? delta : delta - 8;
    position += move;
    halfSteps += move;
    ++moves;
    direction = move > 0 ? 1 : -1;
}

std::uint8_t Adc::CodeOf() const {
    const double scaled = std::floor(volts / 5.0 * 256.0);
    if (scaled < 0) return 0;
    if (scaled > 255) return 255;
    return static_cast<std::uint8_t>(scaled);
}

void Adc::Start(bool level, std::uint64_t tstate) {
    Eoc(tstate);  // a conversion that ended before this edge keeps its code
    if (start && !level) {
        converting = true;
        doneAt = tstate + conversionTStates;
    }
    start = level;
}

bool Adc::Eoc(std::uint64_t tstate) {
    if (converting && tstate >= doneAt) {
        converting = false;
        code = CodeOf();
        ++conversions;
    }
    return !converting;
}

std::uint8_t Adc::Data(std::uint64_t tstate) {
    Eoc(tstate);
    return code;
}

}  // namespace tarnek::devices
