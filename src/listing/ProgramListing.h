// SPDX-License-Identifier: MIT
// The program as the student builds it: the code and data listings, their label tables and
// the label operands, with the operations that edit them. Labels name lines by index, so
// they follow their lines through inserts and deletes; one resolution pass recomputes every
// label operand from the tables.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/MachineState.h"

namespace tarnek {

inline constexpr int kMaxListingLines = 32768;
inline constexpr int kMaxLabelEntries = 50;
inline constexpr std::uint16_t kFreeLabelLine = 0xFFFF;
inline constexpr std::uint16_t kDefaultCodeStart = 0x3000;
inline constexpr std::uint16_t kDefaultDataStart = 0x6000;

struct CodeLine {
    std::uint8_t length = 0;  // 1 to 3; 0 while the line holds no instruction yet
    std::uint8_t breakpoint = 0;
    std::string label;
    std::uint16_t address = 0;
    std::string mnemonic;  // as shown, e.g. "MVI A 05" or "MOV A B "
    std::array<std::uint8_t, 3> bytes{};
    // The line starts a run of its own at its address (an "ORG" in the listing) instead of
    // following the line before it. Never set on line 0, which starts at codeStart.
    bool origin = false;
    // As the source wrote them, kept for the export and the printout: the value operand
    // when it used a name ("ARRAY", "COUNT+1"; empty for a number or a label operand) and
    // the comment after ';'. Both ride after the line's record in a .sim file.
    std::string operandName = {};
    std::string comment = {};
    // The program starts here (END START named this line) instead of at line 0. A mark on
    // the line, so that it follows the line through inserts and deletes and goes with it.
    bool start = false;
    // The comments of the lines the source wrote before this one that make no line of their
    // own: the ORG that starts its run, a line holding only its label.
    std::string originComment = {};
    std::string labelComment = {};
    // The lines holding only a comment that the source wrote before this line (before its
    // ORG and its label's line too), in order; the export writes them again there.
    std::vector<std::string> commentLines = {};
};

struct DataLine {
    std::string label;
    std::uint16_t address = 0;
    std::uint8_t value = 0;
    bool origin = false;             // starts a run of its own at its address, as a code line can
    std::string comment = {};        // on the first byte of a DB, DW or DS
    std::string originComment = {};  // as a code line's
    std::string labelComment = {};
    std::vector<std::string> commentLines = {};  // as a code line's, before the first byte
};

// A name the source gave a value with EQU, kept so that the export writes it again.
struct NamedValue {
    std::string name;
    std::string text;  // the value as written ("4", "ARRAY+2")
    std::string comment = {};
    std::vector<std::string> commentLines = {};  // the comment-only lines before its line
};

// What a .sim extension field may hold: an older reader reads at most 99 characters of the
// rest of a line, so the name and the comment together stay below that.
inline constexpr std::size_t kMaxOperandNameLength = 40;
inline constexpr std::size_t kMaxCommentLength = 50;
inline constexpr std::size_t kMaxNamedValues = 100;
// Lines holding only a comment, kept in a whole program (each of at most kMaxCommentLength
// bytes): the first ones are kept, any after them are dropped.
inline constexpr std::size_t kMaxCommentLines = 2000;

// A comment typed for a line: the text as a program file keeps it (blanks around it gone),
// or why it cannot be kept (a control character, longer than kMaxCommentLength bytes).
struct CommentText {
    std::string text;
    std::string refusal;  // empty when the text is kept
};
CommentText CheckedComment(std::string_view typed);

struct LabelEntry {
    std::string name;  // compared byte for byte
    std::uint16_t line = kFreeLabelLine;
};

// The lines of a listing: one slot more than the capacity, so that even a full listing has
// its entry row. Only the slots up to the highest one written exist; reading beyond them
// gives an empty line. So an empty listing costs nothing to make or to tear down, and a
// slot reached by writing stays where it is (a deque grows without moving its elements).
template <class Line>
class ListingLines {
public:
    static constexpr std::size_t kSlots = kMaxListingLines + 1;

    std::size_t size() const { return kSlots; }
    Line& operator[](std::size_t index) {
        if (index >= lines_.size()) lines_.resize(index + 1);
        return lines_[index];
    }
    const Line& operator[](std::size_t index) const { return index < lines_.size() ? lines_[index] : Empty(); }
    // Back to all slots empty, giving their memory back.
    void Clear() {
        lines_.clear();
        lines_.shrink_to_fit();
    }

private:
    static const Line& Empty() {
        static const Line empty;
        return empty;
    }
    std::deque<Line> lines_;
};

struct ProgramListing {
    ListingLines<CodeLine> codeLines;
    ListingLines<DataLine> dataLines;
    std::array<LabelEntry, kMaxLabelEntries> codeLabels;
    std::array<LabelEntry, kMaxLabelEntries> dataLabels;
    std::array<LabelEntry, kMaxLabelEntries> references;  // the "Unresolved Labels" table
    std::vector<NamedValue> names;                        // EQU names, in the source's order
    // The comment-only lines after the last line, name and ORG of the source (before its END).
    std::vector<std::string> endComments;

