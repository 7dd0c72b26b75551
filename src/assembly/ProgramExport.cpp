// SPDX-License-Identifier: MIT
#include "assembly/ProgramExport.h"

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <set>

#include "assembly/AssemblyImport.h"
#include "assembly/AssemblySource.h"
#include "entry/InstructionSet.h"
#include "listing/FileAccess.h"
#include "machine/NumberText.h"

namespace tarnek {
namespace {

// A number as the importer reads it back: hexadecimal with H, a leading 0 before a letter.
std::string Hex(std::uint32_t value, int width) {
    std::string text = FormatHex(value, width);
    if (text[0] > '9') text.insert(0, "0");
    return text + "H";
}

std::vector<std::string> Words(std::string_view text) {
    std::vector<std::string> words;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t end = std::min(text.find(' ', pos), text.size());
        if (end > pos) words.emplace_back(text.substr(pos, end - pos));
        pos = end + 1;
    }
    return words;
}

// A name the importer reads as a label: letters, digits, _ ? @, not starting with a digit,
// at most 50 characters. A register's name will do: labels stand only before a colon and
// as jump and call targets.
bool IsAssemblyName(std::string_view name) {
    if (name.empty() || name.size() > kMaxAssemblyLabel) return false;
    const auto start = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '?' || c == '@';
    };
    if (!start(name[0])) return false;
    for (char c : name)
        if (!start(c) && !(c >= '0' && c <= '9')) return false;
    return true;
}

std::string Address(std::uint32_t address) { return Hex(address, 4); }

// Which lines of a listing hold a finished line: all but the one opened by an insert.
struct Lines {
    int count = 0;
    int skipped = -1;  // the opened line, or -1
    bool Holds(int i) const { return i != skipped; }
};

Lines CodeLinesOf(const ProgramListing& l) {
    return Lines{l.codeCount, l.codeCursor < l.codeCount ? l.codeCursor : -1};
}
Lines DataLinesOf(const ProgramListing& l) {
    return Lines{l.dataCount, l.dataCursor < l.dataCount ? l.dataCursor : -1};
}

class AssemblyWriter {
public:
    AssemblyWriter(const ProgramListing& listing, const ExportOptions& options, bool withNames = true,
                   std::set<int> numbersOnly = {})
        : l_(listing),
          options_(options),
          code_(CodeLinesOf(listing)),
          data_(DataLinesOf(listing)),
          withNames_(withNames),
          numbersOnly_(std::move(numbersOnly)) {}

    std::string Write() {
        if (code_.skipped >= 0 || data_.skipped >= 0)
            Problem("a line is being inserted; complete it before the program is written out");
        codeLabels_ = LabelsOf(l_.codeLabels, l_.codeLabelCount, code_, l_.codeCursor, "code");
        dataLabels_ = LabelsOf(l_.dataLabels, l_.dataLabelCount, data_, l_.dataCursor, "data");
        Header();
        FindDataBlocks();
        WriteCode();
        WriteData();
        CommentLines(l_.endComments);
        out_ += "        END" + StartOperand() + "\n";
        return std::move(out_);
    }

    std::vector<std::string> problems;

private:
    void Problem(std::string text) { problems.push_back(std::move(text)); }

    // " START" (the start line's label, else its address) when the program starts at a line
    // other than its first.
    std::string StartOperand() const {
        const auto line = StartLine(l_);
        if (!line || !code_.Holds(*line)) return {};
        if (const std::string* label = LabelAt(codeLabels_, *line)) return " " + *label;
        return " " + Address(l_.codeLines[*line].address);
    }

    std::map<int, std::string> LabelsOf(const std::array<LabelEntry, kMaxLabelEntries>& table, int count,
                                        const Lines& lines, int cursor, const char* what) {
        std::map<int, std::string> labels;
        for (int i = 0; i < count; ++i) {
            const LabelEntry& e = table[i];
            // A label may stand on the row being entered; one further on labels nothing.
            if (e.line > std::max(lines.count - 1, cursor) || !lines.Holds(e.line)) continue;
            if (!IsAssemblyName(e.name)) {
                Problem("the " + std::string(what) + " label '" + e.name +
                        "' is no assembly name (letters, digits, _ ? @, not starting with a digit, at most 50)");
            }
            if (!names_.insert(e.name).second) Problem("the label '" + e.name + "' is defined twice");
            if (!labels.try_emplace(e.line, e.name).second)
                Problem("the " + std::string(what) + " line " + std::to_string(e.line + 1) + " has two labels");
        }
        return labels;
    }

