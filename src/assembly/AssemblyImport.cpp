// SPDX-License-Identifier: MIT
#include "assembly/AssemblyImport.h"

#include <algorithm>
#include <deque>
#include <map>
#include <optional>
#include <utility>

#include "entry/InstructionSet.h"
#include "entry/PadModel.h"
#include "listing/FileAccess.h"
#include "listing/TextEncoding.h"
#include "machine/NumberText.h"

namespace tarnek {
namespace {

constexpr std::int64_t kAddressSpace = 0x10000;
// Far beyond any value an operand takes (16 bits), far within 64-bit arithmetic.
constexpr std::int64_t kLargestSum = 0xFFFFFFFF;

std::string Hex(std::int64_t value, int width) {
    std::string text = FormatHex(static_cast<std::uint32_t>(value & 0xFFFF), width);
    if (text[0] > '9') text.insert(0, "0");
    return text + "H";
}

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// An operand quoted in a message, cut short when it is long (a sum may have 256 terms).
std::string Shortened(std::string_view text) {
    constexpr std::size_t kShown = 40;
    if (text.size() <= kShown) return Quoted(text);
    return "'" + std::string(text.substr(0, kShown)) + "...'";
}

std::string LowerCase(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool LooksLikeHexWithoutDigit(std::string_view name) {
    if (name.size() < 2 || (name.back() != 'H' && name.back() != 'h')) return false;
    for (char c : name.substr(0, name.size() - 1)) {
        const bool hex = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
        if (!hex) return false;
    }
    return true;
}

enum class Section { Code, Data };

struct Symbol {
    enum class Kind { Label, Equ };
    Kind kind = Kind::Label;
    int statement = 0;
    bool faulty = false;  // defined on a line with an error
    SourcePos pos;
    // A label, once the layout has put it on a line (or on the row after the last line).
    bool placed = false;
    Section section = Section::Code;
    int lineIndex = 0;
    std::int64_t address = 0;
    // An EQU, evaluated when first needed.
    enum class State { Unevaluated, Evaluating, Done, Failed };
    State state = State::Unevaluated;
    std::int64_t value = 0;
    std::optional<std::int64_t> here;  // $ where the EQU stands
};

// Where a statement's lines went.
struct Placement {
    std::int64_t address = 0;  // its $: the first byte it makes, or where it stands
    int firstLine = 0;
    int lines = 0;
};

// A label's line, in the order the labels are entered.
struct LabelSpot {
    std::string name;
    Section section = Section::Code;
    int line = 0;
};

// The evaluated operands of a statement.
struct Values {
    std::optional<std::string> reference;  // a jump or call target left as a label
    std::int64_t value = 0;                // the instruction's value operand
    std::string bytes;                     // DB, DW and DS: the data bytes
};

// The pad, answering its Label Entry dialog from the statement and showing nothing.
struct ImportHost : PadHost {
    std::optional<std::string> labelAnswer;
    int messages = 0;
    std::optional<std::string> AskLabel() override { return std::exchange(labelAnswer, std::nullopt); }
    void ApplyGroups(const PadGroups&) override {}
    void RepaintListing(bool) override {}
    int ListingScrollPosition() override { return 0; }
    int VisibleLines() override { return kMaxListingLines + 1; }
    void ScrollListingTo(int) override {}
    void ShowMessage(std::string_view) override { ++messages; }
};

class Assembler {
public:
    Assembler(std::string_view text, ProgramListing& listing)
        : source_(ParseAssembly(text, kMaxAssemblyErrors)), listing_(listing) {
        errors_ = source_.errors;
        for (int i = 0; i < static_cast<int>(Statements().size()); ++i)
            if (Statements()[i].kind == StatementKind::Instruction) lastInstruction_ = i;
        hasInstructions_ = lastInstruction_ >= 0;
    }

    std::vector<AssemblyError> Run() {
        ResetListing(listing_);
        listing_.codeEntry = true;
        placements_.resize(source_.statements.size());
        values_.resize(source_.statements.size());
        if (!source_.stoppedEarly) {
            DefineNames();
            LayOut();
            Evaluate();
        }
        std::stable_sort(errors_.begin(), errors_.end(), [](const AssemblyError& a, const AssemblyError& b) {
            return std::pair(a.line, a.column) < std::pair(b.line, b.column);
        });
        if (errors_.size() > kMaxAssemblyErrors || source_.tooManyErrors) {
            errors_.resize(std::min(errors_.size(), kMaxAssemblyErrors));
            errors_.push_back(AssemblyError{
                0, 0, "too many errors; the first " + std::to_string(kMaxAssemblyErrors) + " are listed"});
        }
        if (errors_.empty()) Enter();
        return std::move(errors_);
    }

private:
    const std::vector<Statement>& Statements() const { return source_.statements; }

    void Error(SourcePos at, std::string message) {
        errors_.push_back(AssemblyError{at.line, at.column, std::move(message)});
    }

    // Pass 1: every label and EQU name, so that a name used before its line is known. The
    // names on lines with an error count too: a second definition is still an error, and
    // a use of them says nothing more.
    void DefineNames() {
        struct Definition {
            SourcePos pos;
            int statement;  // -1: on a line with an error
            const std::string* name;
        };
        std::vector<Definition> definitions;
        for (int i = 0; i < static_cast<int>(Statements().size()); ++i)
            if (!Statements()[i].label.empty())
                definitions.push_back({Statements()[i].labelPos, i, &Statements()[i].label});
        for (const ParsedSource::Name& n : source_.namesOnFaultyLines) definitions.push_back({n.pos, -1, &n.name});
        std::stable_sort(definitions.begin(), definitions.end(),
                         [](const Definition& a, const Definition& b) { return a.pos.line < b.pos.line; });
        for (const Definition& d : definitions) {
            auto [it, added] = symbols_.try_emplace(*d.name);
            if (!added && d.statement >= 0 && Statements()[d.statement].redefinable && it->second.statement >= 0 &&
                Statements()[it->second.statement].redefinable) {
                // SET again: a new value from this line on.
                Symbol later;
                later.kind = Symbol::Kind::Equ;
                later.statement = d.statement;
                later.pos = d.pos;
                resets_[*d.name].push_back(later);
                continue;
            }
            if (!added) {
                Error(d.pos, Quoted(*d.name) + " is already defined on line " + std::to_string(it->second.pos.line));
                continue;
            }
            Symbol& symbol = it->second;
            symbol.faulty = d.statement < 0;
            symbol.statement = d.statement;
            symbol.pos = d.pos;
            if (!symbol.faulty && Statements()[d.statement].kind == StatementKind::Equ) symbol.kind = Symbol::Kind::Equ;
        }
    }

    // The symbol that statement i defines with EQU; none when the name was taken before.
    Symbol* EquOf(int i) {
        const std::string& name = Statements()[i].label;
        const auto it = symbols_.find(name);
        if (it == symbols_.end() || it->second.kind != Symbol::Kind::Equ) return nullptr;
        if (it->second.statement == i) return &it->second;
        const auto again = resets_.find(name);
        if (again != resets_.end())
            for (Symbol& later : again->second)
                if (later.statement == i) return &later;
        return nullptr;
    }

    // Pass 2: addresses and line indexes. Instruction lengths are fixed, so only ORG and DS
    // need values here, and those may only use names whose value is already known. Code and
    // data go where the text puts them: code after code continues its run, code anywhere
    // else starts a run of its own, data goes into the data listing at its own address;
    // only no two of them may share a byte.
    enum class Last { Nothing, Code, Data };

    void LayOut() {
        for (int i = 0; i < static_cast<int>(Statements().size()); ++i) {
            const Statement& st = Statements()[i];
            Placement& at = placements_[i];
            switch (st.kind) {
                case StatementKind::LabelOnly:
                    at.address = here_;
                    Pending(st);
                    break;
                case StatementKind::Equ:
                    at.address = here_;
                    if (Symbol* equ = EquOf(i)) equ->here = here_;
                    break;
                case StatementKind::Instruction: PlaceInstruction(i, st, at); break;
                case StatementKind::Db:
                case StatementKind::Dw:
                case StatementKind::Ds: PlaceData(i, st, at); break;
                case StatementKind::Org: PlaceOrg(i, st, at); break;
                case StatementKind::End:
                    at.address = here_;
                    Pending(st);
                    break;
            }
        }
        if (gap_) FillGap();  // an ORG past the data that nothing follows still gives its bytes
        // A label that nothing follows stands on the row after the last line, as the pad
        // lets a label stand on the row being entered.
        if (pending_ && pending_->codeEnd) AttachAtCodeEnd();
        if (pending_ && last_ != Last::Nothing && orgSinceLast_ && dataLines_ == 0) {
            dataStart_ = dataNext_ = here_;  // a label after a later ORG: the data's first row
            last_ = Last::Data;
        }
        if (pending_) {
            const bool data = last_ == Last::Data;
            Attach(*pending_, data ? Section::Data : Section::Code, data ? dataLines_ : codeLines_,
                   data ? dataNext_ : codeNext_);
            pending_.reset();
        }
        laidOut_ = true;
        CheckOverlaps();
    }

    struct PendingLabel {
        std::string name;
        SourcePos pos;
        bool beforeOrg = false;  // an ORG came between it and the next line
        // It stood after the code and before an ORG: unless code follows, it labels the
        // row after the code (line, address), as it always has.
        std::optional<std::pair<int, std::int64_t>> codeEnd;
    };

    struct Span {
        std::int64_t from = 0;
        std::int64_t to = 0;  // past the last byte
        int statement = 0;
    };
    struct Gap {
        int statement = 0;  // the ORG
        std::int64_t from = 0;
        std::int64_t to = 0;
        std::optional<PendingLabel> label;  // a label before the ORG labels the first zero byte
    };

    // A label with no line of its own labels the next line made.
    void Pending(const Statement& st) {
        if (st.label.empty()) return;
        if (pending_ && pending_->codeEnd) AttachAtCodeEnd();  // a label after the ORG: the data's
        if (pending_) {
            Error(st.labelPos, "a line holds one label, and " + Quoted(pending_->name) + " (line " +
                                   std::to_string(pending_->pos.line) + ") already labels the next one");
            return;
        }
        pending_ = PendingLabel{st.label, st.labelPos, false, std::nullopt};
    }

    void AttachAtCodeEnd() {
        Attach(*pending_, Section::Code, pending_->codeEnd->first, pending_->codeEnd->second);
        pending_.reset();
    }

    // Puts the statement's own label and a pending one on the line made.
    void LabelLine(const Statement& st, Section section, int line, std::int64_t address) {
        if (pending_) {
            Attach(*pending_, section, line, address);
            pending_.reset();
        }
        if (!st.label.empty()) Attach(PendingLabel{st.label, st.labelPos, false, std::nullopt}, section, line, address);
    }

    void Attach(const PendingLabel& label, Section section, int line, std::int64_t address) {
        auto [it, added] = labelOfLine_.try_emplace(std::pair(section, line), label);
        if (!added) {
            Error(label.pos, "a line holds one label, and " + Quoted(it->second.name) + " (line " +
                                 std::to_string(it->second.pos.line) + ") already labels this one");
            return;
        }
        int& count = section == Section::Code ? codeLabels_ : dataLabels_;
        if (++count > kMaxLabelEntries) {
            Error(label.pos, std::string("a program holds at most ") + std::to_string(kMaxLabelEntries) +
                                 " labels in its " + (section == Section::Code ? "code" : "data") +
                                 "; this is one more");
            return;
        }
        Symbol& symbol = symbols_[label.name];
        if (symbol.kind != Symbol::Kind::Label) return;  // the name is an EQU's, told in pass 1
        symbol.placed = true;
        symbol.section = section;
        symbol.lineIndex = line;
        symbol.address = address;
        spots_.push_back(LabelSpot{label.name, section, line});
    }

    void PlaceInstruction(int index, const Statement& st, Placement& at) {
        if (gap_) {
            // Code after an ORG past the data: a run of its own, no zero bytes between; a label
            // before that ORG labels the code.
            std::optional<PendingLabel> label = std::move(gap_->label);
            gap_.reset();
            if (label && pending_) {
                Error(pending_->pos, "a line holds one label, and " + Quoted(label->name) + " (line " +
                                         std::to_string(label->pos.line) + ") already labels the next one");
            } else if (label) {
                pending_ = std::move(label);
            }
        }
        if (codeLines_ == 0) codeStart_ = codeNext_ = here_;
        at.address = here_;
        at.firstLine = codeLines_;
        at.lines = 1;
        if (codeLines_ >= kMaxListingLines) {
            if (!codeFullReported_) Error(st.pos, "the code has more than 32768 lines, which a listing cannot hold");
            codeFullReported_ = true;
            return;
        }
        if (here_ + st.mnemonic->length > kAddressSpace) {
            if (!codeWrapReported_) Error(st.pos, "the code runs past FFFFH, the end of the address space");
            codeWrapReported_ = true;
            return;
        }
        LabelLine(st, Section::Code, codeLines_, here_);
        ++codeLines_;
        here_ += st.mnemonic->length;
        codeNext_ = here_;
        Occupy(here_ - st.mnemonic->length, here_, index);
        last_ = Last::Code;
        orgSinceLast_ = false;
    }

    // Appends `count` data lines at here_; false (with the error told) when they do not fit.
    bool AddDataLines(SourcePos pos, std::int64_t count, int index) {
        if (dataLines_ + count > kMaxListingLines) {
            if (!dataFullReported_)
                Error(pos, "the data section has more than 32768 bytes, which a listing cannot hold");
            dataFullReported_ = true;
            return false;
        }
        if (here_ + count > kAddressSpace) {
            if (!dataWrapReported_) Error(pos, "the data runs past FFFFH, the end of the address space");
            dataWrapReported_ = true;
            return false;
        }
        if (dataLines_ == 0) dataStart_ = here_;
        Occupy(here_, here_ + count, index);
        dataLines_ += static_cast<int>(count);
        here_ += count;
        dataNext_ = here_;
        last_ = Last::Data;
        orgSinceLast_ = false;
        return true;
    }

    // An ORG forward past the data, with data after it: the bytes it skips are zero bytes of
    // the data listing, as DS would make them.
    void FillGap() {
        const Gap gap = *gap_;
        gap_.reset();
        const std::int64_t resume = here_;
        here_ = gap.from;
        Placement& at = placements_[gap.statement];
        at.address = gap.from;
        at.firstLine = dataLines_;
        at.lines = static_cast<int>(gap.to - gap.from);
        const Statement& org = Statements()[gap.statement];
        if (!AddDataLines(org.operand->pos, gap.to - gap.from, gap.statement)) {
            here_ = resume;
            return;
        }
        values_[gap.statement].bytes.assign(static_cast<std::size_t>(gap.to - gap.from), '\0');
        if (gap.label) Attach(*gap.label, Section::Data, at.firstLine, gap.from);
        here_ = resume;
    }

    void PlaceData(int index, const Statement& st, Placement& at) {
        if (codeLines_ == 0 && dataLines_ == 0 && !HasInstructions() && !dataOnlyStarted_) {
            // A program of data only: its data starts at the last ORG, the code at the one
            // before (or where the pad starts them).
            dataOnlyStarted_ = true;
            here_ = dataStart_ = dataNext_ = lastOrg_.value_or(kDefaultDataStart);
            last_ = Last::Data;
            codeStart_ = codeNext_ = codeStartBeforeLastOrg_;
            // A label before the data's ORG labels the (empty) code's row being entered.
            if (pending_ && pending_->beforeOrg) {
                Attach(*pending_, Section::Code, 0, codeStart_);
                pending_.reset();
            }
        }
        if (pending_ && pending_->codeEnd) AttachAtCodeEnd();
        if (gap_) FillGap();
        std::int64_t count = 0;
        if (st.kind == StatementKind::Ds) {
            const auto n = Value(*st.operand, here_, true);
            if (!n) return;
            if (*n < 0 || *n > kMaxListingLines) {
                Error(st.operand->pos, "DS reserves 0 to 32768 bytes, not " + std::to_string(*n));
                return;
            }
            count = *n;
            values_[index].bytes.assign(static_cast<std::size_t>(count), '\0');
        } else {
            for (const DataItem& item : st.data)
                count += item.value ? (st.kind == StatementKind::Dw ? 2 : 1) : static_cast<int>(item.bytes.size());
        }
        at.address = here_;
        at.firstLine = dataLines_;
        at.lines = static_cast<int>(count);
        if (count == 0) {
            Pending(st);  // DS 0: the label goes with the next byte
            return;
        }
        const std::int64_t address = here_;
        const int line = dataLines_;
        if (!AddDataLines(st.pos, count, index)) return;
        LabelLine(st, Section::Data, line, address);
    }

    void PlaceOrg(int index, const Statement& st, Placement& at) {
        at.address = here_;
        const auto value = Value(*st.operand, here_, true);
        if (!value) return;
        if (*value < 0 || *value >= kAddressSpace) {
            Error(st.operand->pos, "ORG needs an address from 0 to FFFFH, not " + std::to_string(*value));
            return;
        }
        const std::int64_t v = *value;
        if (last_ == Last::Nothing) {
            if (pending_) pending_->beforeOrg = true;
            codeStartBeforeLastOrg_ = codeStart_;
            lastOrg_ = v;
            codeStart_ = codeNext_ = v;
        } else if (last_ == Last::Code && pending_ && !pending_->codeEnd) {
            pending_->codeEnd = std::pair(codeLines_, codeNext_);
        } else if (last_ == Last::Data && !gap_ && here_ == dataNext_ && v > here_ && index > lastInstruction_) {
            // In the data after the last instruction, the bytes an ORG skips are zero bytes
            // of the data listing, as they have always been; filled only if data follows.
            gap_ = Gap{index, here_, v, std::exchange(pending_, std::nullopt)};
        } else if (gap_ && v < gap_->to) {
            gap_.reset();  // an ORG back again: no bytes skipped
        } else if (gap_) {
            gap_->to = v;
        }
        here_ = v;
        orgSinceLast_ = true;
        Pending(st);  // a label on the ORG line labels what comes at the new address
    }

    // Which statement made each byte, so that two never share one.
    void Occupy(std::int64_t from, std::int64_t to, int statement) {
        if (from < to) spans_.push_back(Span{from, to, statement});
    }

    std::string SpanText(const Span& s) const {
        const Statement& st = Statements()[s.statement];
        std::string what = st.kind == StatementKind::Instruction ? "the code" : "the data";
        if (st.kind == StatementKind::Org) what = "the zero bytes this ORG skips";
        return what + " (" + Hex(s.from, 4) + (s.to - s.from > 1 ? " to " + Hex(s.to - 1, 4) : "") + ")";
    }

    void CheckOverlaps() {
        std::vector<Span> spans = spans_;
        std::stable_sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.from < b.from; });
        std::optional<Span> reach;  // the span that reaches furthest so far
        std::size_t told = 0;
        for (const Span& s : spans) {
            if (reach && s.from < reach->to && told < kMaxAssemblyErrors) {
                // Told at the later line, naming the earlier.
                const bool later = Statements()[s.statement].line > Statements()[reach->statement].line;
                const Span& here = later ? s : *reach;
                const Span& other = later ? *reach : s;
                const Statement& st = Statements()[here.statement];
                const SourcePos pos = st.kind == StatementKind::Org ? st.operand->pos : st.pos;
                Error(pos, SpanText(here) + " overlaps " + SpanText(other) + " on line " +
                               std::to_string(Statements()[other.statement].line));
                ++told;
            }
            if (!reach || s.to > reach->to) reach = s;
        }
    }

