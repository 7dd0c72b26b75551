// SPDX-License-Identifier: MIT
#include "debugwin/ChangeMarks.h"

#include "machine/NumberText.h"

namespace tarnek {
namespace {

std::uint16_t CellAddress(std::uint16_t rowStart, int i, bool downwards) {
    return static_cast<std::uint16_t>(downwards ? rowStart - i : rowStart + i);
}

const CellChange* FindCell(const ChangeRecord& changes, std::uint16_t address, bool ports) {
    for (const CellChange& c : ports ? changes.ports : changes.memory)
        if (c.address == address) return &c;
    return nullptr;
}

}  // namespace

RegisterMarks RegistersWindowMarks(const ChangeRecord& changes) {
    using F = MachineField;
    RegisterMarks marks;
    marks.A = changes.Changed(F::A);
    marks.B = changes.Changed(F::B);
    marks.C = changes.Changed(F::C);
    marks.D = changes.Changed(F::D);
    marks.E = changes.Changed(F::E);
    marks.H = changes.Changed(F::H);
    marks.L = changes.Changed(F::L);
    marks.PC = changes.Changed(F::PC);
    marks.SP = changes.Changed(F::SP);
    for (F flag : {F::S, F::Z, F::AC, F::P, F::CY}) {
        if (!changes.Changed(flag)) continue;
        if (!marks.flags.empty()) marks.flags += ", ";
        marks.flags += FieldName(flag);
    }
    marks.F = marks.flagBits = !marks.flags.empty();
    return marks;
}

std::string ChangedFieldName(std::string_view label, std::string_view value, std::string_view detail) {
    std::string name = std::string(label) + ' ' + std::string(value) + " changed";
    if (!detail.empty()) name += ": " + std::string(detail);
    return name;
}

bool RowChanged(const ChangeRecord& changes, std::uint16_t rowStart, int cells, bool downwards, bool ports) {
    return ChangedCells(changes, rowStart, cells, downwards, ports) != 0;
}

std::uint32_t ChangedCells(const ChangeRecord& changes, std::uint16_t rowStart, int cells, bool downwards, bool ports) {
    std::uint32_t mask = 0;
    if ((ports ? changes.ports : changes.memory).empty()) return mask;
    for (int i = 0; i < cells && i < 32; ++i) {
        const std::uint16_t address = CellAddress(rowStart, i, downwards);
        if (ports ? changes.PortChanged(static_cast<std::uint8_t>(address)) : changes.MemoryChanged(address))
            mask |= std::uint32_t{1} << i;
    }
    return mask;
}

std::string ChangedRowName(const std::string& rowText, const ChangeRecord& changes, std::uint16_t rowStart, int cells,
                           bool downwards, bool ports) {
    std::string name = rowText + "; changed:";
    for (int i = 0; i < cells; ++i) {
        const std::uint16_t address = CellAddress(rowStart, i, downwards);
        if (const CellChange* c = FindCell(changes, address, ports))
            name += ' ' + FormatHex(address, ports ? 2 : 4) + ' ' + FormatHex(c->after, 2);
    }
    return name;
}

}  // namespace tarnek
