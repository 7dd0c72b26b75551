// SPDX-License-Identifier: MIT
#include "ui/shell/HelpWindow.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QShortcut>
#include <algorithm>
#include <map>
#include <memory>
#include <set>

#include "debugwin/DebugViewState.h"
#include "entry/InstructionSet.h"
#include "machine/Interpreter.h"
#include "machine/MachineState.h"
#include "machine/NumberText.h"
#include "ui/timing/TimingHelp.h"

namespace tarnek {
namespace {

QString Esc(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toHtmlEscaped();
}

QString OperandsOf(OperandForm form) {
    switch (form) {
        case OperandForm::None: return QStringLiteral("none");
        case OperandForm::RegisterRegister:
            return QStringLiteral("destination register, source register (M = memory at HL, not both)");
        case OperandForm::RegisterByte: return QStringLiteral("register (or M), 2 hex digits");
        case OperandForm::PairWord: return QStringLiteral("register pair B, D, H or SP, 4 hex digits");
        case OperandForm::Word: return QStringLiteral("address, 4 hex digits");
        case OperandForm::PairBD: return QStringLiteral("register pair B or D");
        case OperandForm::Register: return QStringLiteral("register A B C D E H L, or M");
        case OperandForm::Pair: return QStringLiteral("register pair B, D, H or SP");
        case OperandForm::Byte: return QStringLiteral("2 hex digits");
        case OperandForm::WordOrLabel: return QStringLiteral("address (4 hex digits) or a label");
        case OperandForm::ConditionWordOrLabel: return QStringLiteral("condition, then an address or a label");
        case OperandForm::Condition: return QStringLiteral("condition NZ Z NC C PO PE P M");
        case OperandForm::RestartNumber: return QStringLiteral("restart number 0 to 7");
        case OperandForm::StackPair: return QStringLiteral("register pair B, D, H or PSW");
    }
    return {};
}

// The flags each instruction changes, as the simulator computes them.
QString FlagsOf(std::string_view mnemonic) {
    // clang-format off
    static const std::map<std::string_view, const char*> flags = {
        {"ADD", "S Z AC P CY"}, {"ADI", "S Z AC P CY"}, {"ADC", "S Z AC P CY"}, {"ACI", "S Z AC P CY"},
        {"SUB", "S Z AC P CY"}, {"SUI", "S Z AC P CY"}, {"SBB", "S Z AC P CY"}, {"SBI", "S Z AC P CY"},
        {"CMP", "S Z AC P CY (A is not changed)"}, {"CPI", "S Z AC P CY (A is not changed)"},
        {"INR", "S Z AC P (CY is kept)"}, {"DCR", "S Z AC P (CY is kept)"},
        {"DAD", "CY only"},
        {"DAA", "S Z P CY; AC cleared; a carry that was already set stays set"},
        {"ANA", "S Z P; CY cleared, AC set"}, {"ANI", "S Z P; CY cleared, AC set"},
        {"XRA", "S Z P; CY and AC cleared"}, {"XRI", "S Z P; CY and AC cleared"},
        {"ORA", "S Z P; CY and AC cleared"}, {"ORI", "S Z P; CY and AC cleared"},
        {"RLC", "CY only"}, {"RRC", "CY only"}, {"RAL", "CY only"}, {"RAR", "CY only"},
        {"CMC", "CY inverted"}, {"STC", "CY set"},
        {"POP", "none; POP PSW loads all flags from the stack"},
    };
    // clang-format on
    const auto it = flags.find(mnemonic);
    return it == flags.end() ? QStringLiteral("none") : QString::fromLatin1(it->second);
}

// The counts of a conditional instruction whose condition holds, measured on a scratch
// machine so that the reference always agrees with the interpreter.
OpcodeTiming TakenTiming(std::uint8_t opcode) {
    auto m = std::make_unique<MachineState>();
    DebugViewState view;
    const int cc = (opcode >> 3) & 7;
    const std::uint8_t holds = (cc & 1) ? 1 : 0;  // NZ Z NC C PO PE P M: odd codes want the flag set
    switch (cc >> 1) {
        case 0: m->Z = holds; break;
        case 1: m->CY = holds; break;
        case 2: m->P = holds; break;
        case 3: m->S = holds; break;
    }
    m->PC = 0x3000;
    m->SP = 0xFF00;
    m->memory[0x3000].value = opcode;
    ExecuteInstruction(*m, view);
    return OpcodeTiming{TimingOf(opcode).length, static_cast<std::uint8_t>(m->machineCycles),
                        static_cast<std::uint8_t>(m->tStates)};
}

// Whether an instruction key's text has M among its operands (the mnemonic itself, RIM or
// SIM, may end in M).
bool NamesMemory(std::string_view text) {
    const std::size_t operands = text.find(' ');
    if (operands == std::string_view::npos) return false;
    text.remove_prefix(operands);
    for (std::size_t at = text.find('M'); at != std::string_view::npos; at = text.find('M', at + 1)) {
        const bool startsWord = text[at - 1] == ' ';
        const bool endsWord = at + 1 == text.size() || text[at + 1] == ' ';
        if (startsWord && endsWord) return true;
    }
    return false;
}

// What an instruction does beyond its button's tip, where the simulator differs from a
// real 8085.
QString NoteOf(std::string_view mnemonic) {
    if (mnemonic == "RST")
        return QStringLiteral(
            " <i>In this simulator RST does nothing: the program goes on with the next "
            "instruction, no restart address is called and no cycles are counted.</i>");
    return {};
}

QString Counts(const OpcodeTiming& t) { return QStringLiteral("%1 / %2").arg(t.machineCycles).arg(t.tStates); }

QString InstructionTable() {
    QString html = QStringLiteral(
        "<table border='1' cellspacing='0' cellpadding='3'>"
        "<tr><th>Button</th><th>What it does</th><th>Operands</th><th>Bytes</th>"
        "<th>Opcodes</th><th>M-cycles / T-states</th><th>Flags changed</th></tr>");
    for (const MnemonicInfo& info : Mnemonics()) {
        std::set<std::pair<int, int>> plain;
        std::set<std::pair<int, int>> memory;
        std::set<std::uint8_t> opcodes;
        for (const InstructionKeyEntry& key : InstructionKeys()) {
            if (key.key / 100 != info.number) continue;
            opcodes.insert(key.opcode);
            const OpcodeTiming& t = TimingOf(key.opcode);
            const bool usesMemory = info.form != OperandForm::StackPair && info.form != OperandForm::Condition &&
                                    info.form != OperandForm::ConditionWordOrLabel && NamesMemory(key.text);
            (usesMemory ? memory : plain).insert({t.machineCycles, t.tStates});
        }
        if (opcodes.empty()) opcodes.insert(info.opcodeBase);
        QStringList timing;
        const bool conditional = info.form == OperandForm::Condition || info.form == OperandForm::ConditionWordOrLabel;
        for (const auto& [mc, ts] : plain) timing << QStringLiteral("%1 / %2").arg(mc).arg(ts);
        if (conditional) {
            timing = {QStringLiteral("%1 not taken, %2 taken")
                          .arg(Counts(TimingOf(*opcodes.begin())), Counts(TakenTiming(*opcodes.begin())))};
        }
        for (const auto& [mc, ts] : memory) timing << QStringLiteral("with M: %1 / %2").arg(mc).arg(ts);
        if (timing.isEmpty()) timing << Counts(TimingOf(info.opcodeBase));
        const QString first = QString::fromStdString(FormatHex(*opcodes.begin(), 2));
        const QString last = QString::fromStdString(FormatHex(*opcodes.rbegin(), 2));
        const QString opcodeText =
            opcodes.size() == 1 ? first : QStringLiteral("%1 to %2 (%3)").arg(first, last).arg(opcodes.size());
        html += QStringLiteral(
                    "<tr><td><b>%1</b></td><td>%2</td><td>%3</td><td align='center'>%4</td>"
                    "<td>%5</td><td>%6</td><td>%7</td></tr>")
                    .arg(Esc(info.label), Esc(info.tip) + NoteOf(info.label), OperandsOf(info.form))
                    .arg(info.length)
                    .arg(opcodeText, timing.join(QStringLiteral("; ")), FlagsOf(info.label));
    }
    html += QStringLiteral("</table>");
    return html;
}

}  // namespace

QRect HelpPlace(const QRect& area, const QRect& keepClear, QSize frameExtra) {
    constexpr int kGap = 8;
    constexpr QSize kPreferred(760, 560);
    constexpr int kNarrowest = 420;
    // Under the menu bar and toolbar, right of the program window; where that leaves too
    // little room (a small screen), against the right edge of the screen.
    const int top = std::max(area.top(), keepClear.top() + kGap / 2);
    int left = keepClear.right() + 1 + kGap;
    int width = std::min(kPreferred.width(), area.right() + 1 - left - frameExtra.width());
    if (width < kNarrowest) {
        width = std::min(kPreferred.width(), area.width() - frameExtra.width());
        left = area.right() + 1 - width - frameExtra.width();
    }
    const int height = std::min(kPreferred.height(), area.bottom() + 1 - top - frameExtra.height());
    // The frame's left and top borders come before the client area the geometry gives.
    return QRect(left + frameExtra.width() / 2, top + frameExtra.height() - frameExtra.width() / 2, width, height);
}

QString HelpHtml() {
    QString html = QStringLiteral(R"(<html><body>
<h2>Tarnek &ndash; the 8085 Microprocessor Simulator</h2>
<p>Contents: <a href='#pad'>Entering a program</a> &middot; <a href='#run'>Running it</a> &middot;
<a href='#stepback'>Stepping back</a> &middot; <a href='#breakpoints'>Breakpoints</a> &middot;
<a href='#debug'>Debug windows</a> &middot; <a href='#timing'>Timing diagrams</a> &middot;
<a href='#files'>Files</a> &middot; <a href='#zoom'>Zoom</a> &middot; <a href='#kit'>Trainer kit</a> &middot; <a href='#reference'>Instruction reference</a></p>

<h3><a name='pad'>Entering a program: the Mnemonic Pad</a></h3>
<p>You never type program text. Click a mnemonic on the left of the pad (for example <b>MVI</b>), then
its operands on the right (<b>A</b>, then the hex digits <b>0</b> and <b>5</b>). Only the buttons that can
continue a valid instruction are enabled, so the pad cannot make a wrong instruction. The line being built
shows in the listing; when the last operand is given it gets its opcode bytes and the next line starts.</p>
<ul>
<li>The code listing starts at address 3000, the data listing at 6000. <i>View &gt; Data Entry Window</i>
(Ctrl+Shift+D) switches to data: every two hex digits enter one byte. <i>Code Entry Window</i>
(Ctrl+Shift+C) switches back.</li>
<li>Click in the <b>Label</b> column of a line to give it a label (at most 5 characters). JMP, CALL and the
conditional jumps and calls can use a label instead of an address, even one you define later.</li>
<li>Click the <b>Mnemonic</b> or first <b>O.C.</b> column of a line to delete it or to add an instruction
before it.</li>
<li>While the listing is still empty, click the address of its first row to start the program at another
address (3000 otherwise). Once a line is entered the start address stays.</li>
<li><i>Edit &gt; Undo Last Instruction</i> (Ctrl+Z) and <i>Undo Last Label</i> (Ctrl+Y) take back the last
step.</li>
</ul>

<h3><a name='run'>Running a program</a></h3>
<ul>
<li><b>Execute</b> (Ctrl+F5) runs the program from the address you give (3000 is offered) until HLT, a
breakpoint or Pause. A closing HLT is added for you if the program lacks one, and the program is saved first.</li>
<li><b>Step Execute</b> (F10) executes one instruction and stops, so you can watch every register change.</li>
<li><b>Step Through</b> (F5) goes on from where the program stopped, past the breakpoint it stopped at.</li>
<li><b>Step Back</b> (Ctrl+F10, the toolbar button beside Step Execute) undoes the last instruction; see
<a href='#stepback'>Stepping back</a>.</li>
<li><b>Run to Line</b> (Ctrl+F8) runs until the program reaches the code line you last clicked. Right-click a
code line for a menu with <i>Run to Line</i> and <i>Step Back</i>. The run stops at breakpoints on the way
and on Pause, as Step Through does; from the start it asks for the address as Execute does.</li>
<li><b>Pause Execution</b> (Ctrl+Break) stops a running program after the current instruction.</li>
<li><b>Reset</b> (F12) sets PC back to the start and clears the registers, flags and counters; the program
stays loaded.</li>
<li>A green arrow in the listing points at the next instruction. The speed buttons of the toolbar and
<i>View &gt; Set Execution Speed</i> make a run slower or faster.</li>
<li>While a program is loaded the listing cannot be edited; the <i>Mnemonic Pad</i> command (Ctrl+M)
stops it and brings the pad back.</li>
</ul>

<h3><a name='stepback'>Stepping back and seeing what changed</a></h3>
<p><b>Step Back</b> (Ctrl+F10) undoes the last executed instruction exactly: registers, flags, memory,
ports, SP, PC and both counters, and a HLT with it. Press it again to go further back, up to the start of
the run. It works after Step Execute, after Pause, at a breakpoint and after HLT. Tarnek keeps at least the
last 1,000,000 instructions (64 MB at most, in proportion to what they wrote); when older ones had to be
dropped the status bar says so. Changing registers or memory by hand, Reset, a new start address, loading
the program again or switching <i>Restart instructions call their vector</i> ends what can be undone, since
the instructions before would not run the same way again.</p>
<p>Interrupts are undone too: Step Back over the first instruction of an interrupt routine also takes back
the acceptance of the interrupt (PC pushed, the jump to the vector), so the interrupt is pending again. An
interrupt you raised on the trainer that the program has not accepted yet is withdrawn when you step back
over the instruction before it. Switches you set on the trainer are read by stepped-back instructions as
they were when those instructions ran.</p>
<p>After every step and at every stop the registers and flags the last instruction (or the run since it
started) changed are shown <b>bold</b> and in a colour of their own in the Registers window, and the rows of
the memory, stack and I/O dumps with a changed cell are marked the same way. A screen reader announces a
changed value with its name, for example &ldquo;A 05 changed&rdquo;. The status bar explains the last
instruction: where it was, what it was, what it changed and how long it took, for example
&ldquo;3002 DCR C: C 03&rarr;02, Z 0, P 0; 1 M-cycle, 4 T&rdquo;. After Step Back it names the instruction
undone and what came back.</p>

<h3><a name='breakpoints'>Breakpoints</a></h3>
<p>Click the first, narrow column of a code line to set a breakpoint: a red dot appears. A run stops
<i>before</i> executing that line. Click again to remove it; <b>Remove all Breakpoints</b> (F11) clears them
all. Breakpoints are not saved in the file.</p>

<h3><a name='debug'>Debug windows</a></h3>
<p>They open from <i>View &gt; Debug Windows</i> and show the machine while it runs:</p>
<ul>
<li><b>Registers</b> (Ctrl+R): A, B, C, D, E, H, L, SP, PC and the flags S, Z, AC, P and CY.</li>
<li><b>Memory Dump</b> (Ctrl+D): 4096 bytes from an address you choose, in hexadecimal or decimal.</li>
<li><b>Stack</b> (Ctrl+K): the stack from the stack pointer downwards.</li>
<li><b>I/O Dump</b> (Ctrl+I): the 256 ports that IN reads and OUT writes.</li>
<li><b>M/c Cycles &amp; T-States</b> (Ctrl+T): how long the program has run, counted as the 8085 counts.</li>
</ul>
<p><i>View &gt; Modify</i> changes registers and memory by hand. The pad and the debug windows are never on
screen together.</p>
)");
    html += TimingHelpHtml();
    html += QStringLiteral(R"(
<h3><a name='files'>Files</a></h3>
<p>Programs are saved as <b>.sim</b> files (File &gt; Save, Ctrl+S). <i>File &gt; Close</i> empties the
program but keeps the window. <i>File &gt; Print...</i> (Ctrl+P) prints the code and data listings with
every column, the file name and page numbers on each page (to a PDF file when no printer is set up);
<i>Print Preview</i> shows the pages first and <i>Export PDF...</i> saves them as a PDF file.</p>
<p><i>File &gt; Import Assembly...</i> reads a program as textbooks write it: code at several
<b>ORG</b>s (an interrupt routine on its vector, the main program elsewhere), data right after the
code or between it, comments after <b>;</b>, names given with <b>EQU</b> and <b>END START</b> for
where the program starts. Each run of code keeps its own address; the comments (of ORG, EQU and
label lines too), the names used as operands, the EQU names and the start are saved with the
program and written again by <i>File &gt; Export &gt; Assembly</i>. <i>Edit &gt; Comment...</i>, or
<i>Comment...</i> in a line's context menu, types the comment of the line last clicked. A program
that uses none of them is saved exactly as before. An older Tarnek opens a program that uses them
with every address and byte as saved; it drops the comments and names, runs from the first line,
and an edit there renumbers the code after it as one run.</p>

<h3><a name='zoom'>Zoom</a></h3>
<p><i>View &gt; Zoom In</i> (Ctrl++), <i>Zoom Out</i> (Ctrl+-) and <i>Actual Size</i> (Ctrl+0) make every
window larger or smaller together, from 100 % to 300 %, for a projector or a large screen. Tarnek
starts again at the zoom you left it at.</p>

<h3><a name='kit'>Trainer kit</a></h3>
<p><i>View &gt; Trainer Kit</i> is a trainer kit's hex keypad and six-digit display (four address digits,
two data digits) over a small monitor. It works on the same machine as every window: a byte entered is in
memory at once, and a program started with GO runs as Execute does, with breakpoints, Pause and Step Back.
GO and SINGLE STEP run what is in memory (the listing is not loaded over it) and keep the registers. Like
the debug windows it is never on screen with the Mnemonic Pad. Every key has its keyboard key shown under
its name; a digit typed into a field replaces it, the next digits shift in from the right.</p>
<p><b>Where the keyboard reaches the kit:</b> in the kit&rsquo;s window always. In the main window too,
as long as the kit is the window you used last: key a program in, click into the listing to read it, and
type on. The main window keeps its own keys all the same: Ctrl, Alt and the function keys are its
shortcuts and menus (Ctrl+D is the Memory Dump, not D), Shift+Del is Cut, a text field and the menu bar
keep what you type. Once you have used another window (the Registers, the Memory Dump, the Trainer...), the keys are the
main window&rsquo;s again until you click into the kit. On a small screen, or zoomed in, the kit makes
its keys and digits smaller so that it is always whole on the screen.</p>
<table border='1' cellspacing='0' cellpadding='3'>
<tr><th>Key (keyboard)</th><th>What it does</th><th>Display</th></tr>
<tr><td>RESET (R)</td><td>Ends any command; stops a program started with GO.</td><td>the prompt &ldquo;-&rdquo;</td></tr>
<tr><td>SUBST MEM (M), address, NEXT (Enter)</td><td>Examine/Substitute Memory: shows the byte at the address.
Digits typed change the byte in memory at once. NEXT goes to the next address, PREV (Backspace) to the one
before.</td><td>2000 3E</td></tr>
<tr><td>INS (Insert)</td><td>While a byte is shown: the bytes from it to the end of its 4 KB block
(to xFFF) move up one and 00 takes its place. Refused with &ldquo;Err&rdquo; if the block&rsquo;s last byte is
not 00, so nothing is lost.</td><td>2001 00</td></tr>
<tr><td>DEL (Delete)</td><td>While a byte is shown: it is removed, the rest of its 4 KB block moves down one
and 00 enters at the block&rsquo;s end.</td><td>2001 05</td></tr>
<tr><td>EXAM REG (X), register key</td><td>Shows a register; digits typed change it. NEXT walks
A B C D E F I H L SP PC (and round again), PREV back. Register keys: A&ndash;F for A&ndash;F (F is the flag
byte S Z &ndash; AC &ndash; P &ndash; CY), 1 for I (the interrupt mask as RIM shows it: IE M7.5 M6.5 M5.5),
8 for H, 9 for L, 4 for SP, 6 for PC.</td><td>&nbsp;&nbsp;&nbsp;A 05; 2FF0 SP</td></tr>
<tr><td>GO (G), address, EXEC (.)</td><td>Runs the program from the address (preset to PC) in the run
thread. While it runs only RESET and VECT INTR reach the kit. When it stops (HLT, a breakpoint, RESET) the
display shows PC and the opcode there, without a message box.</td><td>&nbsp;run, then 2003 00</td></tr>
<tr><td>SINGLE STEP (S), address, NEXT</td><td>Executes the one instruction at the address; each NEXT
executes the next, from wherever the program is (after a Step Back, from where that left it). It is the
Build menu&rsquo;s Step Execute: an interrupt accepted is a step of its own (PC at its vector), and with a lab
bench its devices take part. Step Back undoes them. A digit typed starts a new address.</td><td>2002 76</td></tr>
<tr><td>FILL (L): start, NEXT, end, NEXT, byte, EXEC</td><td>Fills start to end inclusive with the byte.
The data field says which number is being typed (S, E).</td><td>the prompt</td></tr>
<tr><td>BLOCK MOVE (K): start, NEXT, end, NEXT, destination, EXEC</td><td>Copies the block to the
destination as it was, also when the two overlap (S, E, d). A block that would run past FFFF is
refused.</td><td>the prompt</td></tr>
<tr><td>VECT INTR (V)</td><td>Raises RST 7.5 (vector 003C), taken when the program has enabled interrupts
and cleared its mask.</td><td>unchanged</td></tr>
<tr><td>a key out of place</td><td>A digit at the prompt, NEXT or EXEC where there is nothing to go on with,
a register key that names no register, a reversed range; GO or SINGLE STEP while a program started from the
Build menu runs (the kit leaves that run alone; <i>Build &gt; Pause Execution</i> ends it).</td><td>Err (until a command key)</td></tr>
</table>
<p><b>The display from a program:</b> a program run with GO drives the display through output ports 30H
(the address field&rsquo;s left two digits), 31H (its right two) and 32H (the data field), each byte shown
as two hex digits, as the kit&rsquo;s display latches are wired: once it has written a new byte to one of
them the display shows the three ports, while it runs and after it stops, until the next key. The
Trainer&rsquo;s LEDs, switches and digits (<i>View &gt; Trainer</i>) keep working beside the kit.
A screen reader reads the display as &ldquo;address 3000, data 3E&rdquo;.</p>
<h3><a name='reference'>Instruction reference</a></h3>
<p>Bytes, opcodes, timing and flags of every instruction the pad can enter. Timing is machine cycles /
T-states; for a conditional jump, call or return it depends on whether the condition holds. M means the
memory byte whose address is in HL.</p>
<p><b>DAA</b> corrects A after adding two BCD numbers: it adds 06 when the low digit is above 9 or AC is set,
and 60 when the high digit is above 9 or CY is set. It never clears CY: a carry that was already set
stays set, so a BCD sum of several bytes can go on with ADC.</p>
<p><b>RST n</b> works in one of two ways, chosen under <i>Options &gt; Restart instructions call their
vector</i> (off unless you turn it on; the choice is remembered). Off: RST n only moves PC on to the next
instruction and takes no time (0 / 0), as programs written for this simulator expect. On: RST n works as on
the 8085, a one-byte call to address 8&times;n: it pushes the address after it and jumps, 3 machine cycles
and 12 T-states (3 / 12).</p>
<p><b>Interrupts</b> (buttons in <i>View &gt; Trainer</i>): TRAP jumps to 0024, RST 7.5 to 003C, RST 6.5 to
0034 and RST 5.5 to 002C, in that order of priority. Accepting one pushes PC and takes 3 machine cycles and
12 T-states. TRAP is always accepted; the other three only while interrupts are enabled and their mask is
clear. <b>EI</b> enables them from the end of the instruction after it; <b>DI</b>, Reset and every accepted
interrupt disable them. After Reset all three masks are set. <b>SIM</b> takes A as
SOD SDE &ndash; R7.5 MSE M7.5 M6.5 M5.5: with MSE (bit 3) set it loads the three masks (1 masks), R7.5
(bit 4) forgets a pending RST 7.5, and with SDE (bit 6) set SOD (bit 7) goes to the serial output.
<b>RIM</b> loads A with SID I7.5 I6.5 I5.5 IE M7.5 M6.5 M5.5: the pending lines, the enable flag and the
masks (right after Reset that is 07); the first RIM after a TRAP shows the enable flag as it was before the
TRAP. HLT with interrupts enabled and a line unmasked waits for an interrupt instead of ending the run.</p>
)");
    html += InstructionTable();
    html += QStringLiteral("</body></html>");
    return html;
}

HelpWindow::HelpWindow(QWidget* parent) : QTextBrowser(parent) {
    setWindowFlag(Qt::Window);
    setWindowTitle(QCoreApplication::translate("HelpWindow", "Tarnek Help"));
    setObjectName(QStringLiteral("HelpWindow"));
    setOpenLinks(true);
    setHtml(HelpHtml());
    resize(760, 560);
    for (const QKeySequence& keys : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        auto* shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, &QWidget::close);
    }
}

void HelpWindow::PlaceBeside(const QWidget* mainWindow, const QRect& keepClear) {
    mainWindow_ = mainWindow;
    keepClear_ = keepClear;
    placed_ = false;
}

void HelpWindow::Place() {
    const QScreen* screen = mainWindow_ ? mainWindow_->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    setGeometry(HelpPlace(screen->availableGeometry(), keepClear_, frameGeometry().size() - geometry().size()));
}

void HelpWindow::ShowTopic(const QString& anchor) {
    show();
    if (!placed_) {
        // Placed once it is shown, when its frame is known; after that where the student left it.
        placed_ = true;
        Place();
    }
    raise();
    activateWindow();
    if (!anchor.isEmpty()) scrollToAnchor(anchor);
}

}  // namespace tarnek