    // Pass 3: every operand's value, now that every label has its address.
    void Evaluate() {
        int references = 0;
        for (int i = 0; i < static_cast<int>(Statements().size()); ++i) {
            const Statement& st = Statements()[i];
            Values& v = values_[i];
            const std::int64_t here = placements_[i].address;
            switch (st.kind) {
                case StatementKind::Equ:
                    if (Symbol* equ = EquOf(i)) EquValue(*equ, st.labelPos);
                    break;
                case StatementKind::End:
                    // END START: where a run of the program starts, an instruction's address
                    // (checked once the lines are made).
                    if (st.operand) {
                        const auto value = Value(*st.operand, here, false);
                        if (value && (*value < 0 || *value >= kAddressSpace))
                            Error(st.operand->pos,
                                  "END names a start address from 0 to FFFFH, not " + std::to_string(*value));
                        else if (value)
                            endStart_ = EndStart{*value, st.operand->pos};
                    }
                    break;
                case StatementKind::Instruction:
                    if (st.operand) EvaluateInstruction(st, v, here, references);
                    break;
                case StatementKind::Db:
                case StatementKind::Dw:
                    for (const DataItem& item : st.data) {
                        if (!item.value) {
                            v.bytes += item.bytes;
                            continue;
                        }
                        const auto value = Value(*item.value, here, false);
                        if (!value) continue;
                        if (st.kind == StatementKind::Db) {
                            if (FitsByte(*value, *item.value)) v.bytes.push_back(static_cast<char>(*value & 0xFF));
                        } else if (FitsWord(*value, *item.value)) {
                            v.bytes.push_back(static_cast<char>(*value & 0xFF));
                            v.bytes.push_back(static_cast<char>((*value >> 8) & 0xFF));
                        }
                    }
                    break;
                default: break;
            }
        }
    }

