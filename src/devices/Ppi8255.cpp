#include "devices/Ppi8255.h"

namespace tarnek::devices {
namespace {

constexpr std::uint8_t Bit(unsigned n) { return static_cast<std::uint8_t>(1u << n); }

// Port C's bits in mode 1: group A uses PC3 (INTR) and PC4, PC5 (input: STB, IBF) or PC6,
// PC7 (output: ACK, OBF); group B uses PC0 (INTR), PC1 (IBF or OBF) and PC2 (STB or ACK).
constexpr unsigned kIntrA = 3, kStbA = 4, kIbfA = 5, kAckA = 6, kObfA = 7;
constexpr unsigned kIntrB = 0, kIbfObfB = 1, kStbAckB = 2;

}  // namespace

void Ppi8255::Reset() {
    // RESET leaves every port an input in mode 0, the same as control word 9B.
    SetMode(0x9B);
}

std::string Ppi8255::SetMode(std::uint8_t value) {
    if (value & 0x40) {
        return "mode 2 (bidirectional port A) is not supported; use mode 0 or mode 1";
    }
    control_ = value;
    groupAMode_ = (value >> 5) & 1;
    aInput_ = value & 0x10;
    cUpperInput_ = value & 0x08;
    groupBMode_ = (value >> 2) & 1;
    bInput_ = value & 0x02;
    cLowerInput_ = value & 0x01;
    // A mode set clears every output latch and the status flip-flops.
    latchA_ = latchB_ = latchC_ = 0;
    strobedA_ = strobedB_ = 0;
    ibfA_ = ibfB_ = obfA_ = obfB_ = false;
    inteA_ = inteB_ = false;
    return {};
}

std::uint8_t Ppi8255::HandshakeMaskC() const {
    std::uint8_t mask = 0;
    if (groupAMode_ == 1)
        mask = static_cast<std::uint8_t>(mask | Bit(kIntrA) |
                                         (aInput_ ? Bit(kStbA) | Bit(kIbfA) : Bit(kAckA) | Bit(kObfA)));
    if (groupBMode_ == 1) mask = static_cast<std::uint8_t>(mask | Bit(kIntrB) | Bit(kIbfObfB) | Bit(kStbAckB));
    return mask;
}

std::uint8_t Ppi8255::OutputMaskC() const {
    // Plain I/O bits follow the direction of their half; of the handshake bits the status
    // outputs drive and STB and ACK are inputs.
    std::uint8_t plain = static_cast<std::uint8_t>((cUpperInput_ ? 0 : 0xF0) | (cLowerInput_ ? 0 : 0x0F));
    plain &= static_cast<std::uint8_t>(~HandshakeMaskC());
    std::uint8_t handshakeOut = 0;
    if (groupAMode_ == 1)
        handshakeOut = static_cast<std::uint8_t>(handshakeOut | Bit(kIntrA) | (aInput_ ? Bit(kIbfA) : Bit(kObfA)));
    if (groupBMode_ == 1) handshakeOut = static_cast<std::uint8_t>(handshakeOut | Bit(kIntrB) | Bit(kIbfObfB));
    return static_cast<std::uint8_t>(plain | handshakeOut);
}

std::uint8_t Ppi8255::PinsA() const { return aInput_ ? inputA_ : latchA_; }
std::uint8_t Ppi8255::PinsB() const { return bInput_ ? inputB_ : latchB_; }

std::uint8_t Ppi8255::PinsC() const {
    const std::uint8_t handshake = HandshakeMaskC();
    const std::uint8_t plainOut = static_cast<std::uint8_t>(OutputMaskC() & ~handshake);
    std::uint8_t pins = static_cast<std::uint8_t>((latchC_ & plainOut) | (inputC_ & ~plainOut & ~handshake));
    if (groupAMode_ == 1) {
        if (IntrA()) pins |= Bit(kIntrA);
        if (aInput_) {
            pins |= Bit(kStbA);  // STB idles high between strobes
            if (ibfA_) pins |= Bit(kIbfA);
        } else {
            pins |= Bit(kAckA);
            if (!obfA_) pins |= Bit(kObfA);  // OBF is active low
        }
    }
    if (groupBMode_ == 1) {
        if (IntrB()) pins |= Bit(kIntrB);
        pins |= Bit(kStbAckB);
        if (bInput_ ? ibfB_ : !obfB_) pins |= Bit(kIbfObfB);
    }
    return pins;
}

std::uint8_t Ppi8255::PeekC() const {
    // The status word: in mode 1 the bits of STB and ACK read as the INTE flip-flops.
    std::uint8_t value = PinsC();
    // Output bits read back their latch, as on a plain output port.
    const std::uint8_t plainOut = static_cast<std::uint8_t>(OutputMaskC() & ~HandshakeMaskC());
    value = static_cast<std::uint8_t>((value & ~plainOut) | (latchC_ & plainOut));
    if (groupAMode_ == 1) {
        const unsigned inteBit = aInput_ ? kStbA : kAckA;
        value = static_cast<std::uint8_t>(inteA_ ? value | Bit(inteBit) : value & ~Bit(inteBit));
    }
    if (groupBMode_ == 1) value = static_cast<std::uint8_t>(inteB_ ? value | Bit(kStbAckB) : value & ~Bit(kStbAckB));
    return value;
}

bool Ppi8255::IntrA() const {
    // INTR follows the buffer flag and INTE: input, a byte strobed in and not read; output,
    // the byte taken (ACK) and nothing new written.
    if (groupAMode_ != 1 || !inteA_) return false;
    return aInput_ ? ibfA_ : !obfA_;
}
bool Ppi8255::IntrB() const {
    if (groupBMode_ != 1 || !inteB_) return false;
    return bInput_ ? ibfB_ : !obfB_;
}

std::uint8_t Ppi8255::Read(unsigned offset) {
    switch (offset & 3) {
        case 0:
            if (groupAMode_ == 1 && aInput_) {
                ibfA_ = false;  // RD falling clears INTR, its rising edge IBF
                return strobedA_;
            }
            return PinsA();
        case 1:
            if (groupBMode_ == 1 && bInput_) {
                ibfB_ = false;
                return strobedB_;
            }
            return PinsB();
        case 2: return PeekC();
        default: return 0xFF;
    }
}

std::string Ppi8255::Write(unsigned offset, std::uint8_t value) {
    switch (offset & 3) {
        case 0:
            if (aInput_) return {};  // an input port keeps its pins to the outside
            latchA_ = value;
            if (groupAMode_ == 1) obfA_ = true;  // WR: OBF low, INTR off until ACK
            return {};
        case 1:
            if (bInput_) return {};
            latchB_ = value;
            if (groupBMode_ == 1) obfB_ = true;
            return {};
        case 2: {
            const std::uint8_t writable = static_cast<std::uint8_t>(OutputMaskC() & ~HandshakeMaskC());
            latchC_ = static_cast<std::uint8_t>((latchC_ & ~writable) | (value & writable));
            return {};
        }
        default:
            if (value & 0x80) return SetMode(value);
            SetResetBit(value);
            return {};
    }
}

void Ppi8255::SetResetBit(std::uint8_t value) {
    const unsigned bit = (value >> 1) & 7;
    const bool set = value & 1;
    // In mode 1 the bits of STB and ACK set and clear INTE; the other handshake bits are
    // the chip's own outputs and do not change.
    if (groupAMode_ == 1 && bit == (aInput_ ? kStbA : kAckA)) {
        inteA_ = set;
        return;
    }
    if (groupBMode_ == 1 && bit == kStbAckB) {
        inteB_ = set;
        return;
    }
    if (HandshakeMaskC() & Bit(bit)) return;
    latchC_ = static_cast<std::uint8_t>(set ? latchC_ | Bit(bit) : latchC_ & ~Bit(bit));
}

void Ppi8255::Strobe(unsigned port, std::uint8_t data) {
    if (port == 0 && groupAMode_ == 1 && aInput_) {
        strobedA_ = data;
        ibfA_ = true;
    } else if (port == 1 && groupBMode_ == 1 && bInput_) {
        strobedB_ = data;
        ibfB_ = true;
    }
}

void Ppi8255::Acknowledge(unsigned port) {
    if (port == 0 && groupAMode_ == 1 && !aInput_) obfA_ = false;
    if (port == 1 && groupBMode_ == 1 && !bInput_) obfB_ = false;
}

}  // namespace tarnek::devices
