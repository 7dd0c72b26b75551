// SPDX-License-Identifier: MIT
// The call stack as the history counts it: nested calls named by label and caller, RST as a
// call, interrupts, stacks handled by hand, and Step Back taking frames back and forth.
// Hand-worked from the 8085 manual: CALL pushes the address after its three bytes (high
// byte at SP-1), RST n pushes the address after its one byte and goes to 8n, an acknowledge
// pushes PC as it stood; RET pops; TRAP goes to 0024.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "InterpreterHarness.h"
#include "history/ExecutionHistory.h"
#include "machine/Interrupts.h"
#include "profile/CallStack.h"
#include "profile/ExecutionProfile.h"

namespace tarnek::test {
namespace {

// A listing that names the lines: only addresses, lengths and code labels matter here.
ProgramListing NamedListing(const std::vector<std::pair<std::uint16_t, std::string>>& labels) {
    ProgramListing listing;
    listing.codeCount = 0;
    for (const auto& [address, name] : labels) {
        const int line = listing.codeCount++;
        listing.codeLines[line].address = address;
        listing.codeLines[line].length = 1;
        listing.codeLabels[static_cast<std::size_t>(listing.codeLabelCount++)] = {name,
                                                                                  static_cast<std::uint16_t>(line)};
    }
    return listing;
}

struct Fixture {
    std::unique_ptr<MachineState> m = NewMachine();
    MachineTouches touched;
    ExecutionHistory history;
    ExecutionProfile profile;

