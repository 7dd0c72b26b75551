// SPDX-License-Identifier: MIT
#include "listing/ProgramFile.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "listing/FileAccess.h"
#include "listing/TextEncoding.h"

namespace tarnek {
namespace {

constexpr std::string_view kSignature = "8085 Simulator V 1.0";

// Lines may end in CR LF; the reader sees them as plain line feeds. Every run of carriage
// returns right before a line feed goes, so that no field can keep a CR LF that the next
// read of the saved file would turn into something else. Of a field no more is kept than
// tells that it is too long, so a hostile file costs one pass and no copy.
std::string WithoutLineEndCarriageReturns(std::string_view raw, bool endsAtLineFeed) {
    constexpr std::size_t keep = kMaxFieldLength + 1;
    std::string out;
    std::size_t i = 0;
    while (i < raw.size() && out.size() < keep) {
        const std::size_t cr = raw.find('\r', i);
        const std::size_t stop = cr == std::string_view::npos ? raw.size() : cr;
        out.append(raw.substr(i, std::min(stop - i, keep - out.size())));
        if (cr == std::string_view::npos) break;
        const std::size_t after = std::min(raw.find_first_not_of('\r', cr), raw.size());
        const bool lineEnd = after == raw.size() ? endsAtLineFeed : raw[after] == '\n';
        if (!lineEnd) out.append(raw.substr(cr, std::min(after - cr, keep - out.size())));
        i = after;
    }
    return out;
}

// Reads the file as a stream of fields: a field runs up to ":" and a line up to the line
// feed, wherever they fall, so a record with a missing ":" runs on into the next line.
class FieldReader {
public:
    explicit FieldReader(std::string_view text) : text_(text) {}

    bool AtEnd() const { return pos_ >= text_.size(); }
    // Set once any read ran past the longest field the format allows.
    bool Overlong() const { return overlongLine_ != 0; }
    int OverlongLine() const { return overlongLine_; }
    // The line the next read starts on, counted from 1.
    int LineNumber() const { return line_; }

