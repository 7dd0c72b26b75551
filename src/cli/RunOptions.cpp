// SPDX-License-Identifier: MIT
#include "cli/RunOptions.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string_view>

namespace tarnek::cli {

namespace {
const std::string kUsageText = std::string(
    "usage: tarnek-run [--start HHHH] [--set REG=HEX]... [--mem ADDR=BB[,BB...]]...\n"
    "                  [--port PP=BB]... [--max-steps N] [--dump ADDR:COUNT]...\n"
    "                  [--ports] [--trace] [--hex] [--interrupt STEP:NAME]...\n"
    "                  [--interrupt-tstate T:NAME]... [--rst-calls] [--cycles]\n"
    "                  [--timing-svg FILE] [--profile] [--bench FILE [--io-log]]\n"
    "                  [--run-for-tstates N]\n"
    "                  [--watch ADDR[:LEN][=w|r|rw]]... [--watch-port PORT[=w|r|rw]]...\n"
    "                  [--break ADDR[:COND]]... FILE.sim\n"
    "       tarnek-run --grade CASES.toml [--report FORMAT] [--output FILE]\n"
    "                  [--jobs N] [--timeout SECONDS] [--list] PATH...\n"
    "       tarnek-run --check PATH...\n"
    "       tarnek-run --list PATH...\n"
    "       tarnek-run --similar PATH...\n"
    "       tarnek-run --export asm|hex|bin --output FILE PROGRAM\n"
    "       tarnek-run --version\n"
    "\n"
    "Runs a Tarnek program until HLT or the step limit and prints the machine as JSON.\n"
    "  --start HHHH          start address (default: the address of the first code line)\n"
    "  --set REG=HEX         set A B C D E H L, F (the flag byte), SP or PC before the run\n"
    "  --mem ADDR=BB,...     store bytes from ADDR on before the run\n"
    "  --port PP=BB          set an input/output port before the run\n"
    "  --max-steps N         stop after N instructions (decimal, default 1000000)\n"
    "  --dump ADDR:COUNT     print COUNT bytes (decimal) from ADDR after the run\n"
    "  --ports               print all 256 ports after the run\n"
    "  --trace               write one line per executed instruction to stderr\n"
    "  --hex                 registers, memory and ports as hexadecimal strings in the JSON\n"
    "  --interrupt STEP:NAME raise NAME (TRAP, RST7.5, RST6.5, RST5.5) before instruction\n"
    "                        STEP (decimal, from 0); RST6.5 and RST5.5 are held until\n"
    "                        acknowledged\n"
    "  --interrupt-tstate T:NAME  raise NAME at the first instruction boundary at or after\n"
    "                        T-state T (decimal, from the run's start)\n"
    "  --rst-calls           RST n pushes PC+1 and jumps to 8n instead of only moving on\n"
    "  --cycles              add every executed instruction's and acknowledge's machine cycles\n"
    "                        (type, T-states, address and byte on the bus) to the JSON\n"
    "  --timing-svg FILE     write the timing diagram of the executed instructions (the first\n"
    "                        200) to FILE as SVG\n"
    "  --profile             add \"profile\" to the JSON: instructions run, T-states, time in\n"
    "                        microseconds at 3.072 MHz, code and data bytes, deepest stack\n"
    "                        (bytes below the start SP or an LXI SP's), registers used,\n"
    "                        interrupts taken, and per address run its count and T-states\n"
    "%BENCH%"
    "Stops (each may repeat; the run then ends with exit 1 and a \"stop\" object in the JSON):\n"
    "  --watch ADDR[:LEN][=w|r|rw]  stop after the instruction that writes (w, the default),\n"
    "                        reads (r) or either (rw) a byte of ADDR..ADDR+LEN-1 (hexadecimal)\n"
    "  --watch-port PORT[=w|r|rw]   the same for OUT (w) and IN (r) on PORT (hexadecimal)\n"
    "  --break ADDR[:COND]   stop before the instruction at ADDR, only where COND holds: over\n"
    "                        A B C D E H L BC DE HL SP PC M, S Z AC P CY, [addr], port[n] and\n"
    "                        hits, with ! ~ - * + < <= > >= == != & ^ | && || and ( );\n"
    "                        numbers hexadecimal (80, 80H, 0x80), 10d decimal, a count\n"
    "                        compared with hits decimal (hits >= 10: the tenth reach), e.g.\n"
    "                        --break \"3010:A == 0 && CY\"\n"
    "  stop: {\"kind\":\"watchpoint\",\"pc\" (of the instruction),\"instruction\",\"access\"\n"
    "        (write or read),\"address\" or \"port\",\"value\",\"text\"} or\n"
    "        {\"kind\":\"breakpoint\",\"pc\",\"condition\" (when given),\"hits\"}\n"
    "  (with --interrupt; not with --trace, --cycles, --timing-svg, --interrupt-tstate or a bench)\n"
    "Grading (--grade): runs every program file (a folder: its .sim, .asm and .s files) on\n"
    "every case of the cases file and reports points and reasons.\n"
    "  --report FORMAT       text (default on a terminal), csv (default otherwise), junit, json,\n"
    "                        summary (one CSV row per student); for one submission:\n"
    "                        gradescope (results.json), classroom, coderunner\n"
    "  --output FILE         write the report to FILE (its format by extension: .csv .xml .json)\n"
    "  --jobs N              programs graded at once (default: one per core)\n"
    "  --timeout SECONDS     processor-time limit of each case (default 10)\n"
    "  --list                print, instead of grading, the single tarnek-run command that\n"
    "                        reproduces each row (each repetition of random inputs)\n"
    "--check reports code lines whose bytes are not their text, addresses that are not\n"
    "contiguous and labels that name nothing; --list prints the listing.\n"
    "--similar lists pairs of programs whose instructions are the same or nearly so, labels,\n"
    "addresses and register names set aside: a hint to look closer, never a verdict.\n"
    "--export writes the program as assembly text, Intel HEX or raw bytes (lowest to highest\n"
    "address used). A program file may also be assembly text (.asm, .s) or Intel HEX (.hex).\n"
    "Exit status: 0 halted, 1 step limit reached or a stop, 2 usage or file error, 3 unresolved\n"
    "  labels.\n"
    "  --grade: 0 every case passed, 1 some case failed or a file could not be run,\n"
    "  2 usage or cases-file error. --check: 0 clean, 1 findings, 2 a file cannot be read.\n"
    "  With --bench: 4 a chip refused what the program wrote (the reason on stderr).\n");
std::string WithBenchLines(std::string text) {
    const std::string mark = "%BENCH%";
    return text.replace(text.find(mark), mark.size(), kBenchUsage);
}
const std::string kUsageWhole = WithBenchLines(kUsageText);
}  // namespace

const char* const kUsage = kUsageWhole.c_str();

namespace {

using grading::ParseDecimalValue;
using grading::ParseHexValue;

std::optional<std::pair<std::string_view, std::string_view>> Split(std::string_view text, char separator) {
    const auto at = text.find(separator);
    if (at == std::string_view::npos) return std::nullopt;
    return std::make_pair(text.substr(0, at), text.substr(at + 1));
}

std::string Upper(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::toupper(c); });
    return out;
}

