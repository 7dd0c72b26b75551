// A bench file from outside, then the bench at work: the file may not crash the reader, every
// problem must have a reason and a place inside the file, and an accepted bench runs any
// program (the input's own bytes) without a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <variant>

#include "bench/Bench.h"
#include "bench/BenchFile.h"
#include "execution/BenchRun.h"

using namespace tarnek;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto parsed = bench::ParseBench(text, "fuzz.bench");
    if (const auto* problems = std::get_if<bench::BenchProblems>(&parsed)) {
        std::size_t lines = 1;
        for (char c : text) lines += c == '\n';
        for (const auto& problem : *problems) {
            if (problem.reason.empty() || problem.line < 0 || static_cast<std::size_t>(problem.line) > lines)
                std::abort();
        }
        return 0;
    }
    static MachineState* machine = new MachineState;
    ClearMachine(*machine, 0);
    for (std::size_t k = 0; k < size && k < 65536; ++k) WriteMemory(*machine, static_cast<std::uint16_t>(k), data[k]);
    bench::Bench lab(std::get<bench::BenchConfig>(std::move(parsed)));
    lab.LogIo(64);
    lab.Attach(*machine);
    MachineTouches touched;
    InterruptSchedule none;
    RunOnBench(*machine, touched, &lab, {5000, 200000}, none);
    lab.Detach(*machine);
    return 0;
}
