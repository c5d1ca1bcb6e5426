#pragma once

#include "ormeca/nodes/expression_node.hpp"
#include "ormeca/numeric/fast_exp.hpp"

// Nodes of x^n and 1 / x^n for a constant integer n from 1 to 60, over a
// variable read in place or over any sub-expression. Each n has its own class
// evaluating numeric::fast_exp of that n; the creators pick the class once and
// return null, allocating nothing, for any n outside 1 to 60.
namespace ormeca::details {

// Every exponent with a power node class, in order.
#define ORMECA_POWER_EXPONENTS(X) X(1) X(2) ORMECA_FAST_EXP_EXPONENTS(X)

// v^n; up to n = 10 at v's precision, from 11 on at the default precision.
// v must outlive the node. A leaf; no depth is computed.
expression_node<numeric::real>* create_ipow_node(numeric::real& v, unsigned n);

// 1 / v^n at the larger of the default precision and that of v^n.
expression_node<numeric::real>* create_ipowinv_node(numeric::real& v, unsigned n);

// b^n and 1 / b^n of a branch, owned unless it is a variable or string
// variable node; the depth is computed at once. When no node is made the
// branch stays the caller's.
expression_node<numeric::real>* create_bipow_node(expression_node<numeric::real>* b, unsigned n);
expression_node<numeric::real>* create_bipowinv_node(expression_node<numeric::real>* b, unsigned n);

// The same over the left operand of b ^ n; on success the new node holds
// branch[0], and the slots are left as they are.
inline expression_node<numeric::real>* bipow_switch(expression_node<numeric::real>* (&branch)[2], unsigned n)
{
    return create_bipow_node(branch[0], n);
}

inline expression_node<numeric::real>* bipowinv_switch(expression_node<numeric::real>* (&branch)[2], unsigned n)
{
    return create_bipowinv_node(branch[0], n);
}

} // namespace ormeca::details
