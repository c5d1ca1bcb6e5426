#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ormeca/nodes/expression_node.hpp"
#include "ormeca/nodes/leaf_nodes.hpp"
#include "support/default_precision.hpp"

namespace ormeca::details::testing {

using real = numeric::real;
using node = expression_node<real>;
using ormeca::testing::default_precision;

inline real value_of(const char* text, mpfr_prec_t precision = 1024) { return real(text, precision); }

inline node* lit(const real& v) { return create_node<literal_node<real>>(v); }
inline node* lit(int v) { return lit(real(v)); }
inline node* nan_lit() { return lit(numeric::quiet_nan()); }

inline real infinity() { return real(1) / real(0); }

// Returns a fixed value and counts its evaluations: shows which branches ran.
class probe_node final : public node {
public:
    probe_node(const real& value, int& count) : value_(value), count_(&count) {}
    real evaluate() override
    {
        ++*count_;
        return value_;
    }

private:
    real value_;
    int* count_;
};

inline node* probe(const real& v, int& count) { return create_node<probe_node>(v, count); }

// Records the order in which branches are evaluated.
class recorder_node final : public node {
public:
    recorder_node(const real& value, int id, std::vector<int>& log) : value_(value), id_(id), log_(&log) {}
    real evaluate() override
    {
        log_->push_back(id_);
        return value_;
    }

private:
    real value_;
    int id_;
    std::vector<int>* log_;
};

// Counts how often its validity is asked, and reports itself invalid unless
// told otherwise: a parent asks only whether its branches are there, each
// having been checked when it was built.
class validity_probe_node final : public node {
public:
    validity_probe_node(int& asked, bool valid) : asked_(&asked), valid_(valid) {}
    real evaluate() override { return real(1); }
    bool is_valid() const override
    {
        ++*asked_;
        return valid_;
    }

private:
    int* asked_;
    bool valid_;
};

inline node* validity_probe(int& asked, bool valid = false)
{
    return create_node<validity_probe_node>(asked, valid);
}

// A leaf of the given kind: no child, valid, depth 1 without caching it,
// nothing owned.
inline void expect_leaf(node* n, node_kind kind, const std::string& context)
{
    EXPECT_EQ(n->node_type(), kind) << context;
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(n->child(i), nullptr) << context << " child " << i;
    EXPECT_TRUE(n->is_valid()) << context;
    EXPECT_FALSE(n->depth_set) << context;
    EXPECT_EQ(n->compute_depth(), 1u) << context;
    EXPECT_FALSE(n->depth_set) << context;
    EXPECT_EQ(n->depth, 0u) << context;
    std::vector<node**> owned;
    n->collect_owned_branches(owned);
    EXPECT_TRUE(owned.empty()) << context;
}

// Whether n is of the node class Node (or derives from it).
template <typename Node>
bool is_a(node* n)
{
    return dynamic_cast<Node*>(n) != nullptr;
}

// Evaluates its branches in order and yields the last value: stands in for a
// statement list in hand-built loop bodies.
class sequence_node final : public node {
public:
    explicit sequence_node(std::vector<node*> items)
    {
        for (node* n : items)
            items_.push_back(make_branch(n));
    }
    real evaluate() override
    {
        real last = numeric::quiet_nan();
        for (auto& b : items_)
            last = b.first->evaluate();
        return last;
    }
    void collect_owned_branches(std::vector<node**>& list) override { collect_branch_pairs(items_, list); }
    std::size_t compute_depth() override { return this->depth_of_branch_list(items_); }

private:
    std::vector<branch_pair<real>> items_;
};

inline node* seq(std::vector<node*> items) { return create_node<sequence_node>(std::move(items)); }

// A variable with its node, as a symbol table would hold them.
struct variable {
    explicit variable(const real& v = real(0)) : value(v), node(create_node<variable_node<real>>(value)) {}
    ~variable() { delete node; }
    variable(const variable&) = delete;
    variable& operator=(const variable&) = delete;

    real value;
    variable_node<real>* node;
};

// Deletes a hand-built tree at the end of a test.
struct owned_tree {
    explicit owned_tree(node* r) : root(r) {}
    ~owned_tree() { release_node(root); }
    owned_tree(const owned_tree&) = delete;
    owned_tree& operator=(const owned_tree&) = delete;
    real evaluate() { return root->evaluate(); }
    node* root;
};

inline bool same_value(const real& a, const real& b)
{
    return (numeric::is_nan(a) && numeric::is_nan(b)) ||
           (mpfr_equal_p(a.mpfr_srcptr(), b.mpfr_srcptr()) && mpfr_signbit(a.mpfr_srcptr()) == mpfr_signbit(b.mpfr_srcptr()));
}

inline std::string describe(const real& v) { return v.toString() + " @" + std::to_string(v.getPrecision()); }

} // namespace ormeca::details::testing
