// SPDX-License-Identifier: MIT
// Assembly import and export of the largest program a listing holds: 32768 code lines of
// mixed lengths with 50 labels and 50 label jumps, and 16000 data bytes.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "assembly/AssemblyImport.h"
#include "assembly/ProgramExport.h"

namespace {

using namespace tarnek;

std::string LargestProgram() {
    std::string text = "        ORG 0\n";
    for (int i = 0; i < kMaxListingLines; ++i) {
        if (i % 600 == 2 && i / 600 < kMaxLabelEntries) text += "L" + std::to_string(i / 600) + ":";
        if (i % 600 == 300 && i / 600 < kMaxLabelEntries) {
            text += "        JNZ L" + std::to_string(i / 600) + "\n";
        } else {
            text += i % 2 ? "        MOV A, B\n" : "        MVI C, 0FFH\n";
        }
    }
    text += "        ORG 0C100H\nTABLE:  DS 16000\n";
    return text;
}

void BM_ImportLargestProgram(benchmark::State& state) {
    const std::string text = LargestProgram();
    auto listing = std::make_unique<ProgramListing>();
    for (auto _ : state) {
        const auto errors = AssembleInto(text, *listing);
        if (!errors.empty()) state.SkipWithError(errors[0].message.c_str());
        benchmark::DoNotOptimize(listing->codeCount);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ImportLargestProgram)->Unit(benchmark::kMillisecond);

void BM_ExportLargestProgram(benchmark::State& state) {
    auto listing = std::make_unique<ProgramListing>();
    AssembleInto(LargestProgram(), *listing);
    const auto format = static_cast<ExportFormat>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(ExportProgram(*listing, format).bytes.size());
}
BENCHMARK(BM_ExportLargestProgram)
    ->Arg(static_cast<int>(ExportFormat::Assembly))
    ->Arg(static_cast<int>(ExportFormat::IntelHex))
    ->Arg(static_cast<int>(ExportFormat::Binary))
    ->Unit(benchmark::kMillisecond);

}  // namespace
