// SPDX-License-Identifier: MIT
#include "assembly/AssemblySource.h"

#include <algorithm>
#include <array>
#include <deque>
#include <map>
#include <span>
#include <utility>

#include "listing/ProgramListing.h"

namespace tarnek {
namespace {

enum class Tok { Identifier, Number, String, Comma, Colon, Plus, Minus, Dollar, LParen, RParen, End, Bad };

struct Token {
    Tok kind = Tok::End;
    std::string_view text;
    std::size_t offset = 0;
    int column = 0;
    std::int64_t value = 0;
    std::string bytes;    // a string's characters
    std::string problem;  // why a Bad token is bad
};

bool IsIdentifierStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '?' || c == '@';
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsIdentifierChar(char c) { return IsIdentifierStart(c) || IsDigit(c); }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v' || c == '\r'; }
bool IsPrintable(char c) { return c >= 0x20 && c <= 0x7E; }

int DigitValue(char c) {
    if (IsDigit(c)) return c - '0';
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    return 99;
}

constexpr std::int64_t kLargestNumber = 0xFFFF;
// Far more than a program needs, few enough that no text can make the parse use much memory.
constexpr std::size_t kMaxTerms = 256;
constexpr std::size_t kMaxListingDataItems = 32768;
constexpr std::size_t kMaxStatements = 100000;

// The value of a number token, or why it is none.
std::optional<std::int64_t> NumberValue(std::string_view text, std::string& why) {
    int base = 10;
    std::string_view digits = text;
    const char last = static_cast<char>(text.back() & ~0x20);  // upper case
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        digits = text.substr(2);
    } else if (text.size() > 2 && text[0] == '0' && (text[1] == 'b' || text[1] == 'B') &&
               text.substr(2).find_first_not_of("01") == std::string_view::npos) {
        // 0b1010; a hexadecimal 0B1H ends in H and is read below.
        base = 2;
        digits = text.substr(2);
    } else if (last == 'H') {
        base = 16;
        digits = text.substr(0, text.size() - 1);
    } else if (last == 'B') {
        base = 2;
        digits = text.substr(0, text.size() - 1);
    } else if (last == 'O' || last == 'Q') {
        base = 8;
        digits = text.substr(0, text.size() - 1);
    } else if (last == 'D') {
        digits = text.substr(0, text.size() - 1);
    }
    const char* kind = base == 16 ? "hexadecimal" : base == 2 ? "binary" : base == 8 ? "octal" : "decimal";
    std::int64_t value = 0;
    for (char c : digits) {
        if (DigitValue(c) >= base) {
            why = "'" + std::string(text) + "' is not a number: " +
                  (base == 10 && last != 'D'
                       ? std::string("write hexadecimal as 0FFH or 0xFF, binary as 1010B, octal as 17O or 17Q")
                       : std::string("'") + c + "' is not a " + kind + " digit");
            return std::nullopt;
        }
        value = value * base + DigitValue(c);
        if (value > kLargestNumber) {
            why = "the number '" + std::string(text) + "' is larger than FFFFH (65535)";
            return std::nullopt;
        }
    }
    if (digits.empty()) {
        why = "'" + std::string(text) + "' is not a number";
        return std::nullopt;
    }
    return value;
}

// Tokens of one line, read on demand so that nothing after END is looked at.
class LineLexer {
public:
    explicit LineLexer(std::string_view line) : line_(line) {}

