// SPDX-License-Identifier: MIT
// Watchpoints in the interpreter's checking copy: which instructions touch a watched byte or
// port, where the batch stops, what the stop says, and Step Back from a watch stop.
#include <gtest/gtest.h>

#include "InterpreterHarness.h"
#include "debug/DebugSession.h"
#include "debug/Watchpoints.h"
#include "execution_support.h"
#include "history/ExecutionHistory.h"

namespace tarnek::test {
namespace {

struct WatchCase {
    const char* name;
    std::vector<std::uint8_t> code;  // one instruction at 3000, HLT right after it
    Regs before;
    std::vector<Poke> pokes;
    std::string watch;  // --watch's form, or "port:" and --watch-port's form
    bool rstCalls = false;
    // Expected: a stop (else the batch runs on to the HLT) with this hit.
    bool stops = false;
    std::uint16_t address = 0;
    std::uint8_t value = 0;
    bool write = true;
    std::uint16_t pcAfter = 0;
};

// Worked from the instruction descriptions of the 8085 user's manual: where each writes or
// reads, and which conditional calls and returns (and RST, only where it calls) touch the stack.
const WatchCase kCases[] = {
    {"StaWritesItsOperand", {0x32, 0x10, 0x60}, {.A = 0x0F}, {}, "6010", false, true, 0x6010, 0x0F, true, 0x3003},
    {"MovMWritesAtHL", {0x77}, {.A = 0x5A, .H = 0x60, .L = 0x10}, {}, "6010", false, true, 0x6010, 0x5A, true, 0x3001},
    // SHLD 600F: L to 600F, H to 6010; only the second byte is watched.
    {"ShldHighByte", {0x22, 0x0F, 0x60}, {.H = 0x12, .L = 0x34}, {}, "6010", false, true, 0x6010, 0x12, true, 0x3003},
    // PUSH B with SP 8000: B to 7FFF, C to 7FFE.
    {"PushHighByte", {0xC5}, {.B = 0xAB, .C = 0xCD, .SP = 0x8000}, {}, "7FFF", false, true, 0x7FFF, 0xAB, true, 0x3001},
    // CALL 4000 pushes the return address 3003: 30 to 7FFF, 03 to 7FFE; the arrow goes to 4000.
    {"CallPushesReturn", {0xCD, 0x00, 0x40}, {.SP = 0x8000}, {}, "7FFE:2", false, true, 0x7FFE, 0x03, true, 0x4000},
    {"CnzNotTakenWritesNothing", {0xC4, 0x00, 0x40}, {.SP = 0x8000, .Z = 1}, {}, "7FFE:2"},
    {"RstInertWritesNothing", {0xCF}, {.SP = 0x8000}, {}, "7FFE:2"},
    {"RstCallPushes", {0xCF}, {.SP = 0x8000}, {}, "7FFE:2", true, true, 0x7FFE, 0x01, true, 0x0008},
    {"LdaReadWatched", {0x3A, 0x10, 0x60}, {}, {{0x6010, 0x5A}}, "6010=r", false, true, 0x6010, 0x5A, false, 0x3003},
    {"LdaUnderWriteWatchOnly", {0x3A, 0x10, 0x60}, {}, {{0x6010, 0x5A}}, "6010"},
    {"StaUnderReadWatchOnly", {0x32, 0x10, 0x60}, {.A = 0x0F}, {}, "6010=r"},
    // INR M reads and writes: watched both ways it names the write, 41 + 1.
    {"InrMNamesTheWrite",
     {0x34},
     {.H = 0x60, .L = 0x10},
     {{0x6010, 0x41}},
     "6010=rw",
     false,
     true,
     0x6010,
     0x42,
     true,
     0x3001},
    // POP D reads SP (E) and SP+1 (D).
    {"PopReadsStackTop", {0xD1}, {.SP = 0x7FFE}, {{0x7FFF, 0x99}}, "7FFF=r", false, true, 0x7FFF, 0x99, false, 0x3001},
    {"RzNotTakenReadsNothing", {0xC8}, {.SP = 0x7FFE, .Z = 0}, {}, "7FFE:2=r"},
    {"OutWritesPort", {0xD3, 0x01}, {.A = 0x0F}, {}, "port:01", false, true, 0x01, 0x0F, true, 0x3002},
    {"OutOtherPort", {0xD3, 0x02}, {.A = 0x0F}, {}, "port:01"},
    {"InReadsPort", {0xDB, 0x80}, {}, {}, "port:80=r", false, true, 0x80, 0x3C, false, 0x3002},
    {"InUnderWriteWatch", {0xDB, 0x80}, {}, {}, "port:80"},
};

class WatchInstructionTest : public ::testing::TestWithParam<WatchCase> {};

TEST_P(WatchInstructionTest, StopsAfterTheAccessOrRunsOn) {
    const WatchCase& c = GetParam();
    auto machine = std::make_unique<MachineState>();
    MachineState& m = *machine;
    std::vector<std::uint8_t> code = c.code;
    code.push_back(0x76);
    Load(m, 0x3000, code);
    WriteMemory(m, 0x0008, 0x76);  // RST 1's vector, and CALL's target, halt
    WriteMemory(m, 0x4000, 0x76);
    Apply(m, c.before);
    Apply(m, c.pokes);
    m.ports[0x80] = 0x3C;
    m.options.rstCalls = c.rstCalls;
    const std::string text = c.watch;
    const WatchParse parsed = text.starts_with("port:") ? ParsePortWatch(text.substr(5)) : ParseMemoryWatch(text);
    ASSERT_EQ(parsed.error, "");
    WatchMarks marks;
    MarkWatchpoints({parsed.watch}, marks);
    BatchStops stops;
    stops.watches = &marks;
    MachineTouches touched;
    const BatchResult done = ExecuteBatch(m, touched, 100, stops);
    if (!c.stops) {
        EXPECT_FALSE(done.atWatchpoint);
        EXPECT_TRUE(done.halted);
        EXPECT_EQ(done.executed, 2u);
        return;
    }
    ASSERT_TRUE(done.atWatchpoint);
    EXPECT_EQ(done.executed, 1u);
    EXPECT_FALSE(done.halted);
    EXPECT_EQ(done.watch.pc, 0x3000);
    EXPECT_EQ(done.watch.address, c.address);
    EXPECT_EQ(done.watch.value, c.value);
    EXPECT_EQ(done.watch.write, c.write);
    EXPECT_EQ(done.watch.port, text.starts_with("port:"));
    EXPECT_EQ(m.PC, c.pcAfter);  // the instruction completed
}

INSTANTIATE_TEST_SUITE_P(Instructions, WatchInstructionTest, ::testing::ValuesIn(kCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(WatchStopText, NamesTheInstructionAndTheAccess) {
    auto machine = std::make_unique<MachineState>();
    MachineState& m = *machine;
    Load(m, 0x3009, {0x32, 0x10, 0x60, 0xDB, 0x80});
    EXPECT_EQ(WatchStopText(m, WatchHit{0x3009, 0x6010, 0x0F, false, true}), "Stopped: 3009 STA 6010 wrote 0F to 6010");
    EXPECT_EQ(WatchStopText(m, WatchHit{0x3009, 0x6010, 0x0F, false, false}),
              "Stopped: 3009 STA 6010 read 0F from 6010");
    EXPECT_EQ(WatchStopText(m, WatchHit{0x300C, 0x80, 0x3C, true, false}), "Stopped: 300C IN 80 read 3C from port 80");
}

TEST(WatchParse, ReadsRangesAndAccessesAndRefusesTheRest) {
    struct Case {
        const char* text;
        bool port;
        std::uint16_t address;
        std::uint32_t length;
        std::uint8_t access;
        bool ok;
    };
    const Case cases[] = {
        {"6010", false, 0x6010, 1, kWatchWrite, true},
        {"0x6010:10=rw", false, 0x6010, 0x10, kWatchWrite | kWatchRead, true},
        {"6010H:2=r", false, 0x6010, 2, kWatchRead, true},
        {"0:10000", false, 0, 0x10000, kWatchWrite, true},
        {"FFFF:2", false, 0, 0, 0, false},
        {"6010:", false, 0, 0, 0, false},
        {"", false, 0, 0, 0, false},
        {"10000", false, 0, 0, 0, false},
        {"6010=", false, 0, 0, 0, false},
        {"FF=r", true, 0xFF, 1, kWatchRead, true},
        {"0FF", true, 0xFF, 1, kWatchWrite, true},
        {"100", true, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        const WatchParse got = c.port ? ParsePortWatch(c.text) : ParseMemoryWatch(c.text);
        EXPECT_EQ(got.error.empty(), c.ok) << c.text << ": " << got.error;
        if (!c.ok || !got.error.empty()) continue;
        EXPECT_EQ(got.watch.address, c.address) << c.text;
        EXPECT_EQ(got.watch.length, c.length) << c.text;
        EXPECT_EQ(got.watch.access, c.access) << c.text;
    }
}

TEST(WatchMarksTest, OnlyEnabledWatchpointsMarkAndDisablingStopsTheStop) {
    DebugSession session;
    session.AddWatchpoint(ParseMemoryWatch("6010").watch);
    BatchStops stops;
    session.ApplyTo(stops);
    ASSERT_NE(stops.watches, nullptr);
    session.EnableWatchpoint(0, false);
    session.ApplyTo(stops);
    EXPECT_EQ(stops.watches, nullptr);  // nothing enabled: the unchecked interpreter
    EXPECT_EQ(stops.filter, nullptr);
    session.EnableWatchpoint(0, true);
    session.AddWatchpoint(ParsePortWatch("01=r").watch);
    session.RemoveWatchpoint(0);
    session.ApplyTo(stops);
    ASSERT_NE(stops.watches, nullptr);
    EXPECT_EQ(stops.watches->memory[0x6010], 0);
    EXPECT_EQ(stops.watches->ports[0x01], kWatchRead);
    EXPECT_EQ(DescribeWatchpoint(session.Watchpoints()[0]), "port 01 read");
    EXPECT_EQ(DescribeWatchpoint(ParseMemoryWatch("6010:4=rw").watch), "6010-6013 read/write");
}

// The run thread stops at a watchpoint after the STA, says so, and Step Back takes the STA back.
class WatchRunTest : public ExecutionTest {
protected:
    void TearDown() override {
        {
            std::lock_guard guard(MachineLock());
            Debugging().ClearWatchpoints();
            Debugging().ClearConditions();
            Debugging().ResetHits();
        }
        ExecutionTest::TearDown();
    }
};

TEST_F(WatchRunTest, ExecuteStopsAfterTheWriteAndStepBackUndoesIt) {
    test::EnterCode(Listing(), "MVI A 0F", {0x3E, 0x0F});        // 3000
    test::EnterCode(Listing(), "MVI B 03", {0x06, 0x03});        // 3002
    test::EnterCode(Listing(), "DCR B ", {0x05});                // 3004
    test::EnterCode(Listing(), "JNZ 3004", {0xC2, 0x04, 0x30});  // 3005
    test::EnterCode(Listing(), "STA 6010", {0x32, 0x10, 0x60});  // 3008
    test::EnterCode(Listing(), "MVI A 00", {0x3E, 0x00});        // 300B
    test::EnterCode(Listing(), "HLT ", {0x76});                  // 300D
    {
        std::lock_guard guard(MachineLock());
        Debugging().AddWatchpoint(ParseMemoryWatch("6010").watch);
    }
    Execute(host);
    AwaitRunEnd();
    const MachineState stopped = ReadMachine();
    EXPECT_EQ(stopped.PC, 0x300B);  // the arrow on the next instruction
    EXPECT_EQ(ReadMemory(stopped, 0x6010), 0x0F);
    EXPECT_FALSE(Execution().halted);
    EXPECT_TRUE(Execution().paused);
    // MVI, MVI, 3 x DCR, 2 JNZ taken and one not, STA: 7+7+12+10+10+7+13 T-states.
    EXPECT_EQ(stopped.tStates, 66u);
    ASSERT_TRUE(host.WaitForRunMessages(1));
    EXPECT_EQ(host.Messages().back(), "run: Stopped: 3008 STA 6010 wrote 0F to 6010");
    {
        std::lock_guard guard(MachineLock());
        EXPECT_EQ(Debugging().LastStop(), "Stopped: 3008 STA 6010 wrote 0F to 6010");
    }

    ASSERT_TRUE(StepBack(host));
    const MachineState back = ReadMachine();
    EXPECT_EQ(back.PC, 0x3008);
    EXPECT_EQ(ReadMemory(back, 0x6010), 0x00);
    EXPECT_EQ(back.tStates, 53u);

    // Go from there meets the write again.
    StepThrough(host);
    AwaitRunEnd();
    EXPECT_EQ(ReadMachine().PC, 0x300B);
    // With the watchpoint off the run goes on to HLT.
    {
        std::lock_guard guard(MachineLock());
        Debugging().EnableWatchpoint(0, false);
    }
    StepThrough(host);
    AwaitRunEnd();
    EXPECT_TRUE(Execution().halted);
    EXPECT_EQ(ReadMachine().A, 0x00);
}

// A condition is evaluated by the run thread: the run passes the mark while it is false.
TEST_F(WatchRunTest, ExecuteStopsAtAConditionalBreakpointOnlyWhereItHolds) {
    test::EnterCode(Listing(), "MVI B 04", {0x06, 0x04});                          // 3000
    SetBreakpoint(Listing(), test::EnterCode(Listing(), "DCR B ", {0x05}), true);  // 3002, marked
    test::EnterCode(Listing(), "JNZ 3002", {0xC2, 0x02, 0x30});                    // 3003
    test::EnterCode(Listing(), "HLT ", {0x76});                                    // 3006
    {
        std::lock_guard guard(MachineLock());
        ASSERT_FALSE(Debugging().SetCondition(0x3002, "B == 2 || hits == 4").has_value());
    }
    Execute(host);
    AwaitRunEnd();
    EXPECT_EQ(ReadMachine().PC, 0x3002);
    EXPECT_EQ(ReadMachine().B, 2);  // the third time the mark is reached
    StepThrough(host);
    AwaitRunEnd();
    EXPECT_EQ(ReadMachine().B, 1);  // the fourth
    {
        std::lock_guard guard(MachineLock());
        EXPECT_EQ(Debugging().Hits(0x3002), 4u);
    }
    StepThrough(host);
    AwaitRunEnd();
    EXPECT_TRUE(Execution().halted);
    // Reset starts the count again.
    ResetExecution(host);
    std::lock_guard guard(MachineLock());
    EXPECT_EQ(Debugging().Hits(0x3002), 0u);
}

}  // namespace
}  // namespace tarnek::test