    void EvaluateInstruction(const Statement& st, Values& v, std::int64_t here, int& references) {
        const Expression& e = *st.operand;
        if (st.valueKind == ValueOperand::WordOrLabel && e.LoneName()) {
            const auto it = symbols_.find(e.terms[0].name);
            if (it != symbols_.end() && it->second.kind == Symbol::Kind::Label) {
                // The pad's text is the mnemonic, the condition and the label as typed.
                std::size_t textLength = st.mnemonic->text.size() + e.terms[0].name.size();
                for (const OperandButton& c : ConditionButtons())
                    if (!st.buttons.empty() && c.buttonId == st.buttons[0]) textLength += c.text.size();
                if (textLength > kMaxAssemblyLabel) {
                    Error(e.pos, "the listing line would read " + std::to_string(textLength) +
                                     " characters, and a program file holds at most " +
                                     std::to_string(kMaxAssemblyLabel) + "; use a shorter label here");
                    return;
                }
                if (++references > kMaxLabelEntries) {
                    Error(e.pos, "a program can use labels as jump and call targets at most " +
                                     std::to_string(kMaxLabelEntries) + " times; write " + e.terms[0].name +
                                     "+0 to use the address as a number instead");
                    return;
                }
                v.reference = e.terms[0].name;
                return;
            }
        }
        const auto value = Value(e, here, false);
        if (!value) return;
        switch (st.valueKind) {
            case ValueOperand::Byte:
                if (FitsByte(*value, e)) v.value = *value & 0xFF;
                break;
            case ValueOperand::Word:
            case ValueOperand::WordOrLabel:
                if (FitsWord(*value, e)) v.value = *value & 0xFFFF;
                break;
            case ValueOperand::RestartNumber:
                if (*value < 0 || *value > 7) {
                    Error(e.pos, "RST takes a number from 0 to 7, found " + Quoted(e.text));
                } else {
                    v.value = *value;
                }
                break;
            case ValueOperand::None: break;
        }
    }

