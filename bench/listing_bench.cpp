// SPDX-License-Identifier: MIT
// The .sim writer and reader on a full listing: 32768 code lines with all 50 labels and 50
// label operands, and 32768 data bytes with 50 data labels.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "grading/ProgramCheck.h"
#include "listing/ProgramFile.h"
#include "listing/ProgramListing.h"

namespace {

using namespace tarnek;

void FillListing(ProgramListing& l) {
    std::uint16_t address = l.codeStart;
    for (int i = 0; i < kMaxListingLines; ++i) {
        CodeLine& line = l.codeLines[i];
        line.length = static_cast<std::uint8_t>(1 + i % 3);
        line.address = address;
        line.mnemonic = line.length == 1 ? "MOV A B " : line.length == 2 ? "MVI A 05" : "JNZ LOOP";
        line.bytes = {0xC2, static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i >> 8)};
        address = static_cast<std::uint16_t>(address + line.length);
    }
    l.codeCount = l.codeCursor = kMaxListingLines;
    l.codeNext = address;
    for (int i = 0; i < kMaxListingLines; ++i) {
        l.dataLines[i].address = static_cast<std::uint16_t>(l.dataStart + i);
        l.dataLines[i].value = static_cast<std::uint8_t>(i * 7);
    }
    l.dataCount = l.dataCursor = kMaxListingLines;
    l.dataNext = static_cast<std::uint16_t>(l.dataStart + kMaxListingLines);
    for (int i = 0; i < kMaxLabelEntries; ++i) {
        const std::string name = "LBL" + std::to_string(i);
        const auto line = static_cast<std::uint16_t>(i * 600 + 2);
        l.codeLabels[i] = {name, line};
        l.codeLines[line].label = name;
        l.references[i] = {name, static_cast<std::uint16_t>(line + 1)};
        l.dataLabels[i] = {"D" + name, line};
        l.dataLines[line].label = "D" + name;
    }
    l.codeLabelCount = l.refCount = l.dataLabelCount = kMaxLabelEntries;
}

ProgramListing& FullListing() {
    static ProgramListing* listing = [] {
        auto* l = new ProgramListing;
        FillListing(*l);
        return l;
    }();
    return *listing;
}

void BM_WriteFullListing(benchmark::State& state) {
    const ProgramListing& l = FullListing();
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string text = WriteProgramText(l);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["fileBytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_WriteFullListing)->Unit(benchmark::kMillisecond);

void BM_ParseFullListing(benchmark::State& state) {
    const std::string text = WriteProgramText(FullListing());
    ProgramListing target;
    for (auto _ : state) {
        if (!ParseProgramText(text, target).loaded) state.SkipWithError("refused");
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ParseFullListing)->Unit(benchmark::kMillisecond);

// tarnek-run --check on the full listing: what it costs must grow with the listing, not with
// the listing times the instruction table or times the references.
void BM_CheckFullListing(benchmark::State& state) {
    const std::string text = WriteProgramText(FullListing());
    auto target = std::make_unique<ProgramListing>();
    if (!ParseProgramText(text, *target).loaded) state.SkipWithError("refused");
    std::size_t findings = 0;
    for (auto _ : state) {
        findings = grading::CheckProgram(text, *target).size();
        benchmark::ClobberMemory();
    }
    state.counters["findings"] = static_cast<double>(findings);
}
BENCHMARK(BM_CheckFullListing)->Unit(benchmark::kMillisecond);

// What Save followed by Open costs: the text both ways, with nothing on disk.
void BM_WriteAndParseFullListing(benchmark::State& state) {
    const ProgramListing& l = FullListing();
    ProgramListing target;
    for (auto _ : state) {
        if (!ParseProgramText(WriteProgramText(l), target).loaded) state.SkipWithError("refused");
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_WriteAndParseFullListing)->Unit(benchmark::kMillisecond);

void BM_SaveAndReadFullListing(benchmark::State& state) {
    std::string dir = (std::filesystem::temp_directory_path() / "tarnek-bench-XXXXXX").string();
    if (::mkdtemp(dir.data()) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::filesystem::path file = std::filesystem::path(dir) / "full.sim";
    const ProgramListing& l = FullListing();
    ProgramListing target;
    for (auto _ : state) {
        if (!SaveProgramFile(l, file)) state.SkipWithError("save failed");
        if (!ReadProgramFile(file, target).loaded) state.SkipWithError("read failed");
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SaveAndReadFullListing)->Unit(benchmark::kMillisecond);

// Hostile text: carriage returns with no line feed after them. The reader makes one pass
// whatever the run's length (it once went over the rest of the run at every CR).
void BM_ParseCarriageReturnRun(benchmark::State& state) {
    const std::string text(static_cast<std::size_t>(state.range(0)), '\r');
    ProgramListing target;
    for (auto _ : state) {
        if (ParseProgramText(text, target).loaded) state.SkipWithError("accepted");
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_ParseCarriageReturnRun)->Arg(256 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

// A 200 MB file is refused from its size, before a byte of it is read.
void BM_RefuseHugeFile(benchmark::State& state) {
    std::string dir = (std::filesystem::temp_directory_path() / "tarnek-bench-XXXXXX").string();
    if (::mkdtemp(dir.data()) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::filesystem::path file = std::filesystem::path(dir) / "huge.sim";
    {
        std::FILE* f = std::fopen(file.c_str(), "w");
        if (f) std::fclose(f);
    }
    std::filesystem::resize_file(file, std::uintmax_t{200} * 1000 * 1000);
    ProgramListing target;
    for (auto _ : state) {
        if (ReadProgramFile(file, target).problem.kind != FileProblemKind::TooLarge) state.SkipWithError("read");
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_RefuseHugeFile)->Unit(benchmark::kMicrosecond);
// What every tarnek-run pays before it reads its file: an empty listing made and torn down,
// and a small program's worth of lines written into it.
void BM_EmptyListingMadeAndTornDown(benchmark::State& state) {
    for (auto _ : state) {
        auto listing = std::make_unique<ProgramListing>();
        benchmark::DoNotOptimize(listing.get());
    }
}
BENCHMARK(BM_EmptyListingMadeAndTornDown);

void BM_SmallListingFilledAndReset(benchmark::State& state) {
    ProgramListing l;
    for (auto _ : state) {
        for (int i = 0; i < 20; ++i) {
            l.codeLines[i].length = 1;
            l.codeLines[i].mnemonic = "MOV A B ";
        }
        l.codeCount = l.codeCursor = 20;
        ResetListing(l);
    }
}
BENCHMARK(BM_SmallListingFilledAndReset);

}  // namespace
