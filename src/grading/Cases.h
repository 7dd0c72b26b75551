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

#include <memory>

#include "bench/BenchConfig.h"
#include "grading/MachineSetup.h"
#include "machine/Interrupts.h"

namespace tarnek::grading {

// A register or flag the run must leave with this value (A B C D E H L F SP PC, S Z AC P CY).
struct RegisterExpectation {
    std::string name;
    std::uint16_t value = 0;
};

// The values OUTput to one port, in order: all of them, or with `prefix` the first ones.
struct PortWritesExpectation {
    std::uint8_t port = 0;
    std::vector<std::uint8_t> values;
    bool prefix = false;
};

// A value the reference solution gives ("A", "mem 6010:2", "port 01", "port-writes 01", "sod").
struct ReferenceValue {
    enum class Kind { Register, Memory, Port, PortWrites, Sod } kind = Kind::Register;
    std::string name;  // the register or flag, upper case
    std::uint16_t address = 0;
    std::uint16_t count = 0;
    std::uint8_t port = 0;
};

struct Expectation {
    bool halted = true;
    std::vector<RegisterExpectation> registers;     // in the order A..L F SP PC S Z AC P CY
    std::vector<MemorySetting> memory;              // by address
    std::vector<PortSetting> ports;                 // by port
    std::optional<std::uint64_t> maxSteps;          // at most this many instructions
    std::vector<PortWritesExpectation> portWrites;  // by port
    std::optional<std::string> sod;                 // SOD levels latched by SIM, "0"/"1" each
    bool sodPrefix = false;
    std::optional<std::uint64_t> maxTStates;  // budgets
    std::optional<std::uint64_t> minTStates;  // a delay routine's floor
    std::optional<std::uint64_t> maxBytes;
    std::optional<std::uint64_t> maxStack;
    std::vector<ReferenceValue> fromReference;  // filled in from the reference's run
};

// An interrupt raised at the first instruction boundary at or after a T-state of the run.
struct TimedInterrupt {
    std::uint64_t tState = 0;
    InterruptLine line = InterruptLine::Trap;
};

enum class Visibility { Visible, Hidden, AfterDueDate };
std::string_view VisibilityName(Visibility visibility);  // visible hidden after_due_date

// Fresh inputs for each repetition, drawn from `seed` (see RandomStream): the same for every
// student, and never the same two repetitions by design.
struct RandomInputs {
    std::uint64_t seed = 0;
    std::uint32_t repeat = 1;
    std::vector<MemorySetting> memory;   // address and count (the bytes are the count's zeros)
    std::vector<std::string> registers;  // upper case, in the order written
};

// One run of a case: its setup with the random values filled in, and what it must give.
struct CaseTrial {
    MachineSetup setup;
    Expectation expect;
    std::string inputs;  // the random values, as the reason shows them ("B=3C C=91 6000: 05 0A")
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
    InterruptSchedule interrupts;                 // raised before the given steps
    std::vector<TimedInterrupt> timedInterrupts;  // by T-state
    std::optional<std::uint64_t> runForTStates;   // the run stops after this many T-states
    Visibility visibility = Visibility::Visible;
    std::optional<RandomInputs> random;
    // bench = "FILE": the lab bench the case runs on (the path as written, relative to the
    // cases file, and where it was written); the bench itself is read before grading.
    std::string benchFile;
    int benchLine = 0, benchColumn = 0;
    std::shared_ptr<const bench::BenchConfig> bench;
    // Filled in before grading when the case has random inputs or reference values (see
    // PrepareTrials); empty means the one run of `setup` and `expect`.
    std::vector<CaseTrial> trials;
    // Uses a key that needs the observed run (every instruction looked at, see LabRun).
    bool NeedsObservedRun() const;
    // Uses any key beyond the first cases files': the reports then add steps and T-states.
    bool UsesLabKeys() const;
};

// A whole cases file: its cases and the teacher's reference solution, if it names one (the
// path as written, relative to the cases file).
struct CasesFile {
    std::vector<GradeCase> cases;
    std::string reference;
    int referenceLine = 0, referenceColumn = 0;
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
// Nesting beyond kMaxKeyParts and kMaxValueNesting (toml/TomlPrescan.h) is refused before toml++
// sees the text, and a text in UTF-16 or UTF-32 is refused as such at line 0.
CasesResult ParseCases(std::string_view text, std::string_view sourceName);

// Reads and parses the file: a regular file of at most 16 MiB, read as program files are; a
// file that cannot be read is an error at line 0 with the same reasons.
CasesResult ReadCasesFile(const std::string& path);

// The same, with the file's top-level keys and every error of the file at once, in the
// order of their places.
using CasesFileResult = std::variant<CasesFile, std::vector<CasesError>>;
CasesFileResult ParseCasesFile(std::string_view text, std::string_view sourceName);
CasesFileResult ReadCasesFileWhole(const std::string& path);

}  // namespace tarnek::grading
