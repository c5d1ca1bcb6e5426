#include <algorithm>
#include <cassert>
#include <deque>
#include <new>
#include <unordered_set>

#include "ormeca/nodes/expression_node.hpp"

namespace ormeca::details {

namespace {
constexpr std::size_t reserved_slots = 1000;
}

template <typename T>
void collect_owned_nodes(expression_node<T>*& root, std::vector<expression_node<T>**>& out)
{
    std::deque<expression_node<T>*> work{root};
    out.push_back(&root);
    std::vector<expression_node<T>**> scratch;
    scratch.reserve(reserved_slots);
#ifndef NDEBUG
    // Each node must be owned through one slot only; a second visit would be
    // a double delete.
    std::unordered_set<const expression_node<T>*> visited{root};
#endif
    while (!work.empty()) {
        work.front()->collect_owned_branches(scratch);
        for (expression_node<T>** slot : scratch) {
#ifndef NDEBUG
            const bool first_visit = visited.insert(*slot).second;
            assert(first_visit && "node owned through two slots");
#endif
            work.push_back(*slot);
        }
        out.insert(out.end(), scratch.begin(), scratch.end());
        scratch.clear();
        work.pop_front();
    }
    std::reverse(out.begin(), out.end());
}

template <typename T>
void collect_and_delete_nodes(expression_node<T>*& root)
{
    std::vector<expression_node<T>**> slots;
    try {
        slots.reserve(reserved_slots);
        collect_owned_nodes(root, slots);
    } catch (const std::bad_alloc&) {
        // Deletion runs in destructors, often while a failed allocation
        // unwinds: with no memory for the walk the tree is left unfreed
        // rather than ending the process.
        root = nullptr;
        return;
    }
    // Children come before their parents, so no node outlives the slot that
    // points to it and none is read after it is gone.
    for (expression_node<T>** slot : slots) {
        delete *slot;
        *slot = nullptr;
    }
}

template void collect_owned_nodes(expression_node<numeric::real>*&, std::vector<expression_node<numeric::real>**>&);
template void collect_and_delete_nodes(expression_node<numeric::real>*&);

} // namespace ormeca::details