    explicit Fixture(const std::vector<std::pair<std::uint16_t, std::vector<std::uint8_t>>>& code) {
        ClearMachine(*m, 0x3000);
        for (const auto& [at, bytes] : code) Load(*m, at, bytes);
        m->PC = 0x3000;
        profile.Start(*m);
        history.AttachProfile(&profile);
    }
    // Up to n steps, as Step Execute takes them; none after HLT.
    void Steps(int n) {
        for (int i = 0; i < n; ++i) {
            if (history.Run(*m, touched, 1, {}).halted) return;
        }
    }
    void Back(int n) {
        for (int i = 0; i < n; ++i) ASSERT_TRUE(history.StepBack(*m, touched));
    }
    std::vector<std::string> Described(const ProgramListing& listing) const {
        std::vector<std::string> texts;
        for (const CallFrame& frame : profile.Calls().Frames()) texts.push_back(DescribeFrame(frame, listing));
        return texts;
    }
};

using Texts = std::vector<std::string>;

// 3000 MAIN: LXI SP,4000; MVI B,03; NOP x3; 3008 CALL SQUARE; 300B HLT
// 3020 SQUARE: MOV A,B; 3021 CALL TWICE; 3024 RET      3030 TWICE: ADD A; RET
const std::vector<std::pair<std::uint16_t, std::vector<std::uint8_t>>> kNested = {
    {0x3000, {0x31, 0x00, 0x40, 0x06, 0x03, 0x00, 0x00, 0x00, 0xCD, 0x20, 0x30, 0x76}},
    {0x3020, {0x78, 0xCD, 0x30, 0x30, 0xC9}},
    {0x3030, {0x87, 0xC9}},
};

TEST(ProfileCallStack, NestedCallsNamedAndTakenBackByStepBack) {
    Fixture f(kNested);
    const ProgramListing listing = NamedListing({{0x3000, "MAIN"}, {0x3020, "SQUARE"}, {0x3030, "TWICE"}});
    f.Steps(8);  // to TWICE's ADD A
    ASSERT_EQ(f.m->PC, 0x3030);
    EXPECT_EQ(f.Described(listing),
              (Texts{"SQUARE \u2190 called from 3008 (MAIN+8)", "TWICE \u2190 called from 3021 (SQUARE+1)"}));
    const auto& frames = f.profile.Calls().Frames();
    EXPECT_EQ(frames[0].returnAddress, 0x300B);
    EXPECT_EQ(frames[0].slot, 0x3FFE);
    EXPECT_EQ(frames[1].returnAddress, 0x3024);
    EXPECT_EQ(frames[1].slot, 0x3FFC);
    EXPECT_TRUE(frames[1].Intact(*f.m));

    f.Steps(2);  // ADD A, RET: back in SQUARE
    EXPECT_EQ(f.Described(listing), (Texts{"SQUARE \u2190 called from 3008 (MAIN+8)"}));
    f.Back(1);  // the RET undone: TWICE is called again
    EXPECT_EQ(f.profile.Calls().Frames().size(), 2u);
    f.Back(2);  // ADD A and the CALL undone
    EXPECT_EQ(f.Described(listing), (Texts{"SQUARE \u2190 called from 3008 (MAIN+8)"}));
    f.Steps(20);
    EXPECT_TRUE(f.profile.Calls().Empty());
    EXPECT_EQ(f.m->PC, 0x300C);
}

TEST(ProfileCallStack, UnlabelledRoutinesAndCallersByAddress) {
    Fixture f(kNested);
    f.Steps(6);  // into SQUARE
    EXPECT_EQ(f.Described(ProgramListing{}), (Texts{"3020 \u2190 called from 3008"}));
    // A label ahead of the caller is not the caller's; the nearest one before it is.
    EXPECT_EQ(f.Described(NamedListing({{0x3005, "WAIT"}, {0x3009, "LATER"}})),
              (Texts{"3020 \u2190 called from 3008 (WAIT+3)"}));
}

// RST 2 pushes 3004 and goes to 0010 when RST runs as a call; inert it pushes nothing.
TEST(ProfileCallStack, RestartAsACall) {
    for (const bool calls : {true, false}) {
        SCOPED_TRACE(calls ? "RST as a call" : "RST inert");
        Fixture f({{0x3000, {0x31, 0x00, 0x40, 0xD7, 0x76}}, {0x0010, {0x00, 0xC9}}});
        f.m->options.rstCalls = calls;
        f.Steps(2);
        if (calls) {
            ASSERT_EQ(f.m->PC, 0x0010);
            EXPECT_EQ(f.Described(NamedListing({{0x3000, "MAIN"}})), (Texts{"RST 2 \u2190 called from 3003 (MAIN+3)"}));
            EXPECT_EQ(f.profile.Calls().Frames()[0].kind, FrameKind::Restart);
            EXPECT_EQ(f.profile.Calls().Frames()[0].returnAddress, 0x3004);
            f.Steps(2);  // NOP, RET
            EXPECT_EQ(f.m->PC, 0x3004);
        } else {
            EXPECT_EQ(f.m->PC, 0x3004);
        }
        EXPECT_TRUE(f.profile.Calls().Empty());
    }
}

// TRAP raised after two NOPs: the acknowledge is a step of its own, pushing 3005; Step Back
// undoes the vector's INR A alone, then the acknowledge and its frame.
TEST(ProfileCallStack, InterruptFramesAcrossStepBack) {
    Fixture f({{0x3000, {0x31, 0x00, 0x40, 0x00, 0x00, 0x00, 0x76}}, {kTrapVector, {0x3C, 0xC9}}});
    const ProgramListing listing = NamedListing({{0x3000, "MAIN"}});
    f.Steps(3);  // LXI SP, NOP, NOP: PC 3005
    RaiseInterrupt(f.m->interrupts, InterruptLine::Trap);
    f.Steps(1);  // the acknowledge, then INR A at 0024
    ASSERT_EQ(f.m->PC, 0x0025);
    EXPECT_EQ(f.Described(listing), (Texts{"TRAP \u2190 interrupted 3005 (MAIN+5)"}));
    EXPECT_EQ(f.profile.Calls().Frames()[0].returnAddress, 0x3005);
    ProfileSummary summary = f.profile.Summary(listing);
    EXPECT_EQ(summary.interrupts, 1u);
    EXPECT_EQ(summary.instructions, 4u);
    EXPECT_EQ(summary.tStates, 10u + 4 + 4 + 12 + 4);
    EXPECT_EQ(f.profile.CostAt(kTrapVector).tStates, 4u);  // the acknowledge is no line's

    f.Back(1);  // INR A
    EXPECT_EQ(f.m->PC, kTrapVector);
    EXPECT_EQ(f.profile.Calls().Frames().size(), 1u);
    f.Back(1);  // the acknowledge
    EXPECT_EQ(f.m->PC, 0x3005);
    EXPECT_TRUE(f.profile.Calls().Empty());
    EXPECT_EQ(f.profile.Summary(listing).tStates, 18u);
    EXPECT_EQ(f.profile.Summary(listing).interrupts, 0u);

    // Step Execute's way: the acknowledge alone (the TRAP is pending again after Step Back).
    ASSERT_TRUE(AcknowledgeRecorded(*f.m, f.touched, f.history).has_value());
    EXPECT_EQ(f.Described(listing), (Texts{"TRAP \u2190 interrupted 3005 (MAIN+5)"}));
    f.Steps(2);  // INR A, RET
    EXPECT_TRUE(f.profile.Calls().Empty());
    EXPECT_EQ(f.m->PC, 0x3005);
}

// Stacks handled by hand: a frame goes once SP passes above its return address, stays (not
// intact) when the bytes are exchanged in place, and data PUSHed is never a frame.
TEST(ProfileCallStack, HandManagedStacks) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> routine;  // at 3020, called from 3003
        int stepsInRoutine;
        std::size_t framesLeft;
        bool intact;
    };
    const Case cases[] = {
        // POP H takes the return address; PCHL goes back through it.
        {"POP H then PCHL", {0xE1, 0xE9}, 1, 0, true},
        // XTHL swaps 3006 with 3100 in place: the frame stays, but no longer holds 3006.
        {"XTHL before RET", {0x21, 0x00, 0x31, 0xE3, 0xC9}, 2, 1, false},
        // SPHL puts SP back at its start, above the frame; JMP 3006 goes back.
        {"SPHL to the start", {0x21, 0x00, 0x40, 0xF9, 0xC3, 0x06, 0x30}, 2, 0, true},
        // INX SP twice drops it too.
        {"INX SP twice", {0x33, 0x33, 0xC3, 0x06, 0x30}, 2, 0, true},
        // PUSH B below the frame: data, the frame stays intact.
        {"PUSH B", {0xC5, 0xC1, 0xC9}, 1, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f({{0x3000, {0x31, 0x00, 0x40, 0xCD, 0x20, 0x30, 0x76}}, {0x3020, c.routine}, {0x3100, {0x76}}});
        f.Steps(2 + c.stepsInRoutine);
        ASSERT_EQ(f.profile.Calls().Frames().size(), c.framesLeft);
        if (c.framesLeft) {
            EXPECT_EQ(f.profile.Calls().Frames()[0].Intact(*f.m), c.intact);
        }
        // Back to the call itself: the frame is there and intact again.
        f.Back(c.stepsInRoutine);
        ASSERT_EQ(f.profile.Calls().Frames().size(), 1u);
        EXPECT_TRUE(f.profile.Calls().Frames()[0].Intact(*f.m));
        f.Steps(20);  // on to a HLT, wherever the routine went: nothing is left
        EXPECT_TRUE(f.profile.Calls().Empty());
        EXPECT_EQ(ReadMemory(*f.m, static_cast<std::uint16_t>(f.m->PC - 1)), 0x76);
    }
}

TEST(ProfileCallStack, PushedDataIsNoFrame) {
    Fixture f({{0x3000, {0x31, 0x00, 0x40, 0xCD, 0x20, 0x30, 0x76}}, {0x3020, {0xC5, 0xC1, 0xC9}}});
    f.Steps(3);  // LXI SP, CALL, PUSH B
    const CallStack& calls = f.profile.Calls();
    ASSERT_NE(calls.FrameAtSlot(0x3FFE), nullptr);
    EXPECT_EQ(calls.FrameAtSlot(0x3FFF), calls.FrameAtSlot(0x3FFE));
    EXPECT_EQ(calls.FrameAtSlot(0x3FFC), nullptr);  // B and C
    EXPECT_EQ(calls.FrameAtSlot(0x3FFD), nullptr);
}

}  // namespace
}  // namespace tarnek::test
