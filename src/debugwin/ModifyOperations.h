// SPDX-License-Identifier: MIT
// What the modify dialogs of the debug windows and of the Modify menu do to the machine.
// Each takes the dialog's field texts as typed; the caller holds the machine lock around
// the call (and around reading the texts of any rebuild it then shows). A write to the
// process-wide machine ends what Step Back can undo (MachineEdited).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "debugwin/DebugViewState.h"
#include "machine/MachineState.h"

namespace tarnek {

// Modify Registers (dialog 133): ten fields, bytes of 2 and addresses of 4 characters.
struct ModifyRegistersFields {
    std::string A, F, B, C, D, E, H, L;
    std::string PC, SP;
    bool operator==(const ModifyRegistersFields&) const = default;
};

ModifyRegistersFields ModifyRegistersPreset(const MachineState& m);

// OK: the seven registers, SP, PC, then the flags from the packed byte (bits 5, 3, 1 dropped).
// No window is refreshed; the next pass shows the new values.
void ApplyModifyRegisters(MachineState& m, const ModifyRegistersFields& fields);

// Fill Memory Locations (dialog 135).
struct FillMemoryFields {
    std::string from, to, contents;
};

// Every cell from `from` to `to` inclusive gets `value`; a reversed range changes nothing.
// Returns whether anything was written.
bool FillMemory(MachineState& m, std::uint16_t from, std::uint16_t to, std::uint8_t value);

// The Memory Dump window's "Fill Memory": fills, and sets memoryEdited even for a reversed
// range, as the window rebuilds its dump in full either way (the caller does that rebuild).
void FillMemoryFromWindow(MachineState& m, DebugViewState& view, const FillMemoryFields& fields);

// Modify menu "Fill Memory Locations": the same fill, no flag, no rebuild.
void FillMemoryFromMenu(MachineState& m, const FillMemoryFields& fields);

// Copy Location (dialog 149).
struct CopyBlockFields {
    std::string from, to, dest;
};

// Cells from..to copied one by one, ascending, to dest on. A destination inside the block
// above its start repeats the leading source values (the cells are read as the copy goes,
// not beforehand). The copy stops after cell 0xFFFF rather than wrap onto low memory.
// A reversed range copies nothing. Returns the cells written.
std::size_t CopyBlock(MachineState& m, std::uint16_t from, std::uint16_t to, std::uint16_t dest);

// The Memory Dump window's "Copy Block": the window rebuilds in full afterwards; memoryEdited
// is not set, so an open Stack window shows copied cells only after its own rebuild.
std::size_t CopyBlockFromWindow(MachineState& m, const CopyBlockFields& fields);

// Modify Memory Location (dialog 134) and the loop around it. The Memory Dump window's
// "Fill Single Memory" writes on OK and on "Next Address", which then reopens the dialog at
// the next address with the contents kept. The Modify menu's "Fill Single  Location" runs it
// once: OK writes without flag or rebuild, "Next Address" closes without writing.
enum class EntrySource { MemoryWindow, ModifyMenu };

class ModifyMemoryEntry {
public:
    explicit ModifyMemoryEntry(EntrySource source) : source_(source) {}

    struct Outcome {
        bool written = false;      // a cell got the Contents value
        bool reopen = false;       // run the dialog again with the texts below
        bool rebuildDump = false;  // the Memory Dump window rebuilds in full
        bool operator==(const Outcome&) const = default;
    };

    // The dialog's two texts: both start empty; the loop rewrites the address.
    std::string address;
    std::string contents;
    // Set once the loop has continued: focus starts in Contents with its text selected.
    bool reopened() const { return reopened_; }

    Outcome PressNextAddress(MachineState& m, DebugViewState& view);
    Outcome PressOk(MachineState& m, DebugViewState& view);
    Outcome PressCancel() { return {}; }  // also Esc and the close box

private:
    Outcome Write(MachineState& m, DebugViewState& view);

    EntrySource source_;
    bool reopened_ = false;
};

// Fill I/O (dialog 148): port and value are both the low 8 bits of their field; the I/O dump
// is rebuilt in full afterwards (by the caller). portsAccessed stays as it is.
struct FillIoFields {
    std::string address, contents;
};
void FillIo(MachineState& m, const FillIoFields& fields);

}  // namespace tarnek
