// SPDX-License-Identifier: MIT
// The kit's monitor key by key: each case presses keys on a cleared machine and reads the
// display and the machine afterwards. The expected texts are worked out by hand from the
// key sequences and the 8085 user's manual (MVI A,05 is 3E 05; HLT is 76 and leaves PC
// past itself; the flag byte is S Z - AC - P - CY).
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "assembly/AssemblyImport.h"
#include "bench/Bench.h"
#include "bench/BenchFile.h"
#include "execution/Breakpoints.h"
#include "execution/LabBench.h"
#include "execution/RunDisplay.h"
#include "execution_support.h"
#include "kit/KitExecution.h"
#include "kit/MemoryListing.h"
#include "kit/Monitor.h"
#include "machine/MachineLock.h"
#include "machine/MachineState.h"
#include "program/ProgramReset.h"

namespace tarnek {
// Failures show the display as it reads: "2002 06".
inline void PrintTo(const KitDisplay& d, std::ostream* os) { *os << '"' << d.address << ' ' << d.data << '"'; }
}  // namespace tarnek

namespace tarnek::test {
namespace {

// Runs nothing on a thread: GO records its address, a step executes one instruction.
class RecordingRunner final : public KitRunner {
public:
    std::vector<std::uint16_t> goes;
    bool running = false;
    int stops = 0;
    bool Go(std::uint16_t address) override {
        goes.push_back(address);
        running = true;
        return true;
    }
    bool Step(std::uint16_t address) override {
        if (running) return false;
        std::lock_guard hold(MachineLock());
        Machine().PC = address;
        ExecuteInstruction();
        return true;
    }
    void Stop() override {
        ++stops;
        running = false;
    }
    bool Running() const override { return running; }
};

// "SUBST 2 0 0 0 NEXT 3 E" -> the keys; the hex keys by their digit.
std::vector<KitKey> Keys(const std::string& text) {
    static const std::pair<const char*, KitKey> kNamed[] = {
        {"RESET", KitKey::Reset},     {"VECT", KitKey::VectIntr}, {"SUBST", KitKey::SubstMem}, {"REG", KitKey::ExamReg},
        {"NEXT", KitKey::Next},       {"PREV", KitKey::Prev},     {"GO", KitKey::Go},          {"EXEC", KitKey::Exec},
        {"STEP", KitKey::SingleStep}, {"INS", KitKey::Ins},       {"DEL", KitKey::Del},        {"FILL", KitKey::Fill},
        {"MOVE", KitKey::BlockMove}};
    std::vector<KitKey> keys;
    std::istringstream in(text);
    std::string word;
    while (in >> word) {
        bool named = false;
        for (const auto& [name, key] : kNamed)
            if (word == name) {
                keys.push_back(key);
                named = true;
            }
        if (!named) {
            EXPECT_EQ(word.size(), 1u) << word;
            keys.push_back(HexKey(std::stoi(word, nullptr, 16)));
        }
    }
    return keys;
}

class KitMonitorTest : public ::testing::Test {
protected:
    void SetUp() override { ResetProgram(); }
    void TearDown() override { ResetProgram(); }
    void PressAll(Monitor& monitor, const std::string& keys) {
        for (KitKey k : Keys(keys)) monitor.Press(k);
    }
    static std::uint8_t At(std::uint16_t a) { return ReadMemory(Machine(), a); }
};

struct KeyCase {
    const char* name;
    const char* before;  // memory set up as "address=byte address=byte"
    const char* keys;
    const char* address;  // the display afterwards
    const char* data;
    std::function<void(const MachineState&)> check;
};

void Poke(const std::string& text) {
    std::istringstream in(text);
    std::string cell;
    while (in >> cell) {
        const auto eq = cell.find('=');
        WriteMemory(Machine(), static_cast<std::uint16_t>(std::stoi(cell.substr(0, eq), nullptr, 16)),
                    static_cast<std::uint8_t>(std::stoi(cell.substr(eq + 1), nullptr, 16)));
    }
}

// clang-format off
const KeyCase kCases[] = {
    {"ResetShowsThePrompt", "", "RESET", "-   ", "  ", nullptr},
    {"SubstMemShowsTheAddressAsTyped", "", "SUBST 2 0 0 0", "2000", "  ", nullptr},
    {"AFifthDigitPushesTheFirstOut", "", "SUBST 1 2 0 0 0", "2000", "  ", nullptr},
    {"NextShowsTheByteThere", "2000=C3", "SUBST 2 0 0 0 NEXT", "2000", "C3", nullptr},
    {"ThreeBytesEnteredAreInMemoryAtOnce", "", "SUBST 2 0 0 0 NEXT 3 E NEXT 0 5 NEXT 7 6", "2002", "76",
     [](const MachineState& m) {
         EXPECT_EQ(ReadMemory(m, 0x2000), 0x3E);
         EXPECT_EQ(ReadMemory(m, 0x2001), 0x05);
         EXPECT_EQ(ReadMemory(m, 0x2002), 0x76);
     }},
    {"TheFirstDigitReplacesTheByte", "2000=FF", "SUBST 2 0 0 0 NEXT 7", "2000", "07",
     [](const MachineState& m) { EXPECT_EQ(ReadMemory(m, 0x2000), 0x07); }},
    {"PrevGoesBackAndKeepsTheByte", "", "SUBST 2 0 0 0 NEXT 3 E NEXT 0 5 PREV", "2000", "3E",
     [](const MachineState& m) { EXPECT_EQ(ReadMemory(m, 0x2001), 0x05); }},
    {"NextWrapsFromFFFFToZero", "0000=11", "SUBST F F F F NEXT NEXT", "0000", "11", nullptr},
    {"InsertMakesRoomAndShiftsTheTail", "2000=3E 2001=05 2002=76", "SUBST 2 0 0 1 NEXT INS", "2001", "00",
     [](const MachineState& m) {
         EXPECT_EQ(ReadMemory(m, 0x2000), 0x3E);
         EXPECT_EQ(ReadMemory(m, 0x2001), 0x00);
         EXPECT_EQ(ReadMemory(m, 0x2002), 0x05);
         EXPECT_EQ(ReadMemory(m, 0x2003), 0x76);
     }},
    {"InsertThatWouldPushOutTheBlocksLastByteIsRefused", "2001=05 2FFF=99", "SUBST 2 0 0 1 NEXT INS", "Err ", "  ",
     [](const MachineState& m) {
         EXPECT_EQ(ReadMemory(m, 0x2001), 0x05);
         EXPECT_EQ(ReadMemory(m, 0x2FFF), 0x99);
         EXPECT_EQ(ReadMemory(m, 0x3000), 0x00);
     }},
    {"DeleteClosesTheGap", "2000=3E 2001=00 2002=05 2003=76 2FFF=44", "SUBST 2 0 0 1 NEXT DEL", "2001", "05",
     [](const MachineState& m) {
         EXPECT_EQ(ReadMemory(m, 0x2002), 0x76);
         EXPECT_EQ(ReadMemory(m, 0x2FFE), 0x44);
         EXPECT_EQ(ReadMemory(m, 0x2FFF), 0x00);
     }},
    {"InsertOutsideMemoryIsAnError", "", "RESET INS", "Err ", "  ", nullptr},
    {"AHexKeyAtThePromptIsAnError", "", "RESET 5", "Err ", "  ", nullptr},
    {"AnErrorWaitsForACommandKey", "", "RESET 5 NEXT 3 SUBST 4", "0004", "  ", nullptr},
    {"ExamRegShowsTheRegisterByName", "", "REG A", "   A", "00", nullptr},
    {"TypedDigitsGoIntoTheRegister", "", "REG A 4 2", "   A", "42", [](const MachineState& m) { EXPECT_EQ(m.A, 0x42); }},
    {"NextWalksBCDEFlagsMask", "", "REG A NEXT 1 NEXT NEXT NEXT NEXT", "   F", "00",
     [](const MachineState& m) { EXPECT_EQ(m.B, 0x01); }},
    {"FlagsAreThePackedByte", "", "REG F D 5", "   F", "D5",
     [](const MachineState& m) {
         EXPECT_EQ(m.S, 1);
         EXPECT_EQ(m.Z, 1);
         EXPECT_EQ(m.AC, 1);
         EXPECT_EQ(m.P, 1);
         EXPECT_EQ(m.CY, 1);
     }},
    // After a reset the three masks are set and IE is clear: 0111.
    {"TheMaskAsRIMShowsIt", "", "REG 1", "   I", "07", nullptr},
    {"ClearingTheMaskUnmasksAll", "", "REG 1 8", "   I", "08",
     [](const MachineState& m) {
         EXPECT_EQ(m.interrupts.IE, 1);
         EXPECT_EQ(m.interrupts.M75, 0);
         EXPECT_EQ(m.interrupts.M55, 0);
     }},
    {"HAndLThenSPInTheAddressField", "", "REG 8 NEXT 3 4 NEXT 2 F F 0", "2FF0", "SP",
     [](const MachineState& m) {
         EXPECT_EQ(m.L, 0x34);
         EXPECT_EQ(m.SP, 0x2FF0);
     }},
    {"NextAfterPCComesBackToA", "", "REG 6 NEXT", "   A", "00", nullptr},
    {"PrevBeforeAIsPC", "", "REG A PREV 2 0 0 0", "2000", "PC", [](const MachineState& m) { EXPECT_EQ(m.PC, 0x2000); }},
    {"AKeyThatNamesNoRegisterIsAnError", "", "REG 0", "Err ", "  ", nullptr},
    {"FillWritesTheRangeInclusive", "", "FILL 2 0 1 0 NEXT 2 0 1 3 NEXT A A EXEC", "-   ", "  ",
     [](const MachineState& m) {
         EXPECT_EQ(ReadMemory(m, 0x200F), 0x00);
         EXPECT_EQ(ReadMemory(m, 0x2010), 0xAA);
         EXPECT_EQ(ReadMemory(m, 0x2013), 0xAA);
         EXPECT_EQ(ReadMemory(m, 0x2014), 0x00);
     }},
    {"FillShowsWhichNumberIsTyped", "", "FILL 2 0 1 0 NEXT 2", "0002", " E", nullptr},
    {"AReversedFillIsAnErrorAndWritesNothing", "", "FILL 2 0 1 3 NEXT 2 0 1 0 NEXT A A EXEC", "Err ", "  ",
     [](const MachineState& m) { EXPECT_EQ(ReadMemory(m, 0x2010), 0x00); }},
    // An overlapping move up keeps the source as it was: 01 02 03 at 2000 moved to 2001.
    {"BlockMoveUpOverItselfCopiesTheOriginal", "2000=01 2001=02 2002=03", "MOVE 2 0 0 0 NEXT 2 0 0 2 NEXT 2 0 0 1 EXEC", "-   ", "  ",
     [](const MachineState& m) {
         EXPECT_EQ(ReadMemory(m, 0x2001), 0x01);
         EXPECT_EQ(ReadMemory(m, 0x2002), 0x02);
         EXPECT_EQ(ReadMemory(m, 0x2003), 0x03);
     }},
    {"BlockMoveDown", "2001=01 2002=02", "MOVE 2 0 0 1 NEXT 2 0 0 2 NEXT 2 0 0 0 EXEC", "-   ", "  ",
     [](const MachineState& m) {
         EXPECT_EQ(ReadMemory(m, 0x2000), 0x01);
         EXPECT_EQ(ReadMemory(m, 0x2001), 0x02);
     }},
    {"ABlockPastFFFFIsRefused", "2000=01", "MOVE 2 0 0 0 NEXT 2 0 0 1 NEXT F F F F EXEC", "Err ", "  ",
     [](const MachineState& m) { EXPECT_EQ(ReadMemory(m, 0xFFFF), 0x00); }},
    // SINGLE STEP from 2000 over MVI A,05 / HLT: PC 2002 and the HLT's opcode, then 2003.
    {"SingleStepShowsPCAndTheOpcode", "2000=3E 2001=05 2002=76", "STEP 2 0 0 0 NEXT", "2002", "76",
     [](const MachineState& m) {
         EXPECT_EQ(m.A, 0x05);
         EXPECT_EQ(m.PC, 0x2002);
     }},
    {"SingleStepOnOverTheHalt", "2000=3E 2001=05 2002=76", "STEP 2 0 0 0 NEXT NEXT", "2003", "00",
     [](const MachineState& m) { EXPECT_EQ(m.PC, 0x2003); }},
    {"ExecOutsideGoIsAnError", "", "SUBST 2 0 0 0 EXEC", "Err ", "  ", nullptr},
};
// clang-format on

TEST_F(KitMonitorTest, KeySequences) {
    for (const KeyCase& c : kCases) {
        SCOPED_TRACE(c.name);
        ResetProgram();
        Poke(c.before);
        RecordingRunner runner;
        Monitor monitor(Machine(), runner);
        PressAll(monitor, c.keys);
        const KitDisplay shown = monitor.Display();
        EXPECT_EQ(shown.address, c.address);
        EXPECT_EQ(shown.data, c.data);
        if (c.check) c.check(Machine());
    }
}

TEST_F(KitMonitorTest, GoRunsFromTheTypedAddressAndOnlyResetReachesTheRun) {
    RecordingRunner runner;
    Monitor monitor(Machine(), runner);
    PressAll(monitor, "GO 2 0 0 0 EXEC");
    EXPECT_EQ(runner.goes, std::vector<std::uint16_t>{0x2000});
    EXPECT_EQ(monitor.Display(), (KitDisplay{" run", "  "}));
    PressAll(monitor, "SUBST 5 NEXT");  // a running program keeps the kit
    EXPECT_EQ(monitor.Display(), (KitDisplay{" run", "  "}));
    PressAll(monitor, "RESET");
    EXPECT_EQ(runner.stops, 1);
    EXPECT_EQ(monitor.Display(), (KitDisplay{"-   ", "  "}));
}

TEST_F(KitMonitorTest, AProgramDrivesTheDisplayThroughItsPorts) {
    RecordingRunner runner;
    Monitor monitor(Machine(), runner);
    PressAll(monitor, "GO 2 0 0 0 EXEC");
    {
        std::lock_guard hold(MachineLock());
        Machine().ports[kKitAddressHighPort] = 0x12;
        Machine().ports[kKitAddressLowPort] = 0x34;
        Machine().ports[kKitDataPort] = 0x5A;
    }
    EXPECT_EQ(monitor.Display(), (KitDisplay{"1234", "5A"}));
    runner.running = false;  // the program halted: what it wrote stays
    EXPECT_EQ(monitor.Display(), (KitDisplay{"1234", "5A"}));
}

TEST_F(KitMonitorTest, VectIntrRaisesRst75) {
    RecordingRunner runner;
    Monitor monitor(Machine(), runner);
    monitor.Press(KitKey::VectIntr);
    EXPECT_EQ(Machine().interrupts.latch75, 1);
}

TEST(KitDisplayTest, ScreenReaderText) {
    EXPECT_EQ(SpokenDisplay({"3000", "3E"}), "address 3000, data 3E");
    EXPECT_EQ(SpokenDisplay({"-   ", "  "}), "prompt");
    EXPECT_EQ(SpokenDisplay({"Err ", "  "}), "error");
    EXPECT_EQ(SpokenDisplay({"2000", "  "}), "address 2000, data blank");
    EXPECT_EQ(SpokenDisplay({"   A", "05"}), "address A, data 05");
    // Segment patterns of the usual common-cathode digits: 0 lights a-f, 8 all seven.
    EXPECT_EQ(KitSegments('0'), 0x3F);
    EXPECT_EQ(KitSegments('8'), 0x7F);
    EXPECT_EQ(KitSegments('E'), 0x79);
    EXPECT_EQ(KitSegments(' '), 0x00);
}

// The whole path the window takes: keys in, a run in the run thread, the stop on screen.
class KitRunTest : public ExecutionTest {};

TEST_F(KitRunTest, AProgramEnteredOnTheKeysRunsInTheRunThread) {
    ExecutionKitRunner runner(host);
    Monitor monitor(Machine(), runner);
    for (KitKey k : Keys("RESET SUBST 2 0 0 0 NEXT 3 E NEXT 0 5 NEXT 7 6 NEXT GO 2 0 0 0 EXEC")) monitor.Press(k);
    AwaitRunEnd();
    const MachineState m = ReadMachine();
    EXPECT_EQ(m.A, 0x05);
    EXPECT_EQ(m.PC, 0x2003);
    EXPECT_TRUE(Execution().halted);
    EXPECT_EQ(monitor.Display(), (KitDisplay{"2003", "00"}));
    // Single step again from 2000; the step is undoable by Step Back.
    for (KitKey k : Keys("STEP 2 0 0 0 NEXT")) monitor.Press(k);
    EXPECT_EQ(monitor.Display(), (KitDisplay{"2002", "76"}));
    EXPECT_TRUE(StepBack(host));
    EXPECT_EQ(ReadMachine().PC, 0x2000);
}

TEST_F(KitRunTest, ABreakpointStopsARunFromTheKit) {
    ExecutionKitRunner runner(host);
    Monitor monitor(Machine(), runner);
    // 2000 MVI A,05; 2002 MVI B,07; 2004 HLT; a stop marked on 2002.
    Poke("2000=3E 2001=05 2002=06 2003=07 2004=76");
    SetBreakpointMark(Machine(), 0x2002, true);
    for (KitKey k : Keys("GO 2 0 0 0 EXEC")) monitor.Press(k);
    AwaitRunEnd();
    EXPECT_EQ(ReadMachine().PC, 0x2002);
    EXPECT_EQ(ReadMachine().B, 0x00);
    EXPECT_EQ(monitor.Display(), (KitDisplay{"2002", "06"}));
}

// SINGLE STEP is Step Execute's step: VECT INTR raises RST 7.5; EI lets an interrupt in only
// after the instruction that follows it (8085 user's manual), and the acknowledge is a step
// of its own: 2008 pushed (high byte at SP-1, low at SP-2), PC at the vector 003CH.
TEST_F(KitRunTest, ASingleStepTakesAnInterruptAsAStepOfItsOwnAndStepBackUndoesIt) {
    ExecutionKitRunner runner(host);
    Monitor monitor(Machine(), runner);
    // 2000 LXI SP,3000; 2003 MVI A,08; 2005 SIM (all three unmasked); 2006 EI; 2007 NOP; 2008 NOP.
    Poke("2000=31 2001=00 2002=30 2003=3E 2004=08 2005=30 2006=FB 2007=00 2008=00");
    for (KitKey k : Keys("STEP 2 0 0 0 NEXT NEXT NEXT NEXT")) monitor.Press(k);
    ASSERT_EQ(monitor.Display(), (KitDisplay{"2007", "00"}));
    monitor.Press(KitKey::VectIntr);
    monitor.Press(KitKey::Next);  // the NOP after EI runs first
    EXPECT_EQ(monitor.Display(), (KitDisplay{"2008", "00"}));
    monitor.Press(KitKey::Next);  // the acknowledge alone
    EXPECT_EQ(monitor.Display(), (KitDisplay{"003C", "00"}));
    MachineState m = ReadMachine();
    EXPECT_EQ(m.SP, 0x2FFE);
    EXPECT_EQ(ReadMemory(m, 0x2FFF), 0x20);
    EXPECT_EQ(ReadMemory(m, 0x2FFE), 0x08);
    EXPECT_EQ(m.interrupts.IE, 0);
    // Step Back undoes the acknowledge alone: the request waits again, interrupts on.
    ASSERT_TRUE(StepBack(host));
    m = ReadMachine();
    EXPECT_EQ(m.PC, 0x2008);
    EXPECT_EQ(m.SP, 0x3000);
    EXPECT_EQ(m.interrupts.IE, 1);
    EXPECT_EQ(m.interrupts.latch75, 1);
}

// With a lab bench loaded the step reaches its chips: mode 2 of an 8255 (control word C0H:
// mode set, group A mode 2) is refused, and the refusal is told, not passed over.
TEST_F(KitRunTest, ASingleStepReachesTheBenchAndItsRefusalIsTold) {
    auto config = bench::ParseBench("[[chip]]\ntype = \"8255\"\nio = \"80\"\n", "test.bench");
    ASSERT_TRUE(std::holds_alternative<bench::BenchConfig>(config));
    {
        std::lock_guard hold(MachineLock());
        LabBench().Put(Machine(), std::make_unique<bench::Bench>(std::get<bench::BenchConfig>(config)), "");
    }
    ExecutionKitRunner runner(host);
    Monitor monitor(Machine(), runner);
    // 2000 MVI A,C0; 2002 OUT 83 (the 8255's control register at 80H + 3).
    Poke("2000=3E 2001=C0 2002=D3 2003=83");
    for (KitKey k : Keys("STEP 2 0 0 0 NEXT")) monitor.Press(k);
    EXPECT_EQ(host.Messages(), std::vector<std::string>{});
    monitor.Press(KitKey::Next);
    const auto messages = host.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].starts_with("message: OUT 83H with C0H: the 8255@80 cannot take it")) << messages[0];
    EXPECT_EQ(monitor.Display(), (KitDisplay{"2004", "00"}));
    // What the chip was told cannot be taken back.
    EXPECT_FALSE(StepBack(host));
}