bool ParseSetting(std::string_view value, grading::MachineSetup& setup) {
    const auto parts = Split(value, '=');
    if (!parts) return false;
    const std::string name = Upper(parts->first);
    bool isByte = false;
    if (!grading::IsRegisterName(name, &isByte)) return false;
    const auto number = ParseHexValue(parts->second, isByte ? 0xFF : 0xFFFF);
    if (!number) return false;
    setup.registers.push_back({name, static_cast<std::uint16_t>(*number)});
    return true;
}

bool ParseMemory(std::string_view value, grading::MachineSetup& setup) {
    const auto parts = Split(value, '=');
    if (!parts) return false;
    const auto address = ParseHexValue(parts->first, 0xFFFF);
    const auto bytes = grading::ParseHexBytes(parts->second, ",");
    if (!address || !bytes) return false;
    setup.memory.push_back({static_cast<std::uint16_t>(*address), *bytes});
    return true;
}

bool ParsePort(std::string_view value, grading::MachineSetup& setup) {
    const auto parts = Split(value, '=');
    if (!parts) return false;
    const auto port = ParseHexValue(parts->first, 0xFF);
    const auto byte = ParseHexValue(parts->second, 0xFF);
    if (!port || !byte) return false;
    setup.ports.push_back({static_cast<std::uint8_t>(*port), static_cast<std::uint8_t>(*byte)});
    return true;
}

bool ParseInterrupt(std::string_view value, RunOptions& options) {
    const auto parts = Split(value, ':');
    if (!parts) return false;
    const auto step = ParseDecimalValue(parts->first, UINT64_MAX / 2);
    if (!step) return false;
    return ScheduleInterrupt(options.interrupts, *step, parts->second);
}