    Token Next() {
        while (pos_ < line_.size() && IsBlank(line_[pos_])) ++pos_;
        Token t;
        t.offset = pos_;
        t.column = ColumnAt(pos_);
        if (pos_ >= line_.size() || line_[pos_] == ';') {
            if (pos_ < line_.size()) {
                comment_ = line_.substr(pos_ + 1);
                hasComment_ = true;
            }
            t.kind = Tok::End;
            pos_ = line_.size();
            return t;
        }
        const char c = line_[pos_];
        const std::size_t start = pos_;
        if (IsIdentifierStart(c) || (c == '.' && pos_ + 1 < line_.size() && IsIdentifierStart(line_[pos_ + 1]))) {
            ++pos_;  // a dotted directive (.ORG) reads as one word
            while (pos_ < line_.size() && IsIdentifierChar(line_[pos_])) ++pos_;
            t.kind = Tok::Identifier;
        } else if (IsDigit(c)) {
            while (pos_ < line_.size() && IsIdentifierChar(line_[pos_])) ++pos_;
            t.text = line_.substr(start, pos_ - start);
            std::string why;
            if (auto value = NumberValue(t.text, why)) {
                t.kind = Tok::Number;
                t.value = *value;
            } else {
                t.kind = Tok::Bad;
                t.problem = why;
            }
            return t;
        } else if (c == '\'' || c == '"') {
            return String(t, c);
        } else {
            ++pos_;
            switch (c) {
                case ',': t.kind = Tok::Comma; break;
                case ':': t.kind = Tok::Colon; break;
                case '+': t.kind = Tok::Plus; break;
                case '-': t.kind = Tok::Minus; break;
                case '(': t.kind = Tok::LParen; break;
                case ')': t.kind = Tok::RParen; break;
                case '$':
                    t.kind = Tok::Dollar;
                    if (pos_ < line_.size() && DigitValue(line_[pos_]) < 16) {
                        t.kind = Tok::Bad;
                        std::size_t end = pos_;
                        while (end < line_.size() && IsIdentifierChar(line_[end])) ++end;
                        t.problem = "'" + std::string(line_.substr(start, end - start)) +
                                    "' is not a number here: $ is the current address; write hexadecimal as " +
                                    std::string(line_.substr(pos_, end - pos_)) + "H";
                    }
                    break;
                default:
                    t.kind = Tok::Bad;
                    t.problem = IsPrintable(c) ? std::string("unexpected character '") + c + "'"
                                               : "unexpected character (byte " + Hex2(c) + ")";
                    break;
            }
        }
        t.text = line_.substr(start, pos_ - start);
        return t;
    }

    std::string_view Slice(std::size_t from, std::size_t to) const { return line_.substr(from, to - from); }
    std::string_view Comment() const { return comment_; }
    bool HasComment() const { return hasComment_; }

private:
    static std::string Hex2(char c) {
        const auto v = static_cast<unsigned char>(c);
        const char* digits = "0123456789ABCDEF";
        return std::string("0x") + digits[v >> 4] + digits[v & 15];
    }

    Token String(Token& t, char quote) {
        const std::size_t start = pos_++;
        for (;;) {
            if (pos_ >= line_.size()) {
                t.kind = Tok::Bad;
                t.text = line_.substr(start);
                t.problem = std::string("the string has no closing ") + quote;
                return t;
            }
            const char c = line_[pos_++];
            if (c == quote) {
                if (pos_ < line_.size() && line_[pos_] == quote) {
                    t.bytes.push_back(quote);  // a doubled quote stands for itself
                    ++pos_;
                    continue;
                }
                break;
            }
            if (!IsPrintable(c)) {
                t.kind = Tok::Bad;
                t.text = line_.substr(start, pos_ - start);
                t.problem = "a string holds printable ASCII characters only";
                pos_ = line_.size();
                return t;
            }
            t.bytes.push_back(c);
        }
        t.kind = Tok::String;
        t.text = line_.substr(start, pos_ - start);
        return t;
    }

    // Columns count characters, so a UTF-8 sequence in a comment before is one column.
    int ColumnAt(std::size_t offset) {
        for (; columnOffset_ < offset; ++columnOffset_)
            if ((static_cast<unsigned char>(line_[columnOffset_]) & 0xC0) != 0x80) ++column_;
        return column_;
    }