// After Step Back the kit shows where the program is and steps on from there, the history
// kept: 2000 MVI A,05 / 2002 MVI B,07 / 2004 HLT.
TEST_F(KitRunTest, AfterStepBackTheKitStepsOnFromWhereTheProgramIs) {
    ExecutionKitRunner runner(host);
    Monitor monitor(Machine(), runner);
    Poke("2000=3E 2001=05 2002=06 2003=07 2004=76");
    for (KitKey k : Keys("STEP 2 0 0 0 NEXT NEXT")) monitor.Press(k);
    ASSERT_EQ(monitor.Display(), (KitDisplay{"2004", "76"}));
    ASSERT_TRUE(StepBack(host));
    EXPECT_EQ(monitor.Display(), (KitDisplay{"2002", "06"}));
    EXPECT_EQ(ReadMachine().B, 0x00);
    monitor.Press(KitKey::Next);  // MVI B,07 again, not the HLT
    EXPECT_EQ(monitor.Display(), (KitDisplay{"2004", "76"}));
    EXPECT_EQ(ReadMachine().B, 0x07);
    EXPECT_FALSE(Execution().halted);
    // Both steps are still there to undo.
    ASSERT_TRUE(StepBack(host));
    ASSERT_TRUE(StepBack(host));
    EXPECT_EQ(ReadMachine().PC, 0x2000);
    EXPECT_EQ(ReadMachine().A, 0x00);
}

