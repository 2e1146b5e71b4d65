// Formula text to tree: a scanner that recognises references of either notation, and a
// recursive-descent parser with the spreadsheet's precedence, lowest first:
//   comparison (= <> < > <= >=), & , + -, * /, ^, percent, unary - and +.
// Unary minus binds tighter than ^ (-2^2 = 4) and every binary operator is left-associative
// (2^3^2 = 64). Faults are reported with a message and a byte position, never thrown out.
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "host/formula/detail/ast.hpp"
#include "host/formula/detail/functions.hpp"
#include "host/formula/detail/refs.hpp"
#include "host/formula/formula.hpp"
#include "host/text/compare.hpp"

namespace host::formula {

namespace {

using detail::Node;
using detail::NodeKind;
using detail::Op;
using detail::RefNode;

// The commercial spreadsheet's limit on formula length.
constexpr std::size_t kMaxLength = 8192;
// Nesting of parentheses, calls and signs: the only depth that the parser, the evaluator and
// the writer follow by recursion (operator chains they walk in loops; see detail/chain.hpp).
// At 100 the deepest formula takes about 110 KB of stack to read, evaluate and write (a twentieth
// of the smallest main stack we have met, 2 MB); tests measure what the worst cases take.
constexpr int kMaxNesting = 100;

struct Fault {
    std::string message;
    std::size_t position;
};

enum class Tok { End, Number, Text, Error, Ref, Bool, Name, Function, LParen, RParen, Comma, Op };

struct Token {
    Tok kind = Tok::End;
    std::size_t pos = 0, end = 0;
    double number = 0;
    bool boolean = false;
    ErrorValue error = ErrorValue::Value;
    std::string text;  // text literal, name or function name
    RefNode ref;
    Op op = Op::Add;
    bool percent = false;  // an Op token that is the percent sign
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool is_name_start(char c) {
    auto u = static_cast<unsigned char>(c);
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '\\' || u >= 0x80;
}

class Scanner {
  public:
    Scanner(std::string_view text, Notation notation, CellPos base)
        : t_(text), notation_(notation), base_(base) {}

    Token next(std::size_t& pos) const {
        while (pos < t_.size() && is_space(t_[pos])) ++pos;
        Token tok;
        tok.pos = pos;
        if (pos >= t_.size()) {
            tok.end = pos;
            return tok;
        }
        char c = t_[pos];
        if (is_digit(c) || (c == '.' && pos + 1 < t_.size() && is_digit(t_[pos + 1]))) {
            if (!reference(pos, tok)) number(pos, tok);
        } else if (c == '"') {
            text(pos, tok);
        } else if (c == '#') {
            error_literal(pos, tok);
        } else if (c == '\'') {
            quoted_sheet(pos, tok);
        } else if (c == '$') {
            if (!reference(pos, tok)) throw Fault{"invalid reference", pos};
        } else if (is_name_start(c)) {
            if (!reference(pos, tok)) name(pos, tok);
        } else {
            punctuation(pos, tok);
        }
        pos = tok.end;
        return tok;
    }

  private:
    bool reference(std::size_t pos, Token& tok) const {
        auto end = detail::match_reference(t_, pos, notation_, base_, tok.ref);
        if (!end) return false;
        tok.kind = Tok::Ref;
        tok.end = *end;
        return true;
    }

    void number(std::size_t pos, Token& tok) const {
        std::size_t p = pos;
        while (p < t_.size() && is_digit(t_[p])) ++p;
        if (p < t_.size() && t_[p] == '.') ++p;
        while (p < t_.size() && is_digit(t_[p])) ++p;
        if (p < t_.size() && (t_[p] == 'e' || t_[p] == 'E')) {
            std::size_t q = p + 1;
            if (q < t_.size() && (t_[q] == '+' || t_[q] == '-')) ++q;
            if (q >= t_.size() || !is_digit(t_[q])) throw Fault{"malformed number", pos};
            while (q < t_.size() && is_digit(t_[q])) ++q;
            p = q;
        }
        if (p < t_.size() && detail::is_name_char(static_cast<unsigned char>(t_[p])))
            throw Fault{"malformed number", pos};
        std::string digits(t_.substr(pos, p - pos));
        double v = std::strtod(digits.c_str(), nullptr);
        if (!std::isfinite(v)) throw Fault{"number is too large", pos};
        tok.kind = Tok::Number;
        tok.number = v;
        tok.end = p;
    }

