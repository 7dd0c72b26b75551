// SPDX-License-Identifier: MIT
#include "timing/TimingTable.h"

#include "machine/NumberText.h"
#include "timing/BusSignals.h"

namespace tarnek {
namespace {

std::string BusText(const BusLevel& bus) {
    switch (bus.kind) {
        case BusLevel::Kind::Float: return LevelText(Level::Float);
        case BusLevel::Kind::DontCare: return LevelText(Level::DontCare);
        default: return FormatHex(bus.value, 2);
    }
}

}  // namespace

const std::vector<std::string>& TimingTableColumns() {
    static const std::vector<std::string> columns = {"Cycle", "T-state", "CLK", "ALE", "A15-A8", "AD7-AD0",
                                                     "IO/M",  "S1",      "S0",  "RD",  "WR"};
    return columns;
}

std::vector<std::vector<std::string>> TimingTableRows(const InstructionCycles& cycles) {
    std::vector<std::vector<std::string>> rows;
    int index = 0;
    for (const MachineCycle& cycle : cycles) {
        ++index;
        const std::string name = "M" + std::to_string(index) + " " + CycleName(cycle.type);
        for (const TStateSignals& s : SignalsOf(cycle)) {
            rows.push_back({name, "T" + std::to_string(s.number), "1 0", LevelText(s.ale), BusText(s.addressHigh),
                            BusText(s.addressData), LevelText(s.ioM), LevelText(s.s1), LevelText(s.s0), LevelText(s.rd),
                            LevelText(s.wr)});
        }
    }
    return rows;
}

}  // namespace tarnek
