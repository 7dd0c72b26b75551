// SPDX-License-Identifier: MIT
// Helpers of the assembly tests: a program's content in one comparable text, a run to HLT
// the way tarnek-run runs a program, and the files of examples/.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "debugwin/DebugViewState.h"
#include "execution/Preparation.h"
#include "listing/ProgramListing.h"
#include "machine/Interpreter.h"
#include "machine/MachineState.h"
#include "machine/NumberText.h"

namespace tarnek::test {

inline std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline std::filesystem::path ExamplesDir() { return TARNEK_EXAMPLES_DIR; }

inline std::vector<std::filesystem::path> ExampleFiles(const std::string& extension) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(ExamplesDir()))
        if (entry.path().extension() == extension) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// What a program is, whatever order its labels were entered in: the lines with their
// labels, addresses, texts and bytes (operands as the resolution pass before every run
// leaves them), the label tables by line, and the next addresses.
inline std::string Canonical(const ProgramListing& original) {
    auto copy = std::make_unique<ProgramListing>(original);
    ProgramListing& l = *copy;
    ResolveLabels(l);
    std::ostringstream out;
    out << "code next " << FormatHex(l.codeNext, 4) << "\n";
    for (int i = 0; i < l.codeCount; ++i) {
        const CodeLine& c = l.codeLines[i];
        out << FormatHex(c.address, 4) << " [" << c.label << "] [" << c.mnemonic << "]";
        for (int k = 0; k < c.length; ++k) out << ' ' << FormatHex(c.bytes[k], 2);
        out << "\n";
    }
    out << "data next " << FormatHex(l.dataNext, 4) << "\n";
    for (int i = 0; i < l.dataCount; ++i) {
        const DataLine& d = l.dataLines[i];
        out << FormatHex(d.address, 4) << " [" << d.label << "] " << FormatHex(d.value, 2) << "\n";
    }
    auto table = [&out](const char* name, const std::array<LabelEntry, kMaxLabelEntries>& entries, int count) {
        std::vector<std::pair<int, std::string>> sorted;
        for (int i = 0; i < count; ++i) sorted.emplace_back(entries[i].line, entries[i].name);
        std::sort(sorted.begin(), sorted.end());
        out << name << ":";
        for (const auto& [line, label] : sorted) out << ' ' << label << '@' << line;
        out << "\n";
    };
    table("code labels", l.codeLabels, l.codeLabelCount);
    table("references", l.references, l.refCount);
    table("data labels", l.dataLabels, l.dataLabelCount);
    return out.str();
}

struct Run {
    std::unique_ptr<MachineState> machine = std::make_unique<MachineState>();
    DebugViewState view;
    long steps = 0;
    bool halted = false;
};

// Prepares a copy of the program as the first Execute does and runs it from where it starts
// (its first line unless END named another).
inline Run RunToHalt(const ProgramListing& program, long maxSteps = 1000000) {
    Run run;
    auto listing = std::make_unique<ProgramListing>(program);
    EXPECT_EQ(UnresolvedLabelReport(*listing), std::nullopt);
    PrepareImage(*listing, *run.machine);
    run.machine->PC = ProgramStart(*listing);
    while (!run.halted && run.steps < maxSteps) {
        run.halted = ExecuteInstruction(*run.machine, run.view);
        ++run.steps;
    }
    return run;
}

// Registers, flags, counters, ports and all of memory.
inline std::string MachineText(const MachineState& m) {
    std::ostringstream out;
    out << "A" << +m.A << " B" << +m.B << " C" << +m.C << " D" << +m.D << " E" << +m.E << " H" << +m.H << " L" << +m.L
        << " SP" << m.SP << " PC" << m.PC << " F" << +PackFlags(m) << " cycles " << m.machineCycles << "/" << m.tStates
        << "\nports";
    for (int p = 0; p < 256; ++p)
        if (m.ports[p]) out << ' ' << p << '=' << +m.ports[p];
    out << "\nmemory";
    for (int a = 0; a < 65536; ++a)
        if (m.memory[a].value) out << ' ' << FormatHex(a, 4) << '=' << FormatHex(m.memory[a].value, 2);
    return out.str();
}

}  // namespace tarnek::test
