// SPDX-License-Identifier: MIT
#include "debug/BreakCondition.h"

#include <cctype>
#include <optional>
#include <utility>
#include <vector>

namespace tarnek {

// A tree of operations over 64-bit values; small, so evaluating it at a mark costs little.
enum class ConditionOp : std::uint8_t {
    Number,
    Register,
    Memory,
    Port,
    Hits,
    Not,
    Complement,
    Negate,
    Multiply,
    Add,
    Subtract,
    Less,
    LessEqual,
    Greater,
    GreaterEqual,
    Equal,
    NotEqual,
    BitAnd,
    BitXor,
    BitOr,
    And,
    Or,
};

enum class Operand : std::uint8_t { A, B, C, D, E, H, L, BC, DE, HL, SP, PC, M, S, Z, AC, P, CY };

struct ConditionNode {
    ConditionOp op = ConditionOp::Number;
    std::int64_t number = 0;
    Operand operand = Operand::A;
    std::unique_ptr<ConditionNode> left, right;

    std::unique_ptr<ConditionNode> Clone() const {
        auto copy = std::make_unique<ConditionNode>();
        copy->op = op;
        copy->number = number;
        copy->operand = operand;
        if (left) copy->left = left->Clone();
        if (right) copy->right = right->Clone();
        return copy;
    }
};

namespace {

using Node = std::unique_ptr<ConditionNode>;

struct Name {
    std::string_view text;
    Operand operand;
};
constexpr Name kNames[] = {
    {"A", Operand::A},   {"B", Operand::B},   {"C", Operand::C},   {"D", Operand::D},   {"E", Operand::E},
    {"H", Operand::H},   {"L", Operand::L},   {"BC", Operand::BC}, {"DE", Operand::DE}, {"HL", Operand::HL},
    {"SP", Operand::SP}, {"PC", Operand::PC}, {"M", Operand::M},   {"S", Operand::S},   {"Z", Operand::Z},
    {"AC", Operand::AC}, {"P", Operand::P},   {"CY", Operand::CY},
};

bool SameWord(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

Node Leaf(ConditionOp op) {
    auto node = std::make_unique<ConditionNode>();
    node->op = op;
    return node;
}
Node Unary(ConditionOp op, Node operand) {
    Node node = Leaf(op);
    node->left = std::move(operand);
    return node;
}
Node Binary(ConditionOp op, Node left, Node right) {
    Node node = Leaf(op);
    node->left = std::move(left);
    node->right = std::move(right);
    return node;
}

struct ParseFailure {
    ConditionError error;
};

// Recursive descent, one function a precedence level; a failure throws out of the descent
// and is caught at the top, so no level has to pass it along. The depth is bounded, so a
// text of ten thousand parentheses is refused rather than exhausting the stack.
class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    Node ParseAll() {
        Skip();
        if (pos_ == text_.size()) Fail("a condition expected");
        Node root = Or();
        Skip();
        if (pos_ != text_.size()) Fail("an operator or the end expected, not '" + Rest() + "'");
        return root;
    }

private:
    static constexpr int kMaxDepth = 64;

    [[noreturn]] void Fail(std::string message) const {
        throw ParseFailure{ConditionError{static_cast<int>(pos_) + 1, std::move(message)}};
    }
    std::string Rest() const {
        std::size_t end = pos_;
        while (end < text_.size() && end < pos_ + 8 && !std::isspace(static_cast<unsigned char>(text_[end]))) ++end;
        return std::string(text_.substr(pos_, end - pos_));
    }
    void Skip() {
        while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    }
    // True (and past it) when the operator `op` comes next and is not the start of a longer one.
    bool Take(std::string_view op, std::string_view notFollowedBy = {}) {
        Skip();
        if (text_.substr(pos_, op.size()) != op) return false;
        const std::size_t after = pos_ + op.size();
        if (after < text_.size() && notFollowedBy.find(text_[after]) != std::string_view::npos) return false;
        pos_ = after;
        return true;
    }

    // Each level: its operands from the level below, joined left to right.
    using Level = Node (Parser::*)();
    struct Operator {
        std::string_view text;
        std::string_view notFollowedBy;
        ConditionOp op;
    };
    template <std::size_t N>
    Node Chain(Level below, const Operator (&ops)[N]) {
        Node left = (this->*below)();
        for (;;) {
            const Operator* found = nullptr;
            for (const Operator& o : ops) {
                if (Take(o.text, o.notFollowedBy)) {
                    found = &o;
                    break;
                }
            }
            if (!found) return left;
            Skip();
            if (pos_ == text_.size()) Fail("a value expected after '" + std::string(found->text) + "'");
            left = Binary(found->op, std::move(left), (this->*below)());
        }
    }

    Node Or() {
        static constexpr Operator kOps[] = {{"||", "", ConditionOp::Or}};
        return Chain(&Parser::And, kOps);
    }
    Node And() {
        static constexpr Operator kOps[] = {{"&&", "", ConditionOp::And}};
        return Chain(&Parser::BitOr, kOps);
    }
    Node BitOr() {
        static constexpr Operator kOps[] = {{"|", "|", ConditionOp::BitOr}};
        return Chain(&Parser::BitXor, kOps);
    }
    Node BitXor() {
        static constexpr Operator kOps[] = {{"^", "", ConditionOp::BitXor}};
        return Chain(&Parser::BitAnd, kOps);
    }
    Node BitAnd() {
        static constexpr Operator kOps[] = {{"&", "&", ConditionOp::BitAnd}};
        return Chain(&Parser::Equality, kOps);
    }
    Node Equality() {
        static constexpr Operator kOps[] = {{"==", "", ConditionOp::Equal}, {"!=", "", ConditionOp::NotEqual}};
        return Chain(&Parser::Relation, kOps);
    }
    Node Relation() {
        static constexpr Operator kOps[] = {{"<=", "", ConditionOp::LessEqual},
                                            {">=", "", ConditionOp::GreaterEqual},
                                            {"<", "", ConditionOp::Less},
                                            {">", "", ConditionOp::Greater}};
        return Chain(&Parser::Sum, kOps);
    }
    Node Sum() {
        static constexpr Operator kOps[] = {{"+", "", ConditionOp::Add}, {"-", "", ConditionOp::Subtract}};
        return Chain(&Parser::Product, kOps);
    }
    Node Product() {
        static constexpr Operator kOps[] = {{"*", "", ConditionOp::Multiply}};
        return Chain(&Parser::Prefix, kOps);
    }

    Node Prefix() {
        Skip();
        if (pos_ == text_.size()) Fail("a value expected");
        struct Nesting {
            explicit Nesting(Parser& p) : parser(p) {
                if (++parser.depth_ > kMaxDepth) parser.Fail("nested too deeply (at most 64 levels)");
            }
            ~Nesting() { --parser.depth_; }
            Parser& parser;
        } nesting(*this);
        if (Take("!", "=")) return Unary(ConditionOp::Not, Prefix());
        if (Take("~")) return Unary(ConditionOp::Complement, Prefix());
        if (Take("-")) return Unary(ConditionOp::Negate, Prefix());
        return Primary();
    }

    // A value inside [ ] or ( ), then the closing bracket.
    Node Enclosed(char close) {
        Node inner = Or();
        Skip();
        if (pos_ == text_.size() || text_[pos_] != close)
            Fail(std::string("'") + close + "' expected" + (pos_ == text_.size() ? "" : ", not '" + Rest() + "'"));
        ++pos_;
        return inner;
    }

    Node Primary() {
        Skip();
        const char c = text_[pos_];
        if (c == '(') {
            ++pos_;
            return Enclosed(')');
        }
        if (c == '[') {
            ++pos_;
            return Unary(ConditionOp::Memory, Enclosed(']'));
        }
        if (std::isdigit(static_cast<unsigned char>(c))) return Number();
        if (std::isalpha(static_cast<unsigned char>(c))) return Word();
        Fail("a value expected (a register, flag, [address], port[n], hits or a number), not '" + Rest() + "'");
    }

    Node Word() {
        const std::size_t start = pos_;
        while (pos_ < text_.size() && std::isalnum(static_cast<unsigned char>(text_[pos_]))) ++pos_;
        const std::string_view word = text_.substr(start, pos_ - start);
        if (SameWord(word, "hits")) return Leaf(ConditionOp::Hits);
        if (SameWord(word, "port")) {
            Skip();
            if (pos_ == text_.size() || text_[pos_] != '[') Fail("'[' expected after 'port'");
            ++pos_;
            return Unary(ConditionOp::Port, Enclosed(']'));
        }
        for (const Name& name : kNames) {
            if (SameWord(word, name.text)) {
                Node node = Leaf(ConditionOp::Register);
                node->operand = name.operand;
                return node;
            }
        }
        pos_ = start;
        std::string message = "unknown name '" + std::string(word) +
                              "' (registers A B C D E H L BC DE HL SP PC M, flags S Z AC P CY, hits, port[n])";
        // A hexadecimal number that starts with a letter reads as a name: say how to write it.
        if (word.find_first_not_of("0123456789abcdefABCDEF") == std::string_view::npos)
            message += "; a number starts with a digit: 0" + std::string(word);
        Fail(message);
    }

    Node Number() {
        const std::size_t start = pos_;
        std::int64_t value = 0;
        auto tooLarge = [&] {
            pos_ = start;
            Fail("number too large (at most FFFFFFFF)");
        };
        if (text_.substr(pos_, 2) == "0x" || text_.substr(pos_, 2) == "0X") {
            pos_ += 2;
            const std::size_t digits = pos_;
            while (pos_ < text_.size() && std::isxdigit(static_cast<unsigned char>(text_[pos_]))) {
                value = value * 16 + HexValue(text_[pos_++]);
                if (value > 0xFFFFFFFF) tooLarge();
            }
            if (pos_ == digits) Fail("hexadecimal digits expected after 0x");
        } else {
            std::size_t end = pos_;
            while (end < text_.size() && std::isxdigit(static_cast<unsigned char>(text_[end]))) ++end;
            std::string_view digits = text_.substr(pos_, end - pos_);
            int base = 16;
            if (end < text_.size() && (text_[end] == 'h' || text_[end] == 'H')) {
                pos_ = end + 1;
            } else if (digits.size() > 1 && (digits.back() == 'd' || digits.back() == 'D') &&
                       digits.find_first_not_of("0123456789", 0) == digits.size() - 1) {
                // Decimal digits and a d: decimal, as 10d for ten.
                digits.remove_suffix(1);
                base = 10;
                pos_ = end;
            } else {
                pos_ = end;
            }
            for (char d : digits) {
                value = value * base + HexValue(d);
                if (value > 0xFFFFFFFF) tooLarge();
            }
        }
        if (pos_ < text_.size() && std::isalnum(static_cast<unsigned char>(text_[pos_])))
            Fail("'" + std::string(1, text_[pos_]) + "' is no digit of the number");
        Node node = Leaf(ConditionOp::Number);
        node->number = value;
        return node;
    }

    static int HexValue(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        return std::toupper(static_cast<unsigned char>(c)) - 'A' + 10;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    int depth_ = 0;
};

std::int64_t OperandValue(const MachineState& m, Operand operand) {
    auto pair = [](std::uint8_t high, std::uint8_t low) { return std::int64_t{high} << 8 | low; };
    switch (operand) {
        case Operand::A: return m.A;
        case Operand::B: return m.B;
        case Operand::C: return m.C;
        case Operand::D: return m.D;
        case Operand::E: return m.E;
        case Operand::H: return m.H;
        case Operand::L: return m.L;
        case Operand::BC: return pair(m.B, m.C);
        case Operand::DE: return pair(m.D, m.E);
        case Operand::HL: return pair(m.H, m.L);
        case Operand::SP: return m.SP;
        case Operand::PC: return m.PC;
        case Operand::M: return ReadMemory(m, static_cast<std::uint16_t>(pair(m.H, m.L)));
        case Operand::S: return m.S;
        case Operand::Z: return m.Z;
        case Operand::AC: return m.AC;
        case Operand::P: return m.P;
        case Operand::CY: return m.CY;
    }
    return 0;
}

std::int64_t Eval(const ConditionNode& n, const MachineState& m, std::uint32_t hits) {
    auto left = [&] { return Eval(*n.left, m, hits); };
    auto right = [&] { return Eval(*n.right, m, hits); };
    // Products and sums wrap in 32 bits, so no text can overflow the 64-bit arithmetic.
    auto wrap = [](std::int64_t v) { return static_cast<std::int64_t>(static_cast<std::int32_t>(v)); };
    switch (n.op) {
        case ConditionOp::Number: return n.number;
        case ConditionOp::Register: return OperandValue(m, n.operand);
        case ConditionOp::Memory: return ReadMemory(m, static_cast<std::uint16_t>(left()));
        case ConditionOp::Port: return m.ports[static_cast<std::uint8_t>(left())];
        case ConditionOp::Hits: return hits;
        case ConditionOp::Not: return left() == 0;
        case ConditionOp::Complement: return wrap(~left());
        case ConditionOp::Negate: return wrap(-left());
        case ConditionOp::Multiply:
            return wrap(
                static_cast<std::int64_t>(static_cast<std::uint64_t>(left()) * static_cast<std::uint64_t>(right())));
        case ConditionOp::Add: return wrap(left() + right());
        case ConditionOp::Subtract: return wrap(left() - right());
        case ConditionOp::Less: return left() < right();
        case ConditionOp::LessEqual: return left() <= right();
        case ConditionOp::Greater: return left() > right();
        case ConditionOp::GreaterEqual: return left() >= right();
        case ConditionOp::Equal: return left() == right();
        case ConditionOp::NotEqual: return left() != right();
        case ConditionOp::BitAnd: return left() & right();
        case ConditionOp::BitXor: return left() ^ right();
        case ConditionOp::BitOr: return left() | right();
        case ConditionOp::And: return left() != 0 && right() != 0;
        case ConditionOp::Or: return left() != 0 || right() != 0;
    }
    return 0;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

}  // namespace

BreakCondition::BreakCondition() = default;
BreakCondition::~BreakCondition() = default;
BreakCondition::BreakCondition(BreakCondition&&) noexcept = default;
BreakCondition& BreakCondition::operator=(BreakCondition&&) noexcept = default;
BreakCondition::BreakCondition(const BreakCondition& other)
    : text_(other.text_), root_(other.root_ ? other.root_->Clone() : nullptr) {}
BreakCondition& BreakCondition::operator=(const BreakCondition& other) {
    if (this != &other) *this = BreakCondition(other);
    return *this;
}

bool BreakCondition::Parse(std::string_view text, ConditionError& error) {
    // Columns count in the text as typed, leading blanks included.
    try {
        Node root = Parser(text).ParseAll();
        root_ = std::move(root);
        text_ = std::string(Trim(text));
        return true;
    } catch (const ParseFailure& failure) {
        error = failure.error;
        return false;
    }
}

std::int64_t BreakCondition::Evaluate(const MachineState& m, std::uint32_t hits) const {
    return root_ ? Eval(*root_, m, hits) : 1;
}

std::string DescribeConditionError(const ConditionError& error) {
    return "column " + std::to_string(error.column) + ": " + error.message;
}

}  // namespace tarnek
