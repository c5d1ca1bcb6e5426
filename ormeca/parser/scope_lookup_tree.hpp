#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>

// Elements of one name and index in the order a lookup walks them. A lookup
// takes the first element not deeper than the current block, however many
// hidden ones come before it: each node knows the least depth under it, so
// the walk takes O(log n) steps. A treap: the random priorities keep it
// balanced whatever order the keys come in.
namespace ormeca::details {

struct lookup_node {
    static constexpr std::size_t none = std::numeric_limits<std::size_t>::max();

    lookup_node* left = nullptr;
    lookup_node* right = nullptr;
    std::uint32_t priority = 0;
    std::size_t depth = none;
    // The least depth over this node and those under it.
    std::size_t least_depth = none;
};

class lookup_tree {
public:
    bool empty() const { return !root_; }

    // Before(a, b): whether a comes before b; no two nodes compare equal.
    template <typename Before>
    void insert(lookup_node* n, Before before)
    {
        root_ = insert(root_, n, before);
    }
    template <typename Before>
    void erase(lookup_node* n, Before before)
    {
        root_ = erase(root_, n, before);
    }
    // After n's depth changed; n keeps its place.
    template <typename Before>
    void refresh(lookup_node* n, Before before)
    {
        refresh(root_, n, before);
    }

    // The first node, in order, whose depth is at most depth; null when
    // there is none.
    lookup_node* first_within(std::size_t depth) const
    {
        const auto least = [](const lookup_node* n) { return n ? n->least_depth : lookup_node::none; };
        lookup_node* n = root_;
        if (!n || least(n) > depth)
            return nullptr;
        for (;;) {
            if (least(n->left) <= depth)
                n = n->left;
            else if (n->depth <= depth)
                return n;
            else
                n = n->right;
        }
    }

private:
    static void pull(lookup_node* n)
    {
        n->least_depth = n->depth;
        for (const lookup_node* c : {n->left, n->right})
            if (c)
                n->least_depth = std::min(n->least_depth, c->least_depth);
    }

    using side = lookup_node* lookup_node::*;

    // Lifts t's child on the given side above t.
    static lookup_node* rotate(lookup_node* t, side child)
    {
        const side other = child == &lookup_node::left ? &lookup_node::right : &lookup_node::left;
        lookup_node* c = t->*child;
        t->*child = c->*other;
        c->*other = t;
        pull(t);
        pull(c);
        return c;
    }

    template <typename Before>
    static lookup_node* insert(lookup_node* t, lookup_node* n, Before& before)
    {
        if (!t) {
            n->left = n->right = nullptr;
            pull(n);
            return n;
        }
        const side child = before(n, t) ? &lookup_node::left : &lookup_node::right;
        t->*child = insert(t->*child, n, before);
        if ((t->*child)->priority > t->priority)
            return rotate(t, child);
        pull(t);
        return t;
    }

    static lookup_node* merge(lookup_node* a, lookup_node* b)
    {
        if (!a)
            return b;
        if (!b)
            return a;
        if (a->priority > b->priority) {
            a->right = merge(a->right, b);
            pull(a);
            return a;
        }
        b->left = merge(a, b->left);
        pull(b);
        return b;
    }

    template <typename Before>
    static lookup_node* erase(lookup_node* t, lookup_node* n, Before& before)
    {
        if (!t)
            return nullptr;
        if (t == n) {
            lookup_node* rest = merge(t->left, t->right);
            n->left = n->right = nullptr;
            return rest;
        }
        if (before(n, t))
            t->left = erase(t->left, n, before);
        else
            t->right = erase(t->right, n, before);
        pull(t);
        return t;
    }

    template <typename Before>
    static void refresh(lookup_node* t, lookup_node* n, Before& before)
    {
        if (!t)
            return;
        if (t != n)
            refresh(before(n, t) ? t->left : t->right, n, before);
        pull(t);
    }

    lookup_node* root_ = nullptr;
};

} // namespace ormeca::details
