// SPDX-License-Identifier: MIT
// The cases a class is graded on, read from a TOML file: how each case sets the machine up
// and what it expects afterwards.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "grading/MachineSetup.h"

namespace tarnek::grading {

// A register or flag the run must leave with this value (A B C D E H L F SP PC, S Z AC P CY).
struct RegisterExpectation {
    std::string name;
    std::uint16_t value = 0;
};

struct Expectation {
    bool halted = true;
    std::vector<RegisterExpectation> registers;  // in the order A..L F SP PC S Z AC P CY
    std::vector<MemorySetting> memory;            // by address
    std::vector<PortSetting> ports;               // by port
    std::optional<std::uint64_t> maxSteps;        // at most this many instructions
};

// The most one case may be worth, and all the cases of a file together: far above any
// marking scheme, and low enough that no sum over a class's files can overflow.
inline constexpr std::int64_t kMaxCasePoints = 1'000'000;
inline constexpr std::int64_t kMaxTotalPoints = 1'000'000'000;

struct GradeCase {
    std::string name;
    std::int64_t points = 1;
    std::uint64_t maxSteps = kDefaultMaxSteps;
    MachineSetup setup;
    Expectation expect;
};

// Why a cases file was refused, and where.
struct CasesError {
    int line = 0;  // 1-based; 0 when the file as a whole is at fault
    int column = 0;
    std::string reason;
};
// "FILE:LINE:COLUMN: reason", the way compilers say it.
std::string DescribeCasesError(std::string_view fileName, const CasesError& error);

using CasesResult = std::variant<std::vector<GradeCase>, CasesError>;

// Parses the text of a cases file. `sourceName` is only for toml++'s own bookkeeping.
// Nesting beyond kMaxKeyParts and kMaxValueNesting (CasesNesting.h) is refused before toml++
// sees the text, and a text in UTF-16 or UTF-32 is refused as such at line 0.
CasesResult ParseCases(std::string_view text, std::string_view sourceName);

// Reads and parses the file: a regular file of at most 16 MiB, read as program files are; a
// file that cannot be read is an error at line 0 with the same reasons.
CasesResult ReadCasesFile(const std::string& path);

}  // namespace tarnek::grading
