// tarnek-run's lab bench options: --bench FILE, --io-log, --io-log-limit N and
// --run-for-tstates N, and the run they ask for.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace tarnek {
struct MachineState;
struct MachineTouches;
struct InterruptSchedule;
}  // namespace tarnek

namespace tarnek::cli {

struct RunOptions;

inline constexpr std::size_t kDefaultIoLogLimit = 100000;

struct BenchRunOptions {
    std::string benchFile;  // empty: no bench
    bool ioLog = false;
    std::size_t ioLogLimit = kDefaultIoLogLimit;
    std::optional<std::uint64_t> runForTStates;
    bool Active() const { return !benchFile.empty() || runForTStates.has_value(); }
};

extern const char* const kBenchUsage;  // the options' lines of the usage text

// Adds the options to the runner's parser; Finish reads them once it has parsed, giving the
// reason when a value is refused.
class BenchOptionParser {
public:
    explicit BenchOptionParser(CLI::App& app);
    bool AnyGiven() const;
    std::optional<std::string> Finish(RunOptions& run, bool maxStepsGiven);

private:
    std::string bench_, limit_, tstates_;
    bool ioLog_ = false;
    CLI::Option* benchOption_;
    CLI::Option* ioLogFlag_;
    CLI::Option* limitOption_;
    CLI::Option* tstatesOption_;
};

// The run with the bench (and/or the T-state limit), its report on stdout. Returns the exit
// status: 0 halted or run for the T-states asked, 1 step limit, 2 the bench file refused,
// 4 a device refused what the program wrote.
int RunOnLabBench(MachineState& machine, MachineTouches& touched, const RunOptions& options,
                  InterruptSchedule& interrupts);

}  // namespace tarnek::cli
