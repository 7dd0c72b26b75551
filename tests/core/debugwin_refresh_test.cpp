// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <atomic>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "debugwin/ModifyOperations.h"
#include "debugwin/RefreshPass.h"
#include "machine/Interpreter.h"
#include "machine/MachineLock.h"
#include "machine/MachineState.h"
#include "machine/NumberText.h"

namespace tarnek::test {
namespace {

// Records what the windows were told, as the GUI's windows would show it.
struct RecordingHost final : DebugWindowsHost {
    std::vector<std::string> calls;
    CyclesTexts cycles;  // a window's texts before its first refresh: empty
    RegisterTexts registers;
    std::vector<std::string> rows[3];
    int fullRebuilds[3] = {};
    std::vector<int> rebuiltRows[3];
    MachineMutex* lock = nullptr;
    bool drewWithLockHeld = false;
    VisibleRows visible[3] = {};
    VisibleRows VisibleDumpRows(DumpKind kind) const override { return visible[static_cast<int>(kind)]; }

    void CheckLockFree() {
        if (lock == nullptr) return;
        if (lock->try_lock()) {
            lock->unlock();
        } else {
            drewWithLockHeld = true;
        }
    }
    static const char* Name(DumpKind kind) {
        return kind == DumpKind::Memory ? "memory" : kind == DumpKind::Stack ? "stack" : "io";
    }
    void ShowCyclesTexts(const CyclesTexts& t) override {
        CheckLockFree();
        calls.push_back("cycles");
        cycles = t;
    }
    void ShowRegisterTexts(const RegisterTexts& t) override {
        calls.push_back("registers");
        registers = t;
    }
    void RebuildDump(DumpKind kind, const std::vector<std::string>& texts) override {
        CheckLockFree();
        calls.push_back(std::string(Name(kind)) + " full");
        rows[static_cast<int>(kind)] = texts;
        ++fullRebuilds[static_cast<int>(kind)];
    }
    void RebuildDumpRow(DumpKind kind, int row, const std::string& text) override {
        calls.push_back(std::string(Name(kind)) + " row " + std::to_string(row));
        auto& list = rows[static_cast<int>(kind)];
        if (list.size() <= static_cast<std::size_t>(row)) list.resize(static_cast<std::size_t>(row) + 1);
        list[static_cast<std::size_t>(row)] = text;
        rebuiltRows[static_cast<int>(kind)].push_back(row);
    }

    void ForgetRebuilds() {
        calls.clear();
        for (int i = 0; i < 3; ++i) {
            fullRebuilds[i] = 0;
            rebuiltRows[i].clear();
        }
    }
};

class RefreshTest : public ::testing::Test {
protected:
    RefreshTest() { ClearMachine(m, 0x3000); }

    void Load(std::uint16_t address, std::initializer_list<std::uint8_t> bytes) {
        for (std::uint8_t b : bytes) WriteMemory(m, address++, b);
    }
    void Step() { ExecuteInstruction(m, view); }
    void Pass(RefreshScope scope = RefreshScope::Running) {
        host.ForgetRebuilds();
        UpdateDebugWindows(m, view, host, lock, scope);
    }
    const std::vector<std::string>& Rows(DumpKind kind) { return host.rows[static_cast<int>(kind)]; }

