// SPDX-License-Identifier: MIT
#include "ui/timing/TimingHelp.h"

#include "timing/BusSignals.h"
#include "timing/MachineCycles.h"

namespace tarnek {
namespace {

struct CycleHelp {
    CycleType type;
    int tStates;
    bool addressSent;
    const char* text;
};

// What each cycle does on the bus, worked from the 8085 user's manual.
constexpr CycleHelp kCycles[] = {
    {CycleType::OpcodeFetch, 4, true,
     "The first cycle of every instruction. PC goes out in T1 (A15-A8 its high byte, AD7-AD0 its low byte, "
     "latched by ALE); RD goes low in T2 and T3 and the opcode comes in on AD7-AD0; T4 decodes it while "
     "AD7-AD0 float. It lasts 6 T-states for the instructions that work on a 16-bit register in T5 and T6: "
     "INX, DCX, PUSH, CALL and the conditional calls, RST, PCHL, SPHL and the conditional returns."},
    {CycleType::MemoryRead, 3, true,
     "A byte read from memory: the byte after the opcode, an operand at (HL), a direct address or the "
     "stack. The address goes out in T1, RD is low and the byte is on AD7-AD0 in T2 and T3."},
    {CycleType::MemoryWrite, 3, true,
     "A byte written to memory (MOV M,r, STA, SHLD, PUSH, CALL): the address in T1, then WR low with the "
     "byte on AD7-AD0 in T2 and T3."},
    {CycleType::IoRead, 3, true,
     "IN port: the port number goes out on both A15-A8 and AD7-AD0 in T1; RD is low and the port's byte "
     "comes in during T2 and T3."},
    {CycleType::IoWrite, 3, true,
     "OUT port: the port number on both halves of the address in T1, then WR low with A on AD7-AD0."},
    {CycleType::BusIdle, 3, false,
     "DAD's two internal cycles, which add the high and then the low halves: no address, no ALE, RD or "
     "WR; the buses carry nothing defined (drawn hatched)."},
    {CycleType::InterruptAcknowledge, 6, true,
     "The first cycle of a TRAP or RST n.5 acknowledge: PC goes out, but no byte is read, since the "
     "processor makes the restart itself. Two memory writes then push PC: 12 T-states in all."},
    {CycleType::Halt, 1, false,
     "After HLT's opcode fetch the processor waits: the buses, IO/M, RD and WR float (Z) until an "
     "interrupt or a reset."},
};

QString LevelCell(Level level) { return QString::fromLatin1(LevelText(level)); }

}  // namespace

QString TimingHelpHtml() {
    QString html = QStringLiteral(
        "<h3><a name='timing'>Timing diagrams</a></h3>\n"
        "<p><i>View &gt; Timing Diagram</i> draws the machine cycles of the instruction last executed, "
        "T-state by T-state, with the real addresses and bytes of your program on the buses; tick "
        "<b>Next instruction</b> to see the one at the arrow before it runs. It follows Step Execute, Step "
        "Back, Run to Line and every stop. Right-click a code line and choose <b>Timing Diagram of this "
        "instruction</b> to see any line with the registers and memory as they are. The table under the "
        "drawing gives the same, a row per T-state, for screen readers. <b>Export SVG</b> and <b>Export "
        "PNG</b> save the drawing; <b>Print</b> prints it, and <b>Print Handout</b> prints every instruction "
        "of the listing.</p>\n"
        "<p>How to read it: CLK runs one period a T-state. 1 is high, 0 low; a dashed line half-way is "
        "tri-state (Z), nothing drives it; a hatched box is &ldquo;don't care&rdquo; (X). The buses show "
        "their bytes in hexadecimal: the address in T1, then the byte read or written in T2 and T3. IO/M, S1 "
        "and S0 tell the cycle's type for the whole cycle; RD or WR is low while the byte is on the bus. "
        "The heading names the cycles, for example &ldquo;4 M-cycles: OF MR MR MW, 13 T&rdquo; for STA.</p>\n"
        "<table border='1' cellspacing='0' cellpadding='3'>\n"
        "<tr><th>Cycle</th><th>T-states</th><th>IO/M</th><th>S1</th><th>S0</th><th>What happens</th></tr>\n");
    for (const CycleHelp& c : kCycles) {
        MachineCycle cycle{c.type, static_cast<std::uint8_t>(c.tStates), c.addressSent, false, 0, 0};
        const CycleStatus status = StatusOf(cycle);
        const QString states = c.type == CycleType::OpcodeFetch ? QStringLiteral("4 or 6")
                               : c.type == CycleType::Halt      ? QStringLiteral("until released")
                                                                : QString::number(c.tStates);
        html +=
            QStringLiteral(
                "<tr><td><b>%1</b> (%2)</td><td align='center'>%3</td><td align='center'>%4</td>"
                "<td align='center'>%5</td><td align='center'>%6</td><td>%7</td></tr>\n")
                .arg(QString::fromLatin1(CycleName(c.type)), QString::fromLatin1(CycleCode(c.type)), states,
                     LevelCell(status.ioM), LevelCell(status.s1), LevelCell(status.s0), QString::fromLatin1(c.text));
    }
    html += QStringLiteral("</table>\n");
    return html;
}

}  // namespace tarnek