    bool FitsByte(std::int64_t value, const Expression& e) {
        if (value >= -128 && value <= 255) return true;
        Error(e.pos, Quoted(e.text) + " is " + std::to_string(value) +
                         ", which does not fit in a byte (0 to 255, or -128 to -1)");
        return false;
    }

    bool FitsWord(std::int64_t value, const Expression& e) {
        if (value >= -32768 && value <= 65535) return true;
        Error(e.pos, Quoted(e.text) + " is " + std::to_string(value) +
                         ", which does not fit in 16 bits (0 to 65535, or -32768 to -1)");
        return false;
    }

    // An expression being summed. An EQU's names may be EQUs further on, each with its own
    // expression: they are summed on an explicit stack, not by recursion, so a chain of
    // 100,000 EQUs (as many as a file may hold) needs no more than the heap.
    struct SumFrame {
        const Expression* expression = nullptr;
        std::optional<std::int64_t> here;  // what $ stands for
        bool layout = false;               // addresses are still being given: a label further on has none
        Symbol* equ = nullptr;             // the EQU that gets this sum; none for an operand's own
        std::size_t term = 0;              // the next term to add
        std::int64_t sum = 0;
        bool ok = true;
        bool tooLarge = false;                // told once
        Term::Part part = Term::Part::Whole;  // a group's: the byte of the sum it gives
    };

