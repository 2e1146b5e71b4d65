// Fuzz target of the formula engine. The first byte picks the notation (even: A1, odd: R1C1),
// the rest is the formula text. Whatever parses must evaluate to a value (a finite number when
// a number) and survive the round trip both ways: written as R1C1 and read again, then written
// as A1 and read again, it must give the same texts. A violation aborts, which the fuzzer
// reports as a finding with the input that caused it.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/formula/formula.hpp"
#include "tests/host/formula/test_context.hpp"

namespace {

using host::formula::CellPos;
using host::formula::Notation;

[[noreturn]] void finding(const char* what, const std::string& a, const std::string& b) {
    std::fprintf(stderr, "formula fuzzer: %s\n  %s\n  %s\n", what, a.c_str(), b.c_str());
    std::abort();
}

std::shared_ptr<const host::formula::Formula> reparse(const std::string& text, Notation n,
                                                      CellPos base, const std::string& from) {
    auto r = host::formula::parse(text, n, base);
    if (!r.ok()) finding(("written text does not read back: " + r.message).c_str(), from, text);
    return r.formula;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static quvero_test::TestBook book = quvero_test::standard_book();
    const Notation notation = data[0] % 2 ? Notation::R1C1 : Notation::A1;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    const CellPos base{10, 5};
    auto r = host::formula::parse(text, notation, base);
    if (!r.ok()) {
        if (r.position > text.size()) finding("fault position beyond the text", text, "");
        return 0;
    }
    const host::Value v = host::formula::evaluate(*r.formula, book, base);
    if (v.is_empty()) finding("evaluation gave no value", text, "");
    if (v.is_number() && !std::isfinite(v.number()))
        finding("evaluation gave NaN or Inf", text, "");
    (void)host::formula::references(*r.formula, base);

    // Formulas are kept as trees and written in both notations: A1 text (how files hold them)
    // must come back the same from its R1C1 text, and R1C1 text from itself. (A name in R1C1
    // text that reads as an A1 reference, such as A1, becomes that reference in A1 text;
    // only that the text reads is checked in that direction.)
    const std::string r1c1 = host::formula::to_r1c1(*r.formula);
    const auto from_r1c1 = reparse(r1c1, Notation::R1C1, base, text);
    if (host::formula::to_r1c1(*from_r1c1) != r1c1)
        finding("R1C1 text changes when read again", text, r1c1);
    const std::string a1 = host::formula::to_a1(*r.formula, base);
    const auto from_a1 = reparse(a1, Notation::A1, base, text);
    if (notation == Notation::A1) {
        if (host::formula::to_a1(*from_r1c1, base) != a1)
            finding("A1 text changes through R1C1 text", a1, r1c1);
        if (host::formula::to_a1(*from_a1, base) != a1)
            finding("A1 text changes when read again", text, a1);
    }
    return 0;
}
