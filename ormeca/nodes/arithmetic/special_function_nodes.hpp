#pragma once

#include "ormeca/nodes/expression_node.hpp"
#include "ormeca/numeric/operator_code.hpp"

// Creators of the special-function nodes $f00 ... $f99. Each maps an operator
// code to its own class, so evaluation never consults the code; a code
// outside a creator's range gives null and allocates nothing.
namespace ormeca::details {

// Codes 1000..1047 over three branches; the depth is computed at once.
expression_node<numeric::real>* create_sf3_node(operator_code code, expression_node<numeric::real>* b0,
                                                expression_node<numeric::real>* b1,
                                                expression_node<numeric::real>* b2);

// Codes 1000..1047 over three variables, read in place at every evaluation;
// the values must outlive the node. No depth is computed: the node is a leaf.
expression_node<numeric::real>* create_sf3_var_node(operator_code code, numeric::real& v0, numeric::real& v1,
                                                    numeric::real& v2);

// Codes 1048..1099 over four branches; the depth is computed at once.
expression_node<numeric::real>* create_sf4_node(operator_code code, expression_node<numeric::real>* b0,
                                                expression_node<numeric::real>* b1,
                                                expression_node<numeric::real>* b2,
                                                expression_node<numeric::real>* b3);

// Codes 1048..1099 over four variables, as create_sf3_var_node.
expression_node<numeric::real>* create_sf4_var_node(operator_code code, numeric::real& v0, numeric::real& v1,
                                                    numeric::real& v2, numeric::real& v3);

} // namespace ormeca::details