    std::uint16_t codeStart = kDefaultCodeStart;
    std::uint16_t dataStart = kDefaultDataStart;
    std::uint16_t codeCount = 0;
    std::uint16_t codeCursor = 0;
    std::uint16_t codeNext = kDefaultCodeStart;
    std::uint16_t dataCount = 0;
    std::uint16_t dataCursor = 0;
    std::uint16_t dataNext = kDefaultDataStart;
    int codeLabelCount = 0;
    int dataLabelCount = 0;
    int refCount = 0;
    int resolvedCount = 0;
    // Code lines whose breakpoint is set, kept by SetBreakpoint and the line operations, so
    // that asking whether any is set costs nothing however long the program is.
    int breakpointCount = 0;
    // Set with the first line that starts a run of its own (import, file, edit) and cleared
    // only by a reset: while false, the listing is one run and nothing need look for more.
    bool mayHaveRuns = false;

    bool codeEntry = true;  // the Code Entry Window is shown; a reset leaves it alone
    bool entryComplete = true;
    bool insertMode = false;
    bool redrawRequested = false;
};

// The process-wide program every window shows.
ProgramListing& Listing();

// Empties both listings and the three tables and restores the counters and flags (all but
// codeEntry). The rest of a program reset (machine, execution flags, debug view) is
// ResetProgram's.
void ResetListing(ProgramListing& listing);

// Why an edit was refused; the text is for a message box.
enum class EditRefusal {
    ListingFull,
    LabelTableFull,
    ReferenceTableFull,
    LabelHasSeparator,
};
std::string_view RefusalMessage(EditRefusal refusal);
using EditResult = std::optional<EditRefusal>;  // empty when the edit was made

struct ResolveResult {
    int resolvedCount = 0;
    std::vector<int> unresolved;  // indexes into the references table, in table order
};

// Writes every label operand's bytes from the label tables. A reference or label entry
// whose line lies beyond its listing (past the line being entered) matches nothing.
ResolveResult ResolveLabels(ProgramListing& listing);

// Records a label operand for the code line being entered, then resolves.
EditResult AddReference(ProgramListing& listing, std::string_view name);

// Attaches a label to a line of the current listing, replacing the name of entry
// `replaceEntry` when given, else appending a new entry; then resolves.
EditResult SetLabel(ProgramListing& listing, int line, std::string_view name,
                    std::optional<int> replaceEntry = std::nullopt);

// A label can be saved and read back only without ":" and line ends.
bool IsStorableLabel(std::string_view name);

// Index of the entry of the code (or data) label table with this name, if any.
std::optional<int> FindLabelEntry(const ProgramListing& listing, bool codeTable, std::string_view name);
// Index of the label entry that names this line of the current listing, if any.
std::optional<int> FindLabelEntryOfLine(const ProgramListing& listing, int line);

// True while the current listing can take one more line.
bool CanAddLine(const ProgramListing& listing);

// Opens an empty line before line k of the current listing (the caller then sets
// insertMode and resolves). Refused when the listing is full.
EditResult InsertLine(ProgramListing& listing, int k);

// The index past the last line of the run that holds line k (the next origin line or the
// count): a run is a line that starts at its own address and the lines that follow it.
int CodeRunEnd(const ProgramListing& listing, int k);
int DataRunEnd(const ProgramListing& listing, int k);

// Two runs of the code (or data) listing that share an address, named for a message ("the
// code run at 003C (line 2) would grow into the code run at 0040 (line 9)"); none when they
// are apart. Lines from the cursor on are not looked at.
std::optional<std::string> RunOverlap(const ProgramListing& listing, bool code);
// The same for the last run alone, the one a line added at the end grows: a pass over the
// lines, so adding each line of a file of thousands of runs stays linear per line.
std::optional<std::string> LastRunOverlap(const ProgramListing& listing, bool code);

// Opens line k of the current listing for the instruction (or byte) that replaces it: its
// old contents go, its labels and breakpoint stay, and the next entry on the pad fills it
// (the caller then sets insertMode and resolves). Nothing is refused: the line count stays.
void ReplaceLine(ProgramListing& listing, int k);

// Gives code lines `first` to codeCount-1 contiguous addresses again within their runs
// (line 0 at codeStart, every other after the one before it unless it starts a run of its
// own) and puts codeNext after the last line.
void PlaceCodeLinesFrom(ProgramListing& listing, int first);

// Removes line k of the current listing; the caller resolves afterwards.
void DeleteLine(ProgramListing& listing, int k);

// Undo Last Instruction on the current listing: drops the line being entered if it is only
// partly entered, else the last complete line, with the labels on it. The caller resets the pad.
void UndoLastLine(ProgramListing& listing);

// Undo Last Label on the current listing: drops the most recently entered label.
void UndoLastLabel(ProgramListing& listing);

// Sets or clears the breakpoint of code line `line`, keeping breakpointCount.
void SetBreakpoint(ProgramListing& listing, int line, bool on);
inline bool HasBreakpoints(const ProgramListing& listing) { return listing.breakpointCount > 0; }

// Where a run of the program starts: the line marked as the start, else code line 0 (the
// code start when there is no code line).
std::uint16_t ProgramStart(const ProgramListing& listing);
// The index of the line marked as the start, if one is (never line 0: it needs no mark).
std::optional<int> StartLine(const ProgramListing& listing);
// Marks line `line` as the start (none for line 0 or past the code), clearing any other mark.
void SetStartLine(ProgramListing& listing, std::optional<int> line);

// Copies the code bytes and the data bytes into memory; the breakpoint marks follow with
// Breakpoints::Reload (execution/Breakpoints.h).
void LoadImage(const ProgramListing& listing, MachineState& machine);

}  // namespace tarnek