    std::string_view line_;
    std::size_t pos_ = 0;
    std::size_t columnOffset_ = 0;
    int column_ = 1;
    std::string_view comment_;
    bool hasComment_ = false;
};

constexpr std::array<std::string_view, 12> kUndocumented = {"DSUB", "ARHL", "RDEL", "RSTV", "SHLX", "LHLX",
                                                            "LDHI", "LDSI", "JNK",  "JK",   "JNX5", "JX5"};

const std::map<std::string, MnemonicName, std::less<>>& MnemonicNames() {
    static const auto names = [] {
        std::map<std::string, MnemonicName, std::less<>> map;
        for (const MnemonicInfo& m : Mnemonics()) {
            if (m.form == OperandForm::Condition || m.form == OperandForm::ConditionWordOrLabel) {
                // "J" and "NZ " make JNZ, as the pad writes it.
                for (const OperandButton& c : ConditionButtons())
                    map[std::string(m.text) + std::string(c.label)] = MnemonicName{&m, c.buttonId};
            } else {
                map[std::string(m.label)] = MnemonicName{&m, 0};
            }
        }
        return map;
    }();
    return names;
}

// The directive a keyword names, without the dot some assemblers write (.ORG, .DB).
std::string_view DirectiveName(std::string_view upper) {
    if (upper.starts_with('.')) upper.remove_prefix(1);
    for (std::string_view d : {"ORG", "DB", "DW", "DS", "EQU", "SET", "END"})
        if (upper == d) return d;
    return {};
}
bool IsDirective(std::string_view upper) { return !DirectiveName(upper).empty(); }
bool IsKeyword(std::string_view upper) { return IsDirective(upper) || FindMnemonic(upper).has_value(); }
bool IsNameDefinition(std::string_view upper) {
    const std::string_view d = DirectiveName(upper);
    return d == "EQU" || d == "SET";
}

// The register buttons that an operand of a form may name, and how a message calls them.
struct RegisterChoice {
    std::vector<const OperandButton*> buttons;
    std::string expected;
};

RegisterChoice Choice(std::span<const OperandButton> table, std::initializer_list<std::string_view> labels,
                      std::string_view what) {
    RegisterChoice choice;
    choice.expected = std::string(what) + " (";
    for (std::string_view label : labels) {
        for (const OperandButton& b : table)
            if (b.label == label) choice.buttons.push_back(&b);
        if (choice.expected.back() != '(') choice.expected += ' ';
        choice.expected += label;
    }
    choice.expected += ")";
    return choice;
}

const RegisterChoice& EightBitRegisters() {
    static const RegisterChoice c = Choice(RegisterButtons(), {"A", "B", "C", "D", "E", "H", "L", "M"}, "a register");
    return c;
}
const RegisterChoice& WordPairs() {
    static const RegisterChoice c = Choice(RegisterButtons(), {"B", "D", "H", "SP"}, "a register pair");
    return c;
}
const RegisterChoice& BdPairs() {
    static const RegisterChoice c = Choice(RegisterButtons(), {"B", "D"}, "a register pair");
    return c;
}
const RegisterChoice& StackPairs() {
    static const RegisterChoice c = Choice(PairButtons(), {"B", "D", "H", "PSW"}, "a register pair");
    return c;
}

std::string Quoted(std::string_view text) {
    constexpr std::size_t kShown = 24;
    if (text.size() > kShown) return "'" + std::string(text.substr(0, kShown)) + "...'";
    return "'" + std::string(text) + "'";
}

class LineParser {
public:
    // What the whole file may hold, so that no text makes the parse use much memory: far
    // more values than a program of 32768 instructions and 32768 data bytes has.
    struct Budget {
        std::size_t values = 400000;  // numbers, names and DB or DW items together
        bool spent = false;
    };

    LineParser(std::string_view line, int lineNo, Budget& budget) : lexer_(line), line_(lineNo), budget_(budget) {}

    enum class Outcome { Nothing, Statement, Error, End };

