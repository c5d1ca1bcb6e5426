/*
 * Tests a condition and evaluates only the branch it selects, so the other branch has no effect on
 * that pass. make_branch records with each pointer whether the node owns it, and
 * collect_owned_branches passes on only the owned ones, leaving variables to their own holders.
 * Evaluation dereferences the branches unchecked, so is_valid must hold first.
 */
#pragma once

#include "ormeca/nodes/expression_node.hpp"

// if/else and the ternary operator; if without else. NaN conditions are true.
namespace ormeca::details {

template <typename T>
class conditional_node final : public expression_node<T> {
public:
    conditional_node(expression_node<T>* condition, expression_node<T>* consequent, expression_node<T>* alternative)
        : condition_(make_branch(condition)), consequent_(make_branch(consequent)),
          alternative_(make_branch(alternative))
    {
    }

    T evaluate() override
    {
        return branch_evaluates_true(condition_) ? consequent_.first->evaluate() : alternative_.first->evaluate();
    }
    node_kind node_type() const override { return nk_conditional; }
    bool is_valid() const override
    {
        return branch_is_valid(condition_) && branch_is_valid(consequent_) && branch_is_valid(alternative_);
    }
    void collect_owned_branches(std::vector<expression_node<T>**>& list) override
    {
        collect_branch_pair(condition_, list);
        collect_branch_pair(consequent_, list);
        collect_branch_pair(alternative_, list);
    }
    // The untaken branch counts too, as a later evaluation may take it: depths 2, 5 and 3 give 1 +
    // 5 = 6.
    std::size_t compute_depth() override
    {
        return this->depth_of_branches(condition_, consequent_, alternative_);
    }

private:
    branch_pair<T> condition_;
    branch_pair<T> consequent_;
    branch_pair<T> alternative_;
};

template <typename T>
class cons_conditional_node final : public expression_node<T> {
public:
    cons_conditional_node(expression_node<T>* condition, expression_node<T>* consequent)
        : condition_(make_branch(condition)), consequent_(make_branch(consequent))
    {
    }

    // A false condition gives quiet NaN, which itself counts as true: with condition 0, an outer
    // conditional testing this result takes its consequent.
    T evaluate() override
    {
        return branch_evaluates_true(condition_) ? consequent_.first->evaluate() : numeric::quiet_nan();
    }
    // Same kind as conditional_node, so the kind alone does not tell whether an alternative
    // exists.
    node_kind node_type() const override { return nk_conditional; }
    bool is_valid() const override { return branch_is_valid(condition_) && branch_is_valid(consequent_); }
    void collect_owned_branches(std::vector<expression_node<T>**>& list) override
    {
        collect_branch_pair(condition_, list);
        collect_branch_pair(consequent_, list);
    }
    std::size_t compute_depth() override { return this->depth_of_branches(condition_, consequent_); }

private:
    branch_pair<T> condition_;
    branch_pair<T> consequent_;
};

} // namespace ormeca::details
