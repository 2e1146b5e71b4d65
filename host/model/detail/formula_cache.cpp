// One shared Formula per R1C1 shape: cells filled with the same relative formula share it.
#include <unordered_map>

#include "host/model/cell_ops.hpp"
#include "host/model/error.hpp"

namespace host::model::detail {

namespace {

// Bounded so that a long session writing distinct formulas does not grow without end.
constexpr std::size_t kCacheLimit = 20000;

std::unordered_map<std::string, std::shared_ptr<const formula::Formula>>& cache() {
    static std::unordered_map<std::string, std::shared_ptr<const formula::Formula>> c;
    return c;
}

}  // namespace

std::shared_ptr<const formula::Formula> parse_formula(std::string_view text,
                                                      formula::Notation notation,
                                                      formula::CellPos base) {
    auto& c = cache();
    std::string raw_key;
    if (notation == formula::Notation::R1C1) {
        raw_key.assign(text);
        if (auto it = c.find(raw_key); it != c.end()) return it->second;
    }
    formula::ParseResult parsed = formula::parse(text, notation, base);
    if (!parsed)
        raise_1004("The formula \"" + std::string(text) + "\" contains an error: " +
                   parsed.message + " (at character " + std::to_string(parsed.position + 1) + ")");
    if (c.size() >= kCacheLimit) c.clear();
    std::string key = formula::to_r1c1(*parsed.formula);
    auto [it, inserted] = c.emplace(key, parsed.formula);
    if (!raw_key.empty() && raw_key != key) c.emplace(raw_key, it->second);
    return it->second;
}

}  // namespace host::model::detail