    Outcome Parse(Statement& st) {
        st.line = line_;
        if (Peek(0).kind == Tok::End) return Outcome::Nothing;
        if (Peek(0).kind == Tok::Identifier && Peek(1).kind == Tok::Colon) {
            const Token name = Take();
            Take();
            if (!CheckName(name, "label")) return Outcome::Error;
            st.label = std::string(name.text);
            st.labelPos = Pos(name);
        }
        const Token& t = Peek(0);
        if (t.kind == Tok::End) {
            st.kind = StatementKind::LabelOnly;
            return Outcome::Statement;
        }
        if (t.kind == Tok::Bad) return Fail(t, t.problem);
        if (t.kind != Tok::Identifier) {
            return Fail(t, std::string(st.label.empty() ? "expected a label or a mnemonic" : "expected a mnemonic") +
                               ", found " + Found(t));
        }
        if (st.label.empty() && Peek(1).kind == Tok::Identifier && IsNameDefinition(UpperCase(Peek(1).text))) {
            const Token name = Take();
            if (!CheckName(name, "name")) return Outcome::Error;
            st.label = std::string(name.text);
            st.labelPos = Pos(name);
        } else if (st.label.empty() && Peek(1).kind == Tok::Identifier && !IsKeyword(UpperCase(t.text)) &&
                   IsKeyword(UpperCase(Peek(1).text)) && !t.text.starts_with('.')) {
            // `LOOP MOV A, B`: a word that is no mnemonic before one that is can only be a label.
            const Token name = Take();
            if (!CheckName(name, "label")) return Outcome::Error;
            st.label = std::string(name.text);
            st.labelPos = Pos(name);
        }
        const Token keyword = Take();
        std::string upper = UpperCase(keyword.text);
        if (IsDirective(upper)) upper = std::string(DirectiveName(upper));
        st.pos = Pos(keyword);
        st.keyword = std::string(keyword.text);
        if (upper == "END") {
            st.kind = StatementKind::End;
            // END START names where the program starts; it is checked like any operand.
            if (Peek(0).kind != Tok::End) {
                if (!ParseValue(st)) return Outcome::Error;
                if (Peek(0).kind != Tok::End) {
                    const Token& rest = Peek(0);
                    if (rest.kind == Tok::Bad) return Fail(rest, rest.problem);
                    return Fail(rest, "expected the end of the line, found " + Found(rest));
                }
            }
            return Outcome::End;  // the rest of the file is not read
        }
        bool parsed = false;
        if (upper == "EQU" || upper == "SET") {
            if (st.label.empty()) return Fail(keyword, upper + " needs a name before it: NAME " + upper + " value");
            st.kind = StatementKind::Equ;
            st.redefinable = upper == "SET";
            parsed = ParseValue(st);
        } else if (upper == "ORG" || upper == "DS") {
            st.kind = upper == "ORG" ? StatementKind::Org : StatementKind::Ds;
            parsed = ParseValue(st);
        } else if (upper == "DB" || upper == "DW") {
            st.kind = upper == "DB" ? StatementKind::Db : StatementKind::Dw;
            parsed = ParseData(st, upper == "DB");
        } else if (auto name = FindMnemonic(upper)) {
            st.kind = StatementKind::Instruction;
            st.mnemonic = name->mnemonic;
            if (name->conditionButton != 0) st.buttons.push_back(name->conditionButton);
            parsed = ParseOperands(st, upper);
        } else {
            return UnknownMnemonic(keyword, upper);
        }
        if (!parsed) return Outcome::Error;
        const Token& rest = Peek(0);
        if (rest.kind != Tok::End) {
            if (rest.kind == Tok::Bad) return Fail(rest, rest.problem);
            std::string hint;
            if (st.kind == StatementKind::Instruction && st.mnemonic->form == OperandForm::None)
                hint = " (" + upper + " takes no operand)";
            if (st.kind == StatementKind::Instruction && st.mnemonic->form == OperandForm::Condition)
                hint = " (" + upper + " takes no operand)";
            return Fail(rest, "expected the end of the line" + hint + ", found " + Found(rest));
        }
        return Outcome::Statement;
    }

    const AssemblyError& Error() const { return error_; }

    // The comment of the line, trimmed and cut to what a program file keeps (at a character's
    // start, so that UTF-8 stays whole). A program file holds a comment as line text, so a
    // control character in it (a NUL, an escape) becomes a blank rather than a byte the file
    // could not give back.
    std::string Comment() {
        Peek(0);  // the lexer reaches the ';' only when it reads the end
        std::string text(lexer_.Comment());
        for (char& ch : text)
            if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F) ch = ' ';
        std::string_view c = text;
        while (!c.empty() && IsBlank(c.front())) c.remove_prefix(1);
        while (!c.empty() && IsBlank(c.back())) c.remove_suffix(1);
        std::size_t n = std::min(c.size(), kMaxCommentLength);
        while (n > 0 && n < c.size() && (static_cast<unsigned char>(c[n]) & 0xC0) == 0x80) --n;
        // Trimmed again after the cut, so the comment imports back as itself.
        while (n > 0 && IsBlank(c[n - 1])) --n;
        return std::string(c.substr(0, n));
    }