// A GO on a lab bench: LEDs on an 8255's port B light as the program writes it, and the
// same program drives the kit's display through ports 30H-32H beside them.
TEST_F(KitRunTest, AGoRunsOnTheBenchAndDrivesTheDisplayBesideIt) {
    auto config = bench::ParseBench(
        "[[chip]]\ntype = \"8255\"\nio = \"80\"\n[[board]]\ntype = \"leds\"\non = \"8255@80:B\"\n", "test.bench");
    ASSERT_TRUE(std::holds_alternative<bench::BenchConfig>(config));
    {
        std::lock_guard hold(MachineLock());
        LabBench().Put(Machine(), std::make_unique<bench::Bench>(std::get<bench::BenchConfig>(config)), "");
    }
    ExecutionKitRunner runner(host);
    Monitor monitor(Machine(), runner);
    // MVI A,80 / OUT 83 (mode set, every port an output, mode 0) / MVI A,A5 / OUT 81 (port B)
    // / MVI A,12 / OUT 30 / MVI A,34 / OUT 31 / MVI A,56 / OUT 32 / HLT, from 2000.
    Poke(
        "2000=3E 2001=80 2002=D3 2003=83 2004=3E 2005=A5 2006=D3 2007=81 2008=3E 2009=12 200A=D3 200B=30 "
        "200C=3E 200D=34 200E=D3 200F=31 2010=3E 2011=56 2012=D3 2013=32 2014=76");
    for (KitKey k : Keys("GO 2 0 0 0 EXEC")) monitor.Press(k);
    AwaitRunEnd();
    EXPECT_EQ(host.Messages(), std::vector<std::string>{});  // no refusal, no message box at HLT
    EXPECT_EQ(ReadMachine().PC, 0x2015);
    EXPECT_EQ(monitor.Display(), (KitDisplay{"1234", "56"}));
    std::lock_guard hold(MachineLock());
    ASSERT_EQ(LabBench().Get()->Boards().size(), 1u);
    EXPECT_EQ(LabBench().Get()->Boards()[0].value, 0xA5);
}

