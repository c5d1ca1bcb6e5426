#pragma once

#include "ormeca/nodes/expression_node.hpp"
#include "ormeca/numeric/operator_code.hpp"

// Nodes of the 40 functions of one value with the function fixed by the
// class: over a variable read in place, over any other sub-expression, and a
// binary operator over two such functions of variables. The creators map a
// code to its class once; evaluation never consults a code.
namespace ormeca::details {

// What the generator recognises a function of a variable by: the function's
// code and the variable's storage, enough to fold the node into a larger one.
template <typename T>
class uv_base_node : public expression_node<T> {
public:
    virtual operator_code op_code() const = 0;
    virtual T& var_ref() const = 0;
};

// f(u0(v0), u1(v1)) over two variables read in place; the functions are
// plain pointers, so any pair of registered evaluation functions fits. A leaf.
template <typename T>
class uvouv_node final : public expression_node<T> {
public:
    using unary_function = T (*)(const T&);
    using binary_function = T (*)(const T&, const T&);

    uvouv_node(T& v0, T& v1, unary_function u0, unary_function u1, binary_function f)
        : left_var_(v0), right_var_(v1), left_op_(u0), right_op_(u1), binary_op_(f)
    {
    }

    T evaluate() override;
    node_kind node_type() const override { return nk_uvouv; }

    T& left_var() const { return left_var_; }
    T& right_var() const { return right_var_; }
    unary_function left_op() const { return left_op_; }
    unary_function right_op() const { return right_op_; }
    binary_function binary_op() const { return binary_op_; }

private:
    T& left_var_;
    T& right_var_;
    unary_function left_op_;
    unary_function right_op_;
    binary_function binary_op_;
};

extern template class uvouv_node<numeric::real>;

// The function of code over the variable whose storage is v; the storage must
// outlive the node. Null for a code that is not one of the 40 functions.
expression_node<numeric::real>* create_unary_variable_node(operator_code code, numeric::real& v);

// The function of code over branch, owned unless it is a variable or string
// variable node; the depth is computed at once. Null for a code that is not
// one of the 40 functions; the branch then stays the caller's.
expression_node<numeric::real>* create_unary_branch_node(operator_code code, expression_node<numeric::real>* branch);

// A leaf; no depth is computed.
expression_node<numeric::real>* create_uvouv_node(numeric::real& v0, numeric::real& v1,
                                                  numeric::real (*u0)(const numeric::real&),
                                                  numeric::real (*u1)(const numeric::real&),
                                                  numeric::real (*f)(const numeric::real&, const numeric::real&));

// For stripping a double negation: when node is the negation of a
// sub-expression (not of a variable), clears its ownership of the operand and
// returns the operand, so that deleting node afterwards leaves the operand
// alive. Null, with nothing changed, for any other node.
expression_node<numeric::real>* release_negated_branch(expression_node<numeric::real>* node);

} // namespace ormeca::details
