// SPDX-License-Identifier: MIT
#include "toml/TomlPrescan.h"

#include <string>

namespace tarnek::toml_prescan {
namespace {

class NestingScan {
public:
    explicit NestingScan(std::string_view text) : text_(text) {
        if (text_.starts_with("\xEF\xBB\xBF")) pos_ = 3;  // toml++ skips the mark before counting
    }

    std::optional<PrescanProblem> Run() {
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            switch (c) {
                case '"':
                case '\'':
                    Part();
                    lineStart_ = false;
                    SkipString(c);
                    continue;
                case '#':
                    while (pos_ < text_.size() && text_[pos_] != '\n') Advance();
                    continue;
                case '.':
                    if (partsStarted_ && ++parts_ > kMaxKeyParts) {
                        return PrescanProblem{keyLine_, keyColumn_,
                                              "a key or table header has more than " + std::to_string(kMaxKeyParts) +
                                                  " dotted parts; no cases file or bench needs more than a few"};
                    }
                    break;
                case '[':
                case '{':
                    EndKey();
                    if (c == '[' && depth_ == 0 && lineStart_) {
                        // A table header's brackets, [x] or [[x]], hold a key, not a value.
                        Advance();
                        if (pos_ < text_.size() && text_[pos_] == '[') Advance();
                        header_ = true;
                        lineStart_ = false;
                        continue;
                    }
                    if (++depth_ > kMaxValueNesting) {
                        return PrescanProblem{line_, column_,
                                              "arrays and inline tables nest more than " +
                                                  std::to_string(kMaxValueNesting) + " deep here"};
                    }
                    break;
                case ']':
                case '}':
                    EndKey();
                    if (c == ']' && header_) {
                        header_ = false;
                    } else if (depth_ > 0) {
                        --depth_;
                    }
                    break;
                case '=':
                case ',':
                case '\n': EndKey(); break;
                case ' ':
                case '\t':
                case '\r': break;
                default:
                    // Outside strings and comments TOML is ASCII; toml++'s own check of other
                    // characters there is not safe, so they are refused before it sees them.
                    if (static_cast<unsigned char>(c) >= 0x80) {
                        return PrescanProblem{line_, column_,
                                              "a character that is not ASCII outside a string or a comment"};
                    }
                    Part();
                    break;
            }
            if (c != ' ' && c != '\t' && c != '\r') lineStart_ = c == '\n';
            Advance();
        }
        return std::nullopt;
    }

private:
    // A character of a key (or of a value, whose dots are counted too: a float's or a time's
    // one dot stays far below the bound).
    void Part() {
        if (partsStarted_) return;
        partsStarted_ = true;
        parts_ = 1;
        keyLine_ = line_;
        keyColumn_ = column_;
    }
    void EndKey() { partsStarted_ = false; }

    // Past a basic or literal string, one line or multi-line; an unclosed one runs to the end
    // of its line (or of the text), which the parser then refuses.
    void SkipString(char quote) {
        const bool multiLine = text_.substr(pos_, 3) == std::string(3, quote);
        const std::size_t opening = multiLine ? 3 : 1;
        for (std::size_t i = 0; i < opening; ++i) Advance();
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (c == '\n' && !multiLine) return;
            if (c == '\\' && quote == '"' && pos_ + 1 < text_.size()) {
                Advance();
                Advance();
                continue;
            }
            if (c == quote && (!multiLine || text_.substr(pos_, 3) == std::string(3, quote))) {
                for (std::size_t i = 0; i < opening; ++i) Advance();
                // A multi-line string may end in one or two quotes of its own before the three.
                for (int extra = 0; multiLine && extra < 2 && pos_ < text_.size() && text_[pos_] == quote; ++extra)
                    Advance();
                return;
            }
            Advance();
        }
    }

    void Advance() {
        const unsigned char c = static_cast<unsigned char>(text_[pos_++]);
        if (c == '\n') {
            ++line_;
            column_ = 1;
        } else if ((c & 0xC0) != 0x80) {
            ++column_;
        }
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    int line_ = 1;
    int column_ = 1;
    int depth_ = 0;
    bool lineStart_ = true;  // nothing but blanks before on this line
    bool header_ = false;    // inside a table header's brackets
    bool partsStarted_ = false;
    int parts_ = 0;
    int keyLine_ = 0;
    int keyColumn_ = 0;
};

}  // namespace

std::optional<PrescanProblem> CheckToml(std::string_view text) { return NestingScan(text).Run(); }

}  // namespace tarnek::toml_prescan
