// SPDX-License-Identifier: MIT
#include "cli/BenchOptions.h"

#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "bench/Bench.h"
#include "bench/BenchFile.h"
#include "cli/Output.h"
#include "cli/RunOptions.h"
#include "cli/RunReport.h"
#include "execution/BenchRun.h"
#include "grading/LabRun.h"
#include "grading/MachineSetup.h"
#include "grading/TerminalText.h"
#include "machine/NumberText.h"
#include "trainer/TrainerModel.h"

namespace tarnek::cli {

const char* const kBenchUsage =
    "  --bench FILE          run with the lab bench of FILE (chips and boards, TOML); the JSON\n"
    "                        gains \"devices\"\n"
    "  --io-log              add every IN, OUT and device interrupt to the JSON as \"io\"\n"
    "  --io-log-limit N      keep at most N entries of the I/O log (default 100000)\n"
    "  --run-for-tstates N   stop at the first instruction boundary at or after N T-states\n"
    "                        (exit 0; no step limit unless --max-steps is given)\n";

namespace {

using Json = nlohmann::ordered_json;

void Say(const std::string& text) { std::fputs(grading::EscapeControls(text).c_str(), stderr); }

Json Samples(const devices::TimeSeries& series) {
    Json list = Json::array();
    for (const auto& [t, v] : series.samples) list.push_back(Json::array({t, v}));
    return list;
}

Json ChipJson(bench::Bench& bench, std::size_t k, std::uint64_t now) {
    const bench::ChipConfig& config = bench.Config().chips[k];
    Json chip;
    chip["type"] = bench::ChipTypeName(config.type);
    chip[config.memoryMapped ? "mem" : "io"] = FormatHex(config.base, config.memoryMapped ? 4 : 2);
    if (devices::Ppi8255* ppi = bench.Ppi(k)) {
        chip["control"] = ppi->ControlWord();
        chip["groupAMode"] = ppi->GroupAMode();
        chip["groupBMode"] = ppi->GroupBMode();
        Json directions;
        directions["A"] = ppi->PortAInput() ? "in" : "out";
        directions["B"] = ppi->PortBInput() ? "in" : "out";
        directions["C-upper"] = ppi->UpperCInput() ? "in" : "out";
        directions["C-lower"] = ppi->LowerCInput() ? "in" : "out";
        chip["directions"] = directions;
        chip["A"] = ppi->PinsA();
        chip["B"] = ppi->PinsB();
        chip["C"] = ppi->PinsC();
        chip["latchA"] = ppi->LatchA();
        chip["latchB"] = ppi->LatchB();
        chip["latchC"] = ppi->LatchC();
        chip["intrA"] = ppi->IntrA() ? 1 : 0;
        chip["intrB"] = ppi->IntrB() ? 1 : 0;
    } else {
        devices::Timer8253& timer = *bench.Timer(k);
        Json counters = Json::array();
        for (unsigned c = 0; c < 3; ++c) {
            const auto view = timer.View(c, now);
            Json counter;
            counter["programmed"] = view.programmed;
            counter["mode"] = view.mode;
            counter["readLoad"] = view.readLoad == 1 ? "lsb" : view.readLoad == 2 ? "msb" : "lsb-msb";
            counter["bcd"] = view.bcd ? 1 : 0;
            counter["initial"] = view.initialCount;
            counter["count"] = view.count;
            counter["out"] = view.out ? 1 : 0;
            counter["gate"] = view.gate ? 1 : 0;
            counter["nullCount"] = view.nullCount ? 1 : 0;
            counters.push_back(counter);
        }
        chip["counters"] = counters;
    }
    return chip;
}

Json BoardJson(const bench::BoardState& board, std::uint64_t now) {
    const bench::BoardConfig& config = board.config;
    Json out;
    out["type"] = bench::BoardTypeName(config.type);
    out["on"] = config.on.text;
    switch (config.type) {
        case bench::BoardType::TrafficLight:
            for (unsigned k = 0; k < 4; ++k) {
                const unsigned lamps = board.traffic.Approach(k);
                Json approach;
                approach["red"] = lamps & 1;
                approach["amber"] = (lamps >> 1) & 1;
                approach["green"] = (lamps >> 2) & 1;
                approach["walk"] = (lamps >> 3) & 1;
                out[devices::TrafficLight::kApproaches[k]] = approach;
            }
            out["changes"] = board.traffic.changes;
            break;
        case bench::BoardType::Stepper:
            out["coils"] = board.stepper.coils;
            out["angle"] = board.stepper.Angle();
            out["position"] = board.stepper.position;
            out["moves"] = board.stepper.moves;
            out["direction"] = board.stepper.direction > 0   ? "clockwise"
                               : board.stepper.direction < 0 ? "counter-clockwise"
                                                             : "none";
            break;
        case bench::BoardType::Leds:
        case bench::BoardType::Switches: out["value"] = board.value; break;
        case bench::BoardType::Dac:
            out["level"] = board.dac.level;
            out["volts"] = std::round(board.dac.level * 5.0 / 255.0 * 1000.0) / 1000.0;
            out["samples"] = Samples(board.dac.trace);
            out["samplesDropped"] = board.dac.trace.dropped;
            break;
        case bench::BoardType::Adc: {
            devices::Adc adc = board.adc;
            out["volts"] = adc.volts;
            out["code"] = adc.Data(now);
            out["eoc"] = adc.Eoc(now) ? 1 : 0;
            out["conversions"] = adc.conversions;
            break;
        }
        case bench::BoardType::SevenSegment: {
            Json digits = Json::array();
            std::string shows;
            for (int k = 0; k < config.digits; ++k) {
                const std::uint8_t segments = board.digits[static_cast<std::size_t>(k)];
                digits.push_back(segments);
                shows += CharacterOf(static_cast<std::uint8_t>(segments & 0x7F)).value_or('?');
            }
            out["digits"] = digits;
            out["shows"] = shows;
            break;
        }
        case bench::BoardType::Interrupts: break;  // the trainer's panel: never on a bench
        case bench::BoardType::Logic:
            out["bits"] = config.bits;
            out["samples"] = Samples(board.logic.port);
            out["sod"] = Samples(board.logic.sod);
            break;
    }
    return out;
}

std::string DevicesTail(bench::Bench& bench, std::uint64_t now, bool ioLog) {
    Json devices;
    Json chips = Json::array();
    for (std::size_t k = 0; k < bench.Config().chips.size(); ++k) chips.push_back(ChipJson(bench, k, now));
    Json boards = Json::array();
    for (const bench::BoardState& board : bench.Boards()) boards.push_back(BoardJson(board, now));
    devices["chips"] = chips;
    devices["boards"] = boards;
    std::string tail = ",\"devices\":" + devices.dump();
    if (ioLog) {
        std::string io = ",\"io\":[";
        bool first = true;
        for (const bench::IoEvent& event : bench.Log()) {
            Json entry;
            entry["step"] = event.step;
            entry["tstate"] = event.tstate;
            if (event.kind == bench::IoEvent::Kind::Interrupt) {
                entry["kind"] = "interrupt";
                entry["line"] = std::string(InterruptName(event.line));
            } else {
                entry["kind"] = event.kind == bench::IoEvent::Kind::In ? "in" : "out";
                entry["port"] = event.port;
                entry["value"] = event.value;
            }
            io += (first ? "" : ",") + entry.dump();
            first = false;
        }
        io += "]";
        tail += io;
        if (bench.LogDropped()) tail += ",\"ioDropped\":" + std::to_string(bench.LogDropped());
    }
    return tail;
}

}  // namespace

BenchOptionParser::BenchOptionParser(CLI::App& app) {
    auto one = [&](const char* name, std::string& into) {
        return app.add_option(name, into)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    };
    benchOption_ = one("--bench", bench_);
    ioLogFlag_ = app.add_flag("--io-log", ioLog_);
    limitOption_ = one("--io-log-limit", limit_);
    tstatesOption_ = one("--run-for-tstates", tstates_);
}

bool BenchOptionParser::AnyGiven() const {
    return benchOption_->count() + ioLogFlag_->count() + limitOption_->count() + tstatesOption_->count() > 0;
}

std::optional<std::string> BenchOptionParser::Finish(RunOptions& run, bool maxStepsGiven) {
    BenchRunOptions& lab = run.lab;
    if (benchOption_->count() > 0) {
        if (bench_.empty()) return "bad value for --bench: an empty name";
        lab.benchFile = bench_;
    }
    if (ioLog_ && lab.benchFile.empty()) return "--io-log needs --bench FILE";
    lab.ioLog = ioLog_;
    if (limitOption_->count() > 0) {
        if (!ioLog_) return "--io-log-limit is only used with --io-log";
        const auto n = grading::ParseDecimalValue(limit_, 100'000'000);
        if (!n || *n == 0) return "bad value for --io-log-limit: " + limit_ + " (1 to 100000000 entries)";
        lab.ioLogLimit = static_cast<std::size_t>(*n);
    }
    if (tstatesOption_->count() > 0) {
        const auto n = grading::ParseDecimalValue(tstates_, UINT64_MAX / 4);
        if (!n) return "bad value for --run-for-tstates: " + tstates_ + " (a decimal count of T-states)";
        lab.runForTStates = *n;
        if (!maxStepsGiven) run.maxSteps = UINT64_MAX / 2;
    }
    return std::nullopt;
}

int RunOnLabBench(MachineState& machine, MachineTouches& touched, const RunOptions& options,
                  InterruptSchedule& interrupts) {
    const BenchRunOptions& lab = options.lab;
    std::unique_ptr<bench::Bench> bench;
    if (!lab.benchFile.empty()) {
        auto read = bench::ReadBenchFile(lab.benchFile);
        if (const auto* problems = std::get_if<bench::BenchProblems>(&read)) {
            Say(bench::DescribeBenchProblems(lab.benchFile, *problems) + "\n");
            return 2;
        }
        bench = std::make_unique<bench::Bench>(std::get<bench::BenchConfig>(std::move(read)));
        if (lab.ioLog) bench->LogIo(lab.ioLogLimit);
        bench->Attach(machine);
    }
    BenchRunLimits limits;
    limits.maxSteps = options.maxSteps;
    limits.maxTStates = lab.runForTStates;
    StderrTrace trace;
    BenchRunResult run;
    if (bench && !options.timedInterrupts.empty()) {
        // Interrupts by T-state on the bench: the observed run of grading, so that the row's
        // command goes exactly as its case did (--trace is refused with these).
        grading::GradeCase row;
        row.maxSteps = options.maxStepsGiven || !lab.runForTStates ? options.maxSteps : UINT64_MAX;
        row.interrupts = interrupts;
        row.timedInterrupts = options.timedInterrupts;
        row.runForTStates = lab.runForTStates;
        const std::uint64_t start = machine.tStates;
        const grading::LabRunResult observed =
            grading::RunObservedOnBench(machine, touched, row, {}, *bench, &run.deviceStop);
        run.steps = observed.stop.steps;
        run.halted = observed.stop.halted;
        run.timeUp = lab.runForTStates && machine.tStates - start >= *lab.runForTStates;
    } else {
        run = RunOnBench(machine, touched, bench.get(), limits, interrupts,
                         options.trace ? trace.Writer() : TraceWriter{});
    }
    if (bench) bench->Detach(machine);
    const std::string tail = bench ? DevicesTail(*bench, machine.tStates, lab.ioLog) : std::string();
    const auto devices = [&tail](std::FILE* out) { return std::fputs(tail.c_str(), out) >= 0; };
    if (!WriteMachineReport(stdout, machine, run.halted, run.steps, options, devices) ||
        FinishStandardOutput().has_value()) {
        Say("tarnek-run: cannot write to standard output\n");
        return 2;
    }
    if (options.trace) {
        if (const auto failure = trace.Finish()) {
            Say("tarnek-run: " + *failure + "\n");
            return 2;
        }
    }
    if (bench && bench->LogDropped()) {
        const std::uint64_t dropped = bench->LogDropped();
        Say("tarnek-run: the I/O log keeps " + std::to_string(lab.ioLogLimit) + " entries; " + std::to_string(dropped) +
            (dropped == 1 ? " more was" : " more were") + " left out (--io-log-limit N keeps more)\n");
    }
    if (!run.deviceStop.empty()) {
        Say("tarnek-run: stopped at " + FormatHex(machine.PC, 4) + ": " + run.deviceStop + "\n");
        return 4;
    }
    if (run.halted || run.timeUp) return 0;
    return 1;
}

}  // namespace tarnek::cli
