// SPDX-License-Identifier: MIT
// A lab bench at work: its chips and boards attached to the machine's I/O bus. It decodes
// IN and OUT (and the memory-mapped range, which the run steps through), keeps the boards
// in step with the pins, drives GATE and ADC lines from port bits, and tells the run when
// the next device interrupt is due, so the timers stay lazy: nothing runs between accesses.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/BenchConfig.h"
#include "devices/Boards.h"
#include "devices/Ppi8255.h"
#include "devices/Timer8253.h"
#include "machine/IoBus.h"
#include "machine/MachineState.h"

namespace tarnek::bench {

struct IoEvent {
    enum class Kind : std::uint8_t { In, Out, Interrupt };
    Kind kind;
    std::uint64_t step;  // the instruction's number in the run, from 1
    std::uint64_t tstate;
    std::uint8_t port = 0, value = 0;
    InterruptLine line = InterruptLine::Trap;
};

struct BoardState {
    BoardConfig config;
    devices::TrafficLight traffic;
    devices::Stepper stepper;
    devices::Dac dac;
    devices::Adc adc;
    devices::LogicView logic;
    std::uint8_t value = 0;  // leds: shown; switches: set
    std::array<std::uint8_t, 8> digits{};
    std::size_t nextStrobe = 0;
    std::optional<std::uint64_t> ackAt;  // leds with ack: when ACK pulses for the last byte
    InterruptState interrupts;           // interrupts: the system the panel shows
};

class Bench : public IoBus {
public:
    explicit Bench(BenchConfig config);

    // Puts the bench on the machine's bus, every chip as after RESET.
    void Attach(MachineState& m);
    void Detach(MachineState& m);

    // The I/O log: off unless asked for, at most `limit` entries, the rest counted.
    void LogIo(std::size_t limit) {
        logging_ = true;
        logLimit_ = limit;
    }
    const std::vector<IoEvent>& Log() const { return log_; }
    std::uint64_t LogDropped() const { return logDropped_; }

    // The run's step count before the batch about to run (the log numbers steps by it).
    void SetStepBase(std::uint64_t steps) { stepBase_ = steps; }
    // The first T-state after `now` at which a device raises an interrupt line or a board
    // strobes; nothing when no such event is coming.
    std::optional<std::uint64_t> NextEvent(std::uint64_t now) const;
    // Raises every device interrupt due at or before `now`, each at its own T-state in the
    // log; strobes what is due.
    void RaiseDue(MachineState& m, std::uint64_t now, std::uint64_t steps);
    // The lines the devices would raise at `at` (an event NextEvent named), changing nothing.
    std::vector<InterruptLine> LinesRaisedAt(std::uint64_t at) const;
    // Why the program was stopped (a refused write), empty while it may go on.
    const std::string& StopMessage() const { return stop_; }
    // The stop has been told: the program may go on (Go after the message).
    void ClearStop() { stop_.clear(); }
    // How many IN, OUT and memory-mapped accesses reached the bench since it was made: the
    // program's window cuts Step Back's history where this moved (the chips cannot be undone).
    std::uint64_t Accesses() const { return accesses_; }

    // The bench window's controls: the switches' setting and the ADC's input voltage.
    void SetSwitches(std::size_t board, std::uint8_t value) { boards_[board].value = value; }
    void SetVolts(std::size_t board, double volts) { boards_[board].adc.volts = volts; }

    // Memory-mapped chips.
    bool HasMemoryMapped() const { return memoryMapped_; }
    bool IsMapped(std::uint16_t address) const;
    std::uint8_t MemoryRead(std::uint16_t address, std::uint64_t tstate);
    void MemoryWrite(std::uint16_t address, std::uint8_t value, std::uint64_t tstate);

    std::uint8_t In(std::uint8_t port, std::uint8_t plain, std::uint64_t tstate, std::uint32_t step) override;
    bool Out(std::uint8_t port, std::uint8_t value, std::uint64_t tstate, std::uint32_t step) override;
    void Serial(std::uint8_t sod, std::uint64_t tstate) override;

    const BenchConfig& Config() const { return config_; }
    const std::vector<BoardState>& Boards() const { return boards_; }
    // The boards as they are, their scope and logic changes handed over and cleared here: a
    // window that shows them at every refresh keeps every change the bound lets through.
    std::vector<BoardState> TakeBoards();
    devices::Ppi8255* Ppi(std::size_t chip) { return ppis_[chip].get(); }
    devices::Timer8253* Timer(std::size_t chip) { return timers_[chip].get(); }

private:
    std::uint8_t ChipRead(std::size_t chip, unsigned offset, std::uint64_t tstate);
    std::string ChipWrite(std::size_t chip, unsigned offset, std::uint8_t value, std::uint64_t tstate);
    void PinsChanged(int chip, std::uint8_t plainPort, std::uint64_t tstate);
    void DriveInputs(int chip, std::uint8_t plainPort, std::uint64_t tstate);
    bool BitLevel(const PortBit& bit, std::uint64_t tstate) const;
    std::uint8_t PortValue(const PortRef& ref) const;
    bool Refers(const PortRef& ref, int chip, std::uint8_t plainPort) const;
    void CheckIntr(std::size_t chip, std::uint64_t tstate);
    bool ScheduleAcknowledge(int chip, unsigned port, std::uint64_t tstate);
    void Record(IoEvent event);

    BenchConfig config_;
    std::vector<std::unique_ptr<devices::Ppi8255>> ppis_;
    std::vector<std::unique_ptr<devices::Timer8253>> timers_;
    std::vector<BoardState> boards_;
    std::array<std::int8_t, 256> portChip_{};  // the chip at each I/O port, -1 none
    bool memoryMapped_ = false;
    std::vector<bool> replan_;                             // a write to the chip may move the next device interrupt
    std::vector<std::array<bool, 2>> intrLevel_;           // 8255 INTR A/B as last seen
    std::vector<std::array<std::uint64_t, 3>> risesDone_;  // timers: rises raised up to this T-state
    MachineState* machine_ = nullptr;
    std::array<std::uint8_t, 256> plainOut_{};  // the last byte OUT put on each plain port
    std::uint8_t sod_ = 0;
    std::string stop_;
    bool logging_ = false;
    std::size_t logLimit_ = 0;
    std::vector<IoEvent> log_;
    std::uint64_t logDropped_ = 0;
    std::uint64_t stepBase_ = 0;
    std::uint64_t accesses_ = 0;
};

}  // namespace tarnek::bench