    // Whether the line has a ';' (read once Parse has found the line's end).
    bool HasComment() const { return lexer_.HasComment(); }
    // The whole comment with the blanks around it gone, not cut.
    std::string_view WholeComment() const {
        std::string_view c = lexer_.Comment();
        while (!c.empty() && IsBlank(c.front())) c.remove_prefix(1);
        while (!c.empty() && IsBlank(c.back())) c.remove_suffix(1);
        return c;
    }

private:
    const Token& Peek(std::size_t k) {
        while (ahead_.size() <= k) ahead_.push_back(lexer_.Next());
        return ahead_[k];
    }
    Token Take() {
        Peek(0);
        Token t = std::move(ahead_.front());
        ahead_.pop_front();
        lastEnd_ = t.offset + t.text.size();
        return t;
    }

    SourcePos Pos(const Token& t) const { return SourcePos{line_, t.column}; }

    static std::string Found(const Token& t) {
        if (t.kind == Tok::End) return "the end of the line";
        if (t.kind == Tok::String) {
            constexpr std::size_t kShown = 24;
            if (t.text.size() > kShown) return "the string " + std::string(t.text.substr(0, kShown)) + "...";
            return "the string " + std::string(t.text);
        }
        return Quoted(t.text);
    }

    Outcome Fail(const Token& at, std::string message) {
        error_ = AssemblyError{line_, at.column, std::move(message)};
        return Outcome::Error;
    }
    bool FailValue(const Token& at, std::string message) {
        Fail(at, std::move(message));
        return false;
    }

    // Labels may take a register's name, as the pad allows: they stand only before a colon
    // or as the target of a jump or call, where no register can. EQU names cannot.
    bool CheckName(const Token& name, std::string_view what) {
        if (name.text.size() > kMaxAssemblyLabel) {
            return FailValue(name, "the " + std::string(what) + " " + Quoted(name.text) + " is " +
                                       std::to_string(name.text.size()) + " characters long; at most " +
                                       std::to_string(kMaxAssemblyLabel) + " fit in a program file");
        }
        if (what != "label" && IsRegisterName(UpperCase(name.text))) {
            return FailValue(name, Quoted(name.text) + " is a register name and cannot be an EQU name");
        }
        return true;
    }

    Outcome UnknownMnemonic(const Token& keyword, const std::string& upper) {
        for (std::string_view u : kUndocumented) {
            if (u == upper) {
                return Fail(keyword, Quoted(keyword.text) +
                                         " is one of the 8085's undocumented instructions; only the documented "
                                         "instructions can be entered");
            }
        }
        const Token& next = Peek(0);
        if (next.kind == Tok::Identifier) {
            const std::string nextUpper = UpperCase(next.text);
            if (FindMnemonic(nextUpper) || IsDirective(nextUpper))
                return Fail(keyword, "unknown mnemonic " + Quoted(keyword.text) + " (a label needs a ':' after it)");
        }
        return Fail(keyword, "unknown mnemonic " + Quoted(keyword.text));
    }

    bool ParseValue(Statement& st) {
        st.operand.emplace();
        return ParseExpression(*st.operand, st.valueKind == ValueOperand::WordOrLabel);
    }

    bool ParseData(Statement& st, bool strings) {
        for (;;) {
            DataItem item;
            const Token& t = Peek(0);
            item.pos = Pos(t);
            if (strings && t.kind == Tok::String && t.bytes.size() != 1) {
                if (t.bytes.empty()) return FailValue(t, "an empty string gives no bytes");
                if (!Spend(t)) return false;
                item.bytes = t.bytes;
                Take();
            } else {
                item.value.emplace();
                if (!ParseExpression(*item.value)) return false;
            }
            if (st.data.size() >= kMaxListingDataItems) {
                error_ = AssemblyError{line_, item.pos.column,
                                       "a DB or DW line holds at most " + std::to_string(kMaxListingDataItems) +
                                           " values, as many as the data listing has lines"};
                return false;
            }
            st.data.push_back(std::move(item));
            if (Peek(0).kind != Tok::Comma) return true;
            Take();
        }
    }

