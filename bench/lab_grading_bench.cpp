// SPDX-License-Identifier: MIT
// Grading a lab class with random inputs and a reference solution: up to 1,000 generated
// assembly submissions x 10 cases x 20 random repetitions each (200,000 runs, every one
// observed instruction by instruction because its expected values come from the reference),
// on every core. Three class sizes show that the time grows linearly with the submissions.
// The same class size on the stepper's lab bench (an 8255 on the bus, every OUT of the
// program graded as a port write) shows what a bench case costs.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchFile.h"
#include "grading/Grade.h"
#include "grading/LabGrade.h"
#include "grading/ProgramSource.h"

namespace {

constexpr int kMaxSubmissions = 1000;
constexpr int kCases = 10;
constexpr std::uint32_t kRepeat = 20;

// The sum of the N bytes from 6001 (N at 6000) into 6100 (low) and 6101 (high).
std::string SumProgram(bool carry, int variant) {
    std::string text = "; submission " + std::to_string(variant) + "\n        ORG 3000H\n";
    text += "        LXI H, 6000H\n        MOV C, M\n        MVI B, 00H\n        XRA A\n";
    text += "LOOP:   INX H\n        ADD M\n";
    text += carry ? "        JNC SKIP\n        INR B\nSKIP:   DCR C\n"
                  : "        NOP\n        NOP\n        NOP\n        NOP\n        DCR C\n";
    text += "        JNZ LOOP\n        STA 6100H\n        MOV A, B\n        STA 6101H\n        HLT\n        END\n";
    return text;
}

struct LabClass {
    std::filesystem::path folder;
    std::filesystem::path reference;
    ~LabClass() { std::filesystem::remove_all(folder); }
};

// Written once per process: two in three right, the rest losing the carry.
const LabClass& Class() {
    static const LabClass lab = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarnek-bench-lab-XXXXXX").string();
        LabClass made{::mkdtemp(pattern.data()), {}};
        std::filesystem::create_directory(made.folder / "class");
        for (int i = 0; i < kMaxSubmissions; ++i) {
            std::ofstream(made.folder / "class" / ("s" + std::to_string(10000 + i) + ".asm"))
                << SumProgram(i % 3 != 2, i);
        }
        made.reference = made.folder / "reference.asm";
        std::ofstream(made.reference) << SumProgram(true, -1);
        return made;
    }();
    return lab;
}

// Ten cases of 4 to 40 random bytes, twenty repetitions each, the sum taken from the reference.
std::vector<tarnek::grading::GradeCase> Cases() {
    std::vector<tarnek::grading::GradeCase> cases;
    for (int c = 0; c < kCases; ++c) {
        tarnek::grading::GradeCase gradeCase;
        gradeCase.name = "random array " + std::to_string(c);
        const auto count = static_cast<std::uint8_t>(4 * (c + 1));
        gradeCase.setup.memory = {{0x6000, {count}}};
        tarnek::grading::RandomInputs random;
        random.seed = static_cast<std::uint64_t>(c);
        random.repeat = kRepeat;
        random.memory = {{0x6001, std::vector<std::uint8_t>(count, 0)}};
        gradeCase.random = random;
        tarnek::grading::ReferenceValue sum;
        sum.kind = tarnek::grading::ReferenceValue::Kind::Memory;
        sum.address = 0x6100;
        sum.count = 2;
        gradeCase.expect.fromReference = {sum};
        cases.push_back(gradeCase);
    }
    return cases;
}

