// SPDX-License-Identifier: MIT
// Programs that look alike: their instruction sequences compared once labels, addresses and
// register names are set aside (each instruction reduced to its mnemonic). A hint for a
// teacher to look closer, never a verdict: short programs and textbook routines look alike
// by nature.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "listing/ProgramListing.h"

namespace tarnek::grading {

// A program's shape: the mnemonic of each code line, with its line number (1-based).
struct ProgramShape {
    std::string name;
    std::vector<std::string> mnemonics;
};
ProgramShape ShapeOf(const std::string& name, const ProgramListing& listing);

// Lines [firstA, lastA] of one program match [firstB, lastB] of the other, in order.
struct MatchedRun {
    std::size_t firstA = 0, lastA = 0, firstB = 0, lastB = 0;
};

struct SimilarPair {
    std::size_t a = 0, b = 0;  // indices into the shapes
    double score = 0;          // 2 * matched / (lines of a + lines of b), from 0 to 1
    std::vector<MatchedRun> runs;
};

// Programs shorter than this are never paired: too few instructions to tell anything.
inline constexpr std::size_t kShortestCompared = 6;
// Only so many lines of a program are compared, so that a pair costs bounded time.
inline constexpr std::size_t kLongestCompared = 4000;

// Every pair at or above `threshold`, most similar first (ties by name).
std::vector<SimilarPair> FindSimilar(const std::vector<ProgramShape>& shapes, double threshold);

}  // namespace tarnek::grading