    // The sum of an expression. `layout` is set while addresses are still being given:
    // a label further on has none yet.
    std::optional<std::int64_t> Value(const Expression& e, std::optional<std::int64_t> here, bool layout) {
        SumFrame frame;
        frame.expression = &e;
        frame.here = here;
        frame.layout = layout;
        return Sum(frame);
    }

    std::optional<std::int64_t> EquValue(Symbol& symbol, SourcePos usedAt) {
        if (symbol.state != Symbol::State::Unevaluated) return KnownEquValue(symbol, usedAt);
        return Sum(EquFrame(symbol));
    }

    // The value of an EQU that is not to be summed now: known, failed, or being summed (then
    // it depends on itself).
    std::optional<std::int64_t> KnownEquValue(const Symbol& symbol, SourcePos usedAt) {
        switch (symbol.state) {
            case Symbol::State::Done: return symbol.value;
            case Symbol::State::Evaluating:
                Error(usedAt, "the value of " + Quoted(Statements()[symbol.statement].label) + " depends on itself");
                return std::nullopt;
            case Symbol::State::Failed:
            case Symbol::State::Unevaluated: break;
        }
        return std::nullopt;
    }

    SumFrame EquFrame(Symbol& symbol) {
        symbol.state = Symbol::State::Evaluating;
        SumFrame frame;
        frame.expression = &*Statements()[symbol.statement].operand;
        frame.here = symbol.here;
        frame.layout = !laidOut_;
        frame.equ = &symbol;
        return frame;
    }

    // Sums `outermost`, and on the way every EQU it needs that has no value yet, in the order
    // a recursive evaluation would: so the errors come in the order of the text's terms.
    std::optional<std::int64_t> Sum(SumFrame outermost) {
        std::vector<SumFrame> stack;
        stack.push_back(outermost);
        for (;;) {
            SumFrame& frame = stack.back();
            if (frame.term == frame.expression->terms.size()) {
                std::optional<std::int64_t> value = frame.ok ? std::optional<std::int64_t>(frame.sum) : std::nullopt;
                if (value && frame.part == Term::Part::Low) *value &= 0xFF;
                if (value && frame.part == Term::Part::High) *value = (*value >> 8) & 0xFF;
                if (frame.equ) {
                    frame.equ->state = value ? Symbol::State::Done : Symbol::State::Failed;
                    if (value) frame.equ->value = *value;
                }
                stack.pop_back();
                if (stack.empty()) return value;
                Add(stack.back(), value);  // the name in the frame below was this EQU
                continue;
            }
            const Term& t = frame.expression->terms[frame.term];
            std::optional<std::int64_t> v;
            switch (t.kind) {
                case Term::Kind::Number: v = t.number; break;
                case Term::Kind::Here:
                    v = frame.here;
                    if (!v) Error(t.pos, "$ has no value here: this EQU is used before the line it stands on");
                    break;
                case Term::Kind::Group: {
                    SumFrame group;
                    group.expression = t.inner.get();
                    group.here = frame.here;
                    group.layout = frame.layout;
                    group.part = t.part;
                    stack.push_back(group);  // `frame` and `t` go stale here
                    continue;
                }
                case Term::Kind::Name:
                    if (Symbol* equ = UnevaluatedEqu(t)) {
                        stack.push_back(EquFrame(*equ));  // `frame` and `t` go stale here
                        continue;
                    }
                    v = NameValue(t, frame.layout);
                    break;
            }
            Add(frame, v);
        }
    }

    // The symbol a name used on `line` stands for: a name set again with SET stands for its
    // last SET before that line (the first where none is before it).
    Symbol* Lookup(const std::string& name, int line) {
        const auto it = symbols_.find(name);
        if (it == symbols_.end()) return nullptr;
        Symbol* found = &it->second;
        const auto again = resets_.find(name);
        if (again != resets_.end())
            for (Symbol& later : again->second)
                if (later.pos.line < line) found = &later;
        return found;
    }