// One class graded as a teacher would: the reference runs once per case and repetition, then
// every submission; the counters say how many runs that was.
void GradeClass(benchmark::State& state, const LabClass& lab,
                const std::function<std::vector<tarnek::grading::GradeCase>()>& makeCases) {
    auto all = tarnek::grading::ExpandPaths({(lab.folder / "class").string()});
    all.resize(static_cast<std::size_t>(state.range(0)));
    const unsigned jobs = std::max(1u, std::thread::hardware_concurrency());
    std::size_t passed = 0, runs = 0;
    for (auto _ : state) {
        // The reference's runs are part of the cost: once per case and repetition, not per student.
        auto cases = makeCases();
        tarnek::ProgramListing listing;
        std::string text;
        tarnek::grading::PreparedProgram reference;
        if (tarnek::grading::LoadProgram(lab.reference, listing, text) ||
            tarnek::grading::PrepareProgram(listing, reference)) {
            state.SkipWithError("the reference does not load");
            break;
        }
        const tarnek::grading::RunTimeLimit limit{std::chrono::seconds(10), tarnek::grading::Clock::now()};
        if (tarnek::grading::PrepareTrials(cases, &reference, limit)) {
            state.SkipWithError("the reference does not finish");
            break;
        }
        passed = 0;
        runs = 0;
        tarnek::grading::GradeAll(all, cases, {}, jobs, [&](const tarnek::grading::FileGrade& grade) {
            for (const auto& r : grade.cases) passed += r.outcome == tarnek::grading::Outcome::Pass;
        });
        for (const auto& c : cases) runs += c.trials.size() * all.size();
    }
    state.counters["submissions"] = static_cast<double>(all.size());
    state.counters["runs"] = static_cast<double>(runs);
    state.counters["passed_cases"] = static_cast<double>(passed);
    state.counters["jobs"] = jobs;
    state.counters["runs_per_s"] =
        benchmark::Counter(static_cast<double>(runs), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_GradeLabClass(benchmark::State& state) { GradeClass(state, Class(), Cases); }
BENCHMARK(BM_GradeLabClass)
    ->Arg(250)
    ->Arg(500)
    ->Arg(kMaxSubmissions)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// Wave drive through the 8255 for B steps (B random): the mode word, then one coil at a
// time; a wrong one forgets to wrap from coil 4 back to coil 1.
std::string StepperProgram(bool wraps, int variant) {
    std::string text = "; submission " + std::to_string(variant) + "\n        ORG 2000H\n";
    text += "        MVI A, 80H\n        OUT 83H\n        MVI A, 01H\nNEXT:   OUT 80H\n        RLC\n";
    text += wraps ? "        ANI 0FH\n        JNZ SAME\n        MVI A, 01H\n" : "        NOP\n        NOP\n";
    text += "SAME:   DCR B\n        JNZ NEXT\n        HLT\n        END\n";
    return text;
}

const LabClass& StepperClass() {
    static const LabClass lab = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarnek-bench-stepper-XXXXXX").string();
        LabClass made{::mkdtemp(pattern.data()), {}};
        std::filesystem::create_directory(made.folder / "class");
        for (int i = 0; i < kMaxSubmissions; ++i) {
            std::ofstream(made.folder / "class" / ("s" + std::to_string(10000 + i) + ".asm"))
                << StepperProgram(i % 3 != 2, i);
        }
        made.reference = made.folder / "reference.asm";
        std::ofstream(made.reference) << StepperProgram(true, -1);
        return made;
    }();
    return lab;
}

// Ten cases on the stepper's bench, twenty random step counts each (up to 256 steps), the
// sequence of port A taken from the reference.
std::vector<tarnek::grading::GradeCase> StepperCases() {
    auto read = tarnek::bench::ReadBenchFile(std::string(TARNEK_EXAMPLES_DIR) + "/lab_stepper.bench");
    const auto config = std::make_shared<const tarnek::bench::BenchConfig>(std::get<tarnek::bench::BenchConfig>(read));
    std::vector<tarnek::grading::GradeCase> cases;
    for (int c = 0; c < kCases; ++c) {
        tarnek::grading::GradeCase gradeCase;
        gradeCase.name = "random steps " + std::to_string(c);
        gradeCase.bench = config;
        tarnek::grading::RandomInputs random;
        random.seed = static_cast<std::uint64_t>(100 + c);
        random.repeat = kRepeat;
        random.registers = {"B"};
        gradeCase.random = random;
        tarnek::grading::ReferenceValue writes;
        writes.kind = tarnek::grading::ReferenceValue::Kind::PortWrites;
        writes.port = 0x80;
        gradeCase.expect.fromReference = {writes};
        cases.push_back(gradeCase);
    }
    return cases;
}

void BM_GradeLabClassOnBench(benchmark::State& state) { GradeClass(state, StepperClass(), StepperCases); }
BENCHMARK(BM_GradeLabClassOnBench)
    ->Arg(250)
    ->Arg(kMaxSubmissions)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

}  // namespace
