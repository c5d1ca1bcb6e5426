#pragma once

#include "ormeca/nodes/expression_node.hpp"
#include "ormeca/numeric/operator_code.hpp"

// The generic operator nodes: the operation is chosen by its code at run time.
// The assignment, short-circuit and special-function nodes derive from them.
namespace ormeca::details {

template <typename T>
class unary_node : public expression_node<T> {
public:
    unary_node(const operator_code& operation, expression_node<T>* branch);

    T evaluate() override;
    expression_node<T>* child(const std::size_t&) const override { return branch_.first; }
    node_kind node_type() const override { return nk_unary; }
    bool is_valid() const override { return branch_is_valid(branch_); }
    void collect_owned_branches(std::vector<expression_node<T>**>& list) override
    {
        collect_branch_pair(branch_, list);
    }
    std::size_t compute_depth() override { return this->depth_of_branches(branch_); }

    operator_code operation() const { return operation_; }

protected:
    operator_code operation_;
    branch_pair<T> branch_;
};

// What the nodes over a fixed number of branches share: their operator code
// and their branches, owned by the usual rule.
template <typename T, std::size_t N>
class fixed_branch_node : public expression_node<T> {
public:
    bool is_valid() const override
    {
        for (const branch_pair<T>& b : branch_)
            if (!branch_is_valid(b))
                return false;
        return true;
    }
    void collect_owned_branches(std::vector<expression_node<T>**>& list) override { collect_branches(branch_, list); }
    std::size_t compute_depth() override { return this->depth_of_branches(branch_); }

    operator_code operation() const { return operation_; }

protected:
    template <typename... Branches>
    explicit fixed_branch_node(const operator_code& operation, Branches*... branches)
        : operation_(operation), branch_{make_branch<T>(branches)...}
    {
        static_assert(sizeof...(Branches) == N, "one pointer per branch");
    }

    operator_code operation_;
    branch_pair<T> branch_[N];
};

template <typename T>
class binary_node : public fixed_branch_node<T, 2> {
public:
    binary_node(const operator_code& operation, expression_node<T>* left, expression_node<T>* right)
        : fixed_branch_node<T, 2>(operation, left, right)
    {
    }

    T evaluate() override;
    expression_node<T>* child(const std::size_t& index) const override
    {
        return index < 2 ? this->branch_[index].first : nullptr;
    }
    node_kind node_type() const override { return nk_binary; }
};

template <typename T>
class trinary_node : public fixed_branch_node<T, 3> {
public:
    trinary_node(const operator_code& operation, expression_node<T>* b0, expression_node<T>* b1,
                 expression_node<T>* b2)
        : fixed_branch_node<T, 3>(operation, b0, b1, b2)
    {
    }

    T evaluate() override;
    node_kind node_type() const override { return nk_trinary; }
};

// Its own value is NaN; the four-operand special-function nodes supply theirs.
template <typename T>
class quaternary_node : public fixed_branch_node<T, 4> {
public:
    quaternary_node(const operator_code& operation, expression_node<T>* b0, expression_node<T>* b1,
                    expression_node<T>* b2, expression_node<T>* b3)
        : fixed_branch_node<T, 4>(operation, b0, b1, b2, b3)
    {
    }

    T evaluate() override { return numeric::quiet_nan(); }
    node_kind node_type() const override { return nk_quaternary; }
};

// clamp, iclamp and inrange of three values; NaN for any other code.
numeric::real trinary_code_switch(operator_code code, const numeric::real& x0, const numeric::real& x1,
                                  const numeric::real& x2);

} // namespace ormeca::details