    void Header() {
        const std::string name = options_.programName.empty() ? std::string("program") : options_.programName;
        out_ += "; " + name + ": 8085 assembly written by Tarnek\n";
        int lines = 0;
        for (int i = 0; i < code_.count; ++i) lines += code_.Holds(i) ? 1 : 0;
        int bytes = 0;
        for (int i = 0; i < data_.count; ++i) bytes += data_.Holds(i) ? 1 : 0;
        out_ += "; " + std::to_string(lines) + " instruction" + (lines == 1 ? "" : "s") + ", " + std::to_string(bytes) +
                " data byte" + (bytes == 1 ? "" : "s") + "\n";
        if (!withNames_) return;
        for (const NamedValue& n : l_.names) {
            CommentLines(n.commentLines);
            std::string line = n.name;
            line += line.size() < 8 ? std::string(8 - line.size(), ' ') : std::string(" ");
            out_ += WithComment(line + "EQU " + n.text, n.comment) + "\n";
        }
    }

    void Emit(const std::string* label, const std::string& text, const std::string& comment = {}) {
        std::string line;
        if (label) {
            line = *label + ":";
            line += line.size() < 8 ? std::string(8 - line.size(), ' ') : std::string(" ");
        } else if (!text.empty()) {
            line = "        ";
        }
        line += text;
        out_ += WithComment(std::move(line), comment) + "\n";
    }

    // The lines holding only a comment that the source wrote before a line, at column 1.
    void CommentLines(const std::vector<std::string>& lines) {
        for (const std::string& text : lines) out_ += text.empty() ? std::string(";\n") : "; " + text + "\n";
    }

    static std::string WithComment(std::string line, const std::string& comment) {
        while (!line.empty() && line.back() == ' ') line.pop_back();
        if (!comment.empty()) {
            line += line.size() < 32 ? std::string(32 - line.size(), ' ') : std::string(" ");
            line += "; " + comment;
        }
        return line;
    }

    // The label on a line of its own when the source gave that line a comment.
    const std::string* LabelLine(const std::string* label, const std::string& labelComment) {
        if (!label || labelComment.empty()) return label;
        Emit(label, "", labelComment);
        return nullptr;
    }

    const std::string* LabelAt(const std::map<int, std::string>& labels, int line) const {
        const auto it = labels.find(line);
        return it == labels.end() ? nullptr : &it->second;
    }

    // The label operand of a code line, when it was given as one.
    const LabelEntry* ReferenceOf(int line, const InstructionKeyEntry& entry) const {
        const CodeLine& code = l_.codeLines[line];
        for (int r = 0; r < l_.refCount; ++r) {
            const LabelEntry& ref = l_.references[r];
            if (ref.line == line && code.mnemonic == entry.text + ref.name) return &ref;
        }
        return nullptr;
    }

    bool IsLabel(const std::string& name) const { return names_.count(name) != 0; }