// Pause ends a run from the kit as any run (quietly: the display shows where it stopped),
// and Step Back undoes the run's last instruction.
TEST_F(KitRunTest, PauseStopsAGoAndStepBackUndoesItsLastInstruction) {
    ExecutionKitRunner runner(host);
    Monitor monitor(Machine(), runner);
    // 2000 INR A / 2001 JMP 2000: A counts for ever.
    Poke("2000=3C 2001=C3 2002=00 2003=20");
    for (KitKey k : Keys("GO 2 0 0 0 EXEC")) monitor.Press(k);
    ASSERT_TRUE(WaitForCycles(1000));
    PauseExecution();
    AwaitRunEnd();
    EXPECT_FALSE(monitor.Running());
    EXPECT_EQ(host.Messages(), std::vector<std::string>{});
    const MachineState paused = ReadMachine();
    ASSERT_TRUE(paused.PC == 0x2000 || paused.PC == 0x2001) << paused.PC;
    EXPECT_EQ(monitor.Display().address, paused.PC == 0x2000 ? "2000" : "2001");
    ASSERT_TRUE(StepBack(host));
    const MachineState back = ReadMachine();
    // Back over INR A (to 2000, A one less) or over JMP (to 2001, A as it was).
    if (paused.PC == 0x2001) {
        EXPECT_EQ(back.PC, 0x2000);
        EXPECT_EQ(back.A, static_cast<std::uint8_t>(paused.A - 1));
    } else {
        EXPECT_EQ(back.PC, 0x2001);
        EXPECT_EQ(back.A, paused.A);
    }
}