bool ParseTimedInterrupt(std::string_view value, RunOptions& options) {
    const auto parts = Split(value, ':');
    if (!parts) return false;
    const auto tState = ParseDecimalValue(parts->first, UINT64_MAX / 2);
    const auto line = ParseInterruptName(parts->second);
    if (!tState || !line) return false;
    auto& timed = options.timedInterrupts;
    const auto at = std::upper_bound(timed.begin(), timed.end(), *tState,
                                     [](std::uint64_t t, const grading::TimedInterrupt& e) { return t < e.tState; });
    timed.insert(at, {*tState, *line});
    return true;
}

bool ParseDump(std::string_view value, RunOptions& options) {
    const auto parts = Split(value, ':');
    if (!parts) return false;
    const auto start = ParseHexValue(parts->first, 0xFFFF);
    const auto count = ParseDecimalValue(parts->second, 65536);
    if (!start || !count) return false;
    options.dumps.push_back({static_cast<std::uint16_t>(*start), static_cast<std::uint32_t>(*count)});
    return true;
}

std::optional<grading::ReportFormat> ReportFormatNamed(std::string_view name) {
    if (name == "text") return grading::ReportFormat::Text;
    if (name == "csv") return grading::ReportFormat::Csv;
    if (name == "junit") return grading::ReportFormat::Junit;
    if (name == "json") return grading::ReportFormat::Json;
    if (name == "gradescope") return grading::ReportFormat::Gradescope;
    if (name == "classroom") return grading::ReportFormat::Classroom;
    if (name == "coderunner") return grading::ReportFormat::Coderunner;
    if (name == "summary") return grading::ReportFormat::Summary;
    return std::nullopt;
}

std::optional<double> Seconds(std::string_view text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !(value > 0) || value > 86400) return std::nullopt;
    return value;
}

// What CLI11 says about a missing value, in the runner's words.
std::string Reworded(const CLI::ParseError& error) {
    const std::string what = error.what();
    if (error.get_name() == "ArgumentMismatch") {
        const auto colon = what.find(':');
        if (colon != std::string::npos && what.find("missing") != std::string::npos)
            return what.substr(0, colon) + " needs a value";
    }
    return what;
}