    // `target`: the operand of a jump or call, where a name is a label even if it is a
    // register's.
    bool ParseExpression(Expression& e, bool target = false) {
        const std::size_t start = Peek(0).offset;
        e.pos = Pos(Peek(0));
        for (;;) {
            Term term;
            const Token* t = &Peek(0);
            if (t->kind == Tok::Plus || t->kind == Tok::Minus) {
                term.negative = t->kind == Tok::Minus;
                if (e.terms.empty()) e.hasSign = true;
                Take();
                t = &Peek(0);
            }
            term.pos = Pos(*t);
            switch (t->kind) {
                case Tok::Number:
                    term.kind = Term::Kind::Number;
                    term.number = t->value;
                    break;
                case Tok::String:
                    if (t->bytes.size() != 1)
                        return FailValue(*t, "a character constant holds one character, found " + Found(*t));
                    term.kind = Term::Kind::Number;
                    term.number = static_cast<unsigned char>(t->bytes[0]);
                    break;
                case Tok::Dollar: term.kind = Term::Kind::Here; break;
                case Tok::LParen:
                    if (!ParseGroup(term, Term::Part::Whole) || !RoomForTerm(e, Peek(0))) return false;
                    e.terms.push_back(std::move(term));
                    if (!MoreTerms()) {
                        e.text = std::string(lexer_.Slice(start, lastEnd_));
                        return true;
                    }
                    continue;
                case Tok::Identifier:
                    if (auto part = BytePart(*t)) {
                        Take();
                        if (!ParseGroup(term, *part) || !RoomForTerm(e, Peek(0))) return false;
                        e.terms.push_back(std::move(term));
                        if (!MoreTerms()) {
                            e.text = std::string(lexer_.Slice(start, lastEnd_));
                            return true;
                        }
                        continue;
                    }
                    if (!target && IsRegisterName(UpperCase(t->text)))
                        return FailValue(*t, "expected a number, a name or $, found the register " + Found(*t));
                    term.kind = Term::Kind::Name;
                    term.name = std::string(t->text);
                    break;
                case Tok::Bad: return FailValue(*t, t->problem);
                default: return FailValue(*t, "expected a number, a name or $, found " + Found(*t));
            }
            if (e.terms.size() >= kMaxTerms) {
                return FailValue(*t, "an operand adds up at most " + std::to_string(kMaxTerms) + " numbers and names");
            }
            if (!Spend(*t)) return false;
            Take();  // `t` goes with it
            e.terms.push_back(std::move(term));
            if (!MoreTerms()) break;
        }
        e.text = std::string(lexer_.Slice(start, lastEnd_));
        return true;
    }

    bool RoomForTerm(const Expression& e, const Token& at) {
        if (e.terms.size() < kMaxTerms) return true;
        return FailValue(at, "an operand adds up at most " + std::to_string(kMaxTerms) + " numbers and names");
    }

    bool MoreTerms() {
        const Tok next = Peek(0).kind;
        return next == Tok::Plus || next == Tok::Minus;
    }

    // HIGH and LOW before a term or a parenthesis, H and L before a parenthesis: a byte
    // of what follows. Anything else of these names is a name (or the register H or L).
    std::optional<Term::Part> BytePart(const Token& t) {
        const std::string upper = UpperCase(t.text);
        const Tok next = Peek(1).kind;
        if (upper == "HIGH" || upper == "LOW") {
            if (next != Tok::LParen && next != Tok::Number && next != Tok::Identifier && next != Tok::Dollar &&
                next != Tok::String)
                return std::nullopt;
            return upper == "HIGH" ? Term::Part::High : Term::Part::Low;
        }
        if ((upper == "H" || upper == "L") && next == Tok::LParen)
            return upper == "H" ? Term::Part::High : Term::Part::Low;
        return std::nullopt;
    }

    // A group's sum: in parentheses, or (after HIGH and LOW) a single term. Nesting is held
    // to a few levels so that no line can make the parse recurse deeply.
    bool ParseGroup(Term& term, Term::Part part) {
        constexpr int kMaxNesting = 8;
        term.kind = Term::Kind::Group;
        term.part = part;
        const Token& t = Peek(0);
        if (depth_ >= kMaxNesting)
            return FailValue(
                t, "an operand nests parentheses, HIGH and LOW at most " + std::to_string(kMaxNesting) + " deep");
        auto inner = std::make_shared<Expression>();
        ++depth_;
        bool ok = false;
        if (t.kind == Tok::LParen) {
            Take();
            ok = ParseExpression(*inner);
            if (ok) {
                const Token& close = Peek(0);
                if (close.kind != Tok::RParen) {
                    ok = FailValue(close, "expected ')', found " + Found(close));
                } else {
                    Take();
                }
            }
        } else {
            // HIGH X+1 is (HIGH X)+1: HIGH and LOW take the one term after them.
            ok = ParseSingleTerm(*inner);
        }
        --depth_;
        term.inner = std::move(inner);
        return ok;
    }