    std::string Field() { return Read(':'); }
    std::string Line() { return Read('\n'); }

private:
    std::string Read(char delimiter) {
        const int startLine = line_;
        const std::size_t end = text_.find(delimiter, pos_);
        const bool found = end != std::string_view::npos;
        const std::string_view raw = text_.substr(pos_, (found ? end : text_.size()) - pos_);
        pos_ = found ? end + 1 : text_.size();
        const bool endsAtLineFeed = found && delimiter == '\n';
        line_ += static_cast<int>(std::count(raw.begin(), raw.end(), '\n')) + (endsAtLineFeed ? 1 : 0);
        std::string field = WithoutLineEndCarriageReturns(raw, endsAtLineFeed);
        if (field.size() > kMaxFieldLength && overlongLine_ == 0) overlongLine_ = startLine;
        return field;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    int line_ = 1;
    int overlongLine_ = 0;
};

// A field of decimal digits only is a number, kept in its low bits; anything else reads as 0.
std::uint16_t Number(std::string_view field) {
    std::uint16_t value = 0;
    for (char c : field) {
        if (c < '0' || c > '9') return 0;
        value = static_cast<std::uint16_t>(value * 10 + (c - '0'));
    }
    return value;
}
std::uint8_t Byte(std::string_view field) { return static_cast<std::uint8_t>(Number(field) & 0xFF); }

bool FitsText(const std::string& text) { return text.size() <= kMaxTextLength; }

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// A refusal names the line and what the format allows there.
bool Refuse(ReadOutcome& outcome, int line, const std::string& expected) {
    outcome.problem.kind = FileProblemKind::Format;
    outcome.problem.line = line;
    outcome.problem.reason = "line " + std::to_string(line) + ": expected " + expected;
    return false;
}
bool RefuseAtEnd(ReadOutcome& outcome, int line, const std::string& expected) {
    return Refuse(outcome, line, expected + ", found the end of the file");
}
bool RefuseOverlong(ReadOutcome& outcome, const FieldReader& in) {
    return Refuse(outcome, in.OverlongLine(), "fields of at most " + std::to_string(kMaxFieldLength) + " characters");
}

// Reads label records up to the table's end marker into `table`; false on a refusal.
bool ReadLabelTable(FieldReader& in, std::string_view endMarker, std::array<LabelEntry, kMaxLabelEntries>& table,
                    int& count, ReadOutcome& outcome) {
    const std::string marker = Quoted(std::string(endMarker) + ":");
    for (int j = 0;; ++j) {
        const int line = in.LineNumber();
        if (in.AtEnd()) return RefuseAtEnd(outcome, line, "a label or " + marker);
        std::string name = in.Field();
        if (name == endMarker) break;
        if (j >= kMaxLabelEntries)
            return Refuse(outcome, line, marker + " after at most " + std::to_string(kMaxLabelEntries) + " labels");
        if (!FitsText(name))
            return Refuse(outcome, line, "a label of at most " + std::to_string(kMaxTextLength) + " characters");
        table[j].name = std::move(name);
        table[j].line = Number(in.Line());
        count = j + 1;
    }
    in.Line();  // the rest of the end marker's line
    return !in.Overlong() || RefuseOverlong(outcome, in);
}

bool ExpectLine(FieldReader& in, std::string_view wanted, ReadOutcome& outcome) {
    const int line = in.LineNumber();
    const bool atEnd = in.AtEnd();
    const bool matches = in.Line() == wanted;
    if (in.Overlong()) return RefuseOverlong(outcome, in);
    if (matches) return true;
    return atEnd ? RefuseAtEnd(outcome, line, Quoted(wanted)) : Refuse(outcome, line, Quoted(wanted));
}

bool CheckTexts(const FieldReader& in, int line, std::initializer_list<const std::string*> texts, const char* what,
                ReadOutcome& outcome) {
    if (in.Overlong()) return RefuseOverlong(outcome, in);
    for (const std::string* text : texts)
        if (!FitsText(*text))
            return Refuse(outcome, line,
                          std::string("a ") + what + " of at most " + std::to_string(kMaxTextLength) + " characters");
    return true;
}

// A line that does not follow the line before it starts a run of its own: the file holds
// every line's address, so it needs no mark of its own, and an older reader keeps the
// addresses (it only renumbers a run it edits as if it were the first).
void MarkRuns(ProgramListing& listing) {
    for (int i = 1; i < listing.codeCount; ++i) {
        const CodeLine& before = listing.codeLines[i - 1];
        CodeLine& line = listing.codeLines[i];
        line.origin = line.address != static_cast<std::uint16_t>(before.address + before.length);
        listing.mayHaveRuns = listing.mayHaveRuns || line.origin;
    }
    for (int i = 1; i < listing.dataCount; ++i) {
        DataLine& line = listing.dataLines[i];
        line.origin = line.address != static_cast<std::uint16_t>(listing.dataLines[i - 1].address + 1);
        listing.mayHaveRuns = listing.mayHaveRuns || line.origin;
    }
}

// The rest of a code line's record: "NAME:comment" when it has either, else nothing (and
// anything an older writer left there is ignored, as it always was).
void ReadExtension(const std::string& rest, CodeLine& line) {
    const std::size_t colon = rest.find(':');
    if (colon == std::string::npos) return;
    std::string name = rest.substr(0, colon);
    std::string comment = rest.substr(colon + 1);
    if (name.size() <= kMaxOperandNameLength && comment.size() <= kMaxCommentLength) {
        line.operandName = std::move(name);
        line.comment = std::move(comment);
    }
}

// "Names" after "End of File": the EQU names, "NAME:text" a line, up to "Names End:".
void ReadNames(FieldReader& in, ProgramListing& listing) {
    while (!in.AtEnd() && listing.names.size() < kMaxNamedValues) {
        const std::string record = in.Line();
        if (record == "Names End:") return;
        const std::size_t colon = record.find(':');
        if (colon == std::string::npos || colon == 0) continue;
        listing.names.push_back(NamedValue{record.substr(0, colon), record.substr(colon + 1)});
    }
}

// The comments of ORG lines, of lines holding only a label and of EQU lines, which have no
// field in a line's record: "Comments", then "C:LINE:O:text" (code line LINE's ORG), "C:LINE:L:
// text" (its label's line), "C:LINE:B:text" (a line holding only a comment before it, one
// record each, in order), "D:..." the same for a data line, "E:INDEX:text" (an EQU name),
// "N:INDEX:text" (a comment-only line before that EQU), "T:0:text" (one after the last line),
// up to "Comments End:".
void WriteLeadingComments(const ProgramListing& listing, std::string& out) {
    std::string records;
    auto record = [&records](const char* kind, int index, const char* which, const std::string& text) {
        if (!text.empty()) records += std::string(kind) + ":" + std::to_string(index) + ":" + which + text + "\n";
    };
    // A comment-only line is kept even when it is empty (a lone ';').
    auto lines = [&records](const char* kind, int index, const char* which, const std::vector<std::string>& texts) {
        for (const std::string& text : texts)
            records += std::string(kind) + ":" + std::to_string(index) + ":" + which + text + "\n";
    };
    for (int i = 0; i < listing.codeCount; ++i) {
        record("C", i, "O:", listing.codeLines[i].originComment);
        record("C", i, "L:", listing.codeLines[i].labelComment);
        lines("C", i, "B:", listing.codeLines[i].commentLines);
    }
    for (int i = 0; i < listing.dataCount; ++i) {
        record("D", i, "O:", listing.dataLines[i].originComment);
        record("D", i, "L:", listing.dataLines[i].labelComment);
        lines("D", i, "B:", listing.dataLines[i].commentLines);
    }
    for (std::size_t i = 0; i < listing.names.size(); ++i) {
        record("E", static_cast<int>(i), "", listing.names[i].comment);
        lines("N", static_cast<int>(i), "", listing.names[i].commentLines);
    }
    lines("T", 0, "", listing.endComments);
    if (!records.empty()) out += "Comments\n" + records + "Comments End:\n";
}

// Reads the section back. A record that names no line, name or kind, or holds a comment
// longer than a file keeps, is passed over, and so is every comment-only line after the
// first kMaxCommentLines: what is read writes back as it was read.
// `commentLines` counts the comment-only lines kept so far, over every such section.
void ReadLeadingComments(FieldReader& in, ProgramListing& listing, std::size_t& commentLines) {
    auto keepLine = [&commentLines](std::vector<std::string>& to, std::string text) {
        if (text.size() > kMaxCommentLength || commentLines >= kMaxCommentLines) return;
        ++commentLines;
        to.push_back(std::move(text));
    };
    while (!in.AtEnd()) {
        const std::string record = in.Line();
        if (record == "Comments End:") return;
        const std::size_t colon = record.find(':', 2);
        if (record.size() < 4 || record[1] != ':' || colon == std::string::npos || colon == 2 || colon > 8 ||
            record.find_first_not_of("0123456789", 2) != colon)
            continue;
        const int index = std::stoi(record.substr(2, colon - 2));
        std::string rest = record.substr(colon + 1);
        const bool toName = index < static_cast<int>(listing.names.size());
        if (record[0] == 'E') {
            if (rest.size() <= kMaxCommentLength && toName)
                listing.names[static_cast<std::size_t>(index)].comment = std::move(rest);
            continue;
        }
        if (record[0] == 'N') {
            if (toName) keepLine(listing.names[static_cast<std::size_t>(index)].commentLines, std::move(rest));
            continue;
        }
        if (record[0] == 'T') {
            if (index == 0) keepLine(listing.endComments, std::move(rest));
            continue;
        }
        if (rest.size() < 2 || rest[1] != ':' || (rest[0] != 'O' && rest[0] != 'L' && rest[0] != 'B')) continue;
        const char which = rest[0];
        std::string text = rest.substr(2);
        if (text.size() > kMaxCommentLength) continue;
        if (record[0] == 'C' && index < listing.codeCount) {
            CodeLine& line = listing.codeLines[index];
            if (which == 'B')
                keepLine(line.commentLines, std::move(text));
            else
                (which == 'O' ? line.originComment : line.labelComment) = std::move(text);
        } else if (record[0] == 'D' && index < listing.dataCount) {
            DataLine& line = listing.dataLines[index];
            if (which == 'B')
                keepLine(line.commentLines, std::move(text));
            else
                (which == 'O' ? line.originComment : line.labelComment) = std::move(text);
        }
    }
}

// What follows "End of File", which an older reader does not read: the "Names" section,
// "Start:N" (the code line END named as the start) and the "Comments" section. Anything
// else there is passed over.
void ReadAfterEnd(FieldReader& in, ProgramListing& listing) {
    std::size_t commentLines = 0;
    while (!in.AtEnd()) {
        const std::string record = in.Line();
        if (record == "Names") {
            ReadNames(in, listing);
        } else if (record == "Comments") {
            ReadLeadingComments(in, listing, commentLines);
        } else if (record.starts_with("Start:") && record.size() > 6 && record.size() <= 11 &&
                   record.find_first_not_of("0123456789", 6) == std::string::npos) {
            SetStartLine(listing, std::stoi(record.substr(6)));
        }
    }
}

}  // namespace

std::string WriteProgramText(const ProgramListing& listing) {
    std::string out;
    out.reserve(64 + listing.codeCount * 32u + listing.dataCount * 16u);
    auto number = [&out](unsigned value) {
        out += std::to_string(value);
        out += ':';
    };
    auto text = [&out](const std::string& value) {
        out += value;
        out += ':';
    };
    auto labels = [&out](const std::array<LabelEntry, kMaxLabelEntries>& table, int count) {
        for (int i = 0; i < count; ++i) {
            out += table[i].name;
            out += ':';
            out += std::to_string(table[i].line);
            out += '\n';
        }
    };
    out += kSignature;
    out += "\nCode\n";
    for (int i = 0; i < listing.codeCount; ++i) {
        const CodeLine& line = listing.codeLines[i];
        number(line.length);
        text(line.label);
        number(line.address);
        text(line.mnemonic);
        number(line.bytes[0]);
        number(line.bytes[1]);
        number(line.bytes[2]);
        // The extension: only a line that has them gets them, so every other line, and
        // every file of a program without them, is as it always was.
        if (!line.operandName.empty() || !line.comment.empty()) {
            out += line.operandName;
            out += ':';
            out += line.comment;
        }
        out += '\n';
    }
    out += "Code End:\nEntered Labels\n";
    labels(listing.codeLabels, listing.codeLabelCount);
    out += "Entered Labels End:\nUnresolved Labels\n";
    labels(listing.references, listing.refCount);
    out += "Unresolved Labels End:\nData\n";
    for (int i = 0; i < listing.dataCount; ++i) {
        const DataLine& line = listing.dataLines[i];
        text(line.label);
        number(line.address);
        number(line.value);
        out += line.comment;
        out += '\n';
    }
    out += "Data End:\nEntered Data Labels\n";
    labels(listing.dataLabels, listing.dataLabelCount);
    out += "Entered Data Labels End:\nEnd of File\n";
    // After the end an older reader stops reading.
    if (!listing.names.empty()) {
        out += "Names\n";
        for (const NamedValue& n : listing.names) out += n.name + ":" + n.text + "\n";
        out += "Names End:\n";
    }
    if (const auto start = StartLine(listing)) out += "Start:" + std::to_string(*start) + "\n";
    WriteLeadingComments(listing, out);
    return out;
}

SaveOutcome SaveProgramFile(const ProgramListing& listing, const std::filesystem::path& path) {
    SaveOutcome outcome;
    outcome.problem = ReplaceFileContents(path, WriteProgramText(listing));
    outcome.saved = !outcome.problem;
    return outcome;
}

ReadOutcome ParseProgramText(std::string_view text, ProgramListing& listing) {
    ReadOutcome outcome;
    FieldReader in(text);
    if (!ExpectLine(in, kSignature, outcome)) {
        // A program saved again by an editor as UTF-16 ("Unicode") fails on its first line;
        // saying so tells the student what to do.
        if (auto encoding = WrongTextEncoding(text)) {
            outcome.problem.line = 0;
            outcome.problem.reason = std::move(*encoding);
        }
        return outcome;
    }
    if (!ExpectLine(in, "Code", outcome)) return outcome;
    ResetListing(listing);

    const std::string codeLimit = std::to_string(kMaxListingLines);
    int codeLines = 0;
    for (;; ++codeLines) {
        const int lineNumber = in.LineNumber();
        if (in.AtEnd()) {
            RefuseAtEnd(outcome, lineNumber, "a code line or \"Code End:\"");
            return outcome;
        }
        const std::string first = in.Field();
        if (first == "Code End") break;
        if (codeLines >= kMaxListingLines) {
            Refuse(outcome, lineNumber, "\"Code End:\" after at most " + codeLimit + " code lines");
            return outcome;
        }
        // Counted at once, so that the reset after a refusal clears this slot too.
        listing.codeCount = listing.codeCursor = static_cast<std::uint16_t>(codeLines + 1);
        CodeLine& line = listing.codeLines[codeLines];
        line.length = Byte(first);
        line.label = in.Field();
        line.address = Number(in.Field());
        line.mnemonic = in.Field();
        for (auto& byte : line.bytes) byte = Byte(in.Field());
        ReadExtension(in.Line(), line);
        if (!CheckTexts(in, lineNumber, {&line.label}, "label", outcome) ||
            !CheckTexts(in, lineNumber, {&line.mnemonic}, "mnemonic", outcome))
            return outcome;
    }
    listing.codeCount = listing.codeCursor = static_cast<std::uint16_t>(codeLines);
    listing.codeNext = codeLines == 0 ? 0
                                      : static_cast<std::uint16_t>(listing.codeLines[codeLines - 1].address +
                                                                   listing.codeLines[codeLines - 1].length);
    in.Line();
    if (!ExpectLine(in, "Entered Labels", outcome) ||
        !ReadLabelTable(in, "Entered Labels End", listing.codeLabels, listing.codeLabelCount, outcome) ||
        !ExpectLine(in, "Unresolved Labels", outcome) ||
        !ReadLabelTable(in, "Unresolved Labels End", listing.references, listing.refCount, outcome) ||
        !ExpectLine(in, "Data", outcome))
        return outcome;

    int dataLines = 0;
    for (;; ++dataLines) {
        const int lineNumber = in.LineNumber();
        if (in.AtEnd()) {
            RefuseAtEnd(outcome, lineNumber, "a data line or \"Data End:\"");
            return outcome;
        }
        std::string first = in.Field();
        if (first == "Data End") break;
        if (dataLines >= kMaxListingLines) {
            Refuse(outcome, lineNumber, "\"Data End:\" after at most " + codeLimit + " data lines");
            return outcome;
        }
        listing.dataCount = listing.dataCursor = static_cast<std::uint16_t>(dataLines + 1);
        DataLine& line = listing.dataLines[dataLines];
        line.label = std::move(first);
        line.address = Number(in.Field());
        line.value = Byte(in.Field());
        line.comment = in.Line();
        if (line.comment.size() > kMaxCommentLength) line.comment.clear();
        if (!CheckTexts(in, lineNumber, {&line.label}, "label", outcome)) return outcome;
    }
    listing.dataCount = listing.dataCursor = static_cast<std::uint16_t>(dataLines);
    listing.dataNext =
        dataLines == 0 ? listing.dataStart : static_cast<std::uint16_t>(listing.dataLines[dataLines - 1].address + 1);
    in.Line();
    if (!ExpectLine(in, "Entered Data Labels", outcome) ||
        !ReadLabelTable(in, "Entered Data Labels End", listing.dataLabels, listing.dataLabelCount, outcome))
        return outcome;

    outcome.reachedEndCheck = true;
    listing.codeEntry = true;
    listing.codeStart = listing.codeLines[0].address;  // 0 when the file has no code lines
    MarkRuns(listing);
    outcome.loaded = ExpectLine(in, "End of File", outcome);
    if (outcome.loaded) ReadAfterEnd(in, listing);
    return outcome;
}

ReadOutcome ReadProgramFile(const std::filesystem::path& path, ProgramListing& listing) {
    FileContent content = ReadRegularFile(path, kMaxProgramFileSize);
    if (content.problem) {
        ReadOutcome outcome;
        outcome.problem = std::move(content.problem);
        return outcome;
    }
    ReadOutcome outcome = ParseProgramText(content.text, listing);
    if (outcome.problem) outcome.problem.path = path.string();
    return outcome;
}

}  // namespace tarnek
