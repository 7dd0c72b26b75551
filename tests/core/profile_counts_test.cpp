// SPDX-License-Identifier: MIT
// Per-line cost counted through Step Back's history, as the application counts it: counts
// and T-states by address across a loop, taken back exactly by Step Back (and never by the
// replay Step Back makes of a segment's older instructions), the run's summary, and the
// registers each opcode uses. T-states from the 8085 user's manual: MVI r 7, DCR r 4, JNZ
// 10 taken and 7 not, HLT 5, LXI 10, NOP 4, CALL 18, RET 10, PUSH 12.
#include <gtest/gtest.h>

#include <memory>

#include "InterpreterHarness.h"
#include "history/ExecutionHistory.h"
#include "machine/NumberText.h"
#include "profile/ExecutionProfile.h"

namespace tarnek::test {
namespace {

// 3000 MVI B,05; 3002 DCR B; 3003 JNZ 3002; 3006 HLT: the loop body runs five times.
std::unique_ptr<MachineState> LoopMachine() {
    auto m = NewMachine();
    ClearMachine(*m, 0x3000);
    Load(*m, 0x3000, {0x06, 0x05, 0x05, 0xC2, 0x02, 0x30, 0x76});
    m->PC = 0x3000;
    return m;
}

struct Expected {
    std::uint16_t address;
    std::uint64_t count, tStates;
};

void ExpectCosts(const ExecutionProfile& profile, const std::vector<Expected>& table) {
    for (const Expected& row : table) {
        SCOPED_TRACE(FormatHex(row.address, 4));
        EXPECT_EQ(profile.CostAt(row.address).count, row.count);
        EXPECT_EQ(profile.CostAt(row.address).tStates, row.tStates);
    }
}

TEST(ProfileCounts, LoopCountsAndStepBackTakesThemBack) {
    auto m = LoopMachine();
    MachineTouches touched;
    ExecutionHistory history;
    ExecutionProfile profile;
    profile.Start(*m);
    history.AttachProfile(&profile);
    ASSERT_TRUE(history.Run(*m, touched, 100, {}).halted);
    ExpectCosts(profile, {{0x3000, 1, 7}, {0x3002, 5, 20}, {0x3003, 5, 4 * 10 + 7}, {0x3006, 1, 5}, {0x3001, 0, 0}});
    ProfileSummary summary = profile.Summary(ProgramListing{});
    EXPECT_EQ(summary.instructions, 12u);
    EXPECT_EQ(summary.tStates, 79u);
    EXPECT_EQ(summary.tStates, m->tStates);
    EXPECT_NEAR(summary.microseconds, 79 / 3.072, 1e-9);
    EXPECT_EQ(RegisterNames(summary.registersUsed), "B");

    // Back over HLT, the JNZ that fell through and the last DCR.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(history.StepBack(*m, touched));
    ExpectCosts(profile, {{0x3000, 1, 7}, {0x3002, 4, 16}, {0x3003, 4, 40}, {0x3006, 0, 0}});
    EXPECT_EQ(profile.Summary(ProgramListing{}).tStates, 63u);
    EXPECT_EQ(profile.Summary(ProgramListing{}).instructions, 9u);

    // On again to the end: the same counts as the first time, nothing twice.
    ASSERT_TRUE(history.Run(*m, touched, 100, {}).halted);
    ExpectCosts(profile, {{0x3000, 1, 7}, {0x3002, 5, 20}, {0x3003, 5, 47}, {0x3006, 1, 5}});
    EXPECT_EQ(profile.LinesRun().size(), 4u);
}

// Three instructions recorded before the profile was on lie in one segment; Step Back into
// it replays the older two, which must not be counted, and takes nothing from the profile.
TEST(ProfileCounts, StepsBeforeTheProfileWasOnAreNeitherCountedNorTakenBack) {
    auto m = LoopMachine();
    MachineTouches touched;
    ExecutionHistory history;
    ASSERT_EQ(history.Run(*m, touched, 3, {}).executed, 3u);  // MVI, DCR, JNZ
    ExecutionProfile profile;
    profile.Start(*m);
    history.AttachProfile(&profile);
    ASSERT_EQ(history.Run(*m, touched, 2, {}).executed, 2u);  // DCR, JNZ
    ExpectCosts(profile, {{0x3000, 0, 0}, {0x3002, 1, 4}, {0x3003, 1, 10}});
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(history.StepBack(*m, touched));
    ExpectCosts(profile, {{0x3002, 0, 0}, {0x3003, 0, 0}});
    ASSERT_TRUE(history.StepBack(*m, touched));  // the unprofiled JNZ: MVI and DCR replayed
    EXPECT_EQ(m->PC, 0x3003);
    ExpectCosts(profile, {{0x3000, 0, 0}, {0x3002, 0, 0}, {0x3003, 0, 0}});
    EXPECT_EQ(profile.Summary(ProgramListing{}).instructions, 0u);
}

// Forgetting the history (an edit by hand) keeps the counts but no step can be taken back.
TEST(ProfileCounts, ClearedHistoryKeepsTheCounts) {
    auto m = LoopMachine();
    MachineTouches touched;
    ExecutionHistory history;
    ExecutionProfile profile;
    profile.Start(*m);
    history.AttachProfile(&profile);
    history.Run(*m, touched, 4, {});
    history.Clear();
    EXPECT_EQ(profile.UndoRecords(), 0u);
    history.Run(*m, touched, 1, {});
    ASSERT_TRUE(history.StepBack(*m, touched));
    EXPECT_FALSE(history.StepBack(*m, touched));
    ExpectCosts(profile, {{0x3000, 1, 7}, {0x3002, 2, 8}, {0x3003, 1, 10}});
}

// A history bounded to a few steps drops the older ones; the profile keeps undo records
// only for the steps Step Back can still reach, and the counts of the rest stay.
TEST(ProfileCounts, UndoRecordsFollowTheHistorysBound) {
    auto m = LoopMachine();
    MachineTouches touched;
    ExecutionHistory history(256, 0);
    ExecutionProfile profile;
    profile.Start(*m);
    history.AttachProfile(&profile);
    // Step by step, as Step Execute goes: a segment each, so the bound drops the oldest.
    for (int i = 0; i < 100 && !history.Run(*m, touched, 1, {}).halted; ++i) {}
    ASSERT_TRUE(history.Truncated());
    EXPECT_LE(profile.UndoRecords(), history.Size());
    std::uint64_t undone = 0;
    while (history.StepBack(*m, touched)) ++undone;
    EXPECT_EQ(profile.Summary(ProgramListing{}).instructions, 12 - undone);
    // What is left is the start of the run: MVI once, then DCR and JNZ as often as it got.
    EXPECT_EQ(profile.CostAt(0x3000).count, 1u);
    EXPECT_EQ(profile.CostAt(0x3002).count + profile.CostAt(0x3003).count + 1, 12 - undone);
}

// The deepest stack is counted from the start SP, or from an LXI SP's; a stack at the top
// of memory (LXI SP,0000, pushes at FFFF and FFFE) wraps and is two bytes deep per push.
TEST(ProfileCounts, DeepestStackFromTheStackStart) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> code;
        std::uint32_t deepest;
    };
    const Case cases[] = {
        {"LXI SP,0000 then PUSH B, PUSH D, POP D", {0x31, 0x00, 0x00, 0xC5, 0xD5, 0xD1, 0x76}, 4},
        {"LXI SP,4000 then CALL 3010 (a RET there)", {0x31, 0x00, 0x40, 0xCD, 0x10, 0x30, 0x76}, 2},
        {"no LXI SP: from SP 2000, one PUSH H", {0xE5, 0xE1, 0x76}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = NewMachine();
        ClearMachine(*m, 0x3000);
        Load(*m, 0x3000, c.code);
        Load(*m, 0x3010, {0xC9});
        m->PC = 0x3000;
        m->SP = 0x2000;
        MachineTouches touched;
        ExecutionProfile profile;
        profile.Start(*m);
        for (std::uint64_t step = 0; step < 10 && !ObservedStep(*m, touched, profile, step).halted;) ++step;
        EXPECT_EQ(profile.Summary(ProgramListing{}).deepestStack, c.deepest);
    }
}

// Registers read or written, implied ones included, from the manual's description of each
// instruction.
TEST(ProfileCounts, RegistersOfOpcodes) {
    struct Case {
        std::uint8_t opcode;
        const char* text;
        const char* registers;
    };
    const Case cases[] = {
        {0x77, "MOV M,A", "A H L"}, {0x41, "MOV B,C", "B C"},  {0xEB, "XCHG", "D E H L"}, {0x39, "DAD SP", "H L SP"},
        {0xF5, "PUSH PSW", "A SP"}, {0xC1, "POP B", "B C SP"}, {0x1A, "LDAX D", "A D E"}, {0x02, "STAX B", "A B C"},
        {0x37, "STC", ""},          {0xF9, "SPHL", "H L SP"},  {0xE3, "XTHL", "H L SP"},  {0xE9, "PCHL", "H L"},
        {0x86, "ADD M", "A H L"},   {0xFE, "CPI", "A"},        {0x2A, "LHLD", "H L"},     {0x32, "STA", "A"},
        {0x34, "INR M", "H L"},     {0x13, "INX D", "D E"},    {0x3B, "DCX SP", "SP"},    {0x20, "RIM", "A"},
        {0xCD, "CALL", "SP"},       {0xC3, "JMP", ""},         {0x76, "HLT", ""},         {0xDB, "IN", "A"},
        {0x2F, "CMA", "A"},         {0x0E, "MVI C", "C"},      {0x21, "LXI H", "H L"},
    };
    for (const Case& c : cases) EXPECT_EQ(RegisterNames(RegistersOf(c.opcode)), c.registers) << c.text;
}

// A conditional call or return that is not taken, and an RST run inert, leave SP alone: SP
// is not among the registers used.
TEST(ProfileCounts, UntakenCallsDoNotUseTheStackPointer) {
    auto m = NewMachine();
    ClearMachine(*m, 0x3000);
    // XRA A (Z set); CNZ 3010; RNZ; RST 1 (inert); HLT
    Load(*m, 0x3000, {0xAF, 0xC4, 0x10, 0x30, 0xC0, 0xCF, 0x76});
    m->PC = 0x3000;
    MachineTouches touched;
    ExecutionProfile profile;
    profile.Start(*m);
    for (std::uint64_t step = 0; step < 10 && !ObservedStep(*m, touched, profile, step).halted;) ++step;
    EXPECT_EQ(RegisterNames(profile.Summary(ProgramListing{}).registersUsed), "A");
    // CNZ not taken 9 T, RNZ not taken 6 T (manual); RST 1 inert counts as the interpreter runs it.
    ExpectCosts(profile, {{0x3001, 1, 9}, {0x3004, 1, 6}});
    EXPECT_TRUE(profile.Calls().Empty());
}

}  // namespace
}  // namespace tarnek::test
