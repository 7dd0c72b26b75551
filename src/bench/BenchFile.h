// The bench file a teacher hands out beside a program (TOML):
//   [[chip]]  type = "8255" | "8253" | "8254", io = "80" or mem = "E000", clock = "cpu" |
//             "cpu/2" | Hz (also clock0..clock2 per counter), out0..out2 = "RST7.5",
//             gate0..gate2 = "8255@80:C0" | "high" | "low", intra / intrb = "RST6.5" (8255)
//   [[board]] type = "traffic-light" | "stepper" | "leds" | "switches" | "dac" | "adc" |
//             "seven-segment" | "logic", on = "8255@80:A" (A, B, C, C-upper, C-lower) or
//             "port:01", and the board's own keys (value, strobe, volts, start, eoc,
//             conversion, digits, bits).
// Every problem is reported at once with its line and column, and a refused file changes
// nothing.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "bench/BenchConfig.h"

namespace tarnek::bench {

struct BenchProblem {
    int line = 0, column = 0;  // 0 when the problem has no place in the file
    std::string reason;
};
using BenchProblems = std::vector<BenchProblem>;

std::variant<BenchConfig, BenchProblems> ParseBench(std::string_view text, std::string_view sourceName);
// Reads and parses FILE; a file that cannot be read is one problem without a place.
std::variant<BenchConfig, BenchProblems> ReadBenchFile(const std::string& path);
// "FILE:LINE:COL: reason", one line each (no line end after the last).
std::string DescribeBenchProblems(std::string_view fileName, const BenchProblems& problems);

}  // namespace tarnek::bench