// SINGLE STEP pressed at once after Pause, while the paused run is still winding down,
// steps (as Step Execute waits for that run) rather than showing "Err". The run is slowed
// so it is surely still sleeping in its delay when the key comes.
TEST_F(KitRunTest, ASingleStepRightAfterPauseWaitsForThePausedRunAndSteps) {
    ExecutionKitRunner runner(host);
    Monitor monitor(Machine(), runner);
    RunDisplay().instructionDelay = 200.0;  // ms between instructions
    // 2000 INR A / 2001 JMP 2000.
    Poke("2000=3C 2001=C3 2002=00 2003=20");
    for (KitKey k : Keys("GO 2 0 0 0 EXEC")) monitor.Press(k);
    ASSERT_TRUE(WaitForCycles(0));
    PauseExecution();
    for (KitKey k : Keys("STEP NEXT")) monitor.Press(k);
    EXPECT_NE(monitor.Display().address, "Err ");
    EXPECT_FALSE(RunThread().Running());
    const MachineState m = ReadMachine();
    // One instruction on from where the run stopped: INR A at 2000 or JMP 2000 at 2001.
    EXPECT_TRUE((m.PC == 0x2001 && m.A >= 1) || (m.PC == 0x2000)) << m.PC;
    EXPECT_EQ(monitor.Display().address, m.PC == 0x2000 ? "2000" : "2001");
}