    // "..." with "" standing for one quote.
    void text(std::size_t pos, Token& tok) const {
        std::size_t p = pos + 1;
        for (;;) {
            if (p >= t_.size()) throw Fault{"text is not closed with a double quote", pos};
            if (t_[p] == '"') {
                if (p + 1 < t_.size() && t_[p + 1] == '"') {
                    tok.text += '"';
                    p += 2;
                    continue;
                }
                break;
            }
            tok.text += t_[p++];
        }
        tok.kind = Tok::Text;
        tok.end = p + 1;
    }

    void error_literal(std::size_t pos, Token& tok) const {
        for (ErrorValue e : {ErrorValue::Null, ErrorValue::Div0, ErrorValue::Value, ErrorValue::Ref,
                             ErrorValue::Name, ErrorValue::Num, ErrorValue::NA}) {
            std::string_view spelling = error_text(e);
            if (text::equals_ascii_ci(t_.substr(pos, spelling.size()), spelling)) {
                tok.kind = Tok::Error;
                tok.error = e;
                tok.end = pos + spelling.size();
                return;
            }
        }
        throw Fault{"unknown error value", pos};
    }

    // 'My sheet'!A1, with '' standing for one quote in the name.
    void quoted_sheet(std::size_t pos, Token& tok) const {
        std::string name;
        std::size_t p = pos + 1;
        for (;;) {
            if (p >= t_.size()) throw Fault{"sheet name is not closed with a quote", pos};
            if (t_[p] == '\'') {
                if (p + 1 < t_.size() && t_[p + 1] == '\'') {
                    name += '\'';
                    p += 2;
                    continue;
                }
                break;
            }
            name += t_[p++];
        }
        ++p;
        if (p >= t_.size() || t_[p] != '!' || name.empty())
            throw Fault{"expected ! after the sheet name", p};
        sheet_reference(std::move(name), p + 1, tok);
    }

    void sheet_reference(std::string sheet, std::size_t p, Token& tok) const {
        if (reference(p, tok)) {
            tok.ref.sheet.name = std::move(sheet);
            return;
        }
        std::string_view ref_error = error_text(ErrorValue::Ref);
        if (text::equals_ascii_ci(t_.substr(p, ref_error.size()), ref_error)) {
            tok.kind = Tok::Error;
            tok.error = ErrorValue::Ref;
            tok.end = p + ref_error.size();
            return;
        }
        throw Fault{"expected a reference after the sheet name", p};
    }

    void name(std::size_t pos, Token& tok) const {
        std::size_t p = pos + 1;
        while (p < t_.size() && (detail::is_name_char(static_cast<unsigned char>(t_[p])) ||
                                 t_[p] == '\\' || t_[p] == '?'))
            ++p;
        std::string_view word = t_.substr(pos, p - pos);
        if (p < t_.size() && t_[p] == '!') {
            sheet_reference(std::string(word), p + 1, tok);
            return;
        }
        tok.end = p;
        tok.text = std::string(word);
        if (p < t_.size() && t_[p] == '(') {
            tok.kind = Tok::Function;
        } else if (text::equals_ascii_ci(word, "TRUE") || text::equals_ascii_ci(word, "FALSE")) {
            tok.kind = Tok::Bool;
            tok.boolean = text::equals_ascii_ci(word, "TRUE");
        } else {
            tok.kind = Tok::Name;
            refuse_reference_lookalike(word, pos);
        }
    }

    // Formulas are kept as trees and written as R1C1 text too, so a name in A1 text that
    // reads as an R1C1 reference (R, C, RC, R1C1, R2C) would come back as that reference.
    // (Names in R1C1 text that read as A1 references, such as A1, are #NAME? as the
    // spreadsheet has it.)
    void refuse_reference_lookalike(std::string_view word, std::size_t pos) const {
        if (notation_ != Notation::A1) return;
        RefNode probe;
        const auto end = detail::match_reference(word, 0, Notation::R1C1, base_, probe);
        if (end && *end == word.size())
            throw Fault{std::string(word) + " is not a name: it reads as an R1C1 reference", pos};
    }

