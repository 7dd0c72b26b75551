// What the interpreter reaches outside the 8085 when a lab bench is attached: IN, OUT and
// SIM's serial output line. The machine holds a null pointer while nothing is attached; a
// batch tests it once at its start and then runs the copy of the interpreter whose IN, OUT
// and SIM call the bus, or the copy without a trace of it, so a program without devices runs
// exactly as before. The bench behind it lives above the machine.
#pragma once

#include <cstdint>

namespace tarnek {

class IoBus {
public:
    virtual ~IoBus() = default;
    // `tstate` is the machine's T-state count at the end of the instruction (its bus cycle is
    // its last machine cycle); `step` counts the instruction within its batch, from 1.
    // IN: the byte the CPU reads; `plain` is the byte of the port array.
    virtual std::uint8_t In(std::uint8_t port, std::uint8_t plain, std::uint64_t tstate, std::uint32_t step) = 0;
    // OUT, after the port array took the byte: true when the batch must end after this
    // instruction (the devices' next event moved, or the write was refused).
    virtual bool Out(std::uint8_t port, std::uint8_t value, std::uint64_t tstate, std::uint32_t step) = 0;
    // SIM changed the serial output latch.
    virtual void Serial(std::uint8_t sod, std::uint64_t tstate) = 0;
};

}  // namespace tarnek
