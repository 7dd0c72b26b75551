// SPDX-License-Identifier: MIT
// The programs in examples/ run to their expected results, the way tarnek-run runs them.
#include <gtest/gtest.h>

#include "entry/PadModel.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "debugwin/DebugViewState.h"
#include "execution/Preparation.h"
#include "listing/ProgramFile.h"
#include "listing/ProgramListing.h"
#include "machine/Interpreter.h"
#include "machine/MachineState.h"

namespace tarnek::test {
namespace {

struct ExampleRun {
    ProgramListing listing;
    MachineState machine;
    DebugViewState view;
    long steps = 0;
    bool halted = false;

    std::uint16_t Word(std::uint16_t address) const { return ReadWord(machine, address); }
};

std::filesystem::path ExamplePath(const std::string& name) {
    return std::filesystem::path(TARNEK_EXAMPLES_DIR) / (name + ".sim");
}

// The example programs as the pad and the writer made them.
constexpr const char* kExamples[] = {"mvi_hlt", "sum_array", "multiply", "bcd_add", "subroutine"};

std::string ExampleText(const std::string& name) {
    std::ifstream in(ExamplePath(name), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Read, check the labels, prepare, start at code line 0, run to HLT.
void RunExample(const std::string& name, ExampleRun& run, const std::function<void(MachineState&)>& poke = {}) {
    ASSERT_TRUE(ReadProgramFile(ExamplePath(name), run.listing).loaded) << name;
    ASSERT_EQ(UnresolvedLabelReport(run.listing), std::nullopt) << name;
    PrepareImage(run.listing, run.machine);
    run.machine.PC = run.listing.codeLines[0].address;
    if (poke) poke(run.machine);
    while (!run.halted && run.steps < 100000) {
        run.halted = ExecuteInstruction(run.machine, run.view);
        ++run.steps;
    }
    ASSERT_TRUE(run.halted) << name;
}

TEST(Examples, AreWrittenExactlyAsTheWriterWouldWriteThem) {
    for (const char* name : kExamples) {
        const std::string text = ExampleText(name);
        ProgramListing listing;
        ASSERT_TRUE(ParseProgramText(text, listing).loaded) << name;
        EXPECT_EQ(WriteProgramText(listing), text) << name;
    }
}

// The pad's Label Entry takes at most five characters; an example must be typeable.
TEST(Examples, UseOnlyLabelsThePadCanMake) {
    for (const char* name : kExamples) {
        ProgramListing listing;
        ASSERT_TRUE(ParseProgramText(ExampleText(name), listing).loaded) << name;
        for (int i = 0; i < listing.codeCount; ++i)
            EXPECT_LE(listing.codeLines[i].label.size(), kMaxLabelLength) << name << " line " << i;
        for (int i = 0; i < listing.dataCount; ++i)
            EXPECT_LE(listing.dataLines[i].label.size(), kMaxLabelLength) << name << " data " << i;
        for (int i = 0; i < listing.refCount; ++i)
            EXPECT_LE(listing.references[i].name.size(), kMaxLabelLength) << name << " reference " << i;
    }
}

TEST(Examples, MviHlt) {
    ExampleRun run;
    RunExample("mvi_hlt", run);
    EXPECT_EQ(run.machine.A, 0x05);
    EXPECT_EQ(run.machine.machineCycles, 4);
    EXPECT_EQ(run.machine.tStates, 12);
    EXPECT_EQ(run.listing.codeLines[0].bytes, (std::array<std::uint8_t, 3>{0x3E, 0x05, 0}));
}

TEST(Examples, SumArrayCarriesIntoTheHighByte) {
    ExampleRun run;
    RunExample("sum_array", run);
    // FF + 80 + 7F + 01 + 10 + 20 + 30 + 40 = 029F
    EXPECT_EQ(run.Word(0x6100), 0x029F);
    EXPECT_EQ(run.machine.C, 0);
}

TEST(Examples, MultiplyByRepeatedAddition) {
    ExampleRun run;
    RunExample("multiply", run);
    EXPECT_EQ(run.Word(0x6002), 45 * 19);

    ExampleRun zero;
    RunExample("multiply", zero, [](MachineState& m) { WriteMemory(m, 0x6001, 0); });
    EXPECT_EQ(zero.Word(0x6002), 0) << "a zero multiplier skips the loop";

    ExampleRun large;
    RunExample("multiply", large, [](MachineState& m) {
        WriteMemory(m, 0x6000, 0xFF);
        WriteMemory(m, 0x6001, 0xFF);
    });
    EXPECT_EQ(large.Word(0x6002), 0xFF * 0xFF);
}

TEST(Examples, BcdAdditionCarriesAcrossBytes) {
    ExampleRun run;
    RunExample("bcd_add", run);
    // 7599 + 4801 = 12400: the low byte's decimal carry reaches the high byte and beyond.
    EXPECT_EQ(ReadMemory(run.machine, 0x6004), 0x00);
    EXPECT_EQ(ReadMemory(run.machine, 0x6005), 0x24);
    EXPECT_EQ(ReadMemory(run.machine, 0x6006), 0x01);

    ExampleRun small;
    RunExample("bcd_add", small, [](MachineState& m) {
        WriteMemory(m, 0x6000, 0x34);
        WriteMemory(m, 0x6001, 0x12);
        WriteMemory(m, 0x6002, 0x21);
        WriteMemory(m, 0x6003, 0x43);
    });
    EXPECT_EQ(ReadMemory(small.machine, 0x6004), 0x55);
    EXPECT_EQ(ReadMemory(small.machine, 0x6005), 0x55);
    EXPECT_EQ(ReadMemory(small.machine, 0x6006), 0x00);
}

TEST(Examples, SubroutineReturnsAndRestoresTheStack) {
    ExampleRun run;
    RunExample("subroutine", run);
    EXPECT_EQ(run.machine.A, 0x0C) << "3 doubled twice";
    EXPECT_EQ(run.machine.B, 0x55) << "the subroutine saves B";
    EXPECT_EQ(run.machine.SP, 0x8000);
    EXPECT_EQ(ReadMemory(run.machine, 0x6000), 0x0C);
    EXPECT_EQ(run.Word(0x7FFE), 0x300D) << "the return address of the second CALL";
}

}  // namespace
}  // namespace tarnek::test
