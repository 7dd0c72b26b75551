// SPDX-License-Identifier: MIT
// What the last instruction, the last run or the last Step Back changed, for the debug
// windows' marks and the status bar's explanation line. Values count as changed only when
// they differ: MVI A,05 with A already 05 changes nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "history/ExecutionHistory.h"
#include "machine/Interrupts.h"
#include "machine/MachineState.h"

namespace tarnek {

// The registers and flags, in the order the explanation names them.
enum class MachineField : std::uint8_t { A, B, C, D, E, H, L, SP, PC, S, Z, AC, P, CY };
inline constexpr int kMachineFieldCount = 14;
// "A", "B", ..., "SP", "PC", "S", "Z", "AC", "P", "CY".
const char* FieldName(MachineField field);

struct CellChange {
    std::uint16_t address;  // memory address, or port number
    std::uint8_t before;
    std::uint8_t after;
};

struct ChangeRecord {
    enum class Scope : std::uint8_t {
        None,         // nothing to show (cleared, or the history empty)
        Instruction,  // the one instruction of a Step Execute
        Run,          // a run of Execute, Go or Run to Line, from its start to its stop
        StepBack,     // what the last Step Back put back
    };
    Scope scope = Scope::None;
    std::uint32_t fields = 0;  // bit (1 << MachineField) per changed register or flag
    // Ascending by address. The stack dump marks the same memory cells as the memory dump.
    std::vector<CellChange> memory;
    std::vector<CellChange> ports;
    // "3002 DCR C: C 03→02, Z 0, P 0; 1 M-cycle, 4 T" for the last instruction (the undone
    // one after a Step Back); empty when there is none.
    std::string explanation;

    bool Changed(MachineField field) const { return (fields >> static_cast<int>(field)) & 1; }
    bool MemoryChanged(std::uint16_t address) const;
    bool PortChanged(std::uint8_t port) const;
};

// Every register, flag, memory value and port that differs between the two machines.
ChangeRecord Diff(const MachineState& before, const MachineState& after);

// The explanation of one instruction executed from `before` to `after` (its address and
// text are read from `before`, its counts are the difference of the counters).
std::string ExplainInstruction(const MachineState& before, const MachineState& after);
// The same with the machine cycles named instead of counted, as the timing diagram shows
// them: "3000 STA 6010: [6010] 00→05; 4 M-cycles: OF MR MR MW, 13 T". The cycles are the
// manual's, worked out from `before`.
std::string ExplainInstructionCycles(const MachineState& before, const MachineState& after);
// One Step Execute that only acknowledged an interrupt (the routine's first instruction is
// the next step): "RST 7.5 acknowledged: pushed 004B, 3 M-cycles, 12 T".
std::string ExplainAcknowledge(const MachineState& before, const MachineState& after, InterruptLine line);
// Names a jump's target by its label ("jumped to LOOP (3007)"); empty where it has none.
// The machine knows no labels: the program's records set this.
void SetJumpLabelNamer(std::function<std::string(std::uint16_t)> namer);
// The same instruction told as undone: "Stepped back over 3002 DCR C: C 02→03, Z 1, P 1".
std::string ExplainUndo(const MachineState& beforeInstruction, const MachineState& afterInstruction);

// Keeps the machine as a run started and builds the change record at each step and stop.
// Used under the machine lock, like the machine.
class ChangeTracker {
public:
    ChangeTracker();
    // A run starts from this machine, with `history` as it is; until it stops there is no
    // change record.
    void BeginRun(const MachineState& m, const ExecutionHistory& history);
    // A Step Execute has just executed the newest record of `history`.
    void AfterStep(const MachineState& m, const ExecutionHistory& history);
    // A Step Execute has just acknowledged `line` and nothing more (the newest record).
    void AfterAcknowledge(const MachineState& m, const ExecutionHistory& history, InterruptLine line);
    // A run has stopped; its last instruction is the newest record of `history` (if any ran).
    void AfterRun(const MachineState& m, const ExecutionHistory& history);
    // Undoes the newest record (StepBack) and records what that put back. False when the
    // history was empty.
    bool StepBack(MachineState& m, MachineTouches& touched, ExecutionHistory& history);
    void Clear();

    const ChangeRecord& Last() const { return last_; }

private:
    std::unique_ptr<MachineState> runStart_;
    std::unique_ptr<MachineState> scratch_;
    bool runStarted_ = false;
    std::uint64_t runStartRecorded_ = 0;
    ChangeRecord last_;
};

// The process-wide tracker of the GUI's machine (kept with the other records).
ChangeTracker& Changes();

// The machine was set by something other than an instruction (a load, a reset, an edit by
// hand): Step Back cannot go behind it and no change is shown. Called with the machine lock
// held; the process-wide records unless told otherwise.
void ForgetHistory(ExecutionHistory& history = History(), ChangeTracker& changes = Changes());

}  // namespace tarnek
