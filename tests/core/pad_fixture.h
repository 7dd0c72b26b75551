// SPDX-License-Identifier: MIT
// A pad model on its own listing with a scripted host: label answers are queued, messages,
// repaints and scrolls are recorded. Clicks are written as words: a mnemonic's button face
// ("MVI", "Jx"), a hex digit ("0".."F"), "r:X" for a register, "c:X" for a condition and
// "p:X" for a stack pair.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "entry/InstructionSet.h"
#include "entry/PadModel.h"
#include "listing/ProgramListing.h"

namespace tarnek::test {

struct FakeHost : PadHost {
    std::deque<std::optional<std::string>> labelAnswers;  // none left: Cancel
    int labelsAsked = 0;
    std::vector<std::string> messages;
    PadGroups applied;
    int repaints = 0;
    int erasingRepaints = 0;
    int scrollY = 0;
    int visibleLines = 29;
    std::vector<int> scrolls;

    std::optional<std::string> AskLabel() override {
        ++labelsAsked;
        if (labelAnswers.empty()) return std::nullopt;
        auto answer = labelAnswers.front();
        labelAnswers.pop_front();
        return answer;
    }
    void ApplyGroups(const PadGroups& groups) override { applied = groups; }
    void RepaintListing(bool erase) override {
        ++repaints;
        if (erase) ++erasingRepaints;
    }
    int ListingScrollPosition() override { return scrollY; }
    int VisibleLines() override { return visibleLines; }
    void ScrollListingTo(int y) override {
        scrolls.push_back(y);
        scrollY = y;
    }
    void ShowMessage(std::string_view text) override { messages.emplace_back(text); }
};

inline const OperandButton* ByLabel(std::span<const OperandButton> buttons, std::string_view label) {
    for (const OperandButton& b : buttons)
        if (b.label == label) return &b;
    return nullptr;
}

// The control id a click word stands for; fails the test on an unknown word.
inline int ControlId(const std::string& word) {
    const OperandButton* b = nullptr;
    if (word.size() > 2 && word[1] == ':') {
        const std::string_view name = std::string_view(word).substr(2);
        switch (word[0]) {
            case 'r': b = ByLabel(RegisterButtons(), name); break;
            case 'c': b = ByLabel(ConditionButtons(), name); break;
            case 'p': b = ByLabel(PairButtons(), name); break;
            default: break;
        }
    } else if (word.size() == 1) {
        b = ByLabel(DigitButtons(), word);
    } else {
        for (const MnemonicInfo& m : Mnemonics())
            if (m.label == word) return m.buttonId;
    }
    if (!b) ADD_FAILURE() << "no pad button for '" << word << "'";
    return b ? b->buttonId : -1;
}

class PadFixture : public ::testing::Test {
protected:
    void SetUp() override { pad.ResetToIdle(); }

    void Click(int id) { pad.Click(id); }
    // Clicks each word of a blank-separated sequence.
    void Type(const std::string& words) {
        std::istringstream in(words);
        for (std::string w; in >> w;) Click(ControlId(w));
    }

    // What the pad offers, e.g. "r:B D H SP" or "d:01234567" or "mnemonics".
    std::string Offered() const {
        std::string out;
        auto add = [&](std::string part) {
            if (part.empty()) return;
            if (!out.empty()) out += " | ";
            out += part;
        };
        bool anyMnemonic = false;
        for (const MnemonicInfo& m : Mnemonics()) anyMnemonic = anyMnemonic || pad.IsEnabled(m.buttonId);
        if (anyMnemonic) add("mnemonics");
        auto list = [&](std::string prefix, std::span<const OperandButton> buttons, const char* sep) {
            std::string names;
            for (const OperandButton& b : buttons) {
                if (!pad.IsEnabled(b.buttonId)) continue;
                if (!names.empty()) names += sep;
                names += b.label;
            }
            if (!names.empty()) add(prefix + names);
        };
        list("r:", RegisterButtons(), " ");
        list("d:", DigitButtons(), "");
        list("c:", ConditionButtons(), " ");
        list("p:", PairButtons(), " ");
        return out;
    }

    const CodeLine& Line(int i) const { return listing.codeLines[i]; }
    std::vector<int> Bytes(int i) const {
        const CodeLine& l = listing.codeLines[i];
        return std::vector<int>(l.bytes.begin(), l.bytes.begin() + l.length);
    }

    ProgramListing listing;
    PadGroups groups;
    FakeHost host;
    PadModel pad{listing, groups, host};
};

}  // namespace tarnek::test
