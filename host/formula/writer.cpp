// A parsed formula back to text in either notation, and the cells it reads.
#include <cctype>

#include "host/formula/detail/ast.hpp"
#include "host/formula/detail/chain.hpp"
#include "host/formula/detail/functions.hpp"
#include "host/formula/detail/refs.hpp"
#include "host/formula/formula.hpp"
#include "host/text/compare.hpp"
#include "host/text/number_text.hpp"

namespace host::formula {

namespace {

using detail::Node;
using detail::NodeKind;
using detail::Op;

std::string_view op_text(Op op) {
    switch (op) {
        case Op::Add:
            return "+";
        case Op::Sub:
            return "-";
        case Op::Mul:
            return "*";
        case Op::Div:
            return "/";
        case Op::Pow:
            return "^";
        case Op::Concat:
            return "&";
        case Op::Eq:
            return "=";
        case Op::Ne:
            return "<>";
        case Op::Lt:
            return "<";
        case Op::Gt:
            return ">";
        case Op::Le:
            return "<=";
        case Op::Ge:
            return ">=";
        case Op::Neg:
            return "-";
        case Op::Plus:
            return "+";
    }
    return "";
}

std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        out += c;
        if (c == '"') out += '"';
    }
    return out + "\"";
}

class Writer {
  public:
    Writer(const Formula& f, Notation notation, CellPos base, bool file_spelling = false)
        : f_(f), notation_(notation), base_(base), file_spelling_(file_spelling) {}

    std::string write() {
        out_ = "=";
        node(f_.root);
        return std::move(out_);
    }

  private:
    void node(std::uint32_t index) {
        const Node& n = f_.nodes[index];
        switch (n.kind) {
            case NodeKind::Number:
                out_ += text::number_to_text(n.number);
                break;
            case NodeKind::Text:
                out_ += quoted(f_.texts[n.index]);
                break;
            case NodeKind::Boolean:
                out_ += n.boolean ? "TRUE" : "FALSE";
                break;
            case NodeKind::Error:
                out_ += error_text(n.error);
                break;
            case NodeKind::Name:
                out_ += f_.texts[n.index];
                break;
            case NodeKind::Missing:
                break;
            case NodeKind::Reference:
                out_ += detail::reference_text(f_.refs[n.index], notation_, base_);
                break;
            case NodeKind::Unary:
                out_ += op_text(n.op);
                node(n.a);
                break;
            case NodeKind::Percent:
            case NodeKind::Binary:
                detail::walk_chain(
                    f_, index, [&](std::uint32_t leaf) { node(leaf); },
                    [&](std::uint32_t i) {
                        const Node& step = f_.nodes[i];
                        if (step.kind == NodeKind::Percent) {
                            out_ += '%';
                            return;
                        }
                        out_ += op_text(step.op);
                        node(step.b);
                    });
                break;
            case NodeKind::Paren:
                out_ += '(';
                node(n.a);
                out_ += ')';
                break;
            case NodeKind::Call:
                call(n);
                break;
        }
    }

    void call(const Node& n) {
        if (n.function >= 0) {
            const auto name = detail::function_table()[static_cast<std::size_t>(n.function)].name;
            if (file_spelling_ && needs_file_prefix(name)) out_ += kFilePrefix;
            out_ += name;
        } else
            out_ += f_.texts[n.index];
        out_ += '(';
        for (std::uint32_t i = 0; i < n.b; ++i) {
            if (i > 0) out_ += ',';
            node(f_.args[n.a + i]);
        }
        out_ += ')';
    }

    const Formula& f_;
    Notation notation_;
    CellPos base_;
    std::string out_;
    bool file_spelling_;  // newer functions carry the file format's "_xlfn." prefix
};

}  // namespace

std::string to_a1(const Formula& formula, CellPos base) {
    return Writer(formula, Notation::A1, base).write();
}

std::string to_a1_for_file(const Formula& formula, CellPos base) {
    return Writer(formula, Notation::A1, base, true).write();
}

std::string strip_file_prefixes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') quoted = !quoted;
        const bool word_start = i == 0 || !(std::isalnum(static_cast<unsigned char>(text[i - 1])) ||
                                            text[i - 1] == '_' || text[i - 1] == '.');
        if (!quoted && word_start &&
            host::text::equals_ascii_ci(text.substr(i, kFilePrefix.size()), kFilePrefix)) {
            i += kFilePrefix.size() - 1;
            continue;
        }
        out += c;
    }
    return out;
}

std::string to_r1c1(const Formula& formula) {
    return Writer(formula, Notation::R1C1, CellPos{}).write();
}

std::vector<ReferencedRange> references(const Formula& formula, CellPos base) {
    std::vector<ReferencedRange> out;
    for (const auto& ref : formula.refs)
        if (auto range = detail::place(ref, base)) out.push_back({ref.sheet, *range});
    return out;
}

}  // namespace host::formula