    void punctuation(std::size_t pos, Token& tok) const {
        char c = t_[pos];
        char n = pos + 1 < t_.size() ? t_[pos + 1] : '\0';
        tok.end = pos + 1;
        tok.kind = Tok::Op;
        switch (c) {
            case '(':
                tok.kind = Tok::LParen;
                return;
            case ')':
                tok.kind = Tok::RParen;
                return;
            case ',':
                tok.kind = Tok::Comma;
                return;
            case '+':
                tok.op = Op::Add;
                return;
            case '-':
                tok.op = Op::Sub;
                return;
            case '*':
                tok.op = Op::Mul;
                return;
            case '/':
                tok.op = Op::Div;
                return;
            case '^':
                tok.op = Op::Pow;
                return;
            case '&':
                tok.op = Op::Concat;
                return;
            case '%':
                tok.percent = true;
                return;
            case '=':
                tok.op = Op::Eq;
                return;
            case '<':
                if (n == '>' || n == '=') {
                    tok.op = n == '>' ? Op::Ne : Op::Le;
                    tok.end = pos + 2;
                } else {
                    tok.op = Op::Lt;
                }
                return;
            case '>':
                tok.op = n == '=' ? Op::Ge : Op::Gt;
                if (n == '=') tok.end = pos + 2;
                return;
            default:
                throw Fault{"unexpected character '" + std::string(1, c) + "'", pos};
        }
    }

    std::string_view t_;
    Notation notation_;
    CellPos base_;
};

class Parser {
  public:
    Parser(std::string_view text, Notation notation, CellPos base)
        : text_(text), scanner_(text, notation, base) {}

    std::shared_ptr<Formula> run() {
        std::size_t start = !text_.empty() && text_[0] == '=' ? 1 : 0;
        if (text_.size() > kMaxLength)
            throw Fault{"the formula is longer than 8192 characters", kMaxLength};
        pos_ = start;
        advance();
        if (tok_.kind == Tok::End) throw Fault{"the formula is empty", tok_.pos};
        f_ = std::make_shared<Formula>();
        // Roughly one node per two characters; saves regrowing on every formula.
        const std::size_t guess = std::min<std::size_t>(text_.size() / 2 + 2, 64);
        f_->nodes.reserve(guess);
        f_->root = expression();
        if (tok_.kind != Tok::End) unexpected();
        return f_;
    }

  private:
    void advance() { tok_ = scanner_.next(pos_); }

    bool at_op(Op op) const { return tok_.kind == Tok::Op && !tok_.percent && tok_.op == op; }

    [[noreturn]] void unexpected() const {
        if (tok_.kind == Tok::End) throw Fault{"the formula ends too early", tok_.pos};
        std::string_view what =
            text_.substr(tok_.pos, std::min<std::size_t>(tok_.end - tok_.pos, 24));
        throw Fault{"unexpected '" + std::string(what) + "'", tok_.pos};
    }

    std::uint32_t add(Node n) {
        f_->nodes.push_back(n);
        return static_cast<std::uint32_t>(f_->nodes.size() - 1);
    }

    void enter() {
        if (++nesting_ > kMaxNesting) throw Fault{"the formula is nested too deeply", tok_.pos};
    }

    // Binary levels, lowest precedence first.
    static int level_of(Op op) {
        switch (op) {
            case Op::Eq:
            case Op::Ne:
            case Op::Lt:
            case Op::Gt:
            case Op::Le:
            case Op::Ge:
                return 0;
            case Op::Concat:
                return 1;
            case Op::Add:
            case Op::Sub:
                return 2;
            case Op::Mul:
            case Op::Div:
                return 3;
            case Op::Pow:
                return 4;
            default:
                return -1;
        }
    }
    static constexpr int kLevels = 5;

    std::uint32_t expression() { return binary(0); }

    std::uint32_t binary(int level) {
        if (level == kLevels) return percent();
        std::uint32_t left = binary(level + 1);
        while (tok_.kind == Tok::Op && !tok_.percent && level_of(tok_.op) == level) {
            Node n;
            n.kind = NodeKind::Binary;
            n.op = tok_.op;
            advance();
            n.a = left;
            n.b = binary(level + 1);
            left = add(n);
        }
        return left;
    }

    std::uint32_t percent() {
        std::uint32_t operand = unary();
        while (tok_.kind == Tok::Op && tok_.percent) {
            advance();
            Node n;
            n.kind = NodeKind::Percent;
            n.a = operand;
            operand = add(n);
        }
        return operand;
    }