    void WriteCode() {
        const bool any = code_.count > 0 || !codeLabels_.empty();
        // A data-only program needs no code start: the importer gives it the pad's.
        if (!any && data_.count + static_cast<int>(dataLabels_.size()) > 0) return;
        const std::uint32_t start = code_.count > 0 && code_.Holds(0) ? l_.codeLines[0].address : l_.codeStart;
        if (code_.count > 0 && code_.Holds(0)) CommentLines(l_.codeLines[0].commentLines);
        Emit(nullptr, "ORG " + Address(start), code_.count > 0 && code_.Holds(0) ? l_.codeLines[0].originComment : "");
        std::uint32_t next = start;
        if (auto overlap = RunOverlap(l_, true)) Problem(*overlap);
        for (int i = 0; i < code_.count; ++i) {
            if (!code_.Holds(i)) continue;
            const CodeLine& line = l_.codeLines[i];
            const std::string where = "code line " + std::to_string(i + 1) + " (" + Address(line.address) + ")";
            if (line.address != next) {
                // A run of its own; the data between two runs is written where it lies.
                WriteDataBlocksAt(next);
                if (i > 0) CommentLines(line.commentLines);  // before the line's ORG
                if (line.address != next || !line.originComment.empty())
                    Emit(nullptr, "ORG " + Address(line.address), line.originComment);
            } else if (i > 0) {
                CommentLines(line.commentLines);
                // An ORG where the code goes on anyway, written again for its comment.
                if (!line.originComment.empty()) Emit(nullptr, "ORG " + Address(line.address), line.originComment);
            }
            next = (line.address + line.length) & 0xFFFF;
            const InstructionKeyEntry* entry = InstructionKeyOfOpcode(line.bytes[0]);
            if (!entry || entry->length != line.length) {
                Problem(where + " holds " + FormatHex(line.bytes[0], 2) + "H, which is no instruction of the pad");
                Emit(LabelAt(codeLabels_, i), "; " + FormatHex(line.bytes[0], 2) + "H: not an instruction");
                continue;
            }
            Emit(LabelLine(LabelAt(codeLabels_, i), line.labelComment), InstructionText(i, *entry, where),
                 line.comment);
        }
        // A label on the row after the last line.
        if (const std::string* label = LabelAt(codeLabels_, code_.count)) Emit(label, "");
        codeEnd_ = next;
    }

    std::string InstructionText(int i, const InstructionKeyEntry& entry, const std::string& where) {
        const CodeLine& line = l_.codeLines[i];
        std::vector<std::string> words = Words(entry.text);
        std::string text = words[0];
        std::vector<std::string> operands(words.begin() + 1, words.end());
        const bool named = !line.operandName.empty() && numbersOnly_.count(i) == 0;
        if (line.length == 2) operands.push_back(named ? line.operandName : Hex(line.bytes[1], 2));
        if (line.length == 3) {
            const LabelEntry* ref = ReferenceOf(i, entry);
            if (!ref && named) {
                operands.push_back(line.operandName);
            } else if (ref) {
                if (!IsAssemblyName(ref->name)) {
                    Problem(where + " jumps to '" + ref->name + "', which is no assembly name");
                } else if (!IsLabel(ref->name)) {
                    Problem(where + " uses the label '" + ref->name + "', which labels no line");
                }
                operands.push_back(ref->name);
            } else {
                operands.push_back(Hex(static_cast<std::uint32_t>(line.bytes[2] << 8 | line.bytes[1]), 4));
            }
        }
        for (std::size_t k = 0; k < operands.size(); ++k) text += (k == 0 ? " " : ", ") + operands[k];
        return text;
    }

    // The data listing in blocks of lines that follow each other, in listing order.
    struct DataBlock {
        int first = 0;
        int end = 0;  // past the last line
        std::uint32_t address = 0;
        bool written = false;
    };

    void FindDataBlocks() {
        for (int i = 0; i < data_.count; ++i) {
            if (!data_.Holds(i)) continue;
            const DataLine& line = l_.dataLines[i];
            if (blocks_.empty() || line.address != blocks_.back().address + (i - blocks_.back().first))
                blocks_.push_back(DataBlock{i, i, line.address, false});
            blocks_.back().end = i + 1;
        }
    }

    // The data blocks that start where the code left off, written there (no ORG needed).
    void WriteDataBlocksAt(std::uint32_t& next) {
        for (bool found = true; found;) {
            found = false;
            for (DataBlock& b : blocks_) {
                if (b.written || b.address != next) continue;
                WriteBlock(b);
                next = (b.address + static_cast<std::uint32_t>(b.end - b.first)) & 0xFFFF;
                found = true;
            }
        }
    }

