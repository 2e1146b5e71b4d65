// Operator chains walked without recursion. A chain such as 1+2+3+... or 5%%% makes a tree as
// deep as it is long, because every operator is left-associative: followed by recursion, a
// formula of a few thousand characters needs megabytes of stack, more than a thread may have.
// Walking the left side of a chain in a loop leaves recursion only for the nesting of
// parentheses, calls and signs, which the parser bounds.
#pragma once

#include <cstdint>
#include <vector>

#include "host/formula/detail/ast.hpp"

namespace host::formula::detail {

inline bool is_chain_node(const Node& n) {
    return n.kind == NodeKind::Binary || n.kind == NodeKind::Percent;
}

// Calls leaf(index) for the leftmost operand of the chain that starts at `top` (the first node
// down the left side that is not a Binary or Percent node), then step(index) for each node of
// the chain from the bottom up: the order in which recursion would finish them. The callbacks
// may walk chains of their own.
template <typename Leaf, typename Step>
void walk_chain(const Formula& f, std::uint32_t top, Leaf&& leaf, Step&& step) {
    // One stack per thread, shared by nested walks: each takes the entries above the size it
    // found and gives them back, so a formula costs no allocation once the stack has grown.
    thread_local std::vector<std::uint32_t> pending;
    const std::size_t base = pending.size();
    struct Restore {
        std::size_t size;
        ~Restore() { pending.resize(size); }
    } restore{base};
    std::uint32_t i = top;
    while (is_chain_node(f.nodes[i])) {
        pending.push_back(i);
        i = f.nodes[i].a;
    }
    leaf(i);
    for (std::size_t k = pending.size(); k-- > base;) step(pending[k]);
}

}  // namespace host::formula::detail
