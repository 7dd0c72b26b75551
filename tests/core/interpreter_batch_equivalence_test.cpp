// SPDX-License-Identifier: MIT
// Every way the interpreter runs instructions must end in the same machine as single steps:
// the runner's batch (plain, traced, with scheduled interrupts), the run thread's batch with
// its stop request, breakpoint marks and Run to Line target, the recording batch of the
// history and Step Execute. The programs are short random sequences of valid instructions
// over every opcode (forward jumps, calls and returns that land on a later instruction, the
// restarts and interrupt vectors answered by small routines), so each kind meets every
// handler, every way a batch ends and every boundary of the interrupt hook. Step Back then
// undoes each recorded run back to the machine it started from.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "InterpreterHarness.h"
#include "execution/HeadlessRun.h"
#include "history/ExecutionHistory.h"
#include "machine/Interrupts.h"

namespace tarnek::test {
namespace {

constexpr std::uint16_t kCode = 0x3000;
constexpr std::uint16_t kData = 0x6000;  // STA, LDA, SHLD and LHLD stay in 6000-60FF
constexpr std::uint16_t kStack = 0x7F00;
constexpr std::uint64_t kStepCap = 400;  // a loop through a return address pushed twice ends here

// The opcodes the generator draws from: everything but HLT (each program ends in one) and
// the five inert opcodes (one ends a program now and then: it runs until the cap).
std::vector<std::uint8_t> DrawableOpcodes() {
    std::vector<std::uint8_t> codes;
    for (int op = 0; op < 256; ++op) {
        if (op == 0x76 || op == 0xCB || op == 0xD9 || op == 0xDD || op == 0xED || op == 0xFD) continue;
        codes.push_back(static_cast<std::uint8_t>(op));
    }
    return codes;
}

bool IsReturn(std::uint8_t op) { return op == 0xC9 || (op & 0xC7) == 0xC0; }
bool IsJumpOrCall(std::uint8_t op) { return op == 0xC3 || op == 0xCD || (op & 0xC7) == 0xC2 || (op & 0xC7) == 0xC4; }

struct Program {
    std::vector<std::uint8_t> bytes;    // at kCode
    std::vector<std::uint16_t> starts;  // each instruction's address
    std::vector<std::pair<std::uint64_t, InterruptLine>> raises;
    bool rstCalls = false;
};

// One instruction before layout: its bytes, and the later instruction its operand names.
struct Pending {
    std::vector<std::uint8_t> bytes;
    int forwardTo = -1;  // index of the instruction whose address fills bytes 1-2
};

Program Generate(std::mt19937& random, int length) {
    static const std::vector<std::uint8_t> kOpcodes = DrawableOpcodes();
    auto byte = [&] { return static_cast<std::uint8_t>(random()); };
    auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    std::vector<Pending> list;
    // Registers start inside the data area, the stack below 7F00.
    list.push_back({{0x31, 0x00, static_cast<std::uint8_t>(kStack >> 8)}});
    list.push_back({{0x21, byte(), static_cast<std::uint8_t>(kData >> 8)}});
    list.push_back({{0x01, byte(), static_cast<std::uint8_t>(kData >> 8)}});
    list.push_back({{0x11, byte(), static_cast<std::uint8_t>(kData >> 8)}});
    for (int i = 0; i < length; ++i) {
        // EI and SIM come more often than one opcode in 250, so the interrupt hook's every path
        // is met: the instruction after EI, masks set and cleared, lines accepted.
        const int pick = below(20);
        if (pick == 0) {
            list.push_back({{0xFB}});
            continue;
        }
        if (pick == 1) {  // MVI A with MSE (or R7.5) and random masks; SIM
            list.push_back({{0x3E, static_cast<std::uint8_t>(0x08 << below(2) | below(8))}});
            list.push_back({{0x30}});
            continue;
        }
        const std::uint8_t op = kOpcodes[static_cast<std::size_t>(below(static_cast<int>(kOpcodes.size())))];
        const int later = -2;  // filled in below: some instruction after this one
        if (IsReturn(op)) {
            // A return lands on a later instruction: LXI H,there; PUSH H; then the return.
            list.push_back({{0x21, 0, 0}, later});
            list.push_back({{0xE5}});
            list.push_back({{op}});
        } else if (op == 0xE9) {  // PCHL
            list.push_back({{0x21, 0, 0}, later});
            list.push_back({{op}});
        } else if (op == 0xF9) {  // SPHL: the stack moves, but stays in its area
            list.push_back({{0x21, byte(), static_cast<std::uint8_t>(0x7E + below(2))}});
            list.push_back({{op}});
        } else if (op == 0x31) {  // LXI SP
            list.push_back({{op, byte(), static_cast<std::uint8_t>(0x7E + below(2))}});
        } else if (IsJumpOrCall(op)) {
            list.push_back({{op, 0, 0}, later});
        } else if (op == 0x32 || op == 0x3A || op == 0x22 || op == 0x2A) {  // STA LDA SHLD LHLD
            list.push_back({{op, byte(), static_cast<std::uint8_t>(kData >> 8)}});
        } else {
            Pending p{{op}};
            for (int k = 1; k < TimingOf(op).length; ++k) p.bytes.push_back(byte());
            list.push_back(p);
        }
    }
    list.push_back({{below(4) == 0 ? std::uint8_t{0xDD} : std::uint8_t{0x76}}});
    // Forward operands: any instruction after this one, the closing one included.
    const int count = static_cast<int>(list.size());
    for (int i = 0; i < count; ++i) {
        if (list[static_cast<std::size_t>(i)].forwardTo == -2) {
            list[static_cast<std::size_t>(i)].forwardTo = i + 1 + below(std::min(count - i - 1, 12));
        }
    }
    Program program;
    for (const Pending& p : list) {
        program.starts.push_back(static_cast<std::uint16_t>(kCode + program.bytes.size()));
        program.bytes.insert(program.bytes.end(), p.bytes.begin(), p.bytes.end());
    }
    for (int i = 0; i < count; ++i) {
        const Pending& p = list[static_cast<std::size_t>(i)];
        if (p.forwardTo < 0) continue;
        const std::uint16_t target = program.starts[static_cast<std::size_t>(p.forwardTo)];
        const std::size_t at = program.starts[static_cast<std::size_t>(i)] - kCode;
        program.bytes[at + 1] = static_cast<std::uint8_t>(target & 0xFF);
        program.bytes[at + 2] = static_cast<std::uint8_t>(target >> 8);
    }
    program.rstCalls = below(2) == 0;
    if (below(4) != 0) {
        const InterruptLine lines[] = {InterruptLine::Trap, InterruptLine::Rst75, InterruptLine::Rst65,
                                       InterruptLine::Rst55};
        for (int n = 1 + below(4); n > 0; --n) {
            // From step 1: a line raised before the first step is part of the start.
            program.raises.emplace_back(static_cast<std::uint64_t>(1 + below(length - 1)), lines[below(4)]);
        }
        std::stable_sort(program.raises.begin(), program.raises.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    return program;
}

// The machine a program starts on: random registers, flags, ports and data, a RET on every
// restart address and on each interrupt vector a routine that keeps what it touches:
// PUSH PSW; POP PSW; EI; RET.
std::unique_ptr<MachineState> StartMachine(std::mt19937& random, const Program& program) {
    auto m = NewMachine();
    ClearMachine(*m, kCode);
    for (int a = 0; a < 0x100; ++a)
        WriteMemory(*m, static_cast<std::uint16_t>(kData + a), static_cast<std::uint8_t>(random()));
    for (auto& port : m->ports) port = static_cast<std::uint8_t>(random());
    for (std::uint16_t rst = 0; rst < 0x40; rst += 8) WriteMemory(*m, rst, 0xC9);
    for (std::uint16_t vector : {kTrapVector, kRst55Vector, kRst65Vector, kRst75Vector})
        Load(*m, vector, {0xF5, 0xF1, 0xFB, 0xC9});
    Load(*m, kCode, program.bytes);
    m->A = static_cast<std::uint8_t>(random());
    UnpackFlags(*m, static_cast<std::uint8_t>(random()));
    m->options.rstCalls = program.rstCalls;
    return m;
}

InterruptSchedule ScheduleOf(const Program& program) {
    InterruptSchedule schedule;
    for (const auto& [step, line] : program.raises) schedule.entries.push_back({step, line});
    return schedule;
}

// Where the next instruction will really run: at the vector when the boundary acknowledges.
std::uint16_t NextInstructionAt(const MachineState& m) {
    const std::optional<InterruptLine> taken =
        m.interrupts.attention ? AcceptableInterrupt(m.interrupts) : std::nullopt;
    return taken ? VectorOf(*taken) : m.PC;
}

struct Registers {
    std::uint8_t A, B, C, D, E, H, L, F;
    std::uint16_t SP, PC;
    std::uint64_t machineCycles, tStates;
    bool operator==(const Registers&) const = default;
};
Registers RegistersOf(const MachineState& m) {
    return {m.A, m.B, m.C, m.D, m.E, m.H, m.L, PackFlags(m), m.SP, m.PC, m.machineCycles, m.tStates};
}

// The reference: one ExecuteInstruction per step, lines raised before their steps; also the
// registers before each step and the steps that begin on a marked instruction or the target.
struct Reference {
    std::unique_ptr<MachineState> end;
    MachineTouches touched;
    std::uint64_t steps = 0;
    bool halted = false;
    std::vector<Registers> before;         // before[k]: the registers before step k
    std::vector<std::uint64_t> markStops;  // steps that begin on a marked instruction
    std::vector<std::uint64_t> stops;      // ... or on the target
    std::uint64_t raised = 0;              // schedule entries raised before the run ended
};

Reference RunReference(const MachineState& start, const Program& program, std::uint16_t target) {
    Reference r;
    r.end = std::make_unique<MachineState>(start);
    InterruptSchedule schedule = ScheduleOf(program);
    while (r.steps < kStepCap && !r.halted) {
        RaiseDueInterrupts(*r.end, schedule, r.steps);
        r.before.push_back(RegistersOf(*r.end));
        const std::uint16_t at = NextInstructionAt(*r.end);
        if (HasBreakpoint(*r.end, at)) r.markStops.push_back(r.steps);
        if (HasBreakpoint(*r.end, at) || at == target) r.stops.push_back(r.steps);
        r.halted = ExecuteInstruction(*r.end, r.touched);
        ++r.steps;
    }
    r.raised = schedule.next;
    return r;
}

// Drives a batch function as the run thread does: lines raised where the schedule says, a
// stop at a mark or at the target resumed past by the next batch, batches of 1 to `chunk`.
struct Driven {
    std::uint64_t steps = 0;
    bool halted = false;
    std::vector<std::uint64_t> stops;
};
using BatchFn = std::function<BatchResult(MachineState&, std::uint32_t count, bool resume)>;
Driven Drive(MachineState& m, const Program& program, std::uint64_t total, std::uint32_t chunk, const BatchFn& run) {
    Driven d;
    InterruptSchedule schedule = ScheduleOf(program);
    bool resume = false;
    int idle = 0;
    std::mt19937 sizes(chunk);
    while (d.steps < total && !d.halted) {
        RaiseDueInterrupts(m, schedule, d.steps);
        const std::uint64_t room =
            std::min<std::uint64_t>({total - d.steps, 1 + sizes() % chunk,
                                     std::max<std::uint64_t>(1, StepsBeforeNextInterrupt(schedule, d.steps))});
        const BatchResult r = run(m, static_cast<std::uint32_t>(room), resume);
        if (r.executed == 0 && resume) ADD_FAILURE() << "a resumed batch ran nothing at step " << d.steps;
        if ((r.atBreakpoint || r.atTarget) && (d.stops.empty() || d.stops.back() != d.steps + r.executed))
            d.stops.push_back(d.steps + r.executed);
        d.steps += r.executed;
        d.halted = r.halted;
        resume = r.atBreakpoint || r.atTarget;
        if (++idle > 100000) {
            ADD_FAILURE() << "the batches make no progress";
            break;
        }
    }
    return d;
}

std::string Compare(const MachineState& actual, const MachineTouches& actualTouched, const Reference& ref) {
    std::string out = AllDifferences(Looked(actual), Looked(*ref.end));
    if (actualTouched.stackStart != ref.touched.stackStart) out += "stackStart differs ";
    if (actualTouched.stackPointerLoaded != ref.touched.stackPointerLoaded) out += "stackPointerLoaded differs ";
    if (actualTouched.portsAccessed != ref.touched.portsAccessed) out += "portsAccessed differs ";
    return out;
}

class BatchEquivalence : public ::testing::Test {
protected:
    // Each round: one program, its reference, then every kind of batch on a copy of its start.
    template <typename Check>
    void ForEachRound(Check check) {
        std::mt19937 random(80851977);
        for (int round = 0; round < kRounds; ++round) {
            SCOPED_TRACE(::testing::Message() << "round " << round);
            Program program = Generate(random, 24 + static_cast<int>(random() % 24));
            auto start = StartMachine(random, program);
            // Marks on about one instruction in six, and a Run to Line target.
            for (std::uint16_t at : program.starts)
                if (random() % 6 == 0) SetBreakpointMark(*start, at, true);
            const std::uint16_t target = program.starts[random() % program.starts.size()];
            Reference ref = RunReference(*start, program, target);
            // Entries never reached by the end of the run are dropped: a headless run would
            // wait in HLT for them, which the other kinds do not.
            program.raises.resize(ref.raised);
            const std::uint32_t chunk = 2 + static_cast<std::uint32_t>(random() % 12);
            check(program, *start, ref, target, chunk);
        }
    }
    static constexpr int kRounds = 48;
    const std::atomic<bool> never_{false};
};

// The runner's batch and the headless runs, which know nothing of marks.
TEST_F(BatchEquivalence, TheRunnersBatchesEndAsSingleSteps) {
    std::uint64_t total = 0;
    ForEachRound([&](const Program& program, const MachineState& start, const Reference& ref, std::uint16_t,
                     std::uint32_t chunk) {
        total += ref.steps;
        for (const std::uint32_t size : {chunk, std::uint32_t{1000}}) {
            auto m = std::make_unique<MachineState>(start);
            MachineTouches touched;
            const Driven d = Drive(*m, program, ref.steps, size, [&](MachineState& mm, std::uint32_t n, bool) {
                return ExecuteBatch(mm, touched, n);
            });
            EXPECT_EQ(d.steps, ref.steps) << "ExecuteBatch in batches of " << size;
            EXPECT_EQ(d.halted, ref.halted);
            EXPECT_EQ(Compare(*m, touched, ref), "") << "ExecuteBatch in batches of " << size;
        }
        for (const bool traced : {false, true}) {
            auto m = std::make_unique<MachineState>(start);
            MachineTouches touched;
            InterruptSchedule schedule = ScheduleOf(program);
            std::string trace;
            const TraceWriter writer = [&](std::string_view lines) { trace += lines; };
            const HeadlessRunResult run =
                program.raises.empty() && !traced
                    ? RunUntilHalt(*m, touched, ref.steps)
                    : RunWithInterrupts(*m, touched, ref.steps, schedule, 0, traced ? writer : TraceWriter{});
            EXPECT_EQ(run.steps, ref.steps) << (traced ? "traced" : "untraced") << " headless run";
            EXPECT_EQ(run.halted, ref.halted);
            EXPECT_EQ(Compare(*m, touched, ref), "") << (traced ? "traced" : "untraced") << " headless run";
            if (traced) {
                EXPECT_EQ(static_cast<std::uint64_t>(std::count(trace.begin(), trace.end(), '\n')), ref.steps);
            }
        }
    });
    EXPECT_GT(total, 1500u) << "the rounds should run a few thousand instructions";
}

// The run thread's batch: stop request polled, marks and the target stopping it where the
// reference says, each stop resumed past by the next batch.
TEST_F(BatchEquivalence, TheRunThreadsBatchesStopWhereSingleStepsMeetAMarkAndEndAlike) {
    ForEachRound([&](const Program& program, const MachineState& start, const Reference& ref, std::uint16_t target,
                     std::uint32_t chunk) {
        struct Kind {
            const char* name;
            BatchStops stops;
            bool recorded;
        };
        const Kind kinds[] = {
            {"stop request", {&never_, false, false}, false},
            {"marks", {nullptr, true, false}, false},
            {"marks and stop request", {&never_, true, false}, false},
            {"recorded", {}, true},
            {"recorded with marks", {&never_, true, false}, true},
            {"recorded with marks and target", {&never_, true, false, true, target}, true},
        };
        for (const Kind& kind : kinds)
            for (const std::uint32_t size : {chunk, std::uint32_t{1000}}) {
                SCOPED_TRACE(::testing::Message() << kind.name << ", batches up to " << size);
                auto m = std::make_unique<MachineState>(start);
                MachineTouches touched;
                std::vector<WriteRecord> log;
                const Driven d =
                    Drive(*m, program, ref.steps, size, [&](MachineState& mm, std::uint32_t n, bool resume) {
                        BatchStops stops = kind.stops;
                        stops.resumePastBreakpoint = resume;
                        if (!kind.recorded) return ExecuteBatch(mm, touched, n, stops);
                        log.assign(WriteLogCapacity(n), WriteRecord{});
                        return ExecuteBatchRecorded(mm, touched, n, stops, log.data());
                    });
                EXPECT_EQ(d.steps, ref.steps);
                EXPECT_EQ(d.halted, ref.halted);
                EXPECT_EQ(Compare(*m, touched, ref), "");
                if (kind.stops.breakpoints) {
                    const std::vector<std::uint64_t>& expected = kind.stops.stopAtTarget ? ref.stops : ref.markStops;
                    EXPECT_EQ(d.stops, expected);
                }
            }
    });
}

// The history's recording batch, as the run thread drives it and as Step Execute steps it,
// then Step Back over every instruction: each register state again, and at the end exactly
// the machine the run started from.
TEST_F(BatchEquivalence, RecordedRunsEndAlikeAndStepBackReturnsThroughEveryState) {
    ForEachRound([&](const Program& program, const MachineState& start, const Reference& ref, std::uint16_t target,
                     std::uint32_t chunk) {
        for (const bool stepped : {false, true}) {
            SCOPED_TRACE(stepped ? "Step Execute" : "run thread's recorded batch");
            auto m = std::make_unique<MachineState>(start);
            MachineTouches touched;
            touched.stackStart = 0x1234;
            ExecutionHistory history;
            const Driven d =
                Drive(*m, program, ref.steps, stepped ? 1 : chunk, [&](MachineState& mm, std::uint32_t n, bool resume) {
                    if (stepped) return BatchResult{1, ExecuteRecorded(mm, touched, history)};
                    return history.Run(mm, touched, n, BatchStops{&never_, true, resume, true, target});
                });
            EXPECT_EQ(d.steps, ref.steps);
            EXPECT_EQ(d.halted, ref.halted);
            EXPECT_EQ(Compare(*m, touched, ref), "");
            ASSERT_EQ(history.Size(), ref.steps);
            for (std::uint64_t k = ref.steps; k-- > 0;) {
                ASSERT_TRUE(StepBack(*m, touched, history));
                ASSERT_TRUE(RegistersOf(*m) == ref.before[k]) << "after undoing step " << k;
            }
            EXPECT_FALSE(StepBack(*m, touched, history));
            // The lines raised from outside are withdrawn with the steps they came before.
            EXPECT_EQ(AllDifferences(Looked(*m), Looked(start)), "");
            EXPECT_EQ(touched.stackStart, 0x1234);
        }
    });
}

// POP PSW takes S, Z, AC, P and CY from bits 7, 6, 4, 2 and 0 of the popped low byte and
// nothing from bits 5, 3 and 1; PUSH PSW pushes the flags back in that layout with those three
// bits 0 (the Intel manual leaves them undefined; this machine always shows them as 0). The
// flags live in one byte inside a batch, so a kept unused bit shows only when POP and PUSH
// run in the same batch: every kind of batch, every low byte.
TEST(FlagByte, PopPswTakesOnlyTheFiveFlagsAndPushPswShowsTheUnusedBitsAsZero) {
    // 3000 POP PSW; PUSH PSW; POP B; PUSH PSW; HLT with SP at 7000 holding the word: SP ends
    // at 7000 again, the last push's flag byte at 7000 and A at 7001.
    const std::vector<std::uint8_t> code = {0xF1, 0xF5, 0xC1, 0xF5, 0x76};
    const std::atomic<bool> never{false};
    using Runner = std::function<void(MachineState&, MachineTouches&)>;
    const std::vector<std::pair<const char*, Runner>> kinds = {
        {"single steps",
         [](MachineState& m, MachineTouches& t) {
             while (!ExecuteInstruction(m, t)) {}
         }},
        {"runner's batch", [](MachineState& m, MachineTouches& t) { RunUntilHalt(m, t, 10); }},
        {"run thread's batch",
         [&](MachineState& m, MachineTouches& t) {
             ExecuteBatch(m, t, 10, {&never, true, false});
         }},
        {"recorded batch",
         [](MachineState& m, MachineTouches& t) {
             ExecutionHistory history;
             history.Run(m, t, 10, {});
         }},
    };
    for (const auto& [name, run] : kinds) {
        for (int low = 0; low < 256; ++low) {
            SCOPED_TRACE(::testing::Message() << name << ", popped low byte " << std::hex << low);
            auto m = NewMachine();
            Load(*m, 0x3000, code);
            m->SP = 0x7000;
            WriteMemory(*m, 0x7000, static_cast<std::uint8_t>(low));
            WriteMemory(*m, 0x7001, 0x9C);
            MachineTouches touched;
            run(*m, touched);
            // Worked bit by bit: 0xD5 keeps bits 7, 6, 4, 2 and 0.
            const auto kept = static_cast<std::uint8_t>(low & 0xD5);
            EXPECT_EQ(m->A, 0x9C);
            EXPECT_EQ(m->S, (low >> 7) & 1);
            EXPECT_EQ(m->Z, (low >> 6) & 1);
            EXPECT_EQ(m->AC, (low >> 4) & 1);
            EXPECT_EQ(m->P, (low >> 2) & 1);
            EXPECT_EQ(m->CY, low & 1);
            EXPECT_EQ(m->B, 0x9C);
            EXPECT_EQ(m->C, kept) << "the flag byte PUSH PSW pushed in the same batch";
            EXPECT_EQ(ReadMemory(*m, 0x7000), kept) << "the flag byte pushed after the batch's POP B";
            EXPECT_EQ(ReadMemory(*m, 0x7001), 0x9C);
            EXPECT_EQ(PackFlags(*m), kept);
            EXPECT_EQ(m->SP, 0x7000);
        }
    }
}

}  // namespace
}  // namespace tarnek::test