    // Runs of bytes: a labelled byte starts one.
    // `orgWritten`: the ORG before the block's first line was just written, with its comment.
    void WriteBlock(DataBlock& block, bool orgWritten = false) {
        block.written = true;
        const std::string* label = nullptr;
        std::vector<std::uint8_t> bytes;
        const std::string* comment = nullptr;
        for (int i = block.first; i < block.end; ++i) {
            const std::string* at = LabelAt(dataLabels_, i);
            const std::string& said = l_.dataLines[i].comment;
            const std::string& orgComment = l_.dataLines[i].originComment;
            // The comment-only lines before the line, unless they came before the ORG just written.
            const std::vector<std::string>& lines = l_.dataLines[i].commentLines;
            const bool linesBefore = !lines.empty() && !(i == block.first && orgWritten);
            const bool orgAgain = !orgComment.empty() && !(i == block.first && orgWritten);
            if (linesBefore || orgAgain) {
                if (!bytes.empty()) WriteRun(label, bytes, comment);
                bytes.clear();
                label = nullptr;
                comment = nullptr;
            }
            if (linesBefore) CommentLines(lines);
            // An ORG where the data goes on anyway, written again for its comment.
            if (orgAgain) Emit(nullptr, "ORG " + Address(l_.dataLines[i].address), orgComment);
            if (at || !said.empty() || linesBefore) {
                // A label, a comment or comment lines before it start a line of its own.
                if (!bytes.empty()) WriteRun(label, bytes, comment);
                bytes.clear();
                label = LabelLine(at, l_.dataLines[i].labelComment);
                comment = said.empty() ? nullptr : &said;
            }
            bytes.push_back(l_.dataLines[i].value);
        }
        WriteRun(label, bytes, comment);
    }

    void WriteData() {
        if (data_.count == 0 && dataLabels_.empty()) return;
        // Code and data never share a byte, or the text would not import.
        std::vector<bool> code(0x10000, false);
        for (int i = 0; i < code_.count; ++i)
            for (int k = 0; code_.Holds(i) && k < l_.codeLines[i].length; ++k)
                code[(l_.codeLines[i].address + k) & 0xFFFF] = true;
        for (int i = 0; i < data_.count; ++i) {
            if (!data_.Holds(i) || !code[l_.dataLines[i].address]) continue;
            Problem("data line " + std::to_string(i + 1) + " (" + Address(l_.dataLines[i].address) +
                    ") overlaps the code");
            break;
        }
        bool first = true;
        std::uint32_t next = 0;
        for (DataBlock& b : blocks_) {
            if (b.written) continue;
            const std::string& orgComment = l_.dataLines[b.first].originComment;
            if (first) {
                out_ += "\n";
                CommentLines(l_.dataLines[b.first].commentLines);
                Emit(nullptr, "ORG " + Address(b.address), orgComment);
            } else if (b.address != next) {
                // An ORG forward after data reads back as the zero bytes it skips.
                if (b.address > next)
                    Problem("data line " + std::to_string(b.first + 1) + " (" + Address(b.address) +
                            ") starts a block of its own after the data before it, which assembly text gives "
                            "back as zero bytes between");
                CommentLines(l_.dataLines[b.first].commentLines);
                Emit(nullptr, "ORG " + Address(b.address), orgComment);
            }
            const bool orgWritten = first || b.address != next;
            first = false;
            WriteBlock(b, orgWritten);
            next = (b.address + static_cast<std::uint32_t>(b.end - b.first)) & 0xFFFF;
        }
        if (first && data_.count == 0) {
            const std::uint32_t start = l_.dataStart;
            out_ += "\n        ORG " + Address(start) + "\n";
        }
        // DS 0 keeps a label on an empty data section in the data, where nothing else says so.
        if (const std::string* label = LabelAt(dataLabels_, data_.count)) Emit(label, data_.count == 0 ? "DS 0" : "");
    }