    // The EQU a name stands for when it has yet to be summed.
    Symbol* UnevaluatedEqu(const Term& t) {
        Symbol* symbol = Lookup(t.name, t.pos.line);
        if (!symbol || symbol->faulty || symbol->kind != Symbol::Kind::Equ ||
            symbol->state != Symbol::State::Unevaluated)
            return nullptr;
        return symbol;
    }

    // Adds the value of the frame's next term (none: that term is refused, told already).
    // Sums stay within kLargestSum either way, so no addition here can overflow: a chain of
    // EQUs that each double the one before passes any width after a few dozen links.
    void Add(SumFrame& frame, std::optional<std::int64_t> value) {
        const Term& t = frame.expression->terms[frame.term++];
        if (!value) {
            frame.ok = false;
            return;
        }
        if (frame.tooLarge) return;
        const std::int64_t sum = frame.sum + (t.negative ? -*value : *value);
        if (sum > kLargestSum || sum < -kLargestSum) {
            Error(t.pos, Shortened(frame.expression->text) +
                             (sum > 0 ? " adds up to more than " + std::to_string(kLargestSum) + " (FFFFFFFFH)"
                                      : " adds up to less than -" + std::to_string(kLargestSum)) +
                             "; no operand takes a value that large");
            frame.tooLarge = true;
            frame.ok = false;
            return;
        }
        frame.sum = sum;
    }

    std::optional<std::int64_t> NameValue(const Term& t, bool layout) {
        Symbol* found = Lookup(t.name, t.pos.line);
        if (!found) {
            Error(t.pos, UnknownName(t.name));
            return std::nullopt;
        }
        Symbol& symbol = *found;
        if (symbol.faulty) return std::nullopt;
        if (symbol.kind == Symbol::Kind::Equ) return KnownEquValue(symbol, t.pos);
        if (symbol.placed) return symbol.address;
        if (layout) {
            Error(t.pos, Quoted(t.name) + " is a label further on (line " + std::to_string(symbol.pos.line) +
                             "), but ORG and DS need values known where they stand");
        }
        return std::nullopt;  // its line had an error, told there
    }

    std::string UnknownName(const std::string& name) {
        std::string message = "unknown name " + Quoted(name);
        if (namesByLowerCase_.empty()) {
            // Built once: a file of unknown names must not compare each with every name.
            for (const auto& entry : symbols_) namesByLowerCase_.try_emplace(LowerCase(entry.first), entry.first);
        }
        const auto similar = namesByLowerCase_.find(LowerCase(name));
        if (similar != namesByLowerCase_.end()) {
            return message + " (names are case-sensitive: did you mean " + Quoted(similar->second) + "?)";
        }
        if (LooksLikeHexWithoutDigit(name)) {
            return message + " (a hexadecimal number starts with a digit: 0" + name + ")";
        }
        return message;
    }

