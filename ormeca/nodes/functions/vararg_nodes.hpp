#pragma once

#include <cstddef>
#include <vector>

#include "ormeca/nodes/expression_node.hpp"

// sum, mul, avg, min, max, mand, mor and statement sequences over any number
// of arguments, as nodes over sub-expressions or over variables.
namespace ormeca::details {

// What each operator computes for each argument count; defined with the operators.
namespace vararg_rules {
template <typename T> struct sum;
template <typename T> struct product;
template <typename T> struct mean;
template <typename T> struct smallest;
template <typename T> struct largest;
template <typename T> struct all_nonzero;
template <typename T> struct any_nonzero;
template <typename T> struct sequence;
} // namespace vararg_rules

// One set of rules read two ways: apply evaluates branches, apply_refs reads
// variables in place. Both give the same value at the same precision. Counts
// up to a small bound take unrolled routines, larger ones a loop, and the two
// differ in precision and NaN handling, so the count decides the result.
template <typename T, typename Rules>
struct vararg_operator {
    using rules = Rules;

    static T apply(const std::vector<branch_pair<T>>& arguments);
    static T apply_refs(const std::vector<const T*>& arguments);
};

// Up to five arguments: a chain of sums at the largest argument precision.
// Six or more: summed in place into a 0 at the default precision. None: 0.
template <typename T>
struct vararg_add_op : vararg_operator<T, vararg_rules::sum<T>> {};

// Up to five: a chain of products at the largest precision. Six or more:
// multiplied in place into a copy of the first, keeping its precision.
// None: 0, not 1.
template <typename T>
struct vararg_mul_op : vararg_operator<T, vararg_rules::product<T>> {};

// The sum divided by the count taken at the default precision; one argument
// is returned as it is.
template <typename T>
struct vararg_avg_op : vararg_operator<T, vararg_rules::mean<T>> {};

// A copy of the chosen argument at its own precision; the earlier operand
// wins ties and NaN comparisons. Up to five arguments are compared in fixed
// pairs, more by a running minimum, which treat NaNs differently.
template <typename T>
struct vararg_min_op : vararg_operator<T, vararg_rules::smallest<T>> {};

template <typename T>
struct vararg_max_op : vararg_operator<T, vararg_rules::largest<T>> {};

// 1 unless some argument is zero; stops at the first zero. NaN is not zero.
template <typename T>
struct vararg_mand_op : vararg_operator<T, vararg_rules::all_nonzero<T>> {};

// 1 at the first non-zero argument (NaN included), else 0.
template <typename T>
struct vararg_mor_op : vararg_operator<T, vararg_rules::any_nonzero<T>> {};

// Evaluates every argument in order and yields the last; none gives NaN.
template <typename T>
struct vararg_multi_op : vararg_operator<T, vararg_rules::sequence<T>> {};

// A variadic operator over sub-expressions.
template <typename T, typename VarargOp>
class vararg_node final : public expression_node<T> {
public:
    // A null or invalid argument leaves the node invalid and owning nothing;
    // the arguments then stay with the caller.
    explicit vararg_node(const std::vector<expression_node<T>*>& arguments);

    void collect_owned_branches(std::vector<expression_node<T>**>& list) override
    {
        collect_branch_pairs(branch_list_, list);
    }
    T evaluate() override;
    node_kind node_type() const override { return nk_vararg; }
    bool is_valid() const override { return initialised_; }
    // 1 + the deepest branch; 0 without branches.
    std::size_t compute_depth() override { return this->depth_of_branch_list(branch_list_); }

private:
    std::vector<branch_pair<T>> branch_list_;
    bool initialised_ = false;
};

// A variadic operator over variables, read through their addresses at each
// evaluation; the variables belong to a symbol table or local data, so the
// node owns no branch and counts as a leaf for depth.
template <typename T, typename VarargOp>
class vararg_varnode final : public expression_node<T> {
public:
    // Anything but a valid variable node leaves the node invalid.
    explicit vararg_varnode(const std::vector<expression_node<T>*>& arguments);

    T evaluate() override;
    node_kind node_type() const override { return nk_vararg; }
    bool is_valid() const override { return initialised_; }

private:
    std::vector<const T*> value_refs_;
    bool initialised_ = false;
};

} // namespace ormeca::details
