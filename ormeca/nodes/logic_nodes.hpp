/*
 * Logical nodes that ask their branches for a truth value at each evaluation and turn the
 * resulting bool into a number through numeric::truth, so an operand's own value is never the
 * result.
 */
#pragma once

#include "ormeca/nodes/operator_nodes.hpp"

// The short-circuit "&" and "|", and the comparison of a value with "null".
namespace ormeca::details {

template <typename T>
class scand_node final : public binary_node<T> {
public:
    using binary_node<T>::binary_node;

    T evaluate() override
    {
        // The right branch runs only when the left one is true, so its side effects, such as a
        // break signal, are otherwise skipped.
        return numeric::truth(evaluates_true(this->branch_[0].first) && evaluates_true(this->branch_[1].first));
    }
};

template <typename T>
class scor_node final : public binary_node<T> {
public:
    using binary_node<T>::binary_node;

    T evaluate() override
    {
        // Here a true left branch leaves the right one unevaluated.
        return numeric::truth(evaluates_true(this->branch_[0].first) || evaluates_true(this->branch_[1].first));
    }
};

// x == null is 1 exactly when x is NaN; x != null exactly when it is not.
template <typename T>
class null_eq_node final : public expression_node<T> {
public:
    null_eq_node(expression_node<T>* branch, bool equality) : equality_(equality), branch_(make_branch(branch)) {}

    // For x = 3 is_nan gives false: with equality_ false the two match and give 1, with equality_
    // true they differ and give 0.
    T evaluate() override { return numeric::truth(numeric::is_nan(branch_.first->evaluate()) == equality_); }
    expression_node<T>* child(const std::size_t&) const override { return branch_.first; }
    node_kind node_type() const override { return nk_null_eq; }
    // evaluate() dereferences the branch unchecked, so this must hold first.
    bool is_valid() const override { return branch_.first != nullptr; }
    void collect_owned_branches(std::vector<expression_node<T>**>& list) override { collect_branch_pair(branch_, list); }
    std::size_t compute_depth() override { return this->depth_of_branches(branch_); }

private:
    bool equality_;
    branch_pair<T> branch_;
};

} // namespace ormeca::details
