#include "bench/Bench.h"

#include <algorithm>

#include "machine/NumberText.h"

namespace tarnek::bench {
namespace {

// A timer whose period is far shorter than the gaps the run checks in raises its line once
// for the edges it missed in a row, as a latch would; this bounds the work for one check.
constexpr int kMaxRisesPerCheck = 64;

std::uint8_t Extract(std::uint8_t pins, std::uint8_t mask) {
    if (mask == 0xF0) return static_cast<std::uint8_t>(pins >> 4);
    return static_cast<std::uint8_t>(pins & mask);
}

}  // namespace

Bench::Bench(BenchConfig config) : config_(std::move(config)) {
    portChip_.fill(-1);
    for (std::size_t k = 0; k < config_.chips.size(); ++k) {
        const ChipConfig& chip = config_.chips[k];
        if (chip.type == ChipType::Ppi8255) {
            ppis_.push_back(std::make_unique<devices::Ppi8255>());
            timers_.emplace_back();
        } else {
            ppis_.emplace_back();
            timers_.push_back(std::make_unique<devices::Timer8253>(chip.type == ChipType::Timer8254));
            for (unsigned c = 0; c < 3; ++c) timers_.back()->SetClock(c, chip.clocks[c]);
        }
        if (chip.memoryMapped) {
            memoryMapped_ = true;
        } else {
            for (unsigned p = 0; p < 4; ++p) portChip_[chip.base + p] = static_cast<std::int8_t>(k);
        }
    }
    // Only writes that can move a device interrupt end the batch: to a timer with a wired
    // OUT, to an 8255 with a wired INTR or driving the GATE of such a timer.
    replan_.assign(config_.chips.size(), false);
    for (std::size_t k = 0; k < config_.chips.size(); ++k) {
        const ChipConfig& chip = config_.chips[k];
        const bool wiredOut = chip.outs[0] || chip.outs[1] || chip.outs[2];
        if (wiredOut) replan_[k] = true;
        if (chip.intrA || chip.intrB) replan_[k] = true;
        for (const auto& gate : chip.gates) {
            if (wiredOut && gate && gate->port.chip >= 0) replan_[static_cast<std::size_t>(gate->port.chip)] = true;
        }
    }
    intrLevel_.resize(config_.chips.size());
    risesDone_.resize(config_.chips.size());
    for (const BoardConfig& board : config_.boards) {
        BoardState state;
        state.config = board;
        state.logic.mask = board.bits;
        state.adc.volts = board.volts;
        state.adc.conversionTStates = board.conversionTStates;
        if (board.type == BoardType::Switches) state.value = board.value;
        boards_.push_back(state);
    }
}

void Bench::Attach(MachineState& m) {
    machine_ = &m;
    m.bus = this;
    for (auto& ppi : ppis_)
        if (ppi) ppi->Reset();
    for (auto& timer : timers_)
        if (timer) timer->Reset();
    for (auto& rises : risesDone_) rises.fill(m.tStates);
    plainOut_ = m.ports;
    // GATEs tied low and boards showing the ports as they start.
    for (std::size_t k = 0; k < config_.chips.size(); ++k) {
        for (unsigned c = 0; c < 3; ++c) {
            const auto& gate = config_.chips[k].gates[c];
            if (gate && timers_[k]) timers_[k]->SetGate(c, BitLevel(*gate, m.tStates), m.tStates);
        }
    }
}

void Bench::Detach(MachineState& m) {
    if (m.bus == this) m.bus = nullptr;
    machine_ = nullptr;
}

void Bench::Record(IoEvent event) {
    if (!logging_) return;
    if (log_.size() < logLimit_) {
        log_.push_back(event);
    } else {
        ++logDropped_;
    }
}

bool Bench::Refers(const PortRef& ref, int chip, std::uint8_t plainPort) const {
    if (chip >= 0) return ref.chip == chip;
    return ref.chip == -1 && ref.plain == plainPort;
}

std::uint8_t Bench::PortValue(const PortRef& ref) const {
    if (ref.chip == -1) return plainOut_[ref.plain];
    const devices::Ppi8255& ppi = *ppis_[static_cast<std::size_t>(ref.chip)];
    const std::uint8_t pins = ref.port == 0 ? ppi.PinsA() : ref.port == 1 ? ppi.PinsB() : ppi.PinsC();
    return Extract(pins, ref.mask);
}

bool Bench::BitLevel(const PortBit& bit, std::uint64_t) const {
    if (bit.port.chip == -2) return false;  // tied low
    PortRef whole = bit.port;
    whole.mask = 0xFF;
    return (PortValue(whole) >> bit.bit) & 1;
}

// After the outside-visible pins of a chip (or a plain port's byte) may have changed: the
// boards on them, the GATEs and ADC START lines wired from them.
void Bench::PinsChanged(int chip, std::uint8_t plainPort, std::uint64_t tstate) {
    for (BoardState& board : boards_) {
        const BoardConfig& c = board.config;
        if (c.type == BoardType::Adc && c.start &&
            (c.start->port.chip == chip && (chip >= 0 || c.start->port.plain == plainPort))) {
            board.adc.Start(BitLevel(*c.start, tstate), tstate);
        }
        if (c.type == BoardType::SevenSegment && chip < 0 && c.on.chip == -1 && plainPort >= c.on.plain &&
            plainPort < c.on.plain + c.digits) {
            board.digits[static_cast<std::size_t>(plainPort - c.on.plain)] = plainOut_[plainPort];
            continue;
        }
        if (c.type == BoardType::TrafficLight) {
            if (chip >= 0 && c.on.chip == chip) {
                PortRef next = c.on;
                next.port += 1;
                board.traffic.Show(0, PortValue(c.on));
                board.traffic.Show(1, PortValue(next));
            } else if (chip < 0 && c.on.chip == -1 && (plainPort == c.on.plain || plainPort == c.on.plain + 1)) {
                board.traffic.Show(plainPort == c.on.plain ? 0 : 1, plainOut_[plainPort]);
            }
            continue;
        }
        if (!Refers(c.on, chip, plainPort)) continue;
        const std::uint8_t value = PortValue(c.on);
        switch (c.type) {
            case BoardType::Stepper: board.stepper.Drive(value); break;
            case BoardType::Leds: board.value = value; break;
            case BoardType::Dac: board.dac.Drive(value, tstate); break;
            case BoardType::SevenSegment: board.digits[0] = value; break;
            case BoardType::Logic: board.logic.port.Add(tstate, static_cast<std::uint8_t>(value & c.bits)); break;
            default: break;
        }
    }
    for (std::size_t k = 0; k < config_.chips.size(); ++k) {
        if (!timers_[k]) continue;
        for (unsigned c = 0; c < 3; ++c) {
            const auto& gate = config_.chips[k].gates[c];
            if (gate && gate->port.chip == chip && (chip >= 0 || gate->port.plain == plainPort))
                timers_[k]->SetGate(c, BitLevel(*gate, tstate), tstate);
        }
    }
}

// Before the CPU reads a chip or a plain port: what the input boards put on its pins now.
void Bench::DriveInputs(int chip, std::uint8_t plainPort, std::uint64_t tstate) {
    if (chip < 0) return;
    devices::Ppi8255& ppi = *ppis_[static_cast<std::size_t>(chip)];
    std::array<std::uint8_t, 3> levels{0xFF, 0xFF, 0xFF};
    auto drive = [&](const PortRef& ref, std::uint8_t value) {
        if (ref.chip != chip) return;
        std::uint8_t& level = levels[ref.port];
        if (ref.mask == 0xF0)
            level = static_cast<std::uint8_t>((level & 0x0F) | value << 4);
        else if (ref.mask == 0x0F)
            level = static_cast<std::uint8_t>((level & 0xF0) | (value & 0x0F));
        else
            level = value;
    };
    for (BoardState& board : boards_) {
        const BoardConfig& c = board.config;
        if (c.type == BoardType::Switches && c.strobes.empty()) drive(c.on, board.value);
        if (c.type == BoardType::Adc) {
            drive(c.on, board.adc.Data(tstate));
            if (c.eoc && c.eoc->port.chip == chip) {
                std::uint8_t& level = levels[c.eoc->port.port];
                const auto bit = static_cast<std::uint8_t>(1u << c.eoc->bit);
                level = static_cast<std::uint8_t>(board.adc.Eoc(tstate) ? level | bit : level & ~bit);
            }
        }
    }
    ppi.DriveA(levels[0]);
    ppi.DriveB(levels[1]);
    ppi.DriveC(levels[2]);
    (void)plainPort;
}

std::uint8_t Bench::ChipRead(std::size_t chip, unsigned offset, std::uint64_t tstate) {
    if (ppis_[chip]) {
        DriveInputs(static_cast<int>(chip), 0, tstate);
        const std::uint8_t value = ppis_[chip]->Read(offset);
        CheckIntr(chip, tstate);
        return value;
    }
    return timers_[chip]->Read(offset, tstate);
}

std::string Bench::ChipWrite(std::size_t chip, unsigned offset, std::uint8_t value, std::uint64_t tstate) {
    std::string refusal;
    if (ppis_[chip]) {
        refusal = ppis_[chip]->Write(offset, value);
        PinsChanged(static_cast<int>(chip), 0, tstate);
        CheckIntr(chip, tstate);
    } else {
        refusal = timers_[chip]->Write(offset, value, tstate);
    }
    return refusal;
}

void Bench::CheckIntr(std::size_t chip, std::uint64_t tstate) {
    const ChipConfig& config = config_.chips[chip];
    const devices::Ppi8255& ppi = *ppis_[chip];
    const std::array<bool, 2> now{ppi.IntrA(), ppi.IntrB()};
    const std::array<std::optional<InterruptLine>, 2> lines{config.intrA, config.intrB};
    for (std::size_t k = 0; k < 2; ++k) {
        if (now[k] && !intrLevel_[chip][k] && lines[k] && machine_) {
            RaiseInterrupt(machine_->interrupts, *lines[k]);
            Record({IoEvent::Kind::Interrupt, stepBase_, tstate, 0, 0, *lines[k]});
        }
        intrLevel_[chip][k] = now[k];
    }
}

std::uint8_t Bench::In(std::uint8_t port, std::uint8_t plain, std::uint64_t tstate, std::uint32_t step) {
    std::uint8_t value = plain;
    const std::uint64_t saved = stepBase_;
    if (portChip_[port] >= 0) {
        const auto chip = static_cast<std::size_t>(portChip_[port]);
        value = ChipRead(chip, port - config_.chips[chip].base, tstate);
    } else {
        for (BoardState& board : boards_) {
            const BoardConfig& c = board.config;
            if (c.on.chip != -1 || c.on.plain != port) continue;
            if (c.type == BoardType::Switches) value = board.value;
            if (c.type == BoardType::Adc) value = board.adc.Data(tstate);
        }
        for (BoardState& board : boards_) {
            const BoardConfig& c = board.config;
            if (c.type == BoardType::Adc && c.eoc && c.eoc->port.chip == -1 && c.eoc->port.plain == port) {
                const auto bit = static_cast<std::uint8_t>(1u << c.eoc->bit);
                value = static_cast<std::uint8_t>(board.adc.Eoc(tstate) ? value | bit : value & ~bit);
            }
        }
    }
    Record({IoEvent::Kind::In, saved + step, tstate, port, value});
    return value;
}

bool Bench::Out(std::uint8_t port, std::uint8_t value, std::uint64_t tstate, std::uint32_t step) {
    Record({IoEvent::Kind::Out, stepBase_ + step, tstate, port, value});
    if (portChip_[port] >= 0) {
        const auto chip = static_cast<std::size_t>(portChip_[port]);
        const std::string refusal = ChipWrite(chip, port - config_.chips[chip].base, value, tstate);
        if (!refusal.empty()) {
            stop_ = "OUT " + FormatHex(port, 2) + "H with " + FormatHex(value, 2) + "H: the " +
                    config_.chips[chip].name + " cannot take it: " + refusal;
        }
        // The next device event may have moved: the run plans again after this instruction.
        return !refusal.empty() || replan_[chip];
    }
    plainOut_[port] = value;
    PinsChanged(-1, port, tstate);
    return false;
}

void Bench::Serial(std::uint8_t sod, std::uint64_t tstate) {
    sod_ = sod;
    for (BoardState& board : boards_)
        if (board.config.type == BoardType::Logic) board.logic.sod.Add(tstate, sod);
}

bool Bench::IsMapped(std::uint16_t address) const {
    for (const ChipConfig& chip : config_.chips)
        if (chip.memoryMapped && address >= chip.base && address < chip.base + 4u) return true;
    return false;
}

std::uint8_t Bench::MemoryRead(std::uint16_t address, std::uint64_t tstate) {
    for (std::size_t k = 0; k < config_.chips.size(); ++k) {
        const ChipConfig& chip = config_.chips[k];
        if (chip.memoryMapped && address >= chip.base && address < chip.base + 4u)
            return ChipRead(k, address - chip.base, tstate);
    }
    return 0xFF;
}

void Bench::MemoryWrite(std::uint16_t address, std::uint8_t value, std::uint64_t tstate) {
    for (std::size_t k = 0; k < config_.chips.size(); ++k) {
        const ChipConfig& chip = config_.chips[k];
        if (!chip.memoryMapped || address < chip.base || address >= chip.base + 4u) continue;
        const std::string refusal = ChipWrite(k, address - chip.base, value, tstate);
        if (!refusal.empty()) {
            stop_ = "writing " + FormatHex(value, 2) + "H to " + FormatHex(address, 4) + "H: the " + chip.name +
                    " cannot take it: " + refusal;
        }
    }
}

std::optional<std::uint64_t> Bench::NextEvent(std::uint64_t now) const {
    std::optional<std::uint64_t> next;
    auto consider = [&](std::uint64_t t) {
        if (!next || t < *next) next = t;
    };
    for (std::size_t k = 0; k < config_.chips.size(); ++k) {
        if (!timers_[k]) continue;
        for (unsigned c = 0; c < 3; ++c) {
            if (!config_.chips[k].outs[c]) continue;
            if (const auto rise = timers_[k]->NextRise(c, std::max(now, risesDone_[k][c]))) consider(*rise);
        }
    }
    for (const BoardState& board : boards_) {
        if (board.nextStrobe < board.config.strobes.size())
            consider(std::max(board.config.strobes[board.nextStrobe], now));
    }
    return next;
}

void Bench::RaiseDue(MachineState& m, std::uint64_t now, std::uint64_t steps) {
    stepBase_ = steps;
    // The log takes this boundary's interrupts in the order of their T-states, whichever
    // counter or board raised them.
    const std::size_t firstNew = log_.size();
    for (std::size_t k = 0; k < config_.chips.size(); ++k) {
        if (!timers_[k]) continue;
        for (unsigned c = 0; c < 3; ++c) {
            const auto line = config_.chips[k].outs[c];
            if (!line) continue;
            std::uint64_t& done = risesDone_[k][c];
            for (int n = 0; n < kMaxRisesPerCheck; ++n) {
                const auto rise = timers_[k]->NextRise(c, done);
                if (!rise || *rise > now) {
                    done = std::max(done, now);
                    break;
                }
                done = *rise;
                RaiseInterrupt(m.interrupts, *line);
                Record({IoEvent::Kind::Interrupt, steps, *rise, 0, 0, *line});
                if (n + 1 == kMaxRisesPerCheck) done = now;
            }
        }
    }
    for (BoardState& board : boards_) {
        const BoardConfig& c = board.config;
        while (board.nextStrobe < c.strobes.size() && c.strobes[board.nextStrobe] <= now) {
            ++board.nextStrobe;
            if (c.on.chip >= 0 && c.on.port < 2) {
                ppis_[static_cast<std::size_t>(c.on.chip)]->Strobe(c.on.port, c.value);
                CheckIntr(static_cast<std::size_t>(c.on.chip), now);
            }
            board.value = c.value;
        }
    }
    std::stable_sort(log_.begin() + static_cast<std::ptrdiff_t>(firstNew), log_.end(),
                     [](const IoEvent& a, const IoEvent& b) { return a.tstate < b.tstate; });
}

std::vector<InterruptLine> Bench::LinesRaisedAt(std::uint64_t at) const {
    std::vector<InterruptLine> lines;
    for (std::size_t k = 0; k < config_.chips.size(); ++k) {
        if (!timers_[k]) continue;
        for (unsigned c = 0; c < 3; ++c) {
            const auto line = config_.chips[k].outs[c];
            if (!line || at == 0) continue;
            const auto rise = timers_[k]->NextRise(c, std::max(risesDone_[k][c], at - 1));
            if (rise && *rise == at) lines.push_back(*line);
        }
    }
    for (const BoardState& board : boards_) {
        const BoardConfig& c = board.config;
        if (board.nextStrobe >= c.strobes.size() || c.strobes[board.nextStrobe] > at || c.on.chip < 0 || c.on.port > 1)
            continue;
        devices::Ppi8255 trial = *ppis_[static_cast<std::size_t>(c.on.chip)];
        trial.Strobe(c.on.port, c.value);
        const ChipConfig& chip = config_.chips[static_cast<std::size_t>(c.on.chip)];
        if (c.on.port == 0 && trial.IntrA() && chip.intrA) lines.push_back(*chip.intrA);
        if (c.on.port == 1 && trial.IntrB() && chip.intrB) lines.push_back(*chip.intrB);
    }
    return lines;
}

}  // namespace tarnek::bench