// The single run's interrupts by T-state, as a case has them; the reason when one is refused.
std::optional<std::string> ParseLabRunOptions(const std::vector<std::string>& timed, RunOptions& run) {
    for (const std::string& value : timed) {
        if (!ParseTimedInterrupt(value, run))
            return "bad value for --interrupt-tstate: " + value +
                   " (TSTATE:NAME, TSTATE a decimal count, NAME TRAP, RST7.5, RST6.5 or RST5.5)";
    }
    return std::nullopt;
}

}  // namespace

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args) {
    auto refuse = [](std::string why) { return ParsedCommandLine{std::nullopt, std::move(why)}; };
    CLI::App app{"tarnek-run"};
    app.set_help_flag();
    app.allow_extras(true);  // unknown options are ours to name, see below

    std::vector<std::string> sets, mems, ports, dumps, interrupts, positionals;
    std::string start, maxSteps, grade, report, output, jobs, timeout, exportFormat, timingSvg;
    std::vector<std::string> timedInterrupts, watches, watchPorts, breaks;
    bool help = false, version = false, check = false, list = false, similar = false;
    CommandLine line;
    auto many = [&](const char* name, std::vector<std::string>& into) {
        return app.add_option(name, into)
            ->expected(1)
            ->allow_extra_args(false)
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    };
    auto one = [&](const char* name, std::string& into) {
        return app.add_option(name, into)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    };
    CLI::Option* startOption = one("--start", start);
    CLI::Option* setOption = many("--set", sets);
    CLI::Option* memOption = many("--mem", mems);
    CLI::Option* portOption = many("--port", ports);
    CLI::Option* stepsOption = one("--max-steps", maxSteps);
    CLI::Option* dumpOption = many("--dump", dumps);
    CLI::Option* portsFlag = app.add_flag("--ports", line.run.showPorts);
    CLI::Option* traceFlag = app.add_flag("--trace", line.run.trace);
    CLI::Option* hexFlag = app.add_flag("--hex", line.run.hex);
    CLI::Option* interruptOption = many("--interrupt", interrupts);
    CLI::Option* timedOption = many("--interrupt-tstate", timedInterrupts);
    CLI::Option* rstCallsFlag = app.add_flag("--rst-calls", line.run.rstCalls);
    CLI::Option* cyclesFlag = app.add_flag("--cycles", line.run.cycles);
    CLI::Option* timingSvgOption = one("--timing-svg", timingSvg);
    CLI::Option* profileFlag = app.add_flag("--profile", line.run.profile);
    CLI::Option* watchOption = many("--watch", watches);
    CLI::Option* watchPortOption = many("--watch-port", watchPorts);
    CLI::Option* breakOption = many("--break", breaks);
    CLI::Option* gradeOption = one("--grade", grade);
    CLI::Option* reportOption = one("--report", report);
    CLI::Option* outputOption = one("--output", output);
    CLI::Option* jobsOption = one("--jobs", jobs);
    CLI::Option* timeoutOption = one("--timeout", timeout);
    CLI::Option* exportOption = one("--export", exportFormat);
    app.add_flag("--check", check);
    app.add_flag("--list", list);
    app.add_flag("--similar", similar);
    app.add_flag("-h,--help", help);
    app.add_flag("--version", version);
    app.add_option("FILE", positionals);
    BenchOptionParser benchOptions(app);

    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::ParseError& error) {
        return refuse(Reworded(error));
    }
    for (const std::string& extra : app.remaining()) {
        if (extra == "--") continue;
        std::string name = extra.substr(0, extra.find('='));
        if (name.size() > 2 && name[0] == '-' && name[1] != '-')
            return refuse("unknown option " + name + " (options start with two dashes: -" + name + ")");
        return refuse("unknown option " + name);
    }
    if (help) {
        line.mode = Mode::Help;
        return {std::move(line), {}};
    }
    if (version) {
        line.mode = Mode::Version;
        return {std::move(line), {}};
    }

    const bool exporting = exportOption->count() > 0;
    // --list beside --grade asks for the rows' commands, not the listing.
    const bool listCommands = list && gradeOption->count() > 0;
    if (listCommands) list = false;
    const int modes = (gradeOption->count() > 0) + check + list + similar + exporting;
    if (modes > 1) return refuse("use one of --grade, --check, --list, --similar and --export at a time");
    const std::vector<CLI::Option*> runOnly = {
        startOption,     setOption,   memOption,   portOption,      stepsOption,     dumpOption,
        portsFlag,       traceFlag,   hexFlag,     interruptOption, rstCallsFlag,    cyclesFlag,
        timingSvgOption, timedOption, profileFlag, watchOption,     watchPortOption, breakOption};
    const std::vector<CLI::Option*> gradeOnly = {reportOption, jobsOption, timeoutOption};
    if (modes == 1) {
        const char* mode = check       ? "--check"
                           : list      ? "--list"
                           : similar   ? "--similar"
                           : exporting ? "--export"
                                       : "--grade";
        for (CLI::Option* option : runOnly)
            if (option->count() > 0) return refuse(option->get_name() + " cannot be used with " + mode);
        if (benchOptions.AnyGiven()) return refuse(std::string("the bench options cannot be used with ") + mode);
    }
    if (gradeOption->count() == 0) {
        for (CLI::Option* option : gradeOnly)
            if (option->count() > 0) return refuse(option->get_name() + " is only used with --grade");
        if (!exporting && outputOption->count() > 0) return refuse("--output is only used with --grade or --export");
    }
    if (outputOption->count() > 0 && output.empty()) return refuse("bad value for --output: an empty name");

    if (exporting) {
        line.mode = Mode::Export;
        line.exportFormat = ExportFormatNamed(exportFormat);
        if (!line.exportFormat) return refuse("bad value for --export: " + exportFormat + " (asm, hex or bin)");
        if (output.empty()) return refuse("--export needs --output FILE");
        if (positionals.empty()) return refuse("no program file given");
        if (positionals.size() > 1) return refuse("only one program file can be exported");
        line.output = output;
        line.files = std::move(positionals);
        return {std::move(line), {}};
    }

    if (check || list || similar) {
        line.mode = check ? Mode::Check : list ? Mode::List : Mode::Similar;
        if (positionals.empty()) return refuse("no program file given");
        line.files = std::move(positionals);
        return {std::move(line), {}};
    }
    if (gradeOption->count() > 0) {
        line.mode = Mode::Grade;
        GradeOptions& g = line.grade;
        g.casesFile = grade;
        if (reportOption->count() > 0) {
            g.report = ReportFormatNamed(report);
            if (!g.report)
                return refuse("bad value for --report: " + report +
                              " (text, csv, junit, json, gradescope, classroom, coderunner or summary)");
        }
        g.output = output;
        g.listCommands = listCommands;
        if (jobsOption->count() > 0) {
            const auto n = ParseDecimalValue(jobs, 1024);
            if (!n || *n == 0) return refuse("bad value for --jobs: " + jobs + " (1 to 1024)");
            g.jobs = static_cast<unsigned>(*n);
        }
        if (timeoutOption->count() > 0) {
            const auto s = Seconds(timeout);
            if (!s) return refuse("bad value for --timeout: " + timeout + " (seconds, more than 0)");
            g.timeoutSeconds = *s;
        }
        if (positionals.empty()) return refuse("no program file or folder given");
        g.paths = std::move(positionals);
        return {std::move(line), {}};
    }

    // A single run.
    RunOptions& run = line.run;
    if (startOption->count() > 0) {
        const auto value = ParseHexValue(start, 0xFFFF);
        if (!value) return refuse("bad value for --start: " + start);
        run.setup.start = static_cast<std::uint16_t>(*value);
    }
    for (const std::string& value : sets)
        if (!ParseSetting(value, run.setup)) return refuse("bad value for --set: " + value);
    for (const std::string& value : mems)
        if (!ParseMemory(value, run.setup)) return refuse("bad value for --mem: " + value);
    for (const std::string& value : ports)
        if (!ParsePort(value, run.setup)) return refuse("bad value for --port: " + value);
    if (stepsOption->count() > 0) {
        const auto steps = ParseDecimalValue(maxSteps, UINT64_MAX / 2);
        if (!steps) return refuse("bad value for --max-steps: " + maxSteps);
        run.maxSteps = *steps;
        run.maxStepsGiven = true;
    }
    for (const std::string& value : dumps)
        if (!ParseDump(value, run)) return refuse("bad value for --dump: " + value);
    for (const std::string& value : interrupts) {
        if (!ParseInterrupt(value, run))
            return refuse("bad value for --interrupt: " + value +
                          " (STEP:NAME, STEP a decimal count, NAME TRAP, RST7.5, RST6.5 or RST5.5)");
    }
    if (const auto refusal = ParseLabRunOptions(timedInterrupts, run)) return refuse(*refusal);
    if (!run.timedInterrupts.empty() && (run.trace || run.cycles || timingSvgOption->count() > 0))
        return refuse("--interrupt-tstate cannot be used with --trace, --cycles or --timing-svg yet");
    if (timingSvgOption->count() > 0 && timingSvg.empty()) return refuse("bad value for --timing-svg: an empty name");
    run.timingSvg = timingSvg;
    if (const auto why = benchOptions.Finish(run, stepsOption->count() > 0)) return refuse(*why);
    // The machine cycles are worked out step by step beside the plain run; the lab bench's
    // run cuts its batches by the devices' T-states and does not record them.
    if ((run.cycles || !run.timingSvg.empty()) && run.lab.Active())
        return refuse("--cycles and --timing-svg cannot be combined with --bench or --run-for-tstates");
    for (const std::string& value : watches)
        if (const auto why = AddWatch(value, run.stops)) return refuse(*why);
    for (const std::string& value : watchPorts)
        if (const auto why = AddWatchPort(value, run.stops)) return refuse(*why);
    for (const std::string& value : breaks)
        if (const auto why = AddBreak(value, run.stops)) return refuse(*why);
    // The stops are checked by the interpreter's own batch; the runs that step, time or
    // schedule by other means do not carry them yet.
    if (run.stops.Any() &&
        (run.trace || run.cycles || !run.timingSvg.empty() || run.lab.Active() || !run.timedInterrupts.empty()))
        return refuse(
            "--watch, --watch-port and --break cannot be combined with --trace, --cycles, --timing-svg, "
            "--interrupt-tstate or the bench options yet");
    // The profile counts the plain run step by step; the other step-by-step runs keep their own loops.
    if (run.profile && (run.cycles || !run.timingSvg.empty()))
        return refuse("--profile cannot be combined with --cycles or --timing-svg yet");
    if (run.profile && (run.lab.Active() || !run.timedInterrupts.empty()))
        return refuse("--profile cannot be combined with --bench, --run-for-tstates or --interrupt-tstate yet");
    // Each of the two runs its own loop: a stop run would print a profile it never counted.
    if (run.profile && run.stops.Any())
        return refuse("--profile cannot be combined with --watch, --watch-port or --break yet");
    if (positionals.empty()) return refuse("no program file given");
    if (positionals.size() > 1) return refuse("only one program file can be run");
    run.file = positionals.front();
    return {std::move(line), {}};
}

}  // namespace tarnek::cli