    // Eight or more zero bytes as DS, the rest as DB of up to eight bytes.
    void WriteRun(const std::string* label, const std::vector<std::uint8_t>& bytes,
                  const std::string* comment = nullptr) {
        const std::string none;
        auto said = [&comment, &none]() -> const std::string& {
            const std::string& c = comment ? *comment : none;
            comment = nullptr;  // on the first line only
            return c;
        };
        constexpr std::size_t kPerLine = 8;
        const std::size_t n = bytes.size();
        auto zerosFrom = [&](std::size_t i) {
            std::size_t j = i;
            while (j < n && bytes[j] == 0) ++j;
            return j - i;
        };
        std::size_t i = 0;
        while (i < n) {
            if (const std::size_t zeros = zerosFrom(i); zeros >= kPerLine) {
                Emit(label, "DS " + std::to_string(zeros), said());
                label = nullptr;
                i += zeros;
                continue;
            }
            std::size_t k = i;
            while (k < n && zerosFrom(k) < kPerLine) ++k;
            for (std::size_t from = i; from < k; from += kPerLine) {
                std::string text = "DB ";
                for (std::size_t j = from; j < std::min(k, from + kPerLine); ++j)
                    text += (j == from ? "" : ", ") + Hex(bytes[j], 2);
                Emit(label, text, said());
                label = nullptr;
            }
            i = k;
        }
    }

    const ProgramListing& l_;
    const ExportOptions& options_;
    Lines code_;
    Lines data_;
    std::map<int, std::string> codeLabels_;
    std::map<int, std::string> dataLabels_;
    std::set<std::string> names_;
    std::uint32_t codeEnd_ = 0;
    std::vector<DataBlock> blocks_;
    bool withNames_ = true;
    std::set<int> numbersOnly_;  // code lines whose operand is written as its number
    std::string out_;
};

// Memory as the program leaves it when it is loaded: the code bytes, then the data bytes,
// exactly as LoadImage copies them.
struct Image {
    std::array<std::uint8_t, 0x10000> bytes{};
    std::array<bool, 0x10000> used{};
    bool any = false;
    void Put(std::uint32_t address, std::uint8_t value) {
        bytes[address & 0xFFFF] = value;
        used[address & 0xFFFF] = true;
        any = true;
    }
};

std::string ImageRefusal(const ProgramListing& l, Image& image) {
    const Lines code = CodeLinesOf(l);
    const Lines data = DataLinesOf(l);
    if (code.skipped >= 0 || data.skipped >= 0) return "A line is being inserted: complete it first.";
    for (int r = 0; r < l.refCount; ++r) {
        const LabelEntry& ref = l.references[r];
        if (ref.line >= code.count) continue;
        bool found = false;
        for (int c = 0; c < l.codeLabelCount; ++c)
            found = found || (l.codeLabels[c].name == ref.name && l.codeLabels[c].line < code.count);
        for (int d = 0; d < l.dataLabelCount; ++d)
            found = found || (l.dataLabels[d].name == ref.name && l.dataLabels[d].line < data.count);
        if (!found) {
            return "Code line " + std::to_string(ref.line + 1) + " uses the label " + ref.name +
                   ", which labels no line:\nits address is not known.";
        }
    }
    for (int i = 0; i < code.count; ++i) {
        const CodeLine& line = l.codeLines[i];
        for (int k = 0; k < line.length && k < 3; ++k) image.Put(line.address + k, line.bytes[k]);
    }
    for (int i = 0; i < data.count; ++i) image.Put(l.dataLines[i].address, l.dataLines[i].value);
    if (!image.any) return "The program is empty: there are no bytes to write.";
    return {};
}

std::string IntelHex(const Image& image) {
    std::string out;
    auto byte = [&out](unsigned value, unsigned& sum) {
        out += FormatHex(value & 0xFF, 2);
        sum += value & 0xFF;
    };
    std::uint32_t address = 0;
    while (address < 0x10000) {
        if (!image.used[address]) {
            ++address;
            continue;
        }
        std::uint32_t end = address;
        while (end < 0x10000 && end - address < 16 && image.used[end]) ++end;
        unsigned sum = 0;
        out += ':';
        byte(end - address, sum);
        byte(address >> 8, sum);
        byte(address, sum);
        byte(0x00, sum);  // a data record
        for (std::uint32_t a = address; a < end; ++a) byte(image.bytes[a], sum);
        out += FormatHex((0x100 - (sum & 0xFF)) & 0xFF, 2);
        out += "\r\n";
        address = end;
    }
    out += ":00000001FF\r\n";
    return out;
}