    // Pass 4: the program, entered on the pad button by button.
    void Enter() {
        PadGroups groups;
        ImportHost host;
        PadModel pad(listing_, groups, host);
        pad.labelLimit = kMaxAssemblyLabel;
        listing_.codeStart = listing_.codeNext = static_cast<std::uint16_t>(codeStart_);
        pad.ResetToIdle();
        // Labels go on as their lines are made: the code's, then the data's, each by line.
        std::stable_sort(spots_.begin(), spots_.end(), [](const LabelSpot& a, const LabelSpot& b) {
            return std::pair(a.section, a.line) < std::pair(b.section, b.line);
        });
        std::size_t spot = 0;
        auto labelsUpTo = [&](Section section, int line) {
            while (spot < spots_.size() && spots_[spot].section == section && spots_[spot].line <= line) {
                SetLabel(listing_, spots_[spot].line, spots_[spot].name);
                ++spot;
            }
        };
        auto click = [&](int id) { pad.Click(id); };
        auto digits = [&](std::int64_t value, int count) {
            const std::string text = FormatHex(static_cast<std::uint32_t>(value), count);
            for (char c : text) click(DigitButtons()[static_cast<std::size_t>(DigitValue(c))].buttonId);
        };

        // The comments of ORG lines and of lines holding only a label go with the line made
        // next: a code line here, a data statement's first byte below. So do the lines holding
        // only a comment, which an EQU kept as a name takes too; those after the last of
        // these go with the end.
        const std::vector<bool> keptEqu = KeptNames();
        std::vector<LeadingComments> leading(Statements().size());
        LeadingComments pendingComments;
        for (std::size_t i = 0; i < Statements().size(); ++i) {
            const Statement& st = Statements()[i];
            if (st.kind == StatementKind::Org && !st.comment.empty()) pendingComments.origin = st.comment;
            if (st.kind == StatementKind::LabelOnly && !st.comment.empty()) pendingComments.label = st.comment;
            pendingComments.lines.insert(pendingComments.lines.end(), st.commentLines.begin(), st.commentLines.end());
            if (keptEqu[i]) {
                leading[i].lines = std::exchange(pendingComments.lines, {});
            } else if (st.kind == StatementKind::Instruction ||
                       ((st.kind == StatementKind::Db || st.kind == StatementKind::Dw ||
                         st.kind == StatementKind::Ds) &&
                        !values_[i].bytes.empty())) {
                leading[i] = std::exchange(pendingComments, LeadingComments{});
            }
        }
        pendingComments.lines.insert(pendingComments.lines.end(), source_.endComments.begin(),
                                     source_.endComments.end());
        listing_.endComments = std::move(pendingComments.lines);

        for (std::size_t i = 0; i < Statements().size(); ++i) {
            const Statement& st = Statements()[i];
            if (st.kind != StatementKind::Instruction) continue;
            const Values& v = values_[i];
            const int line = listing_.codeCount;
            // Code that does not follow the line before starts a run at its own address.
            const auto address = static_cast<std::uint16_t>(placements_[i].address);
            const bool origin = line > 0 && address != listing_.codeNext;
            listing_.codeNext = address;
            // Marked before the pad completes the line: its check that runs do not overlap
            // must see this line start a run, not stretch the run before it to here. The
            // pad leaves the address of a line that starts a run as it finds it.
            listing_.codeLines[line].origin = origin;
            listing_.codeLines[line].address = address;
            listing_.mayHaveRuns = listing_.mayHaveRuns || origin;
            host.labelAnswer = v.reference;
            click(st.mnemonic->buttonId);
            for (int id : st.buttons) click(id);
            switch (st.valueKind) {
                case ValueOperand::Byte: digits(v.value, 2); break;
                case ValueOperand::Word: digits(v.value, 4); break;
                case ValueOperand::WordOrLabel:
                    if (!v.reference) digits(v.value, 4);
                    break;
                case ValueOperand::RestartNumber: digits(v.value, 1); break;
                case ValueOperand::None: break;
            }
            if (listing_.codeCount != line + 1 || !listing_.entryComplete) {
                Internal(st.pos);
                return;
            }
            CodeLine& made = listing_.codeLines[line];
            made.comment = st.comment;
            made.originComment = leading[i].origin;
            made.labelComment = leading[i].label;
            made.commentLines = std::move(leading[i].lines);
            if (st.operand && !v.reference && KeepsName(*st.operand)) made.operandName = st.operand->text;
            labelsUpTo(Section::Code, line);
            // A label-only line's comment goes with its label; one that went elsewhere (to the
            // row after the code, say) takes the comment nowhere.
            if (made.label.empty()) made.labelComment.clear();
        }
        labelsUpTo(Section::Code, listing_.codeCount);  // a label after the last instruction
        if (endStart_) MarkStart(*endStart_);

        if (dataLines_ > 0 || last_ == Last::Data) {
            listing_.codeEntry = false;
            listing_.dataStart = listing_.dataNext = static_cast<std::uint16_t>(dataStart_);
            pad.ResetToIdle();
            // In the order of their addresses' statements: an ORG's zero bytes come where the
            // data after it resumed.
            std::vector<std::size_t> order;
            for (std::size_t i = 0; i < Statements().size(); ++i)
                if (!values_[i].bytes.empty()) order.push_back(i);
            std::stable_sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) {
                return placements_[a].firstLine < placements_[b].firstLine;
            });
            for (std::size_t i : order) {
                std::int64_t address = placements_[i].address;
                for (char byte : values_[i].bytes) {
                    const int line = listing_.dataCount;
                    const bool origin = line > 0 && address != listing_.dataNext;
                    listing_.dataNext = static_cast<std::uint16_t>(address++);
                    digits(static_cast<unsigned char>(byte), 2);
                    if (listing_.dataCount != line + 1) {
                        Internal(Statements()[i].pos);
                        return;
                    }
                    listing_.dataLines[line].origin = origin;
                    if (address - 1 == placements_[i].address) {
                        DataLine& made = listing_.dataLines[line];
                        made.comment = Statements()[i].comment;
                        made.originComment = leading[i].origin;
                        made.labelComment = leading[i].label;
                        made.commentLines = std::move(leading[i].lines);
                    }
                    listing_.mayHaveRuns = listing_.mayHaveRuns || origin;
                    labelsUpTo(Section::Data, line);
                    if (listing_.dataLines[line].label.empty()) listing_.dataLines[line].labelComment.clear();
                }
            }
            labelsUpTo(Section::Data, listing_.dataCount);
            listing_.codeEntry = true;
            pad.ResetToIdle();
        }
        if (host.messages != 0 || spot != spots_.size()) Internal(SourcePos{});
        // The EQU names, for the export to write again.
        for (int i = 0; i < static_cast<int>(Statements().size()); ++i) {
            if (!keptEqu[static_cast<std::size_t>(i)]) continue;
            const Statement& st = Statements()[i];
            const Symbol* equ = EquOf(i);
            // The export writes the names first, where $ would stand elsewhere: its value then.
            std::string text = st.operand->text;
            if (text.find('$') != std::string::npos || text.size() > kMaxCommentLength) text = Hex(equ->value, 4);
            listing_.names.push_back(NamedValue{st.label, std::move(text), st.comment,
                                                std::move(leading[static_cast<std::size_t>(i)].lines)});
        }
    }

    // The EQU statements kept as names, for the export to write again: a name SET once never
    // changes, so it is kept and written again as an EQU; one SET again has a value that
    // depends on the line, and the operands using it are numbers.
    std::vector<bool> KeptNames() {
        std::vector<bool> kept(Statements().size(), false);
        std::size_t count = 0;
        for (int i = 0; i < static_cast<int>(Statements().size()) && count < kMaxNamedValues; ++i) {
            const Statement& st = Statements()[i];
            const bool setAgain = st.redefinable && resets_.count(st.label) != 0;
            if (st.kind != StatementKind::Equ || setAgain) continue;
            const Symbol* equ = EquOf(i);
            if (!equ || equ->state != Symbol::State::Done) continue;
            kept[static_cast<std::size_t>(i)] = true;
            ++count;
        }
        return kept;
    }

    // An operand written with names is kept as written when the export can write it again
    // as it stands: names of one value each (no SET written twice), short enough for the file.
    bool KeepsName(const Expression& e) const {
        if (e.text.size() > kMaxOperandNameLength || e.text.find(':') != std::string::npos) return false;
        bool named = false;
        std::vector<const Expression*> open{&e};
        while (!open.empty()) {
            const Expression* x = open.back();
            open.pop_back();
            for (const Term& t : x->terms) {
                if (t.kind == Term::Kind::Group) open.push_back(t.inner.get());
                if (t.kind != Term::Kind::Name) continue;
                if (resets_.count(t.name) != 0) return false;
                named = true;
            }
        }
        return named;
    }

    bool HasInstructions() const { return hasInstructions_; }

    struct LeadingComments {
        std::string origin;
        std::string label;
        std::vector<std::string> lines;  // holding only a comment
    };

    struct EndStart {
        std::int64_t address;
        SourcePos pos;
    };

    // The line END START names becomes the program's start; a start that is no instruction's
    // first byte would run the program from somewhere it never meant to go.
    void MarkStart(const EndStart& start) {
        for (int i = 0; i < listing_.codeCount; ++i) {
            if (listing_.codeLines[i].address != start.address) continue;
            SetStartLine(listing_, i);
            return;
        }
        Error(start.pos, "END names " + Hex(start.address, 4) +
                             " as the start, which is not the address of an instruction of the program");
    }

    static int DigitValue(char c) { return c <= '9' ? c - '0' : c - 'A' + 10; }

    void Internal(SourcePos at) { Error(at, std::string(kImportInternalError)); }

    ParsedSource source_;
    ProgramListing& listing_;
    std::vector<AssemblyError> errors_;
    std::map<std::string, Symbol, std::less<>> symbols_;
    // The names SET again, each later SET in order (a deque: symbols are pointed at).
    std::map<std::string, std::deque<Symbol>, std::less<>> resets_;
    std::map<std::string, std::string> namesByLowerCase_;  // the first name of each spelling
    std::vector<Placement> placements_;
    std::vector<Values> values_;
    std::vector<LabelSpot> spots_;
    std::map<std::pair<Section, int>, PendingLabel> labelOfLine_;

    std::int64_t here_ = kDefaultCodeStart;  // $: where the next byte goes
    Last last_ = Last::Nothing;              // what was placed last
    bool orgSinceLast_ = false;
    std::int64_t codeStart_ = kDefaultCodeStart;
    std::int64_t codeNext_ = kDefaultCodeStart;
    int codeLines_ = 0;
    std::optional<std::int64_t> lastOrg_;  // before the first instruction
    std::int64_t codeStartBeforeLastOrg_ = kDefaultCodeStart;
    bool dataOnlyStarted_ = false;
    std::int64_t dataStart_ = kDefaultDataStart;
    std::int64_t dataNext_ = kDefaultDataStart;
    int dataLines_ = 0;
    std::optional<Gap> gap_;
    std::vector<Span> spans_;
    std::optional<PendingLabel> pending_;
    int codeLabels_ = 0;
    int dataLabels_ = 0;
    bool laidOut_ = false;
    bool hasInstructions_ = false;
    int lastInstruction_ = -1;  // the statement of the last instruction
    bool codeFullReported_ = false;
    std::optional<EndStart> endStart_;  // END START's address, once evaluated
    bool codeWrapReported_ = false;
    bool dataFullReported_ = false;
    bool dataWrapReported_ = false;
};

}  // namespace

