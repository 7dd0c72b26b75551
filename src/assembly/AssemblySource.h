// SPDX-License-Identifier: MIT
// 8085 assembly text as statements: one statement a line, `[label:] [mnemonic [operand[,
// operand]]] [; comment]`, in the syntax of the textbooks. Only the form is checked here;
// which address each statement lands on and what its names stand for is the importer's.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "entry/InstructionSet.h"

namespace tarnek {

// A place in the text: line and column from 1 (a tab is one column).
struct SourcePos {
    int line = 0;
    int column = 0;
};

// One thing wrong with the text, with what was expected where that can be said.
struct AssemblyError {
    int line = 0;    // 0: the file as a whole
    int column = 0;  // 0: the line as a whole
    std::string message;
};

struct Expression;

// One operand of a sum: a number, a name (label or EQU), `$`, the current address, or a
// group: a sum in parentheses, or the high or low byte of one (HIGH X, LOW X, H(X), L(X)).
struct Term {
    enum class Kind { Number, Name, Here, Group };
    enum class Part { Whole, Low, High };
    Kind kind = Kind::Number;
    bool negative = false;
    std::int64_t number = 0;
    std::string name;
    SourcePos pos;
    Part part = Part::Whole;                  // of a group
    std::shared_ptr<const Expression> inner;  // of a group
};

struct Expression {
    std::vector<Term> terms;  // summed with their signs
    SourcePos pos;
    std::string text;  // as written, for messages
    // A single name with no sign: after JMP, Jcc, CALL or Ccc it stays a label reference.
    bool LoneName() const { return terms.size() == 1 && terms[0].kind == Term::Kind::Name && !hasSign; }
    bool hasSign = false;
};

// One item of DB or DW: a value, or for DB a quoted string of one byte per character.
struct DataItem {
    std::optional<Expression> value;
    std::string bytes;
    SourcePos pos;
};

enum class StatementKind { LabelOnly, Instruction, Org, Db, Dw, Ds, Equ, End };

// What the value operand of an instruction is typed as on the pad.
enum class ValueOperand { None, Byte, Word, WordOrLabel, RestartNumber };

struct Statement {
    int line = 0;
    StatementKind kind = StatementKind::LabelOnly;
    // The label before the colon, or for EQU the name it defines; empty when none.
    std::string label;
    SourcePos labelPos;
    SourcePos pos;        // of the mnemonic or directive
    std::string keyword;  // as written
    // Instructions: the mnemonic, then the buttons its operands press on the pad (the
    // condition of Jcc/Ccc/Rcc first, registers and pairs in order), then the value operand.
    const MnemonicInfo* mnemonic = nullptr;
    std::vector<int> buttons;
    ValueOperand valueKind = ValueOperand::None;
    // The value operand of an instruction, or the operand of ORG, DS, EQU and END.
    std::optional<Expression> operand;
    bool redefinable = false;    // an EQU written SET: the name may be set again further on
    std::vector<DataItem> data;  // DB, DW
    std::string comment;         // after ';', without the blanks around it
    // The lines holding only a comment between the statement before and this one, as
    // `comment` is kept; a blank line is none.
    std::vector<std::string> commentLines;
};

struct ParsedSource {
    std::vector<Statement> statements;
    std::vector<AssemblyError> errors;
    // Labels and EQU names on lines with an error: their uses are not reported again.
    struct Name {
        std::string name;
        SourcePos pos;
    };
    std::vector<Name> namesOnFaultyLines;
    bool tooManyErrors = false;
    bool stoppedEarly = false;  // too many errors or statements: the rest was not read
    // The comment-only lines after the last statement. Of the whole file's comment-only
    // lines the first kMaxCommentLines are kept, except the export's own two header lines.
    std::vector<std::string> endComments;
};

// Statements of every line up to END (or the end of the text). A line with an error yields
// no statement; parsing goes on with the next line, so all errors are found at once, up to
// `maxErrors`.
ParsedSource ParseAssembly(std::string_view text, std::size_t maxErrors);

// The longest label a program file can hold.
inline constexpr std::size_t kMaxAssemblyLabel = 50;

// The register names, which no label or EQU may take.
bool IsRegisterName(std::string_view upperName);

// "JNZ" -> the Jx mnemonic and the NZ condition button; nothing for an unknown name. The
// names are made from the pad's own buttons: a conditional family's text and a condition.
struct MnemonicName {
    const MnemonicInfo* mnemonic = nullptr;
    int conditionButton = 0;  // 0 unless Jcc, Ccc or Rcc
};
std::optional<MnemonicName> FindMnemonic(std::string_view upperName);

std::string UpperCase(std::string_view text);

}  // namespace tarnek