std::string Binary(const Image& image) {
    std::uint32_t low = 0;
    while (!image.used[low]) ++low;
    std::uint32_t high = 0xFFFF;
    while (!image.used[high]) --high;
    return std::string(reinterpret_cast<const char*>(image.bytes.data()) + low, high - low + 1);
}

}  // namespace

std::optional<ExportFormat> ExportFormatNamed(std::string_view name) {
    if (name == "asm") return ExportFormat::Assembly;
    if (name == "hex") return ExportFormat::IntelHex;
    if (name == "bin") return ExportFormat::Binary;
    return std::nullopt;
}

std::string_view ExportExtension(ExportFormat format) {
    switch (format) {
        case ExportFormat::Assembly: return "asm";
        case ExportFormat::IntelHex: return "hex";
        case ExportFormat::Binary: return "bin";
    }
    return {};
}

std::vector<std::string> AssemblyExportProblems(const ProgramListing& listing) {
    AssemblyWriter writer(listing, ExportOptions{});
    writer.Write();
    return std::move(writer.problems);
}

// The code lines whose kept operand name does not give their bytes back (a label moved by
// an edit, a name no longer defined): those are written as numbers.
std::set<int> LinesNamesWouldChange(const ProgramListing& listing, const std::string& text) {
    std::set<int> changed;
    ProgramListing back;
    const bool imported = AssembleInto(text, back).empty();
    for (int i = 0; i < listing.codeCount; ++i) {
        const CodeLine& line = listing.codeLines[i];
        if (line.operandName.empty()) continue;
        const CodeLine& again = back.codeLines[i];
        if (!imported || i >= back.codeCount || again.bytes != line.bytes) changed.insert(i);
    }
    return changed;
}

std::string NamedAssembly(const ProgramListing& listing, const ExportOptions& options,
                          std::vector<std::string>* problems) {
    bool anyName = !listing.names.empty();
    for (int i = 0; i < listing.codeCount && !anyName; ++i) anyName = !listing.codeLines[i].operandName.empty();
    AssemblyWriter first(listing, options);
    std::string text = first.Write();
    if (anyName && first.problems.empty()) {
        std::set<int> numbers = LinesNamesWouldChange(listing, text);
        if (!numbers.empty()) {
            // Once more with numbers there, and without the names if even that does not read back.
            AssemblyWriter second(listing, options, true, numbers);
            text = second.Write();
            if (!LinesNamesWouldChange(listing, text).empty()) {
                std::set<int> all;
                for (int i = 0; i < listing.codeCount; ++i) all.insert(i);
                AssemblyWriter plain(listing, options, false, all);
                text = plain.Write();
            }
        }
    }
    if (problems) *problems = std::move(first.problems);
    return text;
}

std::string ListingAsAssembly(const ProgramListing& listing, const ExportOptions& options) {
    return NamedAssembly(listing, options, nullptr);
}

ExportResult ExportProgram(const ProgramListing& listing, ExportFormat format, const ExportOptions& options) {
    ExportResult result;
    if (format == ExportFormat::Assembly) {
        struct {
            std::vector<std::string> problems;
        } writer;
        result.bytes = NamedAssembly(listing, options, &writer.problems);
        if (!writer.problems.empty()) {
            result.bytes.clear();
            result.refusal = "The program cannot be written as assembly that reads back the same:";
            const std::size_t shown = std::min<std::size_t>(writer.problems.size(), 10);
            for (std::size_t i = 0; i < shown; ++i) result.refusal += "\n" + writer.problems[i];
            if (writer.problems.size() > shown)
                result.refusal += "\n... and " + std::to_string(writer.problems.size() - shown) + " more";
        }
        return result;
    }
    auto image = std::make_unique<Image>();
    result.refusal = ImageRefusal(listing, *image);
    if (!result.ok()) return result;
    result.bytes = format == ExportFormat::IntelHex ? IntelHex(*image) : Binary(*image);
    return result;
}

FileProblem WriteExportFile(const std::filesystem::path& path, std::string_view bytes) {
    return ReplaceFileContents(path, bytes);
}

}  // namespace tarnek
