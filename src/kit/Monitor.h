// SPDX-License-Identifier: MIT
// The trainer kit's monitor: the key sequences of a hex-keypad kit (examine and substitute
// memory and registers, GO, single step, insert, delete, fill, block move) turned into
// changes of the one machine and the text of a six-digit display, four address digits and
// two data digits. Tarnek's own monitor: it keeps no ROM in memory, every byte of the
// 64 KiB stays the student's.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "machine/MachineState.h"

namespace tarnek {

enum class KitKey : std::uint8_t {
    // 0x0 to 0xF are the hex keys, in their own numbers.
    Reset = 0x10,
    VectIntr,
    SubstMem,  // Examine/Substitute Memory
    ExamReg,
    Next,
    Prev,
    Go,
    Exec,
    SingleStep,
    Ins,
    Del,
    Fill,
    BlockMove,
};
inline constexpr KitKey HexKey(int digit) { return static_cast<KitKey>(digit & 0xF); }
inline constexpr bool IsHexKey(KitKey key) { return static_cast<std::uint8_t>(key) < 0x10; }

// What the monitor asks of execution: the kit's window answers with the execution control
// (a run in the run thread, a step that Step Back can undo); a test answers itself.
struct KitRunner {
    // Starts a run at `address` (registers as they are), with breakpoints and Pause; false
    // when it could not start (another run is going).
    virtual bool Go(std::uint16_t address) = 0;
    // Executes one instruction at `address`; false when nothing could run (a run is going).
    virtual bool Step(std::uint16_t address) = 0;
    // Asks a run to stop, as Pause does (RESET while a program runs).
    virtual void Stop() = 0;
    // A run started by Go is still going.
    virtual bool Running() const = 0;
    virtual ~KitRunner() = default;
};

// The display: four address characters and two data characters, each one of the
// characters KitSegments can draw ("2000", "3E"; "-" the prompt, "Err" an error).
struct KitDisplay {
    std::string address = "    ";
    std::string data = "  ";
    bool operator==(const KitDisplay&) const = default;
};

// Ports a program writes to drive the display, as the kit's display latches are wired:
// the address field's high and low byte and the data field, shown as hex digits.
inline constexpr std::uint8_t kKitAddressHighPort = 0x30;
inline constexpr std::uint8_t kKitAddressLowPort = 0x31;
inline constexpr std::uint8_t kKitDataPort = 0x32;

// The seven-segment pattern of a display character (bit 0 segment a ... bit 6 g, as the
// Trainer's digits), blank for a space or a character the digits cannot show.
std::uint8_t KitSegments(char c);
// For screen readers: "address 3000, data 3E"; "prompt", "error" and blanks said as such.
std::string SpokenDisplay(const KitDisplay& display);

// The registers EXAM REG walks through with NEXT, in this order; their register keys are
// the hex keys A-F for A-F, 1 for I (the interrupt mask as RIM shows it), 8 for H, 9 for L,
// 4 for SP and 6 for PC.
enum class KitRegister : std::uint8_t { A, B, C, D, E, F, I, H, L, SP, PC };

class Monitor {
public:
    // Every key press takes the machine lock while it reads or writes the machine.
    Monitor(MachineState& machine, KitRunner& runner);

    void Press(KitKey key);
    // The text now on the display; reads the machine (takes the lock) while a run shows.
    KitDisplay Display();
    // A program started by GO is running (the display follows it).
    bool Running() const { return mode_ == Mode::Running && runner_.Running(); }
    // The memory address shown while examining memory, stepping or starting a run, for the
    // Memory Dump to follow.
    std::optional<std::uint16_t> MemoryAddress() const {
        const bool atMemory = mode_ == Mode::MemData || mode_ == Mode::Stepping || mode_ == Mode::StepAddress ||
                              mode_ == Mode::GoAddress || (mode_ == Mode::Running && !runner_.Running());
        return atMemory ? std::optional<std::uint16_t>(address_) : std::nullopt;
    }

private:
    enum class Mode : std::uint8_t {
        Prompt,       // "-": waiting for a command key
        MemAddress,   // SUBST MEM: typing the address
        MemData,      // an address and its byte; hex keys change the byte
        RegSelect,    // EXAM REG: waiting for a register key
        RegData,      // a register and its value
        GoAddress,    // GO: typing the start, EXEC runs
        Running,      // a run from GO
        StepAddress,  // SINGLE STEP: typing the start, NEXT steps
        Stepping,     // PC and the opcode there after each step
        Params,       // FILL or BLOCK MOVE: three numbers, NEXT between, EXEC does it
        Error,        // "Err" until RESET or a command key
    };

    void Command(KitKey key);
    void HexDigit(int digit);
    void Next();
    void Prev();
    void Exec();
    void ShowRegister();
    void WriteRegister(std::uint16_t value);
    void InsertByte();
    void DeleteByte();
    void Fail() { mode_ = Mode::Error; }
    KitDisplay StopDisplay();

    MachineState& m_;
    KitRunner& runner_;
    Mode mode_ = Mode::Prompt;
    std::uint16_t address_ = 0;  // the field being typed or the memory address shown
    bool typed_ = false;         // a digit has gone into the field since it was shown
    std::uint16_t entry_ = 0;    // the digits typed into a byte or register field
    KitRegister register_ = KitRegister::A;
    KitKey paramCommand_ = KitKey::Fill;
    int param_ = 0;  // which of the three is being typed
    std::array<std::uint16_t, 3> params_{};
    std::array<std::uint8_t, 3> portsAtGo_{};  // the display ports when GO started the run
};

}  // namespace tarnek
