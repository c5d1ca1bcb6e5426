#pragma once

#include "ormeca/nodes/expression_node.hpp"
#include "ormeca/numeric/operator_code.hpp"

// The generic operator nodes: the operation is chosen by its code at run time.
// The specialised families derive from binary_node, trinary_node and
// quaternary_node.
namespace ormeca::details {

template <typename T>
class unary_node : public expression_node<T> {
public:
    unary_node(const operator_code& operation, expression_node<T>* branch);

    T evaluate() override;
    expression_node<T>* child(const std::size_t&) const override { return branch_.first; }
    node_kind node_type() const override { return nk_unary; }
    bool is_valid() const override { return branch_is_valid(branch_); }
    void collect_owned_branches(std::vector<expression_node<T>**>& list) override { collect_branch_pair(branch_, list); }
    std::size_t compute_depth() override { return this->depth_of_first(branch_.first, 1); }

    operator_code operation() const { return operation_; }

protected:
    operator_code operation_;
    branch_pair<T> branch_;
};

template <typename T>
class binary_node : public expression_node<T> {
public:
    binary_node(const operator_code& operation, expression_node<T>* left, expression_node<T>* right);

    T evaluate() override;
    expression_node<T>* child(const std::size_t& index) const override
    {
        return index < 2 ? branch_[index].first : nullptr;
    }
    node_kind node_type() const override { return nk_binary; }
    bool is_valid() const override { return branch_is_valid(branch_[0]) && branch_is_valid(branch_[1]); }
    void collect_owned_branches(std::vector<expression_node<T>**>& list) override { collect_branches(branch_, list); }
    std::size_t compute_depth() override { return this->depth_of_branches(branch_); }

    operator_code operation() const { return operation_; }

protected:
    operator_code operation_;
    branch_pair<T> branch_[2];
};

template <typename T>
class trinary_node : public expression_node<T> {
public:
    trinary_node(const operator_code& operation, expression_node<T>* b0, expression_node<T>* b1,
                 expression_node<T>* b2);

    T evaluate() override;
    node_kind node_type() const override { return nk_trinary; }
    bool is_valid() const override;
    void collect_owned_branches(std::vector<expression_node<T>**>& list) override { collect_branches(branch_, list); }
    std::size_t compute_depth() override { return this->depth_of_branches(branch_); }

    operator_code operation() const { return operation_; }

protected:
    operator_code operation_;
    branch_pair<T> branch_[3];
};

// Its own value is NaN; the four-operand special-function nodes supply theirs.
template <typename T>
class quaternary_node : public expression_node<T> {
public:
    quaternary_node(const operator_code& operation, expression_node<T>* b0, expression_node<T>* b1,
                    expression_node<T>* b2, expression_node<T>* b3);

    T evaluate() override { return numeric::quiet_nan(); }
    node_kind node_type() const override { return nk_quaternary; }
    bool is_valid() const override;
    void collect_owned_branches(std::vector<expression_node<T>**>& list) override { collect_branches(branch_, list); }
    std::size_t compute_depth() override { return this->depth_of_branches(branch_); }

    operator_code operation() const { return operation_; }

protected:
    operator_code operation_;
    branch_pair<T> branch_[4];
};

// clamp, iclamp and inrange of three values; NaN for any other code.
numeric::real trinary_code_switch(operator_code code, const numeric::real& x0, const numeric::real& x1,
                                  const numeric::real& x2);

} // namespace ormeca::details
