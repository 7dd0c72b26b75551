// SPDX-License-Identifier: MIT
// Break conditions: what they mean (precedence, numbers, names), what a bad one says, and
// hit counts evaluated inside a batch that runs on while the condition is false.
#include <gtest/gtest.h>

#include "InterpreterHarness.h"
#include "debug/BreakCondition.h"
#include "debug/DebugSession.h"

namespace tarnek::test {
namespace {

struct ValueCase {
    const char* text;
    std::int64_t expected;
};

// A = 00, B = 05, C = 05, H:L = 6010, [6010] = 81, CY = 1, Z = 1, port 80 = 3C, hits 10 (0A).
const ValueCase kValues[] = {
    {"A == 0 && CY", 1},
    {"A == 0 && !CY", 0},
    {"B != C", 0},
    {"B == C", 1},
    {"[6010] > 80", 1},  // 81H > 80H: numbers are hexadecimal
    {"[6010] > 81", 0},
    {"M == [HL]", 1},
    {"M == 81", 1},
    {"HL == 6010", 1},
    {"BC == 0505", 1},
    {"1 || 0 && 0", 1},  // && binds tighter than ||
    {"(1 || 0) && 0", 0},
    {"6 & 3 == 3", 0},  // == binds tighter than &: 6 & 1
    {"(6 & 3) == 2", 1},
    {"1 | 2 ^ 3", 1},  // ^ before |: 1 | (2 ^ 3)
    {"2 + 3 * 4", 0x0E},
    {"1 + 2 == 3", 1},
    {"B - 6 < 0", 1},  // arithmetic is signed, not in a byte
    {"!A == 1", 1},    // unary ! first: (!A) == 1
    {"!(A == 1)", 1},
    {"~0 == -1", 1},
    {"10d == 0A", 1},
    {"80H == 0x80 && 0x80 == 128d", 1},
    {"12DH == 0x12D", 1},
    {"port[80] == 3C", 1},
    {"port[40 + 40] == 3C", 1},
    {"hits >= 0A", 1},
    {"hits >= 10", 0},  // 10 is 16
    {"a == 0 && cy && z", 1},
    {"  Z  ", 1},
    {"AC || P || S", 0},
};

class ConditionValueTest : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ConditionValueTest, EvaluatesAsWorkedByHand) {
    auto machine = std::make_unique<MachineState>();
    MachineState& m = *machine;
    m.B = m.C = 0x05;
    m.H = 0x60;
    m.L = 0x10;
    WriteMemory(m, 0x6010, 0x81);
    m.CY = 1;
    m.Z = 1;
    m.ports[0x80] = 0x3C;
    BreakCondition condition;
    ConditionError error;
    ASSERT_TRUE(condition.Parse(GetParam().text, error)) << DescribeConditionError(error);
    EXPECT_EQ(condition.Evaluate(m, 10), GetParam().expected) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Texts, ConditionValueTest, ::testing::ValuesIn(kValues));

struct ErrorCase {
    const char* text;
    int column;
    const char* message;  // the start of the message
};

const ErrorCase kErrors[] = {
    {"", 1, "a condition expected"},
    {"   ", 4, "a condition expected"},
    {"A ==", 5, "a value expected after '=='"},
    {"A = 1", 3, "an operator or the end expected, not '='"},
    {"(A == 1", 8, "')' expected"},
    {"[6010 > 80", 11, "']' expected"},
    {"FF > 1", 1, "unknown name 'FF'"},
    {"Q", 1, "unknown name 'Q'"},
    {"12G", 3, "'G' is no digit"},
    {"port 80", 6, "'[' expected after 'port'"},
    {"1FFFFFFFF", 1, "number too large"},
    {"0x", 3, "hexadecimal digits expected"},
    {"A B", 3, "an operator or the end expected, not 'B'"},
    {"A == 0 &&", 10, "a value expected after '&&'"},
    {"A == $", 6, "a value expected"},
};

class ConditionErrorTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ConditionErrorTest, SaysWhereAndWhat) {
    BreakCondition condition;
    ConditionError error;
    EXPECT_FALSE(condition.Parse(GetParam().text, error));
    EXPECT_EQ(error.column, GetParam().column) << GetParam().text;
    EXPECT_TRUE(error.message.starts_with(GetParam().message)) << GetParam().text << ": " << error.message;
}

