#pragma once

#include "ormeca/generator/template_maps.hpp"
#include "ormeca/nodes/compound/compound_node_bases.hpp"
#include "ormeca/numeric/operator_code.hpp"

// Folding a scalar into a three-operand template node: x + N, where N is the
// template node of "(t+t)/t", is one four-operand template node of
// "t+((t+t)/t)" over x and N's operands. Scalar is v_operand for a
// variable (scalar is then its own storage) or c_operand for a constant
// (copied at its own precision).
namespace ormeca::details {

// scalar op branch. True with the new node in result when the branch is a
// three-operand template node (kinds 106..110) and the four-operand id is a
// template; otherwise false, with result and branch untouched. The branch
// stays the caller's either way: the new node refers into none of it.
template <typename Scalar>
bool synthesize_sf4ext_right(const sf4_template_map_type& map, const numeric::real& scalar, operator_code operation,
                             expression_node<numeric::real>* branch, expression_node<numeric::real>*& result);

// branch op scalar, likewise.
template <typename Scalar>
bool synthesize_sf4ext_left(const sf4_template_map_type& map, const numeric::real& scalar, operator_code operation,
                            expression_node<numeric::real>* branch, expression_node<numeric::real>*& result);

#define ORMECA_SF4EXT_FOLDING(Scalar, linkage)                                                                       \
    linkage template bool synthesize_sf4ext_right<Scalar>(const sf4_template_map_type&, const numeric::real&,        \
                                                          operator_code, expression_node<numeric::real>*,            \
                                                          expression_node<numeric::real>*&);                         \
    linkage template bool synthesize_sf4ext_left<Scalar>(const sf4_template_map_type&, const numeric::real&,         \
                                                         operator_code, expression_node<numeric::real>*,             \
                                                         expression_node<numeric::real>*&);
ORMECA_SF4EXT_FOLDING(v_operand, extern)
ORMECA_SF4EXT_FOLDING(c_operand, extern)

} // namespace ormeca::details
