// SPDX-License-Identifier: MIT
#include "grading/Similarity.h"

#include <algorithm>

namespace tarnek::grading {
namespace {

// The longest common subsequence of the two mnemonic lists, as runs of lines.
std::vector<MatchedRun> CommonRuns(const std::vector<std::string>& a, const std::vector<std::string>& b,
                                   std::size_t& matched) {
    const std::size_t n = std::min(a.size(), kLongestCompared), m = std::min(b.size(), kLongestCompared);
    std::vector<std::uint16_t> table((n + 1) * (m + 1), 0);
    const auto at = [m](std::size_t i, std::size_t j) { return i * (m + 1) + j; };
    for (std::size_t i = n; i-- > 0;) {
        for (std::size_t j = m; j-- > 0;) {
            table[at(i, j)] = a[i] == b[j] ? static_cast<std::uint16_t>(table[at(i + 1, j + 1)] + 1)
                                           : std::max(table[at(i + 1, j)], table[at(i, j + 1)]);
        }
    }
    matched = table[at(0, 0)];
    std::vector<MatchedRun> runs;
    for (std::size_t i = 0, j = 0; i < n && j < m;) {
        if (a[i] == b[j] && table[at(i, j)] == table[at(i + 1, j + 1)] + 1) {
            if (!runs.empty() && runs.back().lastA + 1 == i + 1 && runs.back().lastB + 1 == j + 1) {
                runs.back().lastA = i + 1;
                runs.back().lastB = j + 1;
            } else {
                runs.push_back({i + 1, i + 1, j + 1, j + 1});
            }
            ++i;
            ++j;
        } else if (table[at(i + 1, j)] >= table[at(i, j + 1)]) {
            ++i;
        } else {
            ++j;
        }
    }
    return runs;
}

}  // namespace

ProgramShape ShapeOf(const std::string& name, const ProgramListing& listing) {
    ProgramShape shape{name, {}};
    for (std::size_t i = 0; i < listing.codeCount; ++i) {
        const std::string& text = listing.codeLines[i].mnemonic;
        const std::size_t start = text.find_first_not_of(' ');
        if (start == std::string::npos) continue;
        const std::size_t end = text.find(' ', start);
        shape.mnemonics.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    }
    return shape;
}

std::vector<SimilarPair> FindSimilar(const std::vector<ProgramShape>& shapes, double threshold) {
    std::vector<SimilarPair> pairs;
    for (std::size_t a = 0; a < shapes.size(); ++a) {
        for (std::size_t b = a + 1; b < shapes.size(); ++b) {
            const auto& x = shapes[a].mnemonics;
            const auto& y = shapes[b].mnemonics;
            if (std::min(x.size(), y.size()) < kShortestCompared) continue;
            // Even a perfect match of the shorter cannot reach the threshold: not worth the table.
            const double best =
                2.0 * static_cast<double>(std::min(x.size(), y.size())) / static_cast<double>(x.size() + y.size());
            if (best < threshold) continue;
            std::size_t matched = 0;
            SimilarPair pair{a, b, 0, CommonRuns(x, y, matched)};
            const std::size_t n = std::min(x.size(), kLongestCompared) + std::min(y.size(), kLongestCompared);
            pair.score = 2.0 * static_cast<double>(matched) / static_cast<double>(n);
            if (pair.score >= threshold) pairs.push_back(std::move(pair));
        }
    }
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const SimilarPair& p, const SimilarPair& q) { return p.score > q.score; });
    return pairs;
}

}  // namespace tarnek::grading