INSTANTIATE_TEST_SUITE_P(Texts, ConditionErrorTest, ::testing::ValuesIn(kErrors));

TEST(ConditionNesting, DeepNestingIsRefusedNotOverflowed) {
    const std::string deep = std::string(100000, '(') + "1" + std::string(100000, ')');
    BreakCondition condition;
    ConditionError error;
    EXPECT_FALSE(condition.Parse(deep, error));
    EXPECT_TRUE(error.message.starts_with("nested too deeply")) << error.message;
    EXPECT_FALSE(condition.Parse(std::string(100000, '!') + "1", error));
    const std::string fine = std::string(30, '(') + "1" + std::string(30, ')');
    EXPECT_TRUE(condition.Parse(fine, error));
}

TEST(ConditionSession, ABadTextKeepsTheOldConditionAndABlankOneRemovesIt) {
    DebugSession session;
    EXPECT_FALSE(session.SetCondition(0x3004, "A == 1").has_value());
    const auto error = session.SetCondition(0x3004, "A ==");
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->column, 5);
    EXPECT_EQ(session.ConditionText(0x3004), "A == 1");
    EXPECT_FALSE(session.SetCondition(0x3004, "  ").has_value());
    EXPECT_EQ(session.ConditionText(0x3004), "");
    EXPECT_FALSE(session.AnyCondition());
}

// MVI B 05; loop: DCR B (marked); JNZ loop; HLT. The mark is reached five times, with B = 5..1
// before each DCR.
class HitsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Load(m, 0x3000, {0x06, 0x05, 0x05, 0xC2, 0x02, 0x30, 0x76});
        SetBreakpointMark(m, 0x3002, true);
        stops.breakpoints = true;
    }
    BatchResult Run(std::uint32_t count = 1000) {
        session.ApplyTo(stops);
        const BatchResult done = ExecuteBatch(m, touched, count, stops);
        stops.resumePastBreakpoint = true;
        return done;
    }
    std::unique_ptr<MachineState> machine = std::make_unique<MachineState>();
    MachineState& m = *machine;
    MachineTouches touched;
    DebugSession session;
    BatchStops stops;
};

TEST_F(HitsTest, HitsCountAcrossTheLoopAndAcrossStops) {
    ASSERT_FALSE(session.SetCondition(0x3002, "hits == 3 || hits == 5").has_value());
    BatchResult done = Run();
    ASSERT_TRUE(done.atBreakpoint);
    EXPECT_EQ(m.PC, 0x3002);
    EXPECT_EQ(m.B, 3);             // before the third DCR
    EXPECT_EQ(done.executed, 5u);  // MVI, then DCR JNZ twice
    EXPECT_EQ(session.Hits(0x3002), 3u);
    done = Run();  // resumed past the mark: that reach is not counted again
    ASSERT_TRUE(done.atBreakpoint);
    EXPECT_EQ(m.B, 1);
    EXPECT_EQ(session.Hits(0x3002), 5u);
    done = Run();
    EXPECT_TRUE(done.halted);
    session.ResetHits();
    EXPECT_EQ(session.Hits(0x3002), 0u);
}

TEST_F(HitsTest, AFalseConditionRunsOnInTheSameBatch) {
    ASSERT_FALSE(session.SetCondition(0x3002, "B == 9").has_value());
    const BatchResult done = Run();
    EXPECT_TRUE(done.halted);
    EXPECT_FALSE(done.atBreakpoint);
    EXPECT_EQ(done.executed, 12u);  // MVI, 5 x (DCR, JNZ), HLT: one batch
    EXPECT_EQ(session.Hits(0x3002), 5u);
    // 7 + 5 x 4 + 4 x 10 + 7 + 5 T-states, as without the mark.
    EXPECT_EQ(m.tStates, 79u);
}

TEST_F(HitsTest, ConditionOnRegistersStopsWhereItHolds) {
    ASSERT_FALSE(session.SetCondition(0x3002, "B < 3 && !Z").has_value());
    const BatchResult done = Run();
    ASSERT_TRUE(done.atBreakpoint);
    EXPECT_EQ(m.B, 2);
    EXPECT_EQ(session.Hits(0x3002), 4u);
}

}  // namespace
}  // namespace tarnek::test
