#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstddef>
#include <new>
#include <unordered_set>

#include "ormeca/nodes/expression_node.hpp"

namespace ormeca::details {

namespace {

constexpr std::size_t reserved_slots = 1000;

// The slots of one walk, made once for the process and kept: freeing a tree
// of up to reserved_slots nodes then takes no memory, as it often happens
// while an exception from memory that ran out unwinds. One walk at a time
// uses it; any other (another thread's, or a walk started by a destructor
// during one) takes memory of its own.
template <typename T>
struct spare_slots {
    std::atomic<bool> busy{false};
    std::vector<expression_node<T>**>* slots = nullptr;
};

namespace process_wide {

template <typename T>
spare_slots<T>& spare()
{
    // Never destroyed: trees are freed by static destructors too.
    static spare_slots<T>* const s = new spare_slots<T>();
    return *s;
}

} // namespace process_wide

} // namespace

template <typename T>
void collect_owned_nodes(expression_node<T>*& root, std::vector<expression_node<T>**>& out)
{
    // Breadth first, the list itself serving as the queue.
    const std::size_t first = out.size();
    out.push_back(&root);
#ifndef NDEBUG
    // Each node must be owned through one slot only; a second visit would be
    // a double delete. The check is dropped when memory for it runs out.
    std::unordered_set<const expression_node<T>*> visited;
    bool checking = true;
#endif
    for (std::size_t i = first; i < out.size(); ++i) {
        const std::size_t children = out.size();
        (*out[i])->collect_owned_branches(out);
#ifndef NDEBUG
        for (std::size_t c = i == first ? first : children; checking && c < out.size(); ++c) {
            try {
                const bool first_visit = visited.insert(*out[c]).second;
                assert(first_visit && "node owned through two slots");
            } catch (const std::bad_alloc&) {
                checking = false;
            }
        }
#else
        (void)children;
#endif
    }
    std::reverse(out.begin() + static_cast<std::ptrdiff_t>(first), out.end());
}

template <typename T>
void collect_and_delete_nodes(expression_node<T>*& root)
{
    spare_slots<T>* s = nullptr;
    std::vector<expression_node<T>**> own;
    std::vector<expression_node<T>**>* slots = &own;
    try {
        s = &process_wide::spare<T>();
        if (s->busy.exchange(true)) {
            s = nullptr;
        } else {
            if (!s->slots) {
                s->slots = new std::vector<expression_node<T>**>();
                s->slots->reserve(reserved_slots);
            }
            slots = s->slots;
        }
        if (slots->capacity() < reserved_slots)
            slots->reserve(reserved_slots);
        collect_owned_nodes(root, *slots);
    } catch (const std::bad_alloc&) {
        // Deletion runs in destructors, often while a failed allocation
        // unwinds: with no memory for the walk the tree is left unfreed
        // rather than ending the process. A tree the compile in progress
        // made is freed as it ends, with every node it made and did not keep.
        if (s) {
            if (s->slots)
                s->slots->clear();
            s->busy = false;
        }
        root = nullptr;
        return;
    }
    // Children come before their parents, so no node outlives the slot that
    // points to it and none is read after it is gone.
    for (expression_node<T>** slot : *slots) {
        delete *slot;
        *slot = nullptr;
    }
    slots->clear();
    if (s) {
        // A walk of a very large tree does not keep its memory.
        if (slots->capacity() > 64 * reserved_slots)
            std::vector<expression_node<T>**>().swap(*slots);
        s->busy = false;
    }
}

template void collect_owned_nodes(expression_node<numeric::real>*&, std::vector<expression_node<numeric::real>**>&);
template void collect_and_delete_nodes(expression_node<numeric::real>*&);

} // namespace ormeca::details
