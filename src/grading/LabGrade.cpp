// SPDX-License-Identifier: MIT
#include "grading/LabGrade.h"

#include <algorithm>
#include <memory>

#include "machine/NumberText.h"

namespace tarnek::grading {
namespace {

void AddReason(std::string& reasons, const std::string& reason) {
    if (!reasons.empty()) reasons += "; ";
    reasons += reason;
}

std::string Count(std::uint64_t n, std::string_view one, std::string_view many) {
    return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

// "port 01, write 3: expected 04, got 08", or what is missing or too much.
void ComparePortWrites(const PortLog& log, const PortWritesExpectation& expect, std::string& reasons) {
    const std::string port = "port " + FormatHex(expect.port, 2);
    for (std::size_t i = 0; i < expect.values.size(); ++i) {
        if (i >= log.values.size()) {
            AddReason(reasons, port + ", write " + std::to_string(i + 1) + ": expected " +
                                   FormatHex(expect.values[i], 2) + ", got none (" +
                                   Count(log.count, "write", "writes") + ")");
            return;
        }
        if (log.values[i] != expect.values[i]) {
            AddReason(reasons, port + ", write " + std::to_string(i + 1) + ": expected " +
                                   FormatHex(expect.values[i], 2) + ", got " + FormatHex(log.values[i], 2));
            return;
        }
    }
    if (!expect.prefix && log.count > expect.values.size()) {
        AddReason(reasons, port + ": " + Count(log.count, "write", "writes") + ", expected " +
                               std::to_string(expect.values.size()));
    }
}

void CompareSod(const LabRunResult& run, const std::string& levels, bool prefix, std::string& reasons) {
    for (std::size_t i = 0; i < levels.size(); ++i) {
        if (i >= run.sod.size()) {
            AddReason(reasons, "SOD level " + std::to_string(i + 1) + ": expected " + levels[i] + ", got none (" +
                                   Count(run.sodCount, "level", "levels") + " latched)");
            return;
        }
        if (run.sod[i] != levels[i]) {
            AddReason(reasons,
                      "SOD level " + std::to_string(i + 1) + ": expected " + levels[i] + ", got " + run.sod[i]);
            return;
        }
    }
    if (!prefix && run.sodCount > levels.size())
        AddReason(reasons, "SOD: " + Count(run.sodCount, "level", "levels") + " latched, expected " +
                               std::to_string(levels.size()));
}

std::string HexBytes(const std::vector<std::uint8_t>& bytes) {
    std::string text;
    for (std::uint8_t b : bytes) text += (text.empty() ? "" : " ") + FormatHex(b, 2);
    return text;
}

// The trial's setup with random values drawn, and their text for the reason.
CaseTrial DrawTrial(const GradeCase& gradeCase, RandomStream& random) {
    CaseTrial trial{gradeCase.setup, gradeCase.expect, {}};
    if (!gradeCase.random) return trial;
    for (const std::string& name : gradeCase.random->registers) {
        bool isByte = false;
        IsRegisterName(name, &isByte);
        const auto value = static_cast<std::uint16_t>(random.Next() & (isByte ? 0xFF : 0xFFFF));
        trial.setup.registers.push_back({name, value});
        trial.inputs += (trial.inputs.empty() ? "" : " ") + name + "=" + FormatHex(value, isByte ? 2 : 4);
    }
    for (const MemorySetting& block : gradeCase.random->memory) {
        MemorySetting drawn{block.address, {}};
        for (std::size_t i = 0; i < block.bytes.size(); ++i)
            drawn.bytes.push_back(static_cast<std::uint8_t>(random.Next() & 0xFF));
        trial.inputs += (trial.inputs.empty() ? "" : " ") + FormatHex(block.address, 4) + ": " + HexBytes(drawn.bytes);
        trial.setup.memory.push_back(std::move(drawn));
    }
    return trial;
}

// Takes the values named in from-reference out of the reference's run into the expectation.
void TakeReferenceValues(const MachineState& m, const LabRunResult& run, Expectation& expect) {
    for (const ReferenceValue& value : expect.fromReference) {
        switch (value.kind) {
            case ReferenceValue::Kind::Register: {
                auto& regs = expect.registers;
                regs.erase(
                    std::remove_if(regs.begin(), regs.end(), [&](const auto& r) { return r.name == value.name; }),
                    regs.end());
                regs.push_back({value.name, *RegisterValue(m, value.name)});
                break;
            }
            case ReferenceValue::Kind::Memory: {
                MemorySetting block{value.address, {}};
                for (std::uint16_t i = 0; i < value.count; ++i)
                    block.bytes.push_back(ReadMemory(m, static_cast<std::uint16_t>(value.address + i)));
                expect.memory.push_back(std::move(block));
                break;
            }
            case ReferenceValue::Kind::Port: expect.ports.push_back({value.port, m.ports[value.port]}); break;
            case ReferenceValue::Kind::PortWrites:
                for (const PortLog& log : run.writes) {
                    if (log.port != value.port) continue;
                    auto& list = expect.portWrites;
                    list.erase(
                        std::remove_if(list.begin(), list.end(), [&](const auto& w) { return w.port == log.port; }),
                        list.end());
                    list.push_back({log.port, log.values, log.count > log.values.size()});
                }
                break;
            case ReferenceValue::Kind::Sod: expect.sod = run.sod; break;
        }
    }
    expect.fromReference.clear();
}

}  // namespace

Observation ObservationFor(const Expectation& expect) {
    Observation observe;
    std::size_t longest = expect.sod ? expect.sod->size() : 0;
    for (const auto& writes : expect.portWrites) {
        observe.ports.push_back(writes.port);
        longest = std::max(longest, writes.values.size());
    }
    bool fromReference = false;
    for (const ReferenceValue& value : expect.fromReference) {
        if (value.kind == ReferenceValue::Kind::PortWrites) observe.ports.push_back(value.port);
        fromReference =
            fromReference || value.kind == ReferenceValue::Kind::PortWrites || value.kind == ReferenceValue::Kind::Sod;
    }
    std::sort(observe.ports.begin(), observe.ports.end());
    observe.ports.erase(std::unique(observe.ports.begin(), observe.ports.end()), observe.ports.end());
    // The reference's writes are all kept (up to the default); a student's one past the expected.
    if (!fromReference) observe.keep = longest + 1;
    return observe;
}

void CompareLabKeys(const LabRunResult& run, const Expectation& expect, std::size_t codeBytes, std::string& reasons) {
    for (const PortWritesExpectation& writes : expect.portWrites) {
        for (const PortLog& log : run.writes)
            if (log.port == writes.port) ComparePortWrites(log, writes, reasons);
    }
    if (expect.sod) CompareSod(run, *expect.sod, expect.sodPrefix, reasons);
    if (expect.maxTStates && run.tStates > *expect.maxTStates) {
        AddReason(reasons,
                  "took " + std::to_string(run.tStates) + " T-states, at most " + std::to_string(*expect.maxTStates));
    }
    if (expect.minTStates && run.tStates < *expect.minTStates) {
        AddReason(reasons,
                  "took " + std::to_string(run.tStates) + " T-states, at least " + std::to_string(*expect.minTStates));
    }
    if (expect.maxBytes && codeBytes > *expect.maxBytes)
        AddReason(reasons,
                  "code is " + std::to_string(codeBytes) + " bytes, at most " + std::to_string(*expect.maxBytes));
    if (expect.maxStack && run.stackDepth > *expect.maxStack) {
        AddReason(reasons, "used " + std::to_string(run.stackDepth) + " bytes of stack, at most " +
                               std::to_string(*expect.maxStack));
    }
}

std::optional<std::string> PrepareTrials(std::vector<GradeCase>& cases, const PreparedProgram* reference,
                                         const RunTimeLimit& limit) {
    auto machine = std::make_unique<MachineState>();
    DebugViewState view;
    for (GradeCase& gradeCase : cases) {
        gradeCase.trials.clear();
        if (!gradeCase.random && gradeCase.expect.fromReference.empty()) continue;
        RandomStream random(gradeCase.random ? gradeCase.random->seed : 0);
        const std::uint32_t repeat = gradeCase.random ? gradeCase.random->repeat : 1;
        for (std::uint32_t r = 0; r < repeat; ++r) {
            CaseTrial trial = DrawTrial(gradeCase, random);
            if (!trial.expect.fromReference.empty() && reference) {
                *machine = reference->machine;
                view = DebugViewState{};
                ApplySetup(trial.setup, reference->defaultStart, *machine);
                RunTimeLimit each = limit;
                each.wallDeadline = Clock::now() + limit.cpu * 10;
                std::string deviceStop;
                const LabRunResult run =
                    RunLabCase(*machine, view, gradeCase, ObservationFor(trial.expect), each, &deviceStop);
                const std::string where = "case \"" + gradeCase.name + "\"" +
                                          (trial.inputs.empty() ? std::string() : " with " + trial.inputs);
                if (run.stop.timedOut) return "the reference solution did not finish " + where;
                if (!deviceStop.empty())
                    return "the bench stopped the reference solution at " + FormatHex(machine->PC, 4) + " in " + where +
                           ": " + deviceStop;
                if (gradeCase.expect.halted && !run.stop.halted)
                    return "the reference solution did not halt in " + where;
                TakeReferenceValues(*machine, run, trial.expect);
            }
            gradeCase.trials.push_back(std::move(trial));
        }
    }
    return std::nullopt;
}

}  // namespace tarnek::grading
