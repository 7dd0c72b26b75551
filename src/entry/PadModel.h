// SPDX-License-Identifier: MIT
// The Mnemonic Pad without its window: which buttons are enabled, what every click does to
// the line being entered, and how a finished instruction or data byte lands in the listing.
// CMnemonicPadDlg draws the buttons, forwards each click by control id and asks this model
// which controls are enabled; everything it must show goes through PadHost.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "listing/ListingGeometry.h"
#include "listing/ProgramListing.h"

namespace tarnek {

// Control ids of the four frames; the buttons' ids come from InstructionSet.h.
inline constexpr int kFrameRegisters = 1001;
inline constexpr int kFrameNumbers = 1002;
inline constexpr int kFrameConditions = 1007;
inline constexpr int kFrameStackPairs = 1008;

// The Label Entry dialog's edit field takes no more.
inline constexpr std::size_t kMaxLabelLength = 5;

// The ten button groups; a button is enabled while a group that holds it is on.
struct PadGroups {
    bool mnemonics = true;
    bool regsACEL = false;
    bool regsBDH = false;
    bool regsBD = false;
    bool regM = false;
    bool regSP = false;
    bool digitsLow = false;
    bool digitsHigh = false;
    bool conditions = false;
    bool pairs = false;

    bool operator==(const PadGroups&) const = default;
};

// What a fresh entry offers: the mnemonics in code entry, the sixteen digits in data entry.
PadGroups IdleGroups(bool codeEntry);

// The pad's state that outlives its window: the groups survive hiding the pad, so a
// half-entered instruction can be finished after it is shown again.
struct PadSettings {
    PadGroups groups;
    bool padTips = true;
};
PadSettings& Pad();

// Whether a control of the pad (button or frame) is enabled under these groups; unknown
// ids are disabled.
bool IsPadControlEnabled(const PadGroups& groups, int controlId);

// All 100 controls of the pad: 59 mnemonics, 9 registers, 16 digits, 8 conditions,
// 4 stack pairs and the 4 frames, so the dialog can apply the groups in one loop.
std::span<const int> PadControlIds();

// The tooltip of an operative button; empty for a frame or an unknown id.
std::string_view PadControlTip(int controlId);

// Where the listing should scroll so the row being entered (row n) stays on screen: to the
// third visible row once it has run past the bottom; never while an opened line is entered.
std::optional<int> EntryRowScrollTarget(int n, bool insertMode, int scrollY, int visibleLines);

// How the pad reaches the screen: the Qt dialog in the program, a fake in tests.
struct PadHost {
    // The Label Entry dialog (137), opened empty; nothing when it is cancelled.
    virtual std::optional<std::string> AskLabel() = 0;
    // Enables every control from the groups (see IsPadControlEnabled).
    virtual void ApplyGroups(const PadGroups& groups) = 0;
    // The listing pane of the active child window; with no listing on screen these do
    // nothing and the position is 0.
    virtual void RepaintListing(bool erase) = 0;
    virtual int ListingScrollPosition() = 0;  // vertical, in pixels
    virtual int VisibleLines() = 0;           // of DisplaySettings: 29, or 19 at 800 x 600
    virtual void ScrollListingTo(int y) = 0;
    virtual void ShowMessage(std::string_view text) = 0;
    virtual ~PadHost() = default;
};

// Kinds of operand still expected, as held in pendingOperands.
inline constexpr int kOperandEnd = 0;
inline constexpr int kOperandRegisterOrRestart = 1;
inline constexpr int kOperandHexDigit = 2;
inline constexpr int kOperandCondition = 3;
inline constexpr int kOperandStackPair = 4;

class PadModel {
public:
    PadModel(ProgramListing& listing, PadGroups& groups, PadHost& host);

    // A click on the control with this id; a control that is not enabled does nothing,
    // just as its button could not be pressed.
    void Click(int controlId);

    // Drops whatever is partly entered and offers the idle buttons of the current mode.
    void ResetToIdle();

    // The pad window was shown or hidden.
    void OnShown(bool codeEntry);

    // Completion of an instruction whose last operand has been given.
    void CompleteEntry(bool labelOperand);
    // Completion of a data byte after its second digit.
    void CommitDataByte();
    // Scrolls the listing to the line being entered; after a click it also repaints.
    void BringCursorIntoView(bool repaint);

    const PadGroups& Groups() const { return groups_; }
    bool IsEnabled(int controlId) const { return IsPadControlEnabled(groups_, controlId); }

    int operandStep = 0;
    int instructionKey = 0;
    bool firstDigitTyped = false;
    std::uint16_t numberAccumulator = 0;
    std::array<int, 6> pendingOperands{};
    // Longer label operands are cut to this, as the Label Entry dialog's field would; an
    // assembly import enters labels up to the program file's limit.
    std::size_t labelLimit = kMaxLabelLength;

private:
    void ClickMnemonic(int controlId);
    void ClickRegister(int controlId);
    void ClickCondition(int controlId);
    void ClickPair(int controlId);
    void ClickDigit(int value);
    void ClickDataDigit(int value);
    void AskLabelOperand(bool afterCondition);
    void ContinueWith(int pendingKind);
    void Finish(bool labelOperand);
    void SetGroups(const PadGroups& groups);
    int Pending() const;
    CodeLine& EnteredLine();

    ProgramListing& listing_;
    PadGroups& groups_;
    PadHost& host_;
};

}  // namespace tarnek