// While a program started from the Build menu runs, GO and SINGLE STEP on the kit show
// "Err" and leave that run alone; Pause still ends it.
TEST_F(KitRunTest, GoAndSingleStepRefuseWhileARunFromTheBuildMenuGoes) {
    test::EnterCode(Listing(), "JMP 3000", {0xC3, 0x00, 0x30});
    Execute(host);
    ASSERT_TRUE(WaitForCycles(100));
    ExecutionKitRunner runner(host);
    Monitor monitor(Machine(), runner);
    for (const char* keys : {"GO 3 0 0 0 EXEC", "STEP 3 0 0 0 NEXT"}) {
        for (KitKey k : Keys(keys)) monitor.Press(k);
        EXPECT_EQ(monitor.Display(), (KitDisplay{"Err ", "  "})) << keys;
        EXPECT_TRUE(RunThread().Running()) << keys;
        monitor.Press(KitKey::Reset);
    }
    PauseExecution();
    AwaitRunEnd();
    EXPECT_EQ(host.Messages().back(), "run: Execution Stopped By User! \nPress Go to Continue.. ");
}

// A breakpoint set on a listing line before anything was loaded stops a run from the kit
// at that line's address; GO from there goes on past it.
TEST_F(KitRunTest, TheListingsBreakpointsStopAGoAndTheNextGoRunsPastThem) {
    test::EnterCode(Listing(), "MVI A 05", {0x3E, 0x05});
    test::EnterCode(Listing(), "MVI B 07", {0x06, 0x07});
    test::EnterCode(Listing(), "HLT ", {0x76});
    ProgramBreakpoints().Set(1, true);
    ASSERT_EQ(Listing().codeLines[0].address, 0x3000);
    ASSERT_EQ(Listing().codeLines[1].address, 0x3002);
    // The same bytes keyed in on the kit: memory is the program, the listing never loaded.
    ExecutionKitRunner runner(host);
    Monitor monitor(Machine(), runner);
    for (KitKey k : Keys("SUBST 3 0 0 0 NEXT 3 E NEXT 0 5 NEXT 0 6 NEXT 0 7 NEXT 7 6 GO 3 0 0 0 EXEC"))
        monitor.Press(k);
    AwaitRunEnd();
    EXPECT_EQ(ReadMachine().PC, 0x3002);
    EXPECT_EQ(ReadMachine().A, 0x05);
    EXPECT_EQ(ReadMachine().B, 0x00);
    for (KitKey k : Keys("GO EXEC")) monitor.Press(k);
    AwaitRunEnd();
    EXPECT_EQ(ReadMachine().B, 0x07);
    EXPECT_EQ(ReadMachine().PC, 0x3005);  // past the HLT
    EXPECT_TRUE(Execution().halted);
}

}  // namespace
}  // namespace tarnek::test