std::vector<AssemblyError> AssembleInto(std::string_view text, ProgramListing& listing) {
    std::vector<AssemblyError> errors = Assembler(text, listing).Run();
    // Text saved as UTF-16 or UTF-32 fails on its first byte; the one useful thing to say
    // then is how to save it, not the hundred errors its zero bytes make.
    if (!errors.empty()) {
        if (auto encoding = WrongTextEncoding(text)) errors.assign(1, AssemblyError{0, 0, std::move(*encoding)});
    }
    return errors;
}

AssemblyImport ImportAssembly(std::string_view text, std::string fileName) {
    AssemblyImport result;
    result.fileName = std::move(fileName);
    auto listing = std::make_unique<ProgramListing>();
    result.errors = AssembleInto(text, *listing);
    if (result.errors.empty()) result.listing = std::move(listing);
    return result;
}

AssemblyImport ImportAssemblyFile(const std::filesystem::path& path) {
    // Read as program files are: regular files only, never more than the bound.
    FileContent content = ReadRegularFile(path, kMaxAssemblyFileSize);
    if (content.problem) {
        AssemblyImport refused;
        refused.fileName = path.string();
        refused.errors.push_back(AssemblyError{0, 0, "cannot be read: " + content.problem.reason});
        return refused;
    }
    return ImportAssembly(content.text, path.string());
}

std::string FormatAssemblyError(std::string_view fileName, const AssemblyError& error) {
    std::string text;
    if (!fileName.empty()) {
        text += fileName;
        text += ": ";
    }
    if (error.line > 0) {
        text += "line " + std::to_string(error.line);
        if (error.column > 0) text += ", column " + std::to_string(error.column);
        text += ": ";
    }
    return text + error.message;
}

std::string AssemblyErrorReport(const AssemblyImport& import, std::size_t maxShown) {
    std::string text;
    const std::size_t shown = std::min(maxShown, import.errors.size());
    for (std::size_t i = 0; i < shown; ++i) {
        if (i > 0) text += '\n';
        text += FormatAssemblyError(import.fileName, import.errors[i]);
    }
    if (import.errors.size() > shown) text += "\n... and " + std::to_string(import.errors.size() - shown) + " more";
    return text;
}

std::string ImportRefusalMessage(std::string_view fileName, const AssemblyImport& import) {
    constexpr std::size_t kShown = 15;
    const std::size_t count = import.errors.size();
    if (count == 1 && import.errors[0].line == 0) return FormatAssemblyError(fileName, import.errors[0]);
    std::string text = std::string(fileName) + " cannot be imported: " + std::to_string(count) +
                       (count == 1 ? " error.\n" : " errors.\n");
    for (std::size_t i = 0; i < std::min(count, kShown); ++i) text += "\n" + FormatAssemblyError({}, import.errors[i]);
    if (count > kShown) text += "\n... and " + std::to_string(count - kShown) + " more";
    return text + "\n\nThe program was not changed.";
}

}  // namespace tarnek
