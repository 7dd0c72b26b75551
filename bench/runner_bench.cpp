// SPDX-License-Identifier: MIT
// tarnek-run from start to exit on a small program, as a teacher's grading script runs it
// once per submission; also the largest resident size any of those runs reached.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace {

bool RunOnce(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) return false;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void Run(benchmark::State& state, const std::vector<std::string>& args) {
    for (auto _ : state) {
        if (!RunOnce(args)) {
            state.SkipWithError("tarnek-run failed");
            break;
        }
    }
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    state.counters["maxResidentKiB"] = static_cast<double>(usage.ru_maxrss);
}

void BM_RunnerSmallProgram(benchmark::State& state) {
    Run(state, {TARNEK_RUN_PATH, "--dump", "6000:8", TARNEK_EXAMPLES_DIR "/sum_array.sim"});
}
BENCHMARK(BM_RunnerSmallProgram)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same with the ports and a trace, the most a grading run asks for.
void BM_RunnerWithTraceAndPorts(benchmark::State& state) {
    Run(state, {TARNEK_RUN_PATH, "--trace", "--ports", TARNEK_EXAMPLES_DIR "/multiply.sim"});
}
BENCHMARK(BM_RunnerWithTraceAndPorts)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
