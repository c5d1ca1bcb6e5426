#pragma once

#include <cstddef>

#include "ormeca/nodes/expression_node.hpp"
#include "ormeca/numeric/operator_code.hpp"

// Binary operator nodes specialised by operand shape: v a variable read in
// place, c a constant held by value, b a branch (any sub-expression). Each
// class fixes its operator at compile time. The generator recognises the
// families by a type test against the abstract bases below, never by
// node_type (many report 0), and reads or rewrites them through the bases.
namespace ormeca::details {

// Two variables. The references may denote the same variable.
template <typename T>
class vov_base_node : public expression_node<T> {
public:
    virtual operator_code op_code() const = 0;
    virtual T& left_ref() const = 0;
    virtual T& right_ref() const = 0;
};

// A constant (left) and a variable (right).
template <typename T>
class cov_base_node : public expression_node<T> {
public:
    virtual operator_code op_code() const = 0;
    // A copy at the constant's own precision.
    virtual T const_value() const = 0;
    virtual T& var_ref() const = 0;
};

// A variable (left) and a constant (right); a separate type from
// cov_base_node so that the operand order shows in the type test.
template <typename T>
class voc_base_node : public expression_node<T> {
public:
    virtual operator_code op_code() const = 0;
    virtual T const_value() const = 0;
    virtual T& var_ref() const = 0;
};

// A variable (left) and a branch (right). The operator is not reported.
template <typename T>
class vob_base_node : public expression_node<T> {
public:
    virtual T& var_ref() const = 0;
};

// A branch (left) and a variable (right).
template <typename T>
class bov_base_node : public expression_node<T> {
public:
    virtual T& var_ref() const = 0;
};

// A constant (left) and a branch (right). set_const_value and release_branch
// let the generator fold further constants into the node or rebuild it
// around the same branch.
template <typename T>
class cob_base_node : public expression_node<T> {
public:
    virtual operator_code op_code() const = 0;
    virtual T const_value() const = 0;
    // The constant becomes an exact copy of value at value's precision.
    virtual void set_const_value(const T& value) = 0;
    // Gives up ownership of the branch but keeps using it; the index is
    // ignored (one branch).
    virtual expression_node<T>* release_branch(const std::size_t& index) = 0;
};

// A branch (left) and a constant (right); no cob node is one of these.
template <typename T>
class boc_base_node : public expression_node<T> {
public:
    virtual operator_code op_code() const = 0;
    virtual T const_value() const = 0;
    virtual void set_const_value(const T& value) = 0;
    virtual expression_node<T>* release_branch(const std::size_t& index) = 0;
};

// Creators by operator code, for the 18 binary operators (add ... xnor).
// Any other code gives null and allocates nothing; branches then stay the
// caller's. Otherwise the node owns each branch that is neither a variable
// nor a string variable node, and its depth is computed once. Variables are
// read through the given references, which must outlive the node; constants
// are copied at their own precision.
expression_node<numeric::real>* create_vov_node(operator_code code, numeric::real& v0, numeric::real& v1);
expression_node<numeric::real>* create_cov_node(operator_code code, const numeric::real& c, numeric::real& v);
expression_node<numeric::real>* create_voc_node(operator_code code, numeric::real& v, const numeric::real& c);
expression_node<numeric::real>* create_vob_node(operator_code code, numeric::real& v,
                                                expression_node<numeric::real>* b);
expression_node<numeric::real>* create_bov_node(operator_code code, expression_node<numeric::real>* b,
                                                numeric::real& v);
expression_node<numeric::real>* create_cob_node(operator_code code, const numeric::real& c,
                                                expression_node<numeric::real>* b);
expression_node<numeric::real>* create_boc_node(operator_code code, expression_node<numeric::real>* b,
                                                const numeric::real& c);
expression_node<numeric::real>* create_binary_ext_node(operator_code code, expression_node<numeric::real>* b0,
                                                       expression_node<numeric::real>* b1);

} // namespace ormeca::details