    bool ParseSingleTerm(Expression& e) {
        const std::size_t start = Peek(0).offset;
        e.pos = Pos(Peek(0));
        Term term;
        const Token& t = Peek(0);
        term.pos = Pos(t);
        switch (t.kind) {
            case Tok::Number: term.number = t.value; break;
            case Tok::String:
                if (t.bytes.size() != 1)
                    return FailValue(t, "a character constant holds one character, found " + Found(t));
                term.number = static_cast<unsigned char>(t.bytes[0]);
                break;
            case Tok::Dollar: term.kind = Term::Kind::Here; break;
            case Tok::Identifier:
                if (IsRegisterName(UpperCase(t.text)))
                    return FailValue(t, "expected a number, a name or $, found the register " + Found(t));
                term.kind = Term::Kind::Name;
                term.name = std::string(t.text);
                break;
            default: return FailValue(t, "expected a number, a name or $, found " + Found(t));
        }
        if (!Spend(t)) return false;
        Take();
        e.terms.push_back(std::move(term));
        e.text = std::string(lexer_.Slice(start, lastEnd_));
        return true;
    }

    bool ParseRegister(Statement& st, const RegisterChoice& choice) {
        const Token& t = Peek(0);
        if (t.kind == Tok::Identifier) {
            const std::string upper = UpperCase(t.text);
            for (const OperandButton* b : choice.buttons) {
                if (b->label == upper) {
                    st.buttons.push_back(b->buttonId);
                    Take();
                    return true;
                }
            }
        }
        if (t.kind == Tok::Bad) return FailValue(t, t.problem);
        std::string hint;
        const std::string upper = t.kind == Tok::Identifier ? UpperCase(t.text) : std::string();
        if (&choice != &EightBitRegisters()) {
            if (upper == "BC" || upper == "DE" || upper == "HL") {
                hint = std::string(" (the pair ") + upper + " is written " + upper[0] + ")";
            }
        }
        return FailValue(t, "expected " + choice.expected + ", found " + Found(t) + hint);
    }

    bool ParseComma() {
        const Token& t = Peek(0);
        if (t.kind == Tok::Comma) {
            Take();
            return true;
        }
        if (t.kind == Tok::End) return FailValue(t, "expected ',' and a second operand, found the end of the line");
        if (t.kind == Tok::Bad) return FailValue(t, t.problem);
        return FailValue(t, "expected ',' between the operands, found " + Found(t));
    }

    bool ParseOperands(Statement& st, const std::string& upper) {
        using F = OperandForm;
        switch (st.mnemonic->form) {
            case F::None:
            case F::Condition: return true;
            case F::RegisterRegister: {
                if (!ParseRegister(st, EightBitRegisters()) || !ParseComma()) return false;
                const Token source = Peek(0);
                if (!ParseRegister(st, EightBitRegisters())) return false;
                const int m = EightBitRegisters().buttons.back()->buttonId;
                if (st.buttons[0] == m && st.buttons[1] == m)
                    return FailValue(source, upper + " M, M is not an instruction: its code is HLT's");
                return true;
            }
            case F::RegisterByte:
                st.valueKind = ValueOperand::Byte;
                return ParseRegister(st, EightBitRegisters()) && ParseComma() && ParseValue(st);
            case F::PairWord:
                st.valueKind = ValueOperand::Word;
                return ParseRegister(st, WordPairs()) && ParseComma() && ParseValue(st);
            case F::Word: st.valueKind = ValueOperand::Word; return ParseValue(st);
            case F::PairBD: return ParseRegister(st, BdPairs());
            case F::Register: return ParseRegister(st, EightBitRegisters());
            case F::Pair: return ParseRegister(st, WordPairs());
            case F::Byte: st.valueKind = ValueOperand::Byte; return ParseValue(st);
            case F::WordOrLabel:
            case F::ConditionWordOrLabel: st.valueKind = ValueOperand::WordOrLabel; return ParseValue(st);
            case F::RestartNumber: st.valueKind = ValueOperand::RestartNumber; return ParseValue(st);
            case F::StackPair: return ParseRegister(st, StackPairs());
        }
        return true;
    }

