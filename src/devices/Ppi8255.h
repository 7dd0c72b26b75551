// The Intel 8255A programmable peripheral interface: ports A, B and C and the control
// register at four consecutive addresses (A0 A1 = 00, 01, 10, 11). Mode 0 in every
// direction combination, the bit set/reset command on port C and mode 1 (strobed input or
// output with the handshake bits on port C). Mode 2 is refused. Plain data and no clock:
// the chip only changes when the CPU reads or writes it or a board drives its pins.
#pragma once

#include <cstdint>
#include <string>

namespace tarnek::devices {

class Ppi8255 {
public:
    Ppi8255() { Reset(); }

    // RESET: every port an input in mode 0 (control word 9B), the latches and the status
    // flip-flops cleared.
    void Reset();

    // The CPU reading register `offset` (0 A, 1 B, 2 C, 3 control). Reading the control
    // register gives nothing defined on the 8255A; it reads FF here, as an undriven bus.
    std::uint8_t Read(unsigned offset);
    // The CPU writing register `offset`. An empty string when the chip took it; otherwise
    // why it was refused (mode 2), with nothing changed.
    std::string Write(unsigned offset, std::uint8_t value);

    // What the outside sees on a port's pins: the output latch where the port (or half of C)
    // is an output, the level the outside drives where it is an input.
    std::uint8_t PinsA() const;
    std::uint8_t PinsB() const;
    std::uint8_t PinsC() const;
    // Which pins drive outward (1) and which are inputs (0).
    std::uint8_t OutputMaskA() const { return aInput_ ? 0x00 : 0xFF; }
    std::uint8_t OutputMaskB() const { return bInput_ ? 0x00 : 0xFF; }
    std::uint8_t OutputMaskC() const;

    // The outside driving the input pins (switches, an ADC). Port C's handshake inputs
    // (STB, ACK) go through Strobe and Acknowledge instead.
    void DriveA(std::uint8_t level) { inputA_ = level; }
    void DriveB(std::uint8_t level) { inputB_ = level; }
    void DriveC(std::uint8_t level) { inputC_ = level; }

    // Mode 1 handshakes from the outside. Strobe: STB pulsed low then high with `data` on
    // the port (input mode); Acknowledge: ACK pulsed low then high (output mode). A port
    // that is not in that mode ignores them. `port` is 0 for A, 1 for B.
    void Strobe(unsigned port, std::uint8_t data);
    void Acknowledge(unsigned port);

    // The INTR outputs (PC3 for A, PC0 for B); meaningful in mode 1 only.
    bool IntrA() const;
    bool IntrB() const;

    std::uint8_t ControlWord() const { return control_; }
    unsigned GroupAMode() const { return groupAMode_; }
    unsigned GroupBMode() const { return groupBMode_; }
    bool PortAInput() const { return aInput_; }
    bool PortBInput() const { return bInput_; }
    bool UpperCInput() const { return cUpperInput_; }
    bool LowerCInput() const { return cLowerInput_; }
    std::uint8_t LatchA() const { return latchA_; }
    std::uint8_t LatchB() const { return latchB_; }
    std::uint8_t LatchC() const { return latchC_; }
    // Port C as the CPU would read it now, without a read's side effects.
    std::uint8_t PeekC() const;

private:
    std::string SetMode(std::uint8_t value);
    void SetResetBit(std::uint8_t value);
    // Port C bits that are handshake or status lines of a mode 1 group (not plain I/O).
    std::uint8_t HandshakeMaskC() const;

    std::uint8_t control_ = 0x9B;
    unsigned groupAMode_ = 0, groupBMode_ = 0;
    bool aInput_ = true, bInput_ = true, cUpperInput_ = true, cLowerInput_ = true;
    std::uint8_t latchA_ = 0, latchB_ = 0, latchC_ = 0;           // output latches
    std::uint8_t inputA_ = 0xFF, inputB_ = 0xFF, inputC_ = 0xFF;  // levels at the input pins
    std::uint8_t strobedA_ = 0, strobedB_ = 0;                    // mode 1 input latches, loaded by STB
    // Mode 1 flip-flops. obf is kept as the active level: true means OBF pin low (full).
    bool ibfA_ = false, ibfB_ = false, obfA_ = false, obfB_ = false;
    bool inteA_ = false, inteB_ = false;
};

}  // namespace tarnek::devices
