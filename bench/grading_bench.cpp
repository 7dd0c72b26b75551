// SPDX-License-Identifier: MIT
// Grading a large class on one machine: 10,000 generated submissions of the array sum
// (right, losing the carry, or off by one) against 10 cases, on every core, the way
// `tarnek-run --grade` runs them; and the same batch through the whole runner.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "grading/Grade.h"

namespace {

constexpr int kSubmissions = 10000;
constexpr int kCases = 10;

std::string Example() {
    std::ifstream in(std::filesystem::path(TARNEK_EXAMPLES_DIR) / "sum_array.sim", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// A folder of submissions, written once per process: two in three right, the rest wrong in
// one of two ways, each with its own data bytes so no two files are alike.
const std::filesystem::path& ClassFolder() {
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarnek-bench-class-XXXXXX").string();
        const std::filesystem::path path = ::mkdtemp(pattern.data());
        const std::string good = Example();
        const std::string noCarry = Replace(good, "1::12301:INR B :4:0:0:", "1::12301:NOP :0:0:0:");
        const std::string offByOne = Replace(good, "3::12292:LXI H 6001:33:1:96:", "3::12292:LXI H 6000:33:0:96:");
        for (int i = 0; i < kSubmissions; ++i) {
            const std::string& base = i % 3 == 0 ? good : i % 3 == 1 ? (i % 2 ? noCarry : offByOne) : good;
            const std::string text = Replace(base, ":24584:64:", ":24584:" + std::to_string(i % 256) + ":");
            std::ofstream(path / ("s" + std::to_string(10000 + i) + ".sim"), std::ios::binary) << text;
        }
        // Holds its own copy of the name, so it can remove the folder at exit.
        static const struct Cleanup {
            std::filesystem::path path;
            ~Cleanup() { std::filesystem::remove_all(path); }
        } cleanup{path};
        return path;
    }();
    return folder;
}

// Ten arrays of 4 to 40 bytes; each case expects the 16-bit sum at 6100.
std::vector<tarnek::grading::GradeCase> Cases() {
    std::vector<tarnek::grading::GradeCase> cases;
    for (int c = 0; c < kCases; ++c) {
        tarnek::grading::GradeCase gradeCase;
        gradeCase.name = "array " + std::to_string(c);
        const int count = 4 * (c + 1);
        std::vector<std::uint8_t> bytes = {static_cast<std::uint8_t>(count)};
        unsigned sum = 0;
        for (int k = 0; k < count; ++k) {
            bytes.push_back(static_cast<std::uint8_t>(37 * k + 11 * c + 200));
            sum += bytes.back();
        }
        gradeCase.setup.memory = {{0x6000, bytes}};
        gradeCase.expect.memory = {{0x6100, {static_cast<std::uint8_t>(sum), static_cast<std::uint8_t>(sum >> 8)}}};
        cases.push_back(gradeCase);
    }
    return cases;
}

void BM_GradeClass(benchmark::State& state) {
    const auto files = tarnek::grading::ExpandPaths({ClassFolder().string()});
    const auto cases = Cases();
    const unsigned jobs = std::max(1u, std::thread::hardware_concurrency());
    std::size_t passed = 0;
    for (auto _ : state) {
        passed = 0;
        tarnek::grading::GradeAll(files, cases, {}, jobs, [&](const tarnek::grading::FileGrade& grade) {
            for (const auto& r : grade.cases) passed += r.outcome == tarnek::grading::Outcome::Pass;
        });
    }
    state.counters["submissions"] = static_cast<double>(files.size());
    state.counters["cases"] = static_cast<double>(files.size() * cases.size());
    state.counters["passed"] = static_cast<double>(passed);
    state.counters["jobs"] = jobs;
    state.counters["cases_per_s"] = benchmark::Counter(static_cast<double>(files.size() * cases.size()),
                                                       benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_GradeClass)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The command a teacher types, report written to /dev/null.
void BM_GradeClassCommand(benchmark::State& state) {
    const std::filesystem::path cases = ClassFolder().parent_path() / "tarnek-bench-cases.toml";
    {
        std::ofstream out(cases);
        for (const auto& c : Cases()) {
            out << "[[case]]\nname = \"" << c.name << "\"\nmem = { \"6000\" = \"";
            for (std::size_t k = 0; k < c.setup.memory[0].bytes.size(); ++k)
                out << (k ? " " : "") << std::hex << int(c.setup.memory[0].bytes[k]) << std::dec;
            out << "\" }\n[case.expect]\nmem = { \"6100\" = \"" << std::hex << int(c.expect.memory[0].bytes[0]) << " "
                << int(c.expect.memory[0].bytes[1]) << std::dec << "\" }\n\n";
        }
    }
    const std::string command = std::string(TARNEK_RUN_PATH) + " --grade " + cases.string() + " --report csv " +
                                ClassFolder().string() + " > /dev/null";
    for (auto _ : state) {
        const int status = std::system(command.c_str());
        if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) {
            state.SkipWithError("tarnek-run --grade failed");
            break;
        }
    }
    std::filesystem::remove(cases);
}
BENCHMARK(BM_GradeClassCommand)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
