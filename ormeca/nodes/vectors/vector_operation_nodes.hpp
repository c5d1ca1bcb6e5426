#pragma once

#include <cstddef>

#include "ormeca/nodes/operator_nodes.hpp"
#include "ormeca/nodes/vectors/vector_node.hpp"
#include "ormeca/numeric/operator_code.hpp"

// Element-wise operations over vector-valued operands: the 40 functions of
// one value, and the binary operators between two vectors (vecvec), a vector
// and a scalar (vecval) and a scalar and a vector (valvec). Each recomputes
// its result vector at every evaluation, yields its element 0 and presents
// the whole result through vector_interface.
//
// Result blocks: over a vector variable (or an assignment or swap, which
// presents a variable's own elements) the node computes into a block of its
// own; over any other computed vector it computes into that operand's
// result block, so a chain of operations works in one buffer. Each loop
// writes at most as many elements as its block holds, so a block re-pointed
// by an assignment above at a shorter target is filled and no more.
namespace ormeca::details {

// Op applied to each element of the operand.
template <typename T, typename Op>
class unary_vector_node final : public unary_node<T>, public vector_result<T> {
public:
    unary_vector_node(const operator_code& operation, expression_node<T>* operand);

    T evaluate() override;
    void collect_node_state(node_state_list<T>& list) override { this->collect_result_block(list); }
    node_kind node_type() const override { return nk_unary_vector; }
    bool is_valid() const override { return operand_vector_node_ && branch_is_valid(this->branch_); }

    std::size_t size() const override;
    std::size_t base_size() const override { return operand_vector_node_->holder().base_size(); }

private:
    vector_node<T>* operand_vector_node_ = nullptr;
    vector_interface<T>* operand_ = nullptr;
};

// Two vectors, element by element over the shorter one's count. Of two
// computed operands the one of smaller declared size lends its block, the
// left one on a tie.
template <typename T, typename Op>
class vec_binop_vecvec_node final : public binary_node<T>, public vector_result<T> {
public:
    vec_binop_vecvec_node(const operator_code& operation, expression_node<T>* left, expression_node<T>* right);

    T evaluate() override;
    void collect_node_state(node_state_list<T>& list) override { this->collect_result_block(list); }
    node_kind node_type() const override { return nk_vec_binop_vecvec; }
    bool is_valid() const override { return valid_; }

    std::size_t size() const override;
    std::size_t base_size() const override;

private:
    vector_node<T>* left_vector_node_ = nullptr;
    vector_node<T>* right_vector_node_ = nullptr;
    vector_interface<T>* left_ = nullptr;
    vector_interface<T>* right_ = nullptr;
    bool valid_ = false;
};

// What the vector-and-scalar forms share; Vector is the branch (0 or 1)
// that holds the vector. The scalar is evaluated once per evaluation, after
// or before the vector as the operand order says.
template <typename T, std::size_t Vector>
class vec_binop_scalar_base : public binary_node<T>, public vector_result<T> {
public:
    node_kind node_type() const override { return nk_vec_binop_vecval; }
    bool is_valid() const override;
    void collect_node_state(node_state_list<T>& list) override { this->collect_result_block(list); }

    std::size_t size() const override;
    std::size_t base_size() const override { return operand_vector_node_->holder().base_size(); }

protected:
    vec_binop_scalar_base(const operator_code& operation, expression_node<T>* left, expression_node<T>* right);

    // Op over each element and the scalar, in operand order; element 0 of
    // the result.
    template <typename Op>
    T evaluate_elements();

    vector_node<T>* operand_vector_node_ = nullptr;
    vector_interface<T>* operand_ = nullptr;
};

// vector op scalar: element i is Op(v[i], s).
template <typename T, typename Op>
class vec_binop_vecval_node final : public vec_binop_scalar_base<T, 0> {
public:
    vec_binop_vecval_node(const operator_code& operation, expression_node<T>* left, expression_node<T>* right)
        : vec_binop_scalar_base<T, 0>(operation, left, right)
    {
    }
    T evaluate() override;
};

// scalar op vector: element i is Op(s, v[i]).
template <typename T, typename Op>
class vec_binop_valvec_node final : public vec_binop_scalar_base<T, 1> {
public:
    vec_binop_valvec_node(const operator_code& operation, expression_node<T>* left, expression_node<T>* right)
        : vec_binop_scalar_base<T, 1>(operation, left, right)
    {
    }
    T evaluate() override;
};

extern template class vec_binop_scalar_base<numeric::real, 0>;
extern template class vec_binop_scalar_base<numeric::real, 1>;

// The node of the operator code over the operands, through create_node; null
// for a code the family has no class for, the operands then staying the
// caller's. The unary family takes the 40 codes of unary_functions.def; the
// binary families the 18 of binary_operators.def and op_equal, except that
// valvec has no power.
expression_node<numeric::real>* create_unary_vector_node(operator_code code, expression_node<numeric::real>* operand);
expression_node<numeric::real>* create_vec_binop_vecvec_node(operator_code code, expression_node<numeric::real>* left,
                                                             expression_node<numeric::real>* right);
expression_node<numeric::real>* create_vec_binop_vecval_node(operator_code code, expression_node<numeric::real>* left,
                                                             expression_node<numeric::real>* right);
expression_node<numeric::real>* create_vec_binop_valvec_node(operator_code code, expression_node<numeric::real>* left,
                                                             expression_node<numeric::real>* right);

} // namespace ormeca::details