namespace tarnek::test {
namespace {

// Bytes keyed in on the kit become listing lines as the pad makes them: MVI A,05 / HLT at
// 2000, then an opcode the pad cannot enter (08), a three-byte jump cut off by the range and
// a NOP (00).
TEST_F(KitMonitorTest, ListingFromMemoryMakesThePadsLines) {
    Poke("2000=3E 2001=05 2002=76 2003=08 2004=C3 2005=00");
    const std::string text = AssemblyFromMemory(Machine(), 0x2000, 0x2005);
    EXPECT_EQ(text,
              "        ORG 2000H\n        MVI A, 05H\n        HLT\n        DB 08H\n        DB 0C3H\n        NOP\n");
    const AssemblyImport imported = ImportAssembly(AssemblyFromMemory(Machine(), 0x2000, 0x2002));
    ASSERT_TRUE(imported.ok()) << AssemblyErrorReport(imported, 5);
    ASSERT_GE(imported.listing->codeLines.size(), 3u);
    EXPECT_EQ(imported.listing->codeLines[2].length, 0);
    EXPECT_EQ(imported.listing->codeLines[0].address, 0x2000);
    EXPECT_EQ(imported.listing->codeLines[0].bytes[0], 0x3E);
    EXPECT_EQ(imported.listing->codeLines[0].bytes[1], 0x05);
    EXPECT_EQ(imported.listing->codeLines[1].bytes[0], 0x76);
    // A jump with its address: the label-less operand is the typed address.
    Poke("2010=C3 2011=00 2012=20");
    EXPECT_EQ(AssemblyFromMemory(Machine(), 0x2010, 0x2012), "        ORG 2010H\n        JMP 2000H\n");
}

}  // namespace
}  // namespace tarnek::test
