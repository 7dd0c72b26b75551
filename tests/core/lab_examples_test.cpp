// The lab bench examples are kept as assembly text and as program files: each .sim must be
// exactly what importing its .asm writes. Their runs on the bench are the goldens
// tests/cli/bench_* (values worked out by hand from the data sheets).
// TARNEK_WRITE_EXAMPLES=1 writes the .sim files from the .asm instead of comparing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "assembly/AssemblyImport.h"
#include "bench/BenchFile.h"
#include "listing/ProgramFile.h"

namespace tarnek {
namespace {

constexpr const char* kLabExamples[] = {"lab_traffic_light", "lab_stepper", "lab_square_wave",  "lab_rtc",
                                        "lab_dac",           "lab_adc",     "lab_strobed_input"};

std::string Slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(LabExamples, ProgramFilesAreTheirAssemblyImportedAndBenchesAreAccepted) {
    const std::filesystem::path dir(TARNEK_EXAMPLES_DIR);
    for (const char* name : kLabExamples) {
        const AssemblyImport import = ImportAssemblyFile(dir / (std::string(name) + ".asm"));
        ASSERT_TRUE(import.ok()) << name << ": " << AssemblyErrorReport(import, 5);
        const std::string text = WriteProgramText(*import.listing);
        const auto sim = dir / (std::string(name) + ".sim");
        if (std::getenv("TARNEK_WRITE_EXAMPLES")) std::ofstream(sim, std::ios::binary) << text;
        EXPECT_EQ(Slurp(sim), text) << name;
        const auto bench = bench::ReadBenchFile((dir / (std::string(name) + ".bench")).string());
        EXPECT_TRUE(std::holds_alternative<bench::BenchConfig>(bench)) << name;
    }
}

}  // namespace
}  // namespace tarnek