    std::uint32_t unary() {
        if (at_op(Op::Sub) || at_op(Op::Add)) {
            enter();
            Node n;
            n.kind = NodeKind::Unary;
            n.op = tok_.op == Op::Sub ? Op::Neg : Op::Plus;
            advance();
            n.a = unary();
            --nesting_;
            return add(n);
        }
        return primary();
    }

    std::uint32_t primary() {
        Node n;
        switch (tok_.kind) {
            case Tok::Number:
                n.kind = NodeKind::Number;
                n.number = tok_.number;
                break;
            case Tok::Bool:
                n.kind = NodeKind::Boolean;
                n.boolean = tok_.boolean;
                break;
            case Tok::Error:
                n.kind = NodeKind::Error;
                n.error = tok_.error;
                break;
            case Tok::Text:
                n.kind = NodeKind::Text;
                n.index = text_index(std::move(tok_.text));
                break;
            case Tok::Name:
                n.kind = NodeKind::Name;
                n.index = text_index(std::move(tok_.text));
                break;
            case Tok::Ref:
                n.kind = NodeKind::Reference;
                n.index = static_cast<std::uint32_t>(f_->refs.size());
                f_->refs.push_back(std::move(tok_.ref));
                break;
            case Tok::LParen:
                return parenthesised();
            case Tok::Function:
                return call();
            default:
                unexpected();
        }
        advance();
        return add(n);
    }

    std::uint32_t text_index(std::string s) {
        f_->texts.push_back(std::move(s));
        return static_cast<std::uint32_t>(f_->texts.size() - 1);
    }

    std::uint32_t parenthesised() {
        enter();
        std::size_t open = tok_.pos;
        advance();
        Node n;
        n.kind = NodeKind::Paren;
        n.a = expression();
        if (tok_.kind != Tok::RParen) {
            if (tok_.kind == Tok::End) throw Fault{"missing closing parenthesis", open};
            unexpected();
        }
        advance();
        --nesting_;
        return add(n);
    }

    std::uint32_t call() {
        enter();
        const std::size_t name_pos = tok_.pos;
        const std::string name = tok_.text;
        advance();  // name
        advance();  // (
        std::vector<std::uint32_t> args;
        if (tok_.kind != Tok::RParen) {
            for (;;) {
                if (tok_.kind == Tok::Comma || tok_.kind == Tok::RParen) {
                    Node missing;
                    missing.kind = NodeKind::Missing;
                    args.push_back(add(missing));
                } else {
                    args.push_back(expression());
                }
                if (tok_.kind == Tok::Comma) {
                    advance();
                    continue;
                }
                if (tok_.kind == Tok::RParen) break;
                if (tok_.kind == Tok::End)
                    throw Fault{"missing closing parenthesis after the arguments of " + name,
                                tok_.pos};
                unexpected();
            }
        }
        advance();  // )
        Node n;
        n.kind = NodeKind::Call;
        n.function = detail::find_function(name);
        check_arity(n.function, args.size(), name_pos);
        if (n.function < 0) n.index = text_index(name);
        n.a = static_cast<std::uint32_t>(f_->args.size());
        n.b = static_cast<std::uint32_t>(args.size());
        f_->args.insert(f_->args.end(), args.begin(), args.end());
        --nesting_;
        return add(n);
    }

    static void check_arity(int function, std::size_t count, std::size_t pos) {
        if (function < 0) return;
        const auto& spec = detail::function_table()[static_cast<std::size_t>(function)];
        if (count < static_cast<std::size_t>(spec.min_args))
            throw Fault{"too few arguments for " + std::string(spec.name), pos};
        if (count > static_cast<std::size_t>(spec.max_args))
            throw Fault{"too many arguments for " + std::string(spec.name), pos};
    }

    std::string_view text_;
    Scanner scanner_;
    std::size_t pos_ = 0;
    Token tok_;
    std::shared_ptr<Formula> f_;
    int nesting_ = 0;
};

}  // namespace

ParseResult parse(std::string_view text, Notation notation, CellPos base) {
    ParseResult result;
    try {
        result.formula = Parser(text, notation, base).run();
    } catch (const Fault& fault) {
        result.message = fault.message;
        result.position = std::min(fault.position, text.size());
    } catch (const std::exception& e) {
        result.message = std::string("the formula could not be read: ") + e.what();
        result.position = 0;
    }
    return result;
}

}  // namespace host::formula