    bool Spend(const Token& at) {
        if (budget_.values > 0) {
            --budget_.values;
            return true;
        }
        budget_.spent = true;
        return FailValue(at, "the file holds more numbers and names than any program needs; reading stopped here");
    }

    LineLexer lexer_;
    int line_;
    Budget& budget_;
    std::deque<Token> ahead_;  // references stay valid while more is read
    std::size_t lastEnd_ = 0;
    int depth_ = 0;
    AssemblyError error_;
};

}  // namespace

std::string UpperCase(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

bool IsRegisterName(std::string_view upper) {
    for (const OperandButton& b : RegisterButtons())
        if (b.label == upper) return true;
    for (const OperandButton& b : PairButtons())
        if (b.label == upper) return true;
    return false;
}

std::optional<MnemonicName> FindMnemonic(std::string_view upperName) {
    const auto& names = MnemonicNames();
    const auto it = names.find(upperName);
    if (it == names.end()) return std::nullopt;
    return it->second;
}

namespace {

// "12 instructions, 1 data byte", the second line of the export's header.
bool IsExportCount(std::string_view text) {
    auto number = [&text] {
        const std::size_t digits = std::min(text.find_first_not_of("0123456789"), text.size());
        text.remove_prefix(digits);
        return digits > 0;
    };
    auto word = [&text](std::string_view w) {
        if (!text.starts_with(w)) return false;
        text.remove_prefix(w.size());
        return true;
    };
    return number() && word(" instruction") && (word("s, ") || word(", ")) && number() && word(" data byte") &&
           (text.empty() || text == "s");
}

}  // namespace

ParsedSource ParseAssembly(std::string_view text, std::size_t maxErrors) {
    ParsedSource out;
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);  // a byte-order mark
    int lineNo = 0;
    std::size_t pos = 0;
    LineParser::Budget budget;
    // The comment-only lines since the last statement, and how many the program keeps yet.
    std::vector<std::string> commentLines;
    std::size_t commentRoom = kMaxCommentLines;
    bool exportHeader = false;  // line 1 was the first line of the export's header
    while (pos <= text.size()) {
        // Lines end in LF, CR LF or a lone CR.
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(pos, end - pos);
        ++lineNo;
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
        pos = end + 1;

        LineParser parser(line, lineNo, budget);
        Statement st;
        const LineParser::Outcome outcome = parser.Parse(st);
        if (outcome == LineParser::Outcome::Statement || outcome == LineParser::Outcome::End) {
            st.comment = parser.Comment();
            st.commentLines = std::exchange(commentLines, {});
        }
        if (outcome == LineParser::Outcome::Nothing && parser.HasComment()) {
            // The two lines the export writes first say nothing of the teacher's: written again
            // by every export, they are not kept (or each round would add two more).
            const std::string_view whole = parser.WholeComment();
            const bool header = (lineNo == 1 && whole.ends_with(": 8085 assembly written by Tarnek")) ||
                                (lineNo == 2 && exportHeader && IsExportCount(whole));
            exportHeader = lineNo == 1 && header;
            if (!header && commentRoom > 0) {
                --commentRoom;
                commentLines.push_back(parser.Comment());
            }
        }
        if (outcome == LineParser::Outcome::Error) {
            out.errors.push_back(parser.Error());
            if (!st.label.empty()) out.namesOnFaultyLines.push_back({st.label, st.labelPos});
            if (budget.spent) {
                out.stoppedEarly = true;
                break;
            }
            if (out.errors.size() >= maxErrors) {
                out.tooManyErrors = out.stoppedEarly = true;
                break;
            }
        } else if (outcome != LineParser::Outcome::Nothing) {
            if (out.statements.size() >= kMaxStatements) {
                // More than any program can hold; reading on would only use up memory.
                out.errors.push_back(AssemblyError{lineNo, 0,
                                                   "the file has more than " + std::to_string(kMaxStatements) +
                                                       " statements, more than a program can hold"});
                out.stoppedEarly = true;
                break;
            }
            out.statements.push_back(std::move(st));
        }
        if (outcome == LineParser::Outcome::End) break;
    }
    out.endComments = std::move(commentLines);
    return out;
}

}  // namespace tarnek
