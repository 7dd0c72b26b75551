// SPDX-License-Identifier: MIT
#include "kit/Monitor.h"

#include <mutex>
#include <optional>

#include "history/ExecutionHistory.h"
#include "machine/Interrupts.h"
#include "machine/MachineLock.h"
#include "machine/NumberText.h"

namespace tarnek {

namespace {

constexpr int kRegisterCount = 11;
const char* const kRegisterNames[kRegisterCount] = {"A", "b", "C", "d", "E", "F", "I", "H", "L", "SP", "PC"};

bool IsWide(KitRegister r) { return r == KitRegister::SP || r == KitRegister::PC; }

// The register a hex key names on the kit's keys (the key's second legend).
std::optional<KitRegister> RegisterOfKey(int digit) {
    switch (digit) {
        case 0xA: return KitRegister::A;
        case 0xB: return KitRegister::B;
        case 0xC: return KitRegister::C;
        case 0xD: return KitRegister::D;
        case 0xE: return KitRegister::E;
        case 0xF: return KitRegister::F;
        case 0x1: return KitRegister::I;
        case 0x8: return KitRegister::H;
        case 0x9: return KitRegister::L;
        case 0x4: return KitRegister::SP;
        case 0x6: return KitRegister::PC;
        default: return std::nullopt;
    }
}

// The interrupt mask byte as RIM shows its low four bits: IE, M7.5, M6.5, M5.5.
std::uint8_t MaskByte(const InterruptState& irq) {
    return static_cast<std::uint8_t>(irq.IE << 3 | irq.M75 << 2 | irq.M65 << 1 | irq.M55);
}

std::string HexText(std::uint32_t value, int width) { return FormatHex(value, width); }

// A digit typed into a field: the first replaces what the field showed, the next ones
// shift in from the right as the kit's display does.
std::uint16_t ShiftIn(std::uint16_t old, int digit, bool typed, std::uint32_t mask) {
    const std::uint32_t value =
        typed ? (std::uint32_t{old} << 4 | static_cast<std::uint32_t>(digit)) : static_cast<std::uint32_t>(digit);
    return static_cast<std::uint16_t>(value & mask);
}

// The block INS and DEL shift: from the address to the end of its 4 KiB block, so a
// program moves with its tail and nothing beyond the block is touched.
std::uint16_t BlockEnd(std::uint16_t address) { return static_cast<std::uint16_t>(address | 0x0FFF); }

}  // namespace

std::uint8_t KitSegments(char c) {
    switch (c) {
        case '0': return 0x3F;
        case '1': return 0x06;
        case '2': return 0x5B;
        case '3': return 0x4F;
        case '4': return 0x66;
        case '5':
        case 'S': return 0x6D;
        case '6': return 0x7D;
        case '7': return 0x07;
        case '8': return 0x7F;
        case '9': return 0x6F;
        case 'A': return 0x77;
        case 'b':
        case 'B': return 0x7C;
        case 'C': return 0x39;
        case 'd':
        case 'D': return 0x5E;
        case 'E': return 0x79;
        case 'F': return 0x71;
        case 'H': return 0x76;
        case 'I': return 0x06;
        case 'L': return 0x38;
        case 'P': return 0x73;
        case 'r': return 0x50;
        case 'u': return 0x1C;
        case 'n': return 0x54;
        case '-': return 0x40;
        default: return 0x00;
    }
}

std::string SpokenDisplay(const KitDisplay& display) {
    auto trimmed = [](const std::string& s) {
        const auto first = s.find_first_not_of(' ');
        if (first == std::string::npos) return std::string();
        return s.substr(first, s.find_last_not_of(' ') - first + 1);
    };
    const std::string address = trimmed(display.address);
    const std::string data = trimmed(display.data);
    if (address == "-" && data.empty()) return "prompt";
    if (address == "Err") return "error";
    if (address == "run") return "running";
    return "address " + (address.empty() ? std::string("blank") : address) + ", data " +
           (data.empty() ? std::string("blank") : data);
}

Monitor::Monitor(MachineState& machine, KitRunner& runner) : m_(machine), runner_(runner) {}

void Monitor::Press(KitKey key) {
    if (IsHexKey(key)) {
        HexDigit(static_cast<int>(key));
        return;
    }
    switch (key) {
        case KitKey::Next: Next(); return;
        case KitKey::Prev: Prev(); return;
        case KitKey::Exec: Exec(); return;
        case KitKey::Ins: InsertByte(); return;
        case KitKey::Del: DeleteByte(); return;
        case KitKey::VectIntr: {
            // The key is wired to RST 7.5, as on most kits: an edge the program sees when
            // its mask and EI let it.
            std::lock_guard hold(MachineLock());
            RaiseInterrupt(m_.interrupts, InterruptLine::Rst75);
            return;
        }
        default: Command(key); return;
    }
}

void Monitor::Command(KitKey key) {
    // A program still running keeps the kit: only RESET (which stops it) and VECT INTR reach it.
    if (mode_ == Mode::Running && runner_.Running() && key != KitKey::Reset) return;
    typed_ = false;
    switch (key) {
        case KitKey::Reset:
            if (mode_ == Mode::Running && runner_.Running()) runner_.Stop();
            mode_ = Mode::Prompt;
            return;
        case KitKey::SubstMem: mode_ = Mode::MemAddress; return;
        case KitKey::ExamReg: mode_ = Mode::RegSelect; return;
        case KitKey::Go:
        case KitKey::SingleStep: {
            std::lock_guard hold(MachineLock());
            address_ = m_.PC;
            mode_ = key == KitKey::Go ? Mode::GoAddress : Mode::StepAddress;
            return;
        }
        case KitKey::Fill:
        case KitKey::BlockMove:
            paramCommand_ = key;
            param_ = 0;
            params_ = {address_, address_, key == KitKey::Fill ? std::uint16_t{0} : address_};
            mode_ = Mode::Params;
            return;
        default: return;
    }
}

void Monitor::HexDigit(int digit) {
    switch (mode_) {
        case Mode::MemAddress:
        case Mode::GoAddress:
        case Mode::StepAddress:
            address_ = ShiftIn(address_, digit, typed_, 0xFFFF);
            typed_ = true;
            return;
        case Mode::Stepping:
            // A new address after a step: the next NEXT steps from there.
            mode_ = Mode::StepAddress;
            address_ = static_cast<std::uint16_t>(digit);
            typed_ = true;
            return;
        case Mode::MemData: {
            std::lock_guard hold(MachineLock());
            entry_ = ShiftIn(entry_, digit, typed_, 0xFF);
            WriteMemory(m_, address_, static_cast<std::uint8_t>(entry_));
            MachineEdited(m_);
            typed_ = true;
            return;
        }
        case Mode::RegSelect: {
            const auto r = RegisterOfKey(digit);
            if (!r) {
                Fail();
                return;
            }
            register_ = *r;
            mode_ = Mode::RegData;
            return;
        }
        case Mode::RegData:
            // The digits typed so far, not the register read back: the flag byte and the
            // mask drop bits they do not keep, which would shift wrong digits in.
            entry_ = ShiftIn(entry_, digit, typed_, IsWide(register_) ? 0xFFFF : 0xFF);
            WriteRegister(entry_);
            typed_ = true;
            return;
        case Mode::Params: {
            const bool byte = paramCommand_ == KitKey::Fill && param_ == 2;
            params_[static_cast<std::size_t>(param_)] =
                ShiftIn(params_[static_cast<std::size_t>(param_)], digit, typed_, byte ? 0xFF : 0xFFFF);
            typed_ = true;
            return;
        }
        case Mode::Running:
            if (runner_.Running()) return;
            [[fallthrough]];
        case Mode::Prompt: Fail(); return;
        case Mode::Error: return;
    }
}

void Monitor::Next() {
    switch (mode_) {
        case Mode::MemAddress: mode_ = Mode::MemData; break;
        case Mode::MemData: ++address_; break;
        case Mode::RegData:
            register_ = static_cast<KitRegister>((static_cast<int>(register_) + 1) % kRegisterCount);
            break;
        case Mode::Params:
            if (param_ < 2) ++param_;
            break;
        case Mode::StepAddress:
        case Mode::Stepping:
            if (mode_ == Mode::Stepping) {
                // On from where the program is: Step Back or a step from the Build menu may
                // have moved it since the last step shown.
                std::lock_guard hold(MachineLock());
                address_ = m_.PC;
            }
            if (!runner_.Step(address_)) {
                Fail();
                return;
            }
            {
                std::lock_guard hold(MachineLock());
                address_ = m_.PC;
            }
            mode_ = Mode::Stepping;
            break;
        case Mode::Error: return;
        case Mode::Running:
            if (runner_.Running()) return;
            [[fallthrough]];
        default: Fail(); return;
    }
    typed_ = false;
}

void Monitor::Prev() {
    switch (mode_) {
        case Mode::MemData: --address_; break;
        case Mode::RegData:
            register_ = static_cast<KitRegister>((static_cast<int>(register_) + kRegisterCount - 1) % kRegisterCount);
            break;
        case Mode::Params:
            if (param_ > 0) --param_;
            break;
        case Mode::Error: return;
        case Mode::Running:
            if (runner_.Running()) return;
            [[fallthrough]];
        default: Fail(); return;
    }
    typed_ = false;
}

void Monitor::Exec() {
    if (mode_ == Mode::GoAddress) {
        {
            std::lock_guard hold(MachineLock());
            portsAtGo_ = {m_.ports[kKitAddressHighPort], m_.ports[kKitAddressLowPort], m_.ports[kKitDataPort]};
        }
        mode_ = Mode::Running;
        if (!runner_.Go(address_)) Fail();
        return;
    }
    if (mode_ == Mode::Error) return;
    if (mode_ == Mode::Running && runner_.Running()) return;
    if (mode_ != Mode::Params) {
        Fail();
        return;
    }
    const std::uint16_t from = params_[0];
    const std::uint16_t to = params_[1];
    if (to < from) {
        Fail();
        return;
    }
    std::lock_guard hold(MachineLock());
    if (paramCommand_ == KitKey::Fill) {
        for (std::uint32_t a = from; a <= to; ++a)
            WriteMemory(m_, static_cast<std::uint16_t>(a), static_cast<std::uint8_t>(params_[2]));
    } else {
        const std::uint32_t count = std::uint32_t{to} - from + 1;
        const std::uint16_t dest = params_[2];
        // A block that would run past FFFF is refused rather than wrapped onto low memory.
        if (dest + count - 1 > 0xFFFF) {
            Fail();
            return;
        }
        // Copied as a whole, so an overlapping destination gets the source as it was.
        if (dest > from) {
            for (std::uint32_t i = count; i-- > 0;)
                WriteMemory(m_, static_cast<std::uint16_t>(dest + i),
                            ReadMemory(m_, static_cast<std::uint16_t>(from + i)));
        } else {
            for (std::uint32_t i = 0; i < count; ++i)
                WriteMemory(m_, static_cast<std::uint16_t>(dest + i),
                            ReadMemory(m_, static_cast<std::uint16_t>(from + i)));
        }
    }
    MachineEdited(m_);
    mode_ = Mode::Prompt;
}

void Monitor::WriteRegister(std::uint16_t value) {
    std::lock_guard hold(MachineLock());
    const auto byte = static_cast<std::uint8_t>(value);
    switch (register_) {
        case KitRegister::A: m_.A = byte; break;
        case KitRegister::B: m_.B = byte; break;
        case KitRegister::C: m_.C = byte; break;
        case KitRegister::D: m_.D = byte; break;
        case KitRegister::E: m_.E = byte; break;
        case KitRegister::F: UnpackFlags(m_, byte); break;
        case KitRegister::I:
            m_.interrupts.IE = byte >> 3 & 1;
            m_.interrupts.M75 = byte >> 2 & 1;
            m_.interrupts.M65 = byte >> 1 & 1;
            m_.interrupts.M55 = byte & 1;
            // The boundary hook looks again: an unmasked pending line may now be taken.
            m_.interrupts.attention = 1;
            break;
        case KitRegister::H: m_.H = byte; break;
        case KitRegister::L: m_.L = byte; break;
        case KitRegister::SP: m_.SP = value; break;
        case KitRegister::PC: m_.PC = value; break;
    }
    MachineEdited(m_);
}

void Monitor::InsertByte() {
    if (mode_ != Mode::MemData) {
        if (mode_ != Mode::Error && !(mode_ == Mode::Running && runner_.Running())) Fail();
        return;
    }
    std::lock_guard hold(MachineLock());
    const std::uint16_t end = BlockEnd(address_);
    // The block's last byte would be pushed out: refused, nothing is lost.
    if (ReadMemory(m_, end) != 0) {
        Fail();
        return;
    }
    for (std::uint16_t a = end; a > address_; --a)
        WriteMemory(m_, a, ReadMemory(m_, static_cast<std::uint16_t>(a - 1)));
    WriteMemory(m_, address_, 0);
    MachineEdited(m_);
    typed_ = false;
}

void Monitor::DeleteByte() {
    if (mode_ != Mode::MemData) {
        if (mode_ != Mode::Error && !(mode_ == Mode::Running && runner_.Running())) Fail();
        return;
    }
    std::lock_guard hold(MachineLock());
    const std::uint16_t end = BlockEnd(address_);
    for (std::uint16_t a = address_; a < end; ++a)
        WriteMemory(m_, a, ReadMemory(m_, static_cast<std::uint16_t>(a + 1)));
    WriteMemory(m_, end, 0);
    MachineEdited(m_);
    typed_ = false;
}

KitDisplay Monitor::StopDisplay() {
    // A program that wrote a display port owns the display; otherwise the kit shows where
    // the run stopped: PC and the opcode there.
    const std::array<std::uint8_t, 3> ports = {m_.ports[kKitAddressHighPort], m_.ports[kKitAddressLowPort],
                                               m_.ports[kKitDataPort]};
    if (ports != portsAtGo_) return {HexText(ports[0], 2) + HexText(ports[1], 2), HexText(ports[2], 2)};
    return {HexText(m_.PC, 4), HexText(ReadMemory(m_, m_.PC), 2)};
}

KitDisplay Monitor::Display() {
    const bool running = mode_ == Mode::Running && runner_.Running();
    std::lock_guard hold(MachineLock());
    switch (mode_) {
        case Mode::Prompt: return {"-   ", "  "};
        case Mode::Error: return {"Err ", "  "};
        case Mode::MemAddress: return {HexText(address_, 4), "  "};
        case Mode::MemData: return {HexText(address_, 4), HexText(ReadMemory(m_, address_), 2)};
        case Mode::RegSelect: return {"    ", "  "};
        case Mode::RegData: {
            const std::string name = kRegisterNames[static_cast<int>(register_)];
            std::uint16_t value = 0;
            switch (register_) {
                case KitRegister::A: value = m_.A; break;
                case KitRegister::B: value = m_.B; break;
                case KitRegister::C: value = m_.C; break;
                case KitRegister::D: value = m_.D; break;
                case KitRegister::E: value = m_.E; break;
                case KitRegister::F: value = PackFlags(m_); break;
                case KitRegister::I: value = MaskByte(m_.interrupts); break;
                case KitRegister::H: value = m_.H; break;
                case KitRegister::L: value = m_.L; break;
                case KitRegister::SP: value = m_.SP; break;
                case KitRegister::PC: value = m_.PC; break;
            }
            // A byte register: its name in the address field, the byte in the data field;
            // SP and PC fill the address field and are named in the data field.
            if (IsWide(register_)) return {HexText(value, 4), name};
            return {"   " + name, HexText(value, 2)};
        }
        case Mode::GoAddress: return {HexText(address_, 4), "  "};
        case Mode::StepAddress: return {HexText(address_, 4), HexText(ReadMemory(m_, address_), 2)};
        case Mode::Stepping:
            // Where the program is now, also after a Step Back.
            address_ = m_.PC;
            return {HexText(address_, 4), HexText(ReadMemory(m_, address_), 2)};
        case Mode::Params: {
            const bool byte = paramCommand_ == KitKey::Fill && param_ == 2;
            const std::uint16_t value = params_[static_cast<std::size_t>(param_)];
            if (byte) return {"    ", HexText(value, 2)};
            // The data field says which number this is: start, end, destination.
            static const char* const kWhich[3] = {" S", " E", " d"};
            return {HexText(value, 4), kWhich[param_]};
        }
        case Mode::Running:
            if (running) {
                const std::array<std::uint8_t, 3> ports = {m_.ports[kKitAddressHighPort], m_.ports[kKitAddressLowPort],
                                                           m_.ports[kKitDataPort]};
                if (ports != portsAtGo_) return {HexText(ports[0], 2) + HexText(ports[1], 2), HexText(ports[2], 2)};
                return {" run", "  "};
            }
            return StopDisplay();
    }
    return {};
}

}  // namespace tarnek
