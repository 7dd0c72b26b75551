// SPDX-License-Identifier: MIT
// The 8085's interrupt system: TRAP, RST 7.5, RST 6.5 and RST 5.5 with their masks, the
// interrupt-enable flip-flop and the delay of EI, the serial output latch of SIM, and the
// acknowledge that pushes PC and jumps to a vector. Plain data and free functions: the
// interpreter calls them from SIM, RIM, EI, DI and HLT and at the start of every batch.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace tarnek {

struct MachineState;

enum class InterruptLine : std::uint8_t { Trap, Rst75, Rst65, Rst55 };

// Vector addresses, in priority order TRAP > 7.5 > 6.5 > 5.5.
inline constexpr std::uint16_t kTrapVector = 0x0024;
inline constexpr std::uint16_t kRst75Vector = 0x003C;
inline constexpr std::uint16_t kRst65Vector = 0x0034;
inline constexpr std::uint16_t kRst55Vector = 0x002C;
std::uint16_t VectorOf(InterruptLine line);

// An acknowledge runs like a restart: a 6-state opcode cycle and two memory writes.
inline constexpr int kAcknowledgeMachineCycles = 3;
inline constexpr int kAcknowledgeTStates = 12;

struct InterruptState {
    std::uint8_t IE = 0;       // interrupt-enable flip-flop
    std::uint8_t eiDelay = 0;  // EI was the last instruction: nothing is accepted before the next one ends
    std::uint8_t M75 = 1, M65 = 1, M55 = 1;  // masks; set means masked, as after RESET IN
    std::uint8_t latch75 = 0;                // the RST 7.5 flip-flop, set by an edge even while masked
    std::uint8_t held65 = 0;                 // RST 6.5 and 5.5 are levels: held high until acknowledged
    std::uint8_t held55 = 0;
    std::uint8_t trap = 0;  // a TRAP edge not yet acknowledged
    // The first RIM after a TRAP shows IE as it was before the TRAP cleared it.
    std::uint8_t rimAfterTrap = 0;
    std::uint8_t ieBeforeTrap = 0;
    std::uint8_t SOD = 0;     // serial output latch (written by SIM when SDE is set)
    std::uint8_t SDE = 0;     // the SDE bit of the last SIM
    std::uint8_t halted = 0;  // the processor sits in its HLT state until an acknowledge
    // Non-zero when the next batch must look at the interrupt system before its first
    // instruction; zero for a program that never raises anything, so batches run unchecked.
    std::uint8_t attention = 0;
    // SIM ran or an interrupt was raised since the last reset: reports show the block then.
    std::uint8_t used = 0;
};

// Machine settings that survive Reset.
struct MachineOptions {
    // RST n pushes PC+1 and jumps to 8n (3 machine cycles, 12 T-states) instead of only
    // advancing PC, which stored programs written for this simulator may rely on.
    bool rstCalls = false;
    // HLT with interrupts enabled and an RST line unmasked waits for an interrupt instead of
    // ending the run; the application turns it on, the headless runner decides for itself.
    bool haltWaits = false;
};

// What RESET IN does: IE off, all three masks set, the 7.5 flip-flop, TRAP, the held
// lines and SOD cleared. The options are not touched.
void ResetInterrupts(InterruptState& irq);

// RIM's byte: SID I7.5 I6.5 I5.5 IE M7.5 M6.5 M5.5 (bit 7 first). Serial input reads 0.
// Reading it ends the one RIM that shows IE from before a TRAP.
std::uint8_t ReadInterruptMask(InterruptState& irq);
// The same without the side effect, for windows and reports.
std::uint8_t PeekInterruptMask(const InterruptState& irq);
// SIM with the accumulator: SOD SDE x R7.5 MSE M7.5 M6.5 M5.5.
void SetInterruptMask(InterruptState& irq, std::uint8_t a);
void EnableInterrupts(InterruptState& irq);   // EI
void DisableInterrupts(InterruptState& irq);  // DI
// HLT: true when it waits for an interrupt rather than ending the run (see haltWaits).
bool HaltAndWait(InterruptState& irq, const MachineOptions& options);

// A line going active: TRAP and RST 7.5 are edges, 6.5 and 5.5 are held until acknowledged.
// Take the machine lock around it while a run may be going.
void RaiseInterrupt(InterruptState& irq, InterruptLine line);
// The highest-priority interrupt that the next instruction boundary would accept.
std::optional<InterruptLine> AcceptableInterrupt(const InterruptState& irq);
// Pending for RIM and the trainer: active whether masked or not.
bool IsPending(const InterruptState& irq, InterruptLine line);

// The hook at an instruction boundary, run only while `attention` is set. Acknowledges the
// interrupt that can be accepted (push PC, jump to its vector, count 3/12, IE off) and
// tells the batch how to go on.
enum class Boundary : std::uint8_t {
    Run,      // run as many instructions as asked
    RunOne,   // run one instruction, then look again (the instruction after EI)
    Waiting,  // halted with nothing acceptable: run nothing
};
Boundary ServiceInterrupts(MachineState& m);

// The names the runner and the trainer use: "TRAP", "RST7.5", "RST6.5", "RST5.5"
// (also accepted with a space after RST, any case).
std::optional<InterruptLine> ParseInterruptName(std::string_view name);
std::string_view InterruptName(InterruptLine line);

// Interrupts to raise before given instructions (counting executed instructions from 0).
struct ScheduledInterrupt {
    std::uint64_t step;
    InterruptLine line;
};
struct InterruptSchedule {
    std::vector<ScheduledInterrupt> entries;  // kept in step order, ties in insertion order
    std::size_t next = 0;
};
// Adds NAME before instruction STEP; false (and nothing added) for an unknown name.
bool ScheduleInterrupt(InterruptSchedule& schedule, std::uint64_t step, std::string_view name);
// Raises every entry due at or before `step` that was not raised yet; returns how many.
int RaiseDueInterrupts(MachineState& m, InterruptSchedule& schedule, std::uint64_t step);
// Instructions that may run from `step` before the next entry is due (UINT64_MAX when none).
std::uint64_t StepsBeforeNextInterrupt(const InterruptSchedule& schedule, std::uint64_t step);

}  // namespace tarnek