    std::unique_ptr<MachineState> machine = std::make_unique<MachineState>();
    MachineState& m = *machine;
    DebugViewState view;
    RecordingHost host;
    MachineMutex lock;
};

struct MemoryRowsCase {
    std::uint16_t start, pc;
    std::vector<int> rows;
};

TEST(MemoryRefresh, RebuildsTheRowsAroundPC) {
    // clang-format off
    const MemoryRowsCase cases[] = {
        {0x3000, 0x3010, {0, 1}},  // PC first in its row: the row before is rebuilt too
        {0x3000, 0x3005, {0}},
        {0x3000, 0x3000, {0}},
        {0x3000, 0x2FFF, {}},
        {0x3000, 0x4000, {255}},   // just past the dump: the last row still qualifies
        {0x3000, 0x4001, {}},
        {0xFF80, 0x0005, {8}},     // wrapped rows compare without wrap-around
        {0xFF80, 0xFFFF, {7}},
        {0xFF80, 0x0000, {8}},     // ...so 0xFFF0 + 16 never reaches 0x0000
    };
    // clang-format on
    auto machine = std::make_unique<MachineState>();
    for (const MemoryRowsCase& c : cases) {
        DebugViewState view;
        view.memoryStart = c.start;
        machine->PC = c.pc;
        EXPECT_EQ(MemoryRowsAroundPC(*machine, view), c.rows) << std::hex << c.start << " " << c.pc;
    }
}

TEST_F(RefreshTest, MemoryRowsShowCellsAsTheyAreNow) {
    view.memoryVisible = true;
    Load(0x3000, {0x3E, 0x05});  // MVI A,05H
    host.rows[0] = DumpTexts(m, view, DumpKind::Memory);
    WriteMemory(m, 0x3200, 0x99);  // elsewhere: stays stale until a full rebuild
    Step();
    Pass();
    EXPECT_EQ(host.rebuiltRows[0], std::vector<int>{0});
    EXPECT_EQ(Rows(DumpKind::Memory)[32].substr(0, 15), " 0x3200    0x00");
    WriteMemory(m, 0x3002, 0x77);
    m.PC = 0x3010;
    Pass();
    EXPECT_EQ(host.rebuiltRows[0], (std::vector<int>{0, 1}));
    EXPECT_EQ(Rows(DumpKind::Memory)[0].substr(0, 27), " 0x3000    0x3E  0x05  0x77");
}

TEST_F(RefreshTest, StackRestartsAtANewlyLoadedStackPointer) {
    view.stackVisible = true;
    Load(0x3000, {0x31, 0x00, 0x21, 0x31, 0x00, 0x21});  // LXI SP,2100H twice
    WriteMemory(m, 0x2100, 0x12);
    WriteMemory(m, 0x20F9, 0x34);
    Step();
    Pass();
    EXPECT_EQ(host.fullRebuilds[1], 1);
    ASSERT_EQ(Rows(DumpKind::Stack).size(), 512u);
    EXPECT_EQ(Rows(DumpKind::Stack)[0], " 0x2100    0x12  0x00  0x00  0x00  0x00  0x00  0x00  0x34");
    EXPECT_EQ(view.lastStackPointer, 0x2100);
    EXPECT_FALSE(view.stackPointerLoaded);

    Step();  // the same SP again only drops the flag; the row holding SP is not rebuilt
    EXPECT_TRUE(view.stackPointerLoaded);
    Pass();
    EXPECT_EQ(host.fullRebuilds[1], 0);
    EXPECT_TRUE(host.rebuiltRows[1].empty());
    EXPECT_FALSE(view.stackPointerLoaded);

    Pass();  // from now on the row holding SP follows every step
    EXPECT_EQ(host.rebuiltRows[1], std::vector<int>{0});
}

TEST_F(RefreshTest, LoadingTheLastStackPointerAgainDoesNotRestart) {
    view.stackVisible = true;
    view.lastStackPointer = 0x0000;    // never reset: what a fresh program starts with
    Load(0x3000, {0x31, 0x00, 0x00});  // LXI SP,0000H
    Step();
    Pass();
    EXPECT_EQ(view.stackStart, 0x0000);
    EXPECT_EQ(host.fullRebuilds[1], 0);
    EXPECT_FALSE(view.stackPointerLoaded);
}

TEST_F(RefreshTest, PushShowsInTheFirstStackRow) {
    view.stackVisible = true;
    m.SP = 0xFFFF;
    m.B = 0xBB;
    m.C = 0xCC;
    Load(0x3000, {0xC5});  // PUSH B
    Step();
    Pass();
    EXPECT_EQ(host.fullRebuilds[1], 0);
    EXPECT_EQ(host.rebuiltRows[1], std::vector<int>{0});
    EXPECT_EQ(Rows(DumpKind::Stack)[0], " 0xFFFF    0x00  0xBB  0xCC  0x00  0x00  0x00  0x00  0x00");
}

struct StackRowsCase {
    std::uint16_t stackStart, sp, pc;
    std::vector<int> rows;
};

TEST(StackRefresh, RebuildsTheRowsAroundPCAndSP) {
    // clang-format off
    const StackRowsCase cases[] = {
        {0xFFFF, 0x0000, 0x3000, {}},       // a fresh window: nothing near
        {0xFFFF, 0xFFF7, 0x3000, {0, 1}},   // SP the first (highest) cell of row 1
        {0xFFFF, 0xFFF0, 0x3000, {1}},
        {0x3010, 0x3000, 0x3005, {1, 2}},   // PC and SP in neighbouring rows
        {0x3010, 0x2000, 0x3008, {0, 1}},   // PC first in row 1: row 0 as well
        {0x0003, 0xFFFB, 0x3000, {1}},      // row 0 crosses 0; row 1 starts at 0xFFFB
        {0x0003, 0xFFFE, 0x3000, {}},       // in the crossing row, but compared unwrapped
    };
    // clang-format on
    auto machine = std::make_unique<MachineState>();
    for (const StackRowsCase& c : cases) {
        DebugViewState view;
        view.stackStart = c.stackStart;
        machine->SP = c.sp;
        machine->PC = c.pc;
        const DumpRefresh refresh = RefreshStack(*machine, view);
        EXPECT_FALSE(refresh.fullRebuild);
        EXPECT_EQ(refresh.rows, c.rows) << std::hex << c.stackStart << " " << c.sp << " " << c.pc;
    }
}

TEST_F(RefreshTest, MemoryWindowEditRebuildsTheStackOnce) {
    view.stackVisible = true;
    view.memoryVisible = true;
    FillMemoryFromWindow(m, view, {"FFF0", "FFFF", "EE"});
    Load(0x3000, {0x00});  // NOP
    Step();
    Pass();
    EXPECT_EQ(host.fullRebuilds[1], 1);
    EXPECT_EQ(Rows(DumpKind::Stack)[0].substr(0, 21), " 0xFFFF    0xEE  0xEE");
    EXPECT_FALSE(view.memoryEdited);
    Pass();
    EXPECT_EQ(host.fullRebuilds[1], 0);
}

TEST_F(RefreshTest, ClosedWindowsLeaveTheirFlagsForLater) {
    view.memoryEdited = true;
    view.stackPointerLoaded = true;
    view.portsAccessed = true;
    Pass();
    EXPECT_TRUE(host.calls.empty());
    EXPECT_TRUE(view.memoryEdited && view.stackPointerLoaded && view.portsAccessed);

    view.stackVisible = view.ioVisible = true;
    Pass();
    EXPECT_EQ(host.fullRebuilds[1], 1);
    EXPECT_EQ(host.fullRebuilds[2], 1);
    EXPECT_FALSE(view.memoryEdited || view.portsAccessed);
}

TEST_F(RefreshTest, InReadsAPortSetWithFillIo) {
    view.registersVisible = view.ioVisible = true;
    FillIo(m, {"80", "3C"});
    Load(0x3000, {0xDB, 0x80});  // IN 80H
    Step();
    Pass();
    EXPECT_EQ(host.registers.A, "3C");
    EXPECT_EQ(host.fullRebuilds[2], 1);
    EXPECT_EQ(Rows(DumpKind::Io)[0x80 / 4], " 0x80    0x3C  0x00  0x00  0x00");
}

TEST_F(RefreshTest, OutRebuildsTheIoDumpOnce) {
    view.ioVisible = true;
    m.A = 0x55;
    Load(0x3000, {0xD3, 0x01, 0x00});  // OUT 01H; NOP
    Step();
    Pass();
    EXPECT_EQ(host.fullRebuilds[2], 1);
    ASSERT_EQ(Rows(DumpKind::Io).size(), 64u);
    EXPECT_EQ(Rows(DumpKind::Io)[0], " 0x00    0x00  0x55  0x00  0x00");
    Step();
    Pass();
    EXPECT_EQ(host.fullRebuilds[2], 0);
    EXPECT_TRUE(host.rebuiltRows[2].empty());
}

TEST_F(RefreshTest, CyclesTextsAppearOnlyWithARefresh) {
    Load(0x3000, {0x3E, 0x05});  // MVI A,05H
    Step();
    Pass();  // window closed: it keeps its empty texts
    EXPECT_EQ(host.cycles, CyclesTexts{});
    view.cyclesVisible = true;
    ResetMachine(m, 0x3000);
    Pass();
    EXPECT_EQ(host.cycles, (CyclesTexts{"0", "0", "0.000 \xC2\xB5s"}));
    Step();
    Pass();
    EXPECT_EQ(host.cycles, (CyclesTexts{"2", "7", "2.279 \xC2\xB5s"}));
    // Past 2^31 and 2^32 a count still reads as the plain positive number it is.
    m.machineCycles = 1234567;
    m.tStates = 5'000'000'000;
    EXPECT_EQ(CyclesWindowTexts(m), (CyclesTexts{"1234567", "5000000000", "1627.604 s"}));
}

TEST(RegistersWindow, ShowsRegistersAndFlagBits) {
    auto machine = std::make_unique<MachineState>();
    MachineState& m = *machine;
    m.A = 0x3C;
    m.B = 0x01;
    m.C = 0xFF;
    m.D = 0x0A;
    m.E = 0xE0;
    m.H = 0x21;
    m.L = 0x00;
    m.PC = 0x3005;
    m.SP = 0x00F0;
    m.S = 1;
    m.Z = 0;
    m.AC = 1;
    m.P = 1;
    m.CY = 1;
    RegisterTexts expected{"3C", "95", "01", "FF", "0A", "E0", "21", "00", "3005", "00F0", "10010101"};
    EXPECT_EQ(RegistersWindowTexts(m), expected);

    ClearFlags(m);
    m.Z = m.P = 1;
    EXPECT_EQ(RegistersWindowTexts(m).F, "44");
    EXPECT_EQ(RegistersWindowTexts(m).flagBits, "01000100");
    EXPECT_EQ(FlagBitsText(0x00), "00000000");
    EXPECT_EQ(FlagBitsText(0xD5), "11010101");
}

TEST_F(RefreshTest, PassServesTheWindowsInOrder) {
    view.cyclesVisible = view.registersVisible = view.memoryVisible = true;
    view.stackVisible = view.ioVisible = true;
    view.portsAccessed = true;
    m.PC = 0x3010;
    m.SP = 0xFFF0;
    Pass();
    EXPECT_EQ(host.calls, (std::vector<std::string>{"cycles", "registers", "memory row 0", "memory row 1",
                                                    "stack row 1", "io full"}));
}

TEST_F(RefreshTest, WindowsDrawWithTheMachineLockFree) {
    view.cyclesVisible = view.ioVisible = true;
    view.portsAccessed = true;
    host.lock = &lock;
    Pass();
    EXPECT_EQ(host.fullRebuilds[2], 1);
    EXPECT_FALSE(host.drewWithLockHeld);
}

// A run thread changing port 1 on every OUT while passes run: once it stops, the last pass
// must show the final value, i.e. no portsAccessed was lost between its test and clearing.
TEST_F(RefreshTest, NoPortChangeIsLostToARunningProgram) {
    view.ioVisible = true;
    Load(0x3000, {0x3C, 0xD3, 0x01, 0xC3, 0x00, 0x30});  // INR A; OUT 01H; JMP 3000H
    std::atomic<bool> done{false};
    std::thread run([&] {
        for (int i = 0; i < 3000; ++i) {
            std::lock_guard hold(lock);
            ExecuteInstruction(m, view);
        }
        done = true;
    });
    int passes = 0;
    while (!done || passes == 0) {
        UpdateDebugWindows(m, view, host, lock);
        ++passes;
    }
    run.join();
    UpdateDebugWindows(m, view, host, lock);
    const std::string expected = " 0x00    0x00  0x" + FormatHex(m.ports[1], 2) + "  0x00  0x00";
    EXPECT_EQ(Rows(DumpKind::Io)[0], expected);
    EXPECT_EQ(m.ports[1], 1000 % 256);
}

// What the student sees must be the machine once it stands still, wherever the program
// wrote; during a run the rows on screen are kept true besides those near PC and SP.
TEST_F(RefreshTest, AStoppedPassMakesEveryRowOfEveryOpenDumpTrue) {
    view.memoryVisible = view.stackVisible = view.ioVisible = true;
    Pass(RefreshScope::Stopped);
    WriteMemory(m, 0x3FF5, 0x42);  // memory row 255, far from PC 0x3000
    WriteMemory(m, 0xF000, 0x24);  // stack row 511 (0xFFFF - 8 * 511 = 0xF007)
    m.ports[0xFC] = 0x77;          // no IN or OUT: portsAccessed stays clear
    Pass(RefreshScope::Stopped);
    EXPECT_EQ(Rows(DumpKind::Memory), DumpTexts(m, view, DumpKind::Memory));
    EXPECT_EQ(Rows(DumpKind::Stack), DumpTexts(m, view, DumpKind::Stack));
    EXPECT_EQ(Rows(DumpKind::Io), DumpTexts(m, view, DumpKind::Io));
    EXPECT_NE(Rows(DumpKind::Memory)[255].find("0x42"), std::string::npos);
    EXPECT_NE(Rows(DumpKind::Io)[63].find("0x77"), std::string::npos);
}

TEST_F(RefreshTest, ARunningPassAlsoRebuildsTheRowsOnScreen) {
    view.memoryVisible = view.ioVisible = true;
    Pass(RefreshScope::Stopped);
    host.visible[static_cast<int>(DumpKind::Memory)] = {100, 3};
    host.visible[static_cast<int>(DumpKind::Io)] = {62, 5};  // runs past the last row
    WriteMemory(m, 0x3000 + 16 * 101, 0x99);
    WriteMemory(m, 0x3000 + 16 * 200, 0x88);  // off screen and far from PC: left for the stop
    Pass(RefreshScope::Running);
    EXPECT_EQ(host.rebuiltRows[static_cast<int>(DumpKind::Memory)], (std::vector<int>{0, 100, 101, 102}));
    EXPECT_EQ(host.rebuiltRows[static_cast<int>(DumpKind::Io)], (std::vector<int>{62, 63}));
    EXPECT_NE(Rows(DumpKind::Memory)[101].find("0x99"), std::string::npos);
    EXPECT_EQ(Rows(DumpKind::Memory)[200].find("0x88"), std::string::npos);
    Pass(RefreshScope::Stopped);
    EXPECT_NE(Rows(DumpKind::Memory)[200].find("0x88"), std::string::npos);
}

TEST_F(RefreshTest, AStoppedPassStillConsumesTheChangeFlags) {
    view.stackVisible = view.ioVisible = true;
    Load(0x3000, {0x31, 0x00, 0x21, 0xD3, 0x01});  // LXI SP,2100H; OUT 01H
    Step();
    Step();
    Pass(RefreshScope::Stopped);
    EXPECT_FALSE(view.stackPointerLoaded);
    EXPECT_FALSE(view.portsAccessed);
    EXPECT_EQ(view.lastStackPointer, 0x2100);
    EXPECT_EQ(Rows(DumpKind::Stack).front().substr(0, 7), " 0x2100");
}

// T-states at 3.072 MHz: 3072 to the millisecond, worked by hand.
TEST(SimulatedTime, ReadsInTheUnitThatFits) {
    // clang-format off
    const std::pair<std::uint64_t, const char*> cases[] = {
        {0, "0.000 \xC2\xB5s"},        {7, "2.279 \xC2\xB5s"},       {3071, "999.674 \xC2\xB5s"},
        {3072, "1.000 ms"},               {3072000, "1.000 s"},          {12345678, "4.019 s"},
        {3072000ULL * 3600, "3600.000 s"},
    };
    // clang-format on
    for (const auto& [tStates, text] : cases) EXPECT_EQ(SimulatedTimeText(tStates), text) << tStates;
}

}  // namespace
}  // namespace tarnek::test
