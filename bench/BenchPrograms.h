// SPDX-License-Identifier: MIT
// Programs the interpreter benchmarks share.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "listing/ProgramListing.h"
#include "machine/MachineState.h"

namespace tarnek::bench {

// A mixed loop: ADD M / INX H / DCR C / JNZ inside an outer loop with XRA, MOV, CALL, CMP,
// PUSH, POP, RET and JMP; PUSH writes two bytes a round.
// 3000 LXI SP,8000
// 3003 LXI H,6000     outer
// 3006 MVI C,40
// 3008 XRA A
// 3009 ADD M          inner
// 300A INX H
// 300B DCR C
// 300C JNZ 3009
// 300F MOV B,A
// 3010 CALL 3020
// 3013 JMP 3003
// 3020 MOV E,B / MOV D,A / CMP E / PUSH D / POP D / RET
inline void LoadSumLoop(MachineState& m) {
    tarnek::ClearMachine(m, 0x3000);
    const std::vector<std::uint8_t> main = {0x31, 0x00, 0x80, 0x21, 0x00, 0x60, 0x0E, 0x40, 0xAF, 0x86, 0x23,
                                            0x0D, 0xC2, 0x09, 0x30, 0x47, 0xCD, 0x20, 0x30, 0xC3, 0x03, 0x30};
    const std::vector<std::uint8_t> sub = {0x58, 0x57, 0xBB, 0xD5, 0xD1, 0xC9};
    for (std::size_t i = 0; i < main.size(); ++i)
        tarnek::WriteMemory(m, static_cast<std::uint16_t>(0x3000 + i), main[i]);
    for (std::size_t i = 0; i < sub.size(); ++i) tarnek::WriteMemory(m, static_cast<std::uint16_t>(0x3020 + i), sub[i]);
    for (int i = 0; i < 0x40; ++i)
        tarnek::WriteMemory(m, static_cast<std::uint16_t>(0x6000 + i), static_cast<std::uint8_t>(i * 37));
}

// A delay loop of 262,142 instructions (LXI D,FFFF; then DCX D; MOV A,D; ORA E; JNZ 65,535
// times; HLT), entered into `listing` (reset before) as the pad would make its lines from 3000:
// at the real-time speed it takes its 1,572,852 T-states at 3.072 MHz, 0.512 s.
inline constexpr double kDelayLoopInstructions = 262'142;
inline const std::vector<std::vector<std::uint8_t>>& DelayLoopLines() {
    static const std::vector<std::vector<std::uint8_t>> lines = {{0x11, 0xFF, 0xFF}, {0x1B}, {0x7A}, {0xB3},
                                                                 {0xC2, 0x03, 0x30}, {0x76}};
    return lines;
}
inline void EnterDelayLoop(ProgramListing& listing) {
    const std::vector<std::vector<std::uint8_t>>& lines = DelayLoopLines();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        CodeLine& line = listing.codeLines[i];
        line.length = static_cast<std::uint8_t>(lines[i].size());
        line.address = listing.codeNext;
        std::copy(lines[i].begin(), lines[i].end(), line.bytes.begin());
        listing.codeNext = static_cast<std::uint16_t>(listing.codeNext + line.length);
        listing.codeCursor = listing.codeCount = static_cast<std::uint16_t>(i + 1);
    }
}

}  // namespace tarnek::bench
