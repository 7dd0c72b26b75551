// SPDX-License-Identifier: MIT
#include "debugwin/ModifyOperations.h"

#include "debugwin/DialogFields.h"
#include "history/ExecutionHistory.h"
#include "machine/NumberText.h"

namespace tarnek {

ModifyRegistersFields ModifyRegistersPreset(const MachineState& m) {
    ModifyRegistersFields f;
    f.A = FormatHex(m.A, 2);
    f.F = FormatHex(PackFlags(m), 2);
    f.B = FormatHex(m.B, 2);
    f.C = FormatHex(m.C, 2);
    f.D = FormatHex(m.D, 2);
    f.E = FormatHex(m.E, 2);
    f.H = FormatHex(m.H, 2);
    f.L = FormatHex(m.L, 2);
    f.PC = FormatHex(m.PC, 4);
    f.SP = FormatHex(m.SP, 4);
    return f;
}

void ApplyModifyRegisters(MachineState& m, const ModifyRegistersFields& f) {
    m.A = ParseByteField(f.A);
    m.B = ParseByteField(f.B);
    m.C = ParseByteField(f.C);
    m.D = ParseByteField(f.D);
    m.E = ParseByteField(f.E);
    m.H = ParseByteField(f.H);
    m.L = ParseByteField(f.L);
    m.SP = ParseAddressField(f.SP);
    m.PC = ParseAddressField(f.PC);
    UnpackFlags(m, ParseByteField(f.F));
    MachineEdited(m);
}

bool FillMemory(MachineState& m, std::uint16_t from, std::uint16_t to, std::uint8_t value) {
    if (to < from) return false;
    for (unsigned address = from; address <= to; ++address) {
        WriteMemory(m, static_cast<std::uint16_t>(address), value);
    }
    MachineEdited(m);
    return true;
}

void FillMemoryFromWindow(MachineState& m, DebugViewState& view, const FillMemoryFields& f) {
    FillMemoryFromMenu(m, f);
    view.memoryEdited = true;
}

void FillMemoryFromMenu(MachineState& m, const FillMemoryFields& f) {
    FillMemory(m, ParseAddressField(f.from), ParseAddressField(f.to), ParseByteField(f.contents));
}

std::size_t CopyBlock(MachineState& m, std::uint16_t from, std::uint16_t to, std::uint16_t dest) {
    if (to < from) return 0;
    const unsigned wanted = unsigned{to} - from + 1;
    const unsigned room = 0x10000u - dest;  // cells from dest up to 0xFFFF
    const unsigned count = wanted < room ? wanted : room;
    // Ascending and one cell at a time on purpose: an overlapping destination above the
    // source start sees the cells already copied, which repeats the leading values.
    for (unsigned i = 0; i < count; ++i) {
        WriteMemory(m, static_cast<std::uint16_t>(dest + i), ReadMemory(m, static_cast<std::uint16_t>(from + i)));
    }
    if (count > 0) MachineEdited(m);
    return count;
}

std::size_t CopyBlockFromWindow(MachineState& m, const CopyBlockFields& f) {
    return CopyBlock(m, ParseAddressField(f.from), ParseAddressField(f.to), ParseAddressField(f.dest));
}

ModifyMemoryEntry::Outcome ModifyMemoryEntry::Write(MachineState& m, DebugViewState& view) {
    WriteMemory(m, ParseAddressField(address), ParseByteField(contents));
    MachineEdited(m);
    if (source_ == EntrySource::ModifyMenu) return {true, false, false};
    view.memoryEdited = true;
    return {true, false, true};
}

ModifyMemoryEntry::Outcome ModifyMemoryEntry::PressOk(MachineState& m, DebugViewState& view) { return Write(m, view); }

ModifyMemoryEntry::Outcome ModifyMemoryEntry::PressNextAddress(MachineState& m, DebugViewState& view) {
    if (source_ == EntrySource::ModifyMenu) return {};
    const std::uint16_t next = static_cast<std::uint16_t>(ParseAddressField(address) + 1);
    Outcome outcome = Write(m, view);
    address = FormatHex(next, 4);
    reopened_ = true;
    outcome.reopen = true;
    return outcome;
}

void FillIo(MachineState& m, const FillIoFields& f) {
    m.ports[ParseByteField(f.address)] = ParseByteField(f.contents);
    MachineEdited(m);
}

}  // namespace tarnek
